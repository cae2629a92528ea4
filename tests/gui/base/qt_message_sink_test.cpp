// The message sink that hands a device link's messages to a window as events.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <tuple>
#include <vector>

#include "gui/base/message_event.h"
#include "gui/base/qt_message_sink.h"
#include "gui/base/window_messages.h"

namespace somnexa::device {
namespace {

// One QCoreApplication for the whole test binary, built on the first call; argc and argv are
// static because the application keeps referring to them for its lifetime.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

class Receiver : public QObject {
public:
    std::vector<std::tuple<int, std::intptr_t, std::intptr_t>> got;
    bool event(QEvent* e) override {
        // Any event type from QEvent::User up is taken as a MessageEvent; the static_cast relies
        // on the sink being the only source of such events here.
        if (e->type() >= QEvent::User) {
            auto* m = static_cast<MessageEvent*>(e);
            got.emplace_back(m->message(), m->wParam(), m->lParam());
            return true;
        }
        return QObject::event(e);
    }
};

TEST(QtMessageSink, PostsMessageEventsWithTheirParameters) {
    app();
    Receiver receiver;
    QtMessageSink sink(&receiver);
    sink.postMessage(msg::WM_DEVICE_NOTIFY, 255, 11);
    sink.postMessage(msg::WM_DEVICE_ERROR, -5, 0);
    // postMessage queues the events, so nothing is seen until processEvents runs.
    EXPECT_TRUE(receiver.got.empty());  // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.got.size(), 2u);
    // message() returns the ids of WM_DEVICE_NOTIFY and WM_DEVICE_ERROR in posting order, and the
    // parameters keep their sign.
    EXPECT_EQ(receiver.got[0], std::make_tuple(1824, std::intptr_t{255}, std::intptr_t{11}));
    EXPECT_EQ(receiver.got[1], std::make_tuple(1825, std::intptr_t{-5}, std::intptr_t{0}));
}

TEST(QtMessageSink, AGoneReceiverGetsNothing) {
    app();
    auto* receiver = new Receiver;
    QtMessageSink sink(receiver);
    // The receiver is deleted before the message is posted; the test passes as long as
    // processEvents runs without touching it.
    delete receiver;
    sink.postMessage(msg::WM_DEVICE_NOTIFY, 1, 0);
    QCoreApplication::processEvents();
    SUCCEED();
}

}  // namespace
}  // namespace somnexa::device
