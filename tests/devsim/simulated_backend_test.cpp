/*
 * Checks the simulated HID backend that stands in for real ventilators. enumerate lists each
 * plugged flash with a "sim:" path numbered in plug order, a manufacturer and a product. open
 * returns a device whose write() queues answers that arrive only when the virtual scheduler runs
 * them. Unplugging or vanishing posts kDeviceGoneError to open devices and a change notice through
 * the scheduler. A report latency moves delivery onto a ReportPump thread. The fixture's listen()
 * copies every report and error code so tests can compare them afterwards.
 */
#include "devsim/simulated_backend.h"

#include <gtest/gtest.h>

#include "seams/virtual_scheduler.h"
#include "devsim/report_pump.h"
#include "devsim_test_support.h"

namespace somnexa::devsim {
namespace {

using device::HidDeviceInfo;
using seams::VirtualScheduler;

// Applies a setter to default options, so a table entry can change one field inline.
VentilatorOptions options(void (*set)(VentilatorOptions&)) {
    VentilatorOptions o;
    set(o);
    return o;
}

// Stores a product only for a nonempty string, so "" yields flash with no stored product.
FlashImage flashWithProduct(const std::string& product) {
    FlashImage f = testing::patternedFlash();
    if (!product.empty()) f.setProduct(product);
    return f;
}

class SimulatedBackendTest : public ::testing::Test {
protected:
    // Opens the first listed device, or returns null when none is plugged.
    std::unique_ptr<device::HidDevice> openFirst() {
        const auto list = backend_.enumerate();
        return list.empty() ? nullptr : backend_.open(list.front());
    }
    void listen(device::HidDevice& d) {
        // Copies each report's bytes into a Report, after asserting it is 64 bytes long.
        d.setReportHandler([this](std::span<const std::uint8_t> r) {
            ASSERT_EQ(r.size(), 64u);
            Report copy;
            std::copy(r.begin(), r.end(), copy.begin());
            reports_.push_back(copy);
        });
        d.setErrorHandler([this](int code) { errors_.push_back(code); });
    }

    seams::VirtualScheduler scheduler_;
    SimulatedBackend backend_{scheduler_};
    std::vector<Report> reports_;
    std::vector<int> errors_;
    // Counts change notices from the backend.
    int changes_ = 0;
};

// The listed product comes from the options if set, else from the flash's stored product, else
// Nimbra-C01; the manufacturer is Qorvel unless the options name another.
TEST_F(SimulatedBackendTest, ListsManufacturerAndProduct) {
    struct Case {
        std::string stored;
        VentilatorOptions options;
        std::string manufacturer;
        std::string product;
    };
    const Case cases[] = {
        {"Nimbra-C0110", {}, "Qorvel", "Nimbra-C0110"},
        {"", {}, "Qorvel", "Nimbra-C01"},
        {"Nimbra-C0110", options([](VentilatorOptions& o) { o.product = "Nimbra-C01"; }), "Qorvel", "Nimbra-C01"},
        {"", options([](VentilatorOptions& o) { o.manufacturer = "Acme Mice"; }), "Acme Mice", "Nimbra-C01"},
    };
    for (const Case& c : cases) backend_.plugIn(flashWithProduct(c.stored), c.options);
    const auto list = backend_.enumerate();
    ASSERT_EQ(list.size(), std::size(cases));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].manufacturer, cases[i].manufacturer) << i;
        EXPECT_EQ(list[i].product, cases[i].product) << i;
        EXPECT_EQ(list[i].path, "sim:" + std::to_string(i));
    }
    // A path that matches no plugged device opens nothing.
    EXPECT_EQ(backend_.open({"sim:9", "Qorvel", "Nimbra-C01"}), nullptr);
}

// A read-range frame is answered by two reports, the second holding the flash bytes at the address
// plus 0x40, and only once the scheduler runs.
TEST_F(SimulatedBackendTest, ReportsArriveOnlyThroughTheScheduler) {
    backend_.plugIn(testing::patternedFlash());
    auto device = openFirst();
    ASSERT_NE(device, nullptr);
    listen(*device);
    const auto frame = buildFrame(kCmdReadRange, 0x9000);
    ASSERT_TRUE(device->write(frame));
    EXPECT_TRUE(reports_.empty()) << "nothing is delivered inside write()";
    scheduler_.runPending();
    ASSERT_EQ(reports_.size(), 2u);
    Report expected;
    testing::patternedFlash().read(0x9040, expected);
    EXPECT_EQ(reports_[1], expected);
    EXPECT_FALSE(device->write(std::span(frame).first(64))) << "an output report is 65 bytes";
}

// Plugging posts one notice through the scheduler. Unplugging drops the device from enumerate at
// once, but the notice and the gone error follow only when the scheduler runs. Writes then fail.
TEST_F(SimulatedBackendTest, ChangeNoticesOnPlugAndUnplug) {
    backend_.setChangeHandler([this] { ++changes_; });
    auto vent = backend_.plugIn(testing::patternedFlash());
    scheduler_.runPending();
    EXPECT_EQ(changes_, 1);
    auto device = openFirst();
    listen(*device);
    backend_.unplug(vent);
    EXPECT_TRUE(backend_.enumerate().empty());
    scheduler_.runPending();
    EXPECT_EQ(changes_, 2);
    EXPECT_EQ(errors_, std::vector<int>{kDeviceGoneError});
    EXPECT_FALSE(device->write(buildFrame(kCmdState, 0)));
}

