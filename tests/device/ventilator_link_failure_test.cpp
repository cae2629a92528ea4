// Transfers that go wrong: silence and resends, give-up, a busy device, read
// errors, unplugging, stray reports, stopping.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "link_fixture.h"
#include "seams/status.h"

namespace somnexa::device::testing {
namespace {


TEST_F(LinkTest, ABusyDeviceRefusesTheTransferWithoutARequest) {
    vent().state = 2;
    open();
    EXPECT_NE(link->StartRead(image(), 0x500000, 4096, kRegionBRange), Status::Ok);
    ASSERT_EQ(log().frames.size(), 2u);  // stop and state query only
    EXPECT_TRUE(log().requests().empty());
    EXPECT_FALSE(link->imageOpen());
    EXPECT_FALSE(link->busy());
    EXPECT_FALSE(link->timerEnabled());
    clock.advance(10000);
    EXPECT_EQ(outcomes(), 0);
}

TEST_F(LinkTest, ADeviceThatNeverAnswersIsATimeout) {
    vent().silent = true;
    open();
    EXPECT_EQ(link->StartRead(image(), 0x500000, 4096, kRegionBRange), Status::Timeout);
    EXPECT_FALSE(link->imageOpen());
    EXPECT_TRUE(log().requests().empty());
    clock.advance(10000);
    EXPECT_EQ(outcomes(), 0);
}

// The frames written after the first n.
std::vector<Frame> framesAfter(const DeviceLog& log, std::size_t n) {
    return {log.frames.begin() + static_cast<long>(std::min(n, log.frames.size())), log.frames.end()};
}

// An answer to the state query lost or damaged on the bus is asked again
// after another stop; a device is taken as busy only when it says so, and as
// not answering only when no answer came through to three queries.
TEST_F(LinkTest, TheStateBeforeATransferIsAskedAgainWhenItsAnswerIsLost) {
    const struct {
        int lost;
        int garbled;
        std::uint8_t state;
        Status result;
        std::size_t framesBeforeRequest;  // stops and state queries
    } cases[] = {
        {0, 0, kDeviceIdle, Status::Ok, 2},
        {1, 0, kDeviceIdle, Status::Ok, 4},
        {0, 1, kDeviceIdle, Status::Ok, 4},
        {1, 1, kDeviceIdle, Status::Ok, 6},
        {3, 0, kDeviceIdle, Status::Timeout, 6},
        {1, 2, kDeviceIdle, Status::Timeout, 6},
        {1, 0, 2, Status::Failed, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lost " << c.lost << ", garbled " << c.garbled << ", state "
                                        << int{c.state});
        const std::size_t before = log().frames.size();
        const int outcomesBefore = outcomes();
        vent().lostStateAnswers = c.lost;
        vent().garbledStateAnswers = c.garbled;
        vent().state = c.state;
        open();
        EXPECT_EQ(link->StartRead(image(), 0x500000, 4096, kRegionBRange), c.result);
        const std::vector<Frame> frames = framesAfter(log(), before);
        ASSERT_GT(frames.size(), c.framesBeforeRequest - 1);
        for (std::size_t i = 0; i < c.framesBeforeRequest; ++i)
            EXPECT_EQ(frames[i][3], i % 2 == 0 ? kCmdStop : kCmdState) << "frame " << i;
        if (c.result == Status::Ok) {
            ASSERT_GT(frames.size(), c.framesBeforeRequest);
            EXPECT_EQ(frames[c.framesBeforeRequest][3], kCmdReadRange);
            clock.advance(20000);
            EXPECT_EQ(outcomes() - outcomesBefore, 1);
            EXPECT_EQ(readFile(image()).size(), 4096u);
        } else {
            EXPECT_EQ(frames.size(), c.framesBeforeRequest);
            EXPECT_FALSE(link->imageOpen());
            clock.advance(20000);
            EXPECT_EQ(outcomes(), outcomesBefore);
        }
    }
}

TEST_F(LinkTest, AFailedFirstRequestIsAFailedWrite) {
    vent().writesBeforeFailure = 2;  // stop and state query go through
    open();
    EXPECT_EQ(link->StartRead(image(), 0x500000, 4096, kRegionBRange), Status::WriteFailed);
    EXPECT_FALSE(link->imageOpen());
    EXPECT_FALSE(link->busy());
    EXPECT_FALSE(link->timerEnabled());
    clock.advance(10000);
    EXPECT_EQ(outcomes(), 0);
}

TEST_F(LinkTest, ALostReportRestartsTheStreamAtOnceFromTheLastWrittenBlock) {
    // A report of the second run of requests is lost once: the reports after
    // it come one place early, which the next copy or answer shows.
    vent().drop = [](int n) { return n == 13; };
    open();
    ASSERT_EQ(link->StartRead(image(), 0x500000, 1024, kRegionBRange), Status::Ok);
    clock.advance(1);  // no silent tick was needed
    EXPECT_EQ(link->resendCount(), 1u);
    EXPECT_EQ(link->restartsForGarbling(), 1u);
    EXPECT_EQ(readFile(image()), ringBytes(0x500000, 1024, kRegionBStart, kRegionBEnd));
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::LogSession)), 1);
    EXPECT_EQ(outcomes(), 1);

    // The restart: two stops, then the request for the last block written,
    // whose copy places the stream, and on from there.
    const auto& frames = log().frames;
    const auto stop = std::find(frames.begin() + 1, frames.end(), buildFrame(kCmdStop, 0));
    ASSERT_NE(stop, frames.end());
    ASSERT_EQ(*(stop + 1), buildFrame(kCmdStop, 0));
    // The first state query's answer vouched for block 0 only (1 and 2 wait
    // at the range's start until more are agreed on).
    EXPECT_EQ(*(stop + 2), buildFrame(kCmdReadRange, 0x500000));
    EXPECT_EQ(*(stop + 3), buildFrame(kCmdReadRange, 0x500000 + 64));
}

