// Transfers that succeed: requests, address steps, ring wraps, completion.

#include <gtest/gtest.h>

#include <algorithm>

#include "link_fixture.h"
#include "records/guid_names.h"

namespace somnexa::device::testing {
namespace {


// The 64-byte headers of count sectors from a given sector on, wrapping in the ring.
std::vector<std::uint8_t> headerBytes(std::uint32_t first, std::uint32_t count, std::uint32_t start,
                                      std::uint32_t end) {
    std::vector<std::uint8_t> out;
    std::uint32_t sector = first;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto h = ringBytes(sector, 64, 0, 0xFFFFFFFF);
        out.insert(out.end(), h.begin(), h.end());
        sector += kSectorSize;
        if (sector == end) sector = start;
    }
    return out;
}

// The addresses a sound transfer asks for: every block once as the first and
// once as the second report of a request, so consecutive requests step by one
// block; the first block is asked for twice, and so is the block at the ring's
// start when the range reaches past the ring's end exactly there.
std::vector<std::uint32_t> requestAddresses(std::uint32_t first, std::uint32_t blocks, std::uint32_t step,
                                            std::uint32_t start, std::uint32_t end) {
    std::vector<std::uint32_t> out{first};
    std::uint32_t address = first;
    for (std::uint32_t i = 0; i < blocks; ++i) {
        out.push_back(address);
        if (i > 0 && address == start) out.push_back(address);
        address += step;
        if (address >= end) address = start + (address - end);
    }
    return out;
}

std::vector<std::uint32_t> parameters(const std::vector<Frame>& frames) {
    std::vector<std::uint32_t> out;
    for (const auto& f : frames) out.push_back(frameParameter(f));
    return out;
}

TEST_F(LinkTest, RegionAHeadersAreEachAskedForTwiceAndEndWithTheEndFrame) {
    open();
    ASSERT_EQ(link->StartRead(image(), kRegionAStart, kRegionAHeaderBytes, kRegionAHeaders), Status::Ok);
    EXPECT_TRUE(link->reading());
    clock.advance(1);

    const auto requests = log().requests();
    ASSERT_EQ(requests.size(), 1052u);
    for (const auto& f : requests) ASSERT_EQ(f[3], kCmdReadHeaders);
    EXPECT_EQ(parameters(requests), requestAddresses(kRegionAStart, 1051, kSectorSize, kRegionAStart, kRegionAEnd));
    EXPECT_EQ(requests[0], buildFrame(kCmdReadHeaders, kRegionAStart));
    // Stop, state query, the first request; then requests with a state query
    // after every few of them, and the end frame.
    EXPECT_EQ(log().frames[0], buildFrame(kCmdStop, 0));
    EXPECT_EQ(log().frames[1], buildFrame(kCmdState, 0));
    EXPECT_EQ(log().frames[2], requests[0]);
    EXPECT_EQ(log().frames.back(), buildFrame(kCmdReadRange, kEndOfTransfer));
    const auto queries = std::count(log().frames.begin() + 2, log().frames.end(), buildFrame(kCmdState, 0));
    EXPECT_EQ(log().frames.size(), 2u + 1052u + static_cast<std::size_t>(queries) + 1u);
    // Two, four and eight requests, then sixteen at a time.
    EXPECT_EQ(queries, 3 + (1052 - 14 + 15) / 16);
    EXPECT_EQ(std::count(log().frames.begin(), log().frames.end(), buildFrame(kCmdStop, 0)), 1);

    EXPECT_EQ(readFile(image()), headerBytes(kRegionAStart, 1051, kRegionAStart, kRegionAEnd));
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::RealtimeIndex)), 1);
    EXPECT_EQ(outcomes(), 1);
    EXPECT_EQ(link->resendCount(), 0u);
    EXPECT_FALSE(link->busy());
    EXPECT_FALSE(link->reading());
    EXPECT_FALSE(link->timerEnabled());
    EXPECT_EQ(link->Received(), 0u);
    EXPECT_EQ(link->ImageFileName(), image());
}

TEST_F(LinkTest, RegionBHeadersStartWithTheKnownRequest) {
    open();
    ASSERT_EQ(link->StartRead(image(), kRegionBStart, kRegionBHeaderBytes, kRegionBHeaders), Status::Ok);
    clock.advance(1);
    const auto requests = log().requests();
    ASSERT_EQ(requests.size(), 3033u);
    const std::vector<std::uint8_t> want{0x00, 0xAA, 0x55, 0x56, 0x00, 0x42, 0x30, 0x00, 0xC8};
    EXPECT_EQ(std::vector<std::uint8_t>(requests[0].begin(), requests[0].begin() + 9), want);
    EXPECT_EQ(readFile(image()), headerBytes(kRegionBStart, 3032, kRegionBStart, kRegionBEnd));
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::LogIndex)), 1);
}

struct RangeCase {
    int type;
    std::uint32_t address;
    std::uint32_t size;
    TransferKind completion;
};

