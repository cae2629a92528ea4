// The link against every fault of the simulated ventilator's reports: a
// transfer either ends with exactly the flash's bytes, or fails with one
// message and an image file that holds only bytes of the flash, in order.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "device/ventilator_link.h"
#include "seams/virtual_scheduler.h"
#include "devsim/simulated_backend.h"
#include "fake_hid.h"

namespace somnexa::device {
namespace {

using testing::RecordingListener;

// Random bytes: every block differs from its neighbours.
devsim::FlashImage randomFlash() {
    devsim::FlashImage f;
    std::mt19937 rng(4242);
    for (auto& b : f.bytes()) b = static_cast<std::uint8_t>(rng());
    return f;
}

// Long runs of one value with a marked block here and there: copies of
// neighbouring blocks agree, so only the place of a report in the stream can
// tell that one went missing or came twice.
devsim::FlashImage runsFlash() {
    devsim::FlashImage f;
    auto bytes = f.bytes();
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0xFF});
    std::mt19937 rng(17);
    for (std::size_t at = 0; at + 64 <= bytes.size(); at += 64 * (1 + rng() % 24))
        for (std::size_t i = 0; i < 64; ++i) bytes[at + i] = static_cast<std::uint8_t>(rng());
    return f;
}

const devsim::FlashImage& flashOf(bool runs) {
    static const devsim::FlashImage random = randomFlash();
    static const devsim::FlashImage withRuns = runsFlash();
    return runs ? withRuns : random;
}

enum class Outcome { Complete, Lost, Garbled, Either };

struct FaultCase {
    const char* name;
    devsim::FaultOptions faults;
    Outcome expected;
};

devsim::FaultOptions faults(int drop, int duplicate, int swap, int garbage, int silentAfter = -1,
                            int silentMs = -1) {
    devsim::FaultOptions f;
    f.dropEvery = drop;
    f.duplicateEvery = duplicate;
    f.swapEvery = swap;
    f.garbageEvery = garbage;
    f.silentAfterReports = silentAfter;
    f.silentForMs = silentMs;
    f.seed = 7;
    return f;
}

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class LinkUnderFaults : public ::testing::TestWithParam<std::tuple<FaultCase, bool>> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = (std::filesystem::temp_directory_path() / ("somnexa_linkfaults_" + name + ".img")).string();
    }
    void TearDown() override {
        link.reset();
        std::filesystem::remove(path_);
    }

    // Reads a range under the case's faults until the transfer has an outcome.
    void read(std::uint32_t address, std::uint32_t size, int type) {
        const auto& [c, runs] = GetParam();
        flash_ = &flashOf(runs);
        devsim::VentilatorOptions options;
        options.faults = c.faults;
        vent = backend.plugIn(*flash_, options);
        link = std::make_unique<VentilatorLink>(backend, clock, &sink);
        clock.runPending();
        ASSERT_EQ(link->DeviceNames().size(), 1u);
        link->SelectDevice(link->DeviceNames()[0]);
        address_ = address;
        size_ = size;
        type_ = type;
        ASSERT_EQ(link->StartRead(path_, address, size, type), Status::Ok);
        const std::int64_t start = clock.nowMs();
        while (outcomes() == 0 && clock.nowMs() - start < 600000) clock.advance(10);
        elapsedMs_ = clock.nowMs() - start;
        clock.advance(10000);  // nothing more may come
    }

    std::vector<std::uint8_t> image() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // What the range holds: bytes of a ring, or the headers of its sectors.
    std::vector<std::uint8_t> wanted() const {
        std::vector<std::uint8_t> out;
        const bool headers = type_ == kRegionAHeaders || type_ == kRegionBHeaders;
        std::uint32_t at = address_;
        while (out.size() < size_) {
            const std::uint32_t n = headers ? 64 : 1;
            out.insert(out.end(), flash_->bytes().begin() + at, flash_->bytes().begin() + at + n);
            at += headers ? kSectorSize : 1;
            if (at == ringEnd(type_)) at = ringStart(type_);
        }
        out.resize(size_);
        return out;
    }
    int outcomes() const { return sink.outcomes(); }

    void checkOutcome(TransferKind completion) {
        const auto& [c, runs] = GetParam();
        ASSERT_EQ(outcomes(), 1);
        EXPECT_FALSE(link->busy());
        EXPECT_FALSE(link->imageOpen());
        EXPECT_FALSE(link->timerEnabled());
        const auto got = image();
        const auto want = wanted();
        const bool complete = sink.count(LinkEvent::done(completion)) == 1;
        if (complete) {
            EXPECT_EQ(got, want) << "a completed transfer must hold exactly the flash's bytes";
        } else {
            // Only sound bytes, in order: a prefix of the range.
            ASSERT_LE(got.size(), want.size());
            const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
            EXPECT_TRUE(diff.first == got.end())
                << "a failed transfer kept unsound bytes from " << (diff.first - got.begin()) << " of " << got.size();
            // Given up in good time, not after a crawl.
            EXPECT_LT(elapsedMs_, 20000);
        }
        switch (c.expected) {
        case Outcome::Complete: EXPECT_TRUE(complete) << "resyncs " << link->resendCount(); break;
        case Outcome::Lost: EXPECT_EQ(sink.count(LinkEvent::failed(TransferError::Lost)), 1); break;
        case Outcome::Garbled: EXPECT_EQ(sink.count(LinkEvent::failed(TransferError::Garbled)), 1); break;
        case Outcome::Either: break;
        }
    }

    seams::VirtualScheduler clock;
    devsim::SimulatedBackend backend{clock};
    std::shared_ptr<devsim::SimulatedVentilator> vent;
    RecordingListener sink;
    std::unique_ptr<VentilatorLink> link;
    const devsim::FlashImage* flash_ = nullptr;
    std::string path_;
    std::uint32_t address_ = 0, size_ = 0;
    int type_ = 0;
    std::int64_t elapsedMs_ = 0;
};