TEST_F(LinkTest, ASilentStreamRestartsAfterTwoTicks) {
    // Silent from the 40th data report on: what was asked for before still comes.
    vent().drop = [this](int n) {
        if (n == 40) vent().silent = true;
        return false;
    };
    open();
    ASSERT_EQ(link->StartRead(image(), 0x500000, 4096, kRegionBRange), Status::Ok);
    while (clock.runPending() > 0) {
    }
    const std::size_t before = log().frames.size();
    const std::uint32_t written = link->Received();
    EXPECT_GT(written, 0u);

    clock.advance(VentilatorLink::kRetryIntervalMs);  // one silent tick: nothing yet
    EXPECT_EQ(log().frames.size(), before);
    clock.advance(VentilatorLink::kRetryIntervalMs);  // the second: the stream again
    EXPECT_EQ(framesAfter(log(), before),
              (std::vector<Frame>{buildFrame(kCmdStop, 0), buildFrame(kCmdStop, 0)}));
    EXPECT_EQ(link->resendCount(), 1u);
    EXPECT_EQ(link->restartsForGarbling(), 0u);

    vent().silent = false;
    vent().drop = {};
    clock.advance(VentilatorLink::kRetryIntervalMs);  // the third tick stops it again, and now it answers
    EXPECT_EQ(link->resendCount(), 2u);
    // Three stops this time: a device losing every k-th report cannot meet
    // each restart at the same place of its stream.
    const auto after = framesAfter(log(), before + 2);
    ASSERT_GE(after.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], buildFrame(kCmdStop, 0)) << i;
    // On from the last block written, whose copy places the new stream.
    EXPECT_EQ(after[3], buildFrame(kCmdReadRange, 0x500000 + written - 64));
    EXPECT_EQ(after[4], buildFrame(kCmdReadRange, 0x500000 + written));
    clock.advance(1);
    EXPECT_EQ(readFile(image()), ringBytes(0x500000, 4096, kRegionBStart, kRegionBEnd));
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::LogSession)), 1);
    EXPECT_EQ(outcomes(), 1);
}