// Two requests would bring four reports; with vanishAfterReports 3 only three arrive before the
// device disappears.
TEST_F(SimulatedBackendTest, VanishingMidTransferGivesAReadErrorAndAChangeNotice) {
    backend_.setChangeHandler([this] { ++changes_; });
    backend_.plugIn(testing::patternedFlash(), options([](VentilatorOptions& o) { o.faults.vanishAfterReports = 3; }));
    scheduler_.runPending();
    // Reset so only the notice caused by vanishing is counted.
    changes_ = 0;
    auto device = openFirst();
    listen(*device);
    ASSERT_TRUE(device->write(buildFrame(kCmdReadRange, 0x9000)));
    ASSERT_TRUE(device->write(buildFrame(kCmdReadRange, 0x9080)));
    scheduler_.runPending();
    EXPECT_EQ(reports_.size(), 3u);
    EXPECT_EQ(errors_, std::vector<int>{kDeviceGoneError});
    EXPECT_EQ(changes_, 1);
    EXPECT_TRUE(backend_.enumerate().empty());
    EXPECT_FALSE(device->write(buildFrame(kCmdState, 0)));
}

// Answers queued for a device destroyed before the scheduler runs are dropped, not delivered to
// its handlers.
TEST_F(SimulatedBackendTest, NothingIsDeliveredToAClosedDevice) {
    backend_.plugIn(testing::patternedFlash());
    auto device = openFirst();
    listen(*device);
    ASSERT_TRUE(device->write(buildFrame(kCmdReadRange, 0x9000)));
    device.reset();
    scheduler_.runPending();
    EXPECT_TRUE(reports_.empty());
}

// Four requests 128 bytes apart yield eight reports, in address order and 64 bytes apart; the loop
// polls the scheduler until all eight arrive or five virtual seconds pass.
TEST_F(SimulatedBackendTest, PacedReportsComeInOrderFromTheBackgroundThread) {
    backend_.plugIn(testing::patternedFlash(), options([](VentilatorOptions& o) { o.reportLatencyUs = 50; }));
    auto device = openFirst();
    listen(*device);
    for (std::uint32_t a = 0x9000; a < 0x9000 + 4 * 128; a += 128) ASSERT_TRUE(device->write(buildFrame(kCmdReadRange, a)));
    // The virtual clock holds still while the reports are on their way.
    const std::int64_t start = scheduler_.nowMs();
    while (reports_.size() < 8 && scheduler_.nowMs() - start < 5000) scheduler_.processEvents();
    ASSERT_EQ(reports_.size(), 8u);
    const FlashImage flash = testing::patternedFlash();
    for (std::uint32_t i = 0; i < 8; ++i) {
        Report expected;
        flash.read(0x9000 + 64 * i, expected);
        EXPECT_EQ(reports_[i], expected) << i;
    }
    EXPECT_LT(scheduler_.nowMs() - start, 100);
}

// push runs a batch's calls in order on the pump thread, then its completion. When a pump is
// destroyed, its queued batches still get their completions but their calls do not run: done
// reaches 3 while order stays {1, 2}.
TEST(ReportPump, RunsCallsInOrderAndFinishesBatchesWhenStopped) {
    std::vector<int> order;
    int done = 0;
    {
        ReportPump pump(std::chrono::microseconds(10));
        std::mutex m;
        std::condition_variable cv;
        pump.push({[&] { std::lock_guard l(m); order.push_back(1); }, [&] { std::lock_guard l(m); order.push_back(2); }},
                  [&] {
                      std::lock_guard l(m);
                      ++done;
                      cv.notify_all();
                  });
        std::unique_lock l(m);
        cv.wait(l, [&] { return done == 1; });
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
        l.unlock();
        // Queued far behind a long slot: stopping the pump still finishes it.
        ReportPump slow(std::chrono::seconds(60));
        slow.push({[&] { order.push_back(3); }}, [&] { ++done; });
        slow.push({[&] { order.push_back(4); }}, [&] { ++done; });
    }
    EXPECT_EQ(done, 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// plugInFile returns null and fills the error for a missing file, naming the file, and for a
// 1000-byte file. A FlashImage saved with save() plugs in and keeps its stored product.
TEST_F(SimulatedBackendTest, PlugInFileReportsABadFile) {
    testing::TempDir dir;
    std::string error;
    EXPECT_EQ(backend_.plugInFile(dir.file("missing.bin"), {}, &error), nullptr);
    EXPECT_NE(error.find("missing.bin"), std::string::npos);
    testing::writeFile(dir.file("short.bin"), std::vector<std::uint8_t>(1000, 0xFF));
    EXPECT_EQ(backend_.plugInFile(dir.file("short.bin"), {}, &error), nullptr);
    EXPECT_NE(error.find("16777216"), std::string::npos);
    const FlashImage flash = flashWithProduct("Nimbra-C0110");
    ASSERT_TRUE(flash.save(dir.file("good.bin")));
    ASSERT_NE(backend_.plugInFile(dir.file("good.bin"), {}, &error), nullptr);
    EXPECT_EQ(backend_.enumerate().at(0).product, "Nimbra-C0110");
}

}  // namespace
}  // namespace somnexa::devsim