TEST_P(LinkUnderFaults, ARangeAcrossTheRingsEnd) {
    read(kRegionBEnd - 16384, 40000, kRegionBRange);
    checkOutcome(TransferKind::LogSession);
}

TEST_P(LinkUnderFaults, TheHeadersOfRegionA) {
    read(kRegionAStart, kRegionAHeaderBytes, kRegionAHeaders);
    checkOutcome(TransferKind::RealtimeIndex);
}

// Faults a few reports apart may leave no stretch long enough to get a block
// through twice; the link then gives up quickly ("Either").
const FaultCase kCases[] = {
    {"none", faults(0, 0, 0, 0), Outcome::Complete},
    {"drop37", faults(37, 0, 0, 0), Outcome::Complete},
    {"drop16", faults(16, 0, 0, 0), Outcome::Either},
    {"drop12", faults(12, 0, 0, 0), Outcome::Either},
    {"drop9", faults(9, 0, 0, 0), Outcome::Either},
    {"drop3", faults(3, 0, 0, 0), Outcome::Either},
    {"duplicate23", faults(0, 23, 0, 0), Outcome::Complete},
    {"duplicate4", faults(0, 4, 0, 0), Outcome::Either},
    {"duplicate1", faults(0, 1, 0, 0), Outcome::Garbled},
    {"swap17", faults(0, 0, 17, 0), Outcome::Complete},
    {"swap5", faults(0, 0, 5, 0), Outcome::Complete},
    {"swap3", faults(0, 0, 3, 0), Outcome::Either},
    {"swap1", faults(0, 0, 1, 0), Outcome::Garbled},
    {"garbage29", faults(0, 0, 0, 29), Outcome::Complete},
    {"garbage6", faults(0, 0, 0, 6), Outcome::Either},
    {"garbage1", faults(0, 0, 0, 1), Outcome::Garbled},
    {"mixed", faults(67, 31, 23, 37), Outcome::Complete},
    {"mixedDense", faults(41, 13, 11, 19), Outcome::Either},
    {"mixedDenser", faults(7, 5, 3, 4), Outcome::Either},
    // Drops and duplicates that cancel out within a few reports.
    {"dropAndDuplicate", faults(4, 2, 0, 0), Outcome::Either},
    {"shortSilence", faults(0, 0, 0, 0, 300, 350), Outcome::Complete},
    {"longerSilence", faults(0, 0, 0, 0, 300, 2500), Outcome::Complete},
    {"silenceAndDrops", faults(23, 0, 0, 0, 700, 900), Outcome::Complete},
    {"silenceTooLong", faults(0, 0, 0, 0, 300, 5000), Outcome::Lost},
    {"silentForGood", faults(0, 0, 0, 0, 300), Outcome::Lost},
};

INSTANTIATE_TEST_SUITE_P(Faults, LinkUnderFaults,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_runs" : "_random");
                         });

}  // namespace
}  // namespace somnexa::device
