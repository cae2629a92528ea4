// The link against the simulated ventilator: the whole protocol end to end,
// with the simulator's own faults.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "device/ventilator_link.h"
#include "seams/virtual_scheduler.h"
#include "devsim/simulated_backend.h"
#include "fake_hid.h"

namespace somnexa::device {
namespace {

using testing::RecordingListener;

// Random bytes everywhere, made once for all tests.
const devsim::FlashImage& randomFlash() {
    // This is a function-local static with a fixed seed. Every test and every run sees the same
    // flash, so expected bytes can be computed from it.
    static const devsim::FlashImage flash = [] {
        devsim::FlashImage f;
        std::mt19937 rng(99);
        for (auto& b : f.bytes()) b = static_cast<std::uint8_t>(rng());
        return f;
    }();
    return flash;
}

class SimulatedLink : public ::testing::Test {
protected:
    void SetUp() override {
        // The image file is named after the running test so that each test writes its own file.
        // TearDown resets the link before removing the file.
        path_ = (std::filesystem::temp_directory_path() /
                 (std::string("somnexa_simlink_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".img"))
                    .string();
    }
    void TearDown() override {
        link.reset();
        std::filesystem::remove(path_);
    }
    // Plugs in a simulated ventilator with the given faults, builds the link, and runs the queued
    // device-list work. It then selects the only device listed. A failed ASSERT here returns from
    // this helper with a fatal failure recorded.
    void plug(const devsim::VentilatorOptions& options = {}) {
        vent = backend.plugIn(flash, options);
        link = std::make_unique<VentilatorLink>(backend, clock, &sink);
        clock.runPending();
        ASSERT_EQ(link->DeviceNames().size(), 1u);
        link->SelectDevice(link->DeviceNames()[0]);
        ASSERT_NE(link->currentDevice(), nullptr);
    }
    std::vector<std::uint8_t> image() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Builds the expected bytes for a read that wraps. It copies size bytes from the flash
    // starting at address and jumps back to ringStart(type) whenever address reaches
    // ringEnd(type). For example, starting at ringEnd - 8192 with size 65536 takes 8192 bytes from
    // the end, then 57344 from the ring's start.
    std::vector<std::uint8_t> ring(std::uint32_t address, std::uint32_t size, int type) const {
        std::vector<std::uint8_t> out;
        for (std::uint32_t i = 0; i < size; ++i) {
            out.push_back(flash.bytes()[address]);
            if (++address == ringEnd(type)) address = ringStart(type);
        }
        return out;
    }
    int outcomes() const { return sink.outcomes(); }

    const devsim::FlashImage& flash = randomFlash();
    seams::VirtualScheduler clock;
    devsim::SimulatedBackend backend{clock};
    std::shared_ptr<devsim::SimulatedVentilator> vent;
    RecordingListener sink;
    std::unique_ptr<VentilatorLink> link;
    std::string path_;
};

TEST_F(SimulatedLink, ReadsRegionBHeadersExactly) {
    plug();
    ASSERT_EQ(link->StartRead(path_, kRegionBStart, kRegionBHeaderBytes, kRegionBHeaders), Status::Ok);
    clock.advance(1);
    std::vector<std::uint8_t> want;
    // The expected image is the first 64 bytes of each sector from region B's start to its end, in
    // address order. A single 1 ms advance is enough for the whole read.
    for (std::uint32_t s = kRegionBStart; s < kRegionBEnd; s += kSectorSize)
        want.insert(want.end(), flash.bytes().begin() + s, flash.bytes().begin() + s + 64);
    EXPECT_EQ(image(), want);
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::LogIndex)), 1);
    EXPECT_EQ(outcomes(), 1);
}

TEST_F(SimulatedLink, ARangeAcrossTheRingsEndSurvivesLostReports) {
    devsim::VentilatorOptions options;
    // Every 37th report is lost, which forces resends that resendCount then shows.
    options.faults.dropEvery = 37;
    plug(options);
    // The range starts 8192 bytes before the ring's end, so the 65536-byte read wraps to its
    // start.
    const std::uint32_t address = kRegionBEnd - 8192;
    ASSERT_EQ(link->StartRead(path_, address, 65536, kRegionBRange), Status::Ok);
    clock.advance(600000);
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::LogSession)), 1);
    EXPECT_EQ(outcomes(), 1);
    EXPECT_GT(link->resendCount(), 0u);
    EXPECT_EQ(image(), ring(address, 65536, kRegionBRange));
}

TEST_F(SimulatedLink, ABusyVentilatorRefusesTheTransfer) {
    devsim::VentilatorOptions options;
    options.faults.busy = true;
    plug(options);
    // A busy ventilator is refused by StartRead itself. No image file stays open, and no outcome
    // is told afterwards.
    EXPECT_NE(link->StartRead(path_, kRegionAStart, 4096, kRegionARange), Status::Ok);
    EXPECT_FALSE(link->imageOpen());
    clock.advance(10000);
    EXPECT_EQ(outcomes(), 0);
}

TEST_F(SimulatedLink, UnpluggingMidTransferEndsItWithOneFailure) {
    devsim::VentilatorOptions options;
    // The ventilator vanishes after 100 reports, far short of a 1 MiB range. The link must then
    // end with one outcome, the image closed, the link idle and the device gone from the list.
    options.faults.vanishAfterReports = 100;
    plug(options);
    ASSERT_EQ(link->StartRead(path_, kRegionAStart, 1 << 20, kRegionARange), Status::Ok);
    clock.advance(20000);
    EXPECT_EQ(outcomes(), 1);
    EXPECT_FALSE(link->imageOpen());
    EXPECT_FALSE(link->busy());
    EXPECT_TRUE(link->DeviceNames().empty());
}

TEST_F(SimulatedLink, GarbledDuplicatedAndSwappedReportsEndInOneOutcome) {
    struct Case {
        int garbage, duplicate, swap;
    };
    // Each of the first three cases sets one fault alone, and the last sets all three.
    for (const Case c : {Case{5, 0, 0}, Case{0, 7, 0}, Case{0, 0, 3}, Case{4, 9, 6}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.garbage, c.duplicate, c.swap}));
        sink.events.clear();
        devsim::VentilatorOptions options;
        options.faults.garbageEvery = c.garbage;
        options.faults.duplicateEvery = c.duplicate;
        options.faults.swapEvery = c.swap;
        // The previous round's link and ventilator are removed, and the pending calls run, before
        // the next ventilator is plugged in.
        link.reset();
        if (vent) backend.unplug(vent);
        clock.runPending();
        plug(options);
        ASSERT_EQ(link->StartRead(path_, 0x500000, 32768, kRegionBRange), Status::Ok);
        clock.advance(60000);
        EXPECT_EQ(outcomes(), 1);
        EXPECT_FALSE(link->busy());
        EXPECT_FALSE(link->imageOpen());
        // Whether the read completed or failed, the image never holds more than the 32768 bytes
        // asked for.
        EXPECT_LE(image().size(), 32768u);
    }
}

}  // namespace
}  // namespace somnexa::device
