// The Qt scheduler's queued calls.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>
#include <vector>

#include "seams/qt/qt_scheduler.h"

namespace somnexa::device {
namespace {

// One QCoreApplication serves every test in the file and is built on the first call. Its argc and
// argv are static because Qt needs them to stay valid for the application's whole life.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "device_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Fifty calls are posted from a second thread, and that thread is joined before processEvents. So
// every call is queued by the time they run, and the test checks that they ran in posting order on
// the thread that made the scheduler.
TEST(QtScheduler, CallsPostedFromAnyThreadRunInOrderOnTheOwnThread) {
    app();
    seams::QtScheduler scheduler;
    std::vector<int> order;
    const auto self = std::this_thread::get_id();
    bool sameThread = true;
    std::thread other([&] {
        for (int i = 0; i < 50; ++i)
            scheduler.post([&, i] {
                order.push_back(i);
                sameThread = sameThread && std::this_thread::get_id() == self;
            });
    });
    other.join();
    scheduler.processEvents();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(sameThread);
}

TEST(QtScheduler, CallsStillQueuedWhenItIsDestroyedAreDropped) {
    app();
    bool ran = false;
    {
        seams::QtScheduler scheduler;
        // A posted call and a timer are both still pending when the scheduler leaves scope, and
        // the timer has been stopped twice. The later processEvents must run neither of them.
        scheduler.post([&] { ran = true; });
        const auto id = scheduler.startTimer(1000, [&] { ran = true; });
        scheduler.stopTimer(id);
        scheduler.stopTimer(id);  // twice is harmless
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace somnexa::device