class RangeTransfer : public LinkTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTransfer, CopiesTheRangeAndWrapsAtTheRingsEnd) {
    const RangeCase c = GetParam();
    open();
    ASSERT_EQ(link->StartRead(image(), c.address, c.size, c.type), Status::Ok);
    clock.advance(1);
    const std::uint32_t start = ringStart(c.type), end = ringEnd(c.type);
    EXPECT_EQ(readFile(image()), ringBytes(c.address, c.size, start, end));
    EXPECT_EQ(sink.count(LinkEvent::done(c.completion)), 1);
    EXPECT_EQ(outcomes(), 1);
    // Every request asks for 128 bytes, one report further on than the one before.
    for (const auto& f : log().requests()) EXPECT_EQ(f[3], kCmdReadRange);
    EXPECT_EQ(parameters(log().requests()), requestAddresses(c.address, (c.size + 63) / 64, 64, start, end));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RangeTransfer,
    ::testing::Values(RangeCase{kRegionBRange, 0x500000, 4096, TransferKind::LogSession},
                      // 8192 bytes before the end: 128 reports, then on at region B's start
                      RangeCase{kRegionBRange, kRegionBEnd - 8192, 16384, TransferKind::LogSession},
                      RangeCase{kRegionARange, 0x10000, 8192, TransferKind::RealtimeSession},
                      RangeCase{kRegionARange, kRegionAEnd - 256, 1024, TransferKind::RealtimeSession},
                      // a size that is no multiple of a report: the file ends exactly there
                      RangeCase{kRegionBRange, 0x600000, 1000, TransferKind::LogSession},
                      RangeCase{kRegionARange, 0x20000, 64, TransferKind::RealtimeSession}));

TEST_F(LinkTest, TheWrapOfARegionBRangeComesAfter128Reports) {
    open();
    ASSERT_EQ(link->StartRead(image(), kRegionBEnd - 8192, 16384, kRegionBRange), Status::Ok);
    clock.advance(1);
    const auto requests = log().requests();
    ASSERT_EQ(requests.size(), 258u);
    EXPECT_EQ(frameParameter(requests[128]), kRegionBEnd - 64);
    EXPECT_EQ(frameParameter(requests[129]), kRegionBStart);
    EXPECT_EQ(frameParameter(requests[130]), kRegionBStart);  // its copy before came from past the ring's end
    EXPECT_EQ(frameParameter(requests[131]), kRegionBStart + 64);
}

TEST_F(LinkTest, HeaderAddressesWrapInTheRing) {
    // Region A headers from three sectors before its end: the fourth comes from its first.
    open();
    ASSERT_EQ(link->StartRead(image(), kRegionAEnd - 3 * kSectorSize, 6 * 64, kRegionAHeaders), Status::Ok);
    clock.advance(1);
    EXPECT_EQ(parameters(log().requests()),
              (std::vector<std::uint32_t>{kRegionAEnd - 3 * kSectorSize, kRegionAEnd - 3 * kSectorSize,
                                          kRegionAEnd - 2 * kSectorSize, kRegionAEnd - kSectorSize, kRegionAStart,
                                          kRegionAStart, kRegionAStart + kSectorSize,
                                          kRegionAStart + 2 * kSectorSize}));
    // The device here does not go on at the ring's start within a request:
    // what it sends past the end is never taken.
    EXPECT_EQ(link->resendCount(), 0u);
    EXPECT_EQ(readFile(image()), headerBytes(kRegionAEnd - 3 * kSectorSize, 6, kRegionAStart, kRegionAEnd));
}

TEST_F(LinkTest, ABlankFileNameGivesAGuidNamedFileInTheWorkingDirectory) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    open();
    const auto r = link->StartRead("  ", 0x500000, 256, kRegionBRange);
    clock.advance(1);
    std::filesystem::current_path(previous);
    ASSERT_EQ(r, Status::Ok);
    EXPECT_TRUE(IsGuidName(link->ImageFileName())) << link->ImageFileName();
    EXPECT_EQ(readFile((dir_ / link->ImageFileName()).string()).size(), 256u);
}

TEST_F(LinkTest, AnExistingImageFileIsReplaced) {
    {
        std::ofstream old(image(), std::ios::binary);
        old << std::string(10000, 'x');
    }
    open();
    ASSERT_EQ(link->StartRead(image(), 0x500000, 128, kRegionBRange), Status::Ok);
    clock.advance(1);
    EXPECT_EQ(readFile(image()), ringBytes(0x500000, 128, kRegionBStart, kRegionBEnd));
}

TEST_F(LinkTest, AnImageFileThatCannotBeCreatedIsMinusOne) {
    open();
    EXPECT_EQ(link->StartRead((dir_ / "missing" / "image.bin").string(), 0x500000, 128, kRegionBRange), Status::Failed);
    EXPECT_TRUE(log().frames.empty());
    EXPECT_EQ(link->StartRead(image(), 0x500000, 128, 3), Status::Failed);  // no such transfer kind
}

TEST_F(LinkTest, ASecondTransferFollowsTheFirst) {
    open();
    ASSERT_EQ(link->StartRead(image("a.bin"), 0x500000, 512, kRegionBRange), Status::Ok);
    clock.advance(1);
    ASSERT_EQ(link->StartRead(image("b.bin"), 0x10000, 512, kRegionARange), Status::Ok);
    clock.advance(1);
    EXPECT_EQ(readFile(image("a.bin")), ringBytes(0x500000, 512, kRegionBStart, kRegionBEnd));
    EXPECT_EQ(readFile(image("b.bin")), ringBytes(0x10000, 512, kRegionAStart, kRegionAEnd));
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::LogSession)), 1);
    EXPECT_EQ(sink.count(LinkEvent::done(TransferKind::RealtimeSession)), 1);
}

}  // namespace
}  // namespace somnexa::device::testing