TEST_F(LinkTest, ALostHeaderIsAskedForAgainFromTheLastWrittenHeader) {
    vent().drop = [](int n) { return n == 21; };
    open();
    ASSERT_EQ(link->StartRead(image(), kRegionAStart, 40 * 64, kRegionAHeaders), Status::Ok);
    clock.advance(1);
    EXPECT_EQ(link->resendCount(), 1u);
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::RealtimeIndex)), 1);
    std::vector<std::uint8_t> want;
    for (std::uint32_t i = 0; i < 40; ++i) {
        const auto h = ringBytes(kRegionAStart + i * kSectorSize, 64, 0, 0xFFFFFFFF);
        want.insert(want.end(), h.begin(), h.end());
    }
    EXPECT_EQ(readFile(image()), want);
    // Every request after the restart asks for a sector's header, one sector
    // on from the one before (or the same one, asked for twice at the start).
    const auto& frames = log().frames;
    const auto stop = std::find(frames.begin() + 1, frames.end(), buildFrame(kCmdStop, 0));
    ASSERT_NE(stop, frames.end());
    std::uint32_t previous = 0;
    for (auto f = stop + 2; f != frames.end(); ++f) {
        if ((*f)[3] != kCmdReadHeaders) continue;
        const std::uint32_t address = frameParameter(*f);
        EXPECT_EQ(address % kSectorSize, 0u);
        if (previous != 0) {
            EXPECT_TRUE(address == previous + kSectorSize || address == previous) << address;
        }
        previous = address;
    }
}

TEST_F(LinkTest, SilenceGivesUpAfterFifteenTicksWithOneMessage) {
    open();
    vent().silentData = true;  // commands are answered, data never comes
    ASSERT_EQ(link->StartRead(image(), 0x500000, 4096, kRegionBRange), Status::Ok);
    clock.advance(14 * VentilatorLink::kRetryIntervalMs);
    EXPECT_EQ(link->resendCount(), 13u);  // restarted on ticks 2..14
    EXPECT_EQ(outcomes(), 0);
    EXPECT_TRUE(link->busy());
    clock.advance(VentilatorLink::kRetryIntervalMs);
    EXPECT_EQ(sink.count(LinkEvent::failed(TransferError::Lost)), 1);
    EXPECT_FALSE(link->busy());
    EXPECT_FALSE(link->timerEnabled());
    EXPECT_FALSE(link->imageOpen());
    EXPECT_TRUE(readFile(image()).empty());
    const std::size_t frames = log().frames.size();
    clock.advance(60000);
    EXPECT_EQ(outcomes(), 1);
    EXPECT_EQ(log().frames.size(), frames);
}

TEST_F(LinkTest, ADeviceThatStopsSendingDataGivesUpOnceAsLost) {
    // Commands are still answered: the answers come where data is due.
    vent().drop = [](int n) { return n >= 40; };
    open();
    ASSERT_EQ(link->StartRead(image(), 0x500000, 8192, kRegionBRange), Status::Ok);
    clock.advance(20000);
    EXPECT_EQ(sink.count(LinkEvent::failed(TransferError::Lost)), 1);
    EXPECT_EQ(outcomes(), 1);
    EXPECT_FALSE(link->imageOpen());
    const auto got = readFile(image());
    const auto want = ringBytes(0x500000, 8192, kRegionBStart, kRegionBEnd);
    ASSERT_LT(got.size(), want.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
}

TEST_F(LinkTest, AReadErrorDuringATransferIsReportedOnceAndEndsIt) {
    open();
    ASSERT_EQ(link->StartRead(image(), 0x500000, 8192, kRegionBRange), Status::Ok);
    vent().silent = true;
    clock.runPending();
    device()->postError(-5);
    clock.advance(20000);
    EXPECT_EQ(sink.count(LinkEvent::readError(-5)), 1);
    EXPECT_EQ(outcomes(), 1);  // no give-up after the error
    EXPECT_FALSE(link->busy());
    EXPECT_FALSE(link->imageOpen());
}

TEST_F(LinkTest, AReadErrorWhileIdleIsPassedOn) {
    open();
    device()->postError(7);
    clock.runPending();
    clock.runPending();
    EXPECT_EQ(sink.count(LinkEvent::readError(7)), 1);
}

TEST_F(LinkTest, UnplugMidTransferGivesExactlyOneFailure) {
    for (const bool errorFirst : {true, false}) {
        SCOPED_TRACE(errorFirst);
        sink.events.clear();
        backend.add(kPath, "Qorvel", kProduct);
        vent().silent = false;
        open();
        ASSERT_EQ(link->StartRead(image(), 0x500000, 8192, kRegionBRange), Status::Ok);
        vent().silent = true;
        clock.runPending();
        FakeDevice* d = device();
        backend.remove(kPath);
        if (errorFirst) d->postError(-19);
        backend.notifyChange();
        if (!errorFirst) d->postError(-19);  // the released device's error arrives too late
        clock.advance(20000);
        EXPECT_EQ(outcomes(), 1);
        EXPECT_EQ(sink.count(LinkEvent::readError(-19)) + sink.count(LinkEvent::failed(TransferError::Lost)), 1);
        EXPECT_TRUE(link->DeviceNames().empty());
        EXPECT_EQ(link->currentDevice(), nullptr);
        EXPECT_FALSE(link->imageOpen());
        EXPECT_FALSE(link->busy());
    }
}

TEST_F(LinkTest, StopDeviceEndsATransferWithoutAMessage) {
    open();
    ASSERT_EQ(link->StartRead(image(), 0x500000, 8192, kRegionBRange), Status::Ok);
    clock.runPending();
    vent().silent = true;
    link->StopDevice();
    EXPECT_FALSE(link->busy());
    EXPECT_FALSE(link->reading());
    EXPECT_FALSE(link->timerEnabled());
    EXPECT_FALSE(link->imageOpen());
    clock.advance(20000);
    EXPECT_EQ(outcomes(), 0);
    EXPECT_EQ(log().frames.back(), buildFrame(kCmdStop, 0));
}

TEST_F(LinkTest, ReportsFromAnotherDeviceDoNotReachTheImage) {
    backend.add("/dev/hidraw9", "Qorvel", "Nimbra-C0119");
    open();
    auto other = backend.open({"/dev/hidraw9", "Qorvel", "Nimbra-C0119"});
    ASSERT_EQ(link->StartRead(image(), 0x500000, 512, kRegionBRange), Status::Ok);
    link->OnReport(other.get(), Report(64, 0xEE));
    link->OnReport(nullptr, Report(64, 0xEE));
    clock.advance(1);
    EXPECT_EQ(readFile(image()), ringBytes(0x500000, 512, kRegionBStart, kRegionBEnd));
}

// Stray reports (garbage, duplicates, odd lengths, answers out of place)
// never reach the image and never break the link: every transfer ends with
// exactly one outcome, its file closed and holding only the range's bytes,
// in order, all of them when it completed.
TEST_F(LinkTest, StrayReportsNeverBreakTheLinkNorReachTheImage) {
    std::mt19937 rng(12345);
    int completed = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        sink.events.clear();
        vent().dataReports = 0;
        const int kind = round % 4;
        vent().drop = [kind](int n) { return kind == 3 && n % 7 == 3; };
        open();
        const std::uint32_t size = 64u * (1 + rng() % 64);
        ASSERT_EQ(link->StartRead(image(), 0x500000, size, kRegionBRange), Status::Ok);
        for (int step = 0; step < 200 && link->busy(); ++step) {
            const auto r = rng() % 10;
            if (r == 0) {
                Report garbage(rng() % 70, 0);
                for (auto& b : garbage) b = static_cast<std::uint8_t>(rng());
                device()->postReport(garbage);
            } else if (r == 1) {
                device()->postReport(Report(64, 0x11));  // a duplicate-like extra report
            } else if (r == 2) {
                link->OnReport(device(), answerReport(kCmdStop, 0));
            }
            clock.runPending();
            if (rng() % 5 == 0) clock.advance(VentilatorLink::kRetryIntervalMs);
        }
        clock.advance(20000);
        EXPECT_EQ(outcomes(), 1);
        EXPECT_FALSE(link->busy());
        EXPECT_FALSE(link->imageOpen());
        const auto got = readFile(image());
        const auto want = ringBytes(0x500000, size, kRegionBStart, kRegionBEnd);
        if (sink.count(LinkEvent::done(TransferKind::LogSession)) == 1) {
            ++completed;
            EXPECT_EQ(got, want);
        } else {
            ASSERT_LE(got.size(), want.size());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
        }
    }
    EXPECT_GT(completed, 0);
}

TEST_F(LinkTest, DestroyingTheLinkMidTransferLeavesNothingBehind) {
    vent().drop = [](int n) { return n >= 6; };
    open();
    ASSERT_EQ(link->StartRead(image(), 0x500000, 8192, kRegionBRange), Status::Ok);
    device()->postReport(Report(64, 1));
    device()->postError(3);
    link.reset();
    EXPECT_EQ(clock.activeTimerCount(), 0);
    clock.advance(20000);  // queued deliveries find no link
    backend.notifyChange();
    clock.advance(1);
    EXPECT_EQ(outcomes(), 0);
}

}  // namespace
}  // namespace somnexa::device::testing
