// The device link against the simulated ventilator, on a virtual clock: whole
// transfers as the download window runs them, clean and with every fault the
// simulator can make.

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iterator>

#include "device/hid_protocol.h"
#include "device/link_listener.h"
#include "device/ventilator_link.h"
#include "seams/virtual_scheduler.h"
#include "devsim/flash_generator.h"
#include "devsim/simulated_backend.h"
#include "devsim_test_support.h"
#include "records/data_file.h"

namespace somnexa::devsim {
namespace {

using device::VentilatorLink;
using seams::VirtualScheduler;

using device::LinkEvent;
using device::TransferError;
using device::TransferKind;

// Queue the link posts its events into; the helpers below filter the recorded list without
// changing it.
struct Inbox : device::LinkEventQueue {
    // Completions and give-ups.
    std::vector<LinkEvent> endings() const {
        std::vector<LinkEvent> out;
        // Keeps the endings in arrival order, so tests can demand exactly one.
        for (const LinkEvent& e : events)
            if (e.type == LinkEvent::Type::TransferDone || e.type == LinkEvent::Type::TransferFailed) out.push_back(e);
        return out;
    }
    // Read failures are counted apart from endings; runTransfer stops on either.
    int readErrors() const {
        int n = 0;
        for (const LinkEvent& e : events) n += e.type == LinkEvent::Type::ReadFailed;
        return n;
    }
};

// Built once in a function-local static and shared, read-only, by every test in this binary: three
// nights, seed 4, sessions up to 600 s.
const GeneratedFlash& generated() {
    static const GeneratedFlash g = [] {
        GeneratorOptions o;
        o.nights = 3;
        o.seed = 4;
        o.maxSessionSeconds = 600;
        return generateFlash(o);
    }();
    return g;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Member order matters: clock_ is built before backend_, which takes it, and inbox_ before link_,
// which keeps its address. Destruction runs in reverse, so link_ goes first.
class LinkOverSimulator : public ::testing::Test {
protected:
    // Plugs the shared flash in, builds the link, then runs pending work so the plug notice
    // reaches the link before it selects the generated product.
    void plugIn(const VentilatorOptions& options = {}) {
        vent_ = backend_.plugIn(generated().flash, options);
        link_ = std::make_unique<device::VentilatorLink>(backend_, clock_, &inbox_);
        clock_.runPending();
        link_->SelectDevice(generated().product);
        ASSERT_NE(link_->currentDevice(), nullptr);
    }
    // Runs the clock until the transfer ends, or for a minute of virtual time.
    void runTransfer() {
        // Deadline of one virtual minute; the loop also stops at the first ending or read error.
        const std::int64_t until = clock_.nowMs() + 60'000;
        while (inbox_.endings().empty() && inbox_.readErrors() == 0 && clock_.nowMs() < until)
            clock_.processEvents();
        // The extra five seconds let a late second ending surface, so "exactly one" checks mean
        // something.
        clock_.advance(5'000);  // anything that would still follow
    }

    seams::VirtualScheduler clock_;
    SimulatedBackend backend_{clock_};
    std::shared_ptr<SimulatedVentilator> vent_;
    Inbox inbox_;
    std::unique_ptr<device::VentilatorLink> link_;
    testing::TempDir dir_;
};

// Reading region B's header span through the link must end as LogIndex, write exactly the header
// image, and decode to the generated sessions with the newest first.
TEST_F(LinkOverSimulator, HeaderImagesReadThroughTheLinkIndexTheGeneratedSessions) {
    plugIn();
    const std::string file = dir_.file("headers-b.img");
    // The read type chosen here decides which TransferKind the ending reports.
    ASSERT_EQ(link_->StartRead(file, kRegionBStart, kRegionBHeaderBytes, device::kRegionBHeaders), Status::Ok);
    runTransfer();
    ASSERT_EQ(inbox_.endings().size(), 1u);
    EXPECT_EQ(inbox_.endings()[0], LinkEvent::done(TransferKind::LogIndex));
    EXPECT_EQ(readFile(file), testing::headerImage(generated().flash, kRegionB));

    DataFile decoder;
    arTLogData index;
    ASSERT_EQ(decoder.DecodeLogImage(file, kLogHeaders, index), Counted::of(static_cast<int>(generated().sessions.size())));
    EXPECT_EQ(index.front().Id, generated().sessions.back().id);
}

// Picks the last session whose realtime range passes region A's end; the link must return its
// bytes joined in ring order, as rangeImage builds them.
TEST_F(LinkOverSimulator, ARealtimeSessionAcrossTheRegionEndArrivesWhole) {
    plugIn();
    const GeneratedSession* wrapped = nullptr;
    for (const auto& s : generated().sessions)
        if (s.realtimeRange.address + s.realtimeRange.size > kRegionA.end) wrapped = &s;
    ASSERT_NE(wrapped, nullptr);
    const std::string file = dir_.file("session.img");
    ASSERT_EQ(link_->StartRead(file, wrapped->realtimeRange.address, wrapped->realtimeRange.size, device::kRegionARange),
              Status::Ok);
    runTransfer();
    ASSERT_EQ(inbox_.endings().size(), 1u);
    EXPECT_EQ(inbox_.endings()[0], LinkEvent::done(TransferKind::RealtimeSession));
    EXPECT_EQ(readFile(file), testing::rangeImage(generated().flash, kRegionA, wrapped->realtimeRange.address,
                                                  wrapped->realtimeRange.size));
}

// What the download reads of one session, in its order: the two indexes, the
// session's realtime data, then its log. Once the device list has settled, the
// link tells exactly one call per transfer, and nothing else.
TEST_F(LinkOverSimulator, ADownloadOfOneSessionTellsExactlyItsSequenceOfCalls) {
    plugIn();
    // One virtual second lets device-list activity settle, so after the clear only transfer events
    // remain.
    clock_.advance(1'000);
    inbox_.events.clear();
    const GeneratedSession& session = generated().sessions.back();
    struct Read {
        std::uint32_t address;
        std::uint32_t size;
        int type;
    };
    const Read reads[] = {
        {kRegionBStart, kRegionBHeaderBytes, device::kRegionBHeaders},
        {kRegionAStart, kRegionAHeaderBytes, device::kRegionAHeaders},
        {session.realtimeRange.address, session.realtimeRange.size, device::kRegionARange},
        {session.logRange.address, session.logRange.size, device::kRegionBRange},
    };
    // Each read waits for its own ending (the count grows) or a one-minute deadline before the
    // next read starts.
    for (const Read& read : reads) {
        const std::size_t before = inbox_.endings().size();
        ASSERT_EQ(link_->StartRead(dir_.file("step.img"), read.address, read.size, read.type), Status::Ok);
        const std::int64_t until = clock_.nowMs() + 60'000;
        while (inbox_.endings().size() == before && clock_.nowMs() < until) clock_.processEvents();
    }
    clock_.advance(5'000);  // anything that would still follow
    const std::vector<LinkEvent> expected = {
        LinkEvent::done(TransferKind::LogIndex),
        LinkEvent::done(TransferKind::RealtimeIndex),
        LinkEvent::done(TransferKind::RealtimeSession),
        LinkEvent::done(TransferKind::LogSession),
    };
    // Comparing the whole event list, not just endings, also proves that no read error or other
    // event slipped in.
    EXPECT_EQ(inbox_.events, expected);
}

// A device that falls silent for good: the transfer is given up as lost, once,
// and nothing follows, not even after a long while.
TEST_F(LinkOverSimulator, ALostTransferTellsOneFailureAndNothingAfter) {
    VentilatorOptions options;
    // No silentForMs is set here, unlike silent_for_a_while, so the device stays silent after 20
    // reports.
    options.faults.silentAfterReports = 20;
    plugIn(options);
    clock_.advance(1'000);
    inbox_.events.clear();
    const GeneratedSession& session = generated().sessions.back();
    ASSERT_EQ(link_->StartRead(dir_.file("lost.img"), session.logRange.address, session.logRange.size,
                               device::kRegionBRange),
              Status::Ok);
    runTransfer();
    // Another virtual minute, to show no second failure or late completion follows.
    clock_.advance(60'000);
    const std::vector<LinkEvent> expected = {LinkEvent::failed(TransferError::Lost)};
    EXPECT_EQ(inbox_.events, expected);
    // After giving up, the image file is closed and the link is idle.
    EXPECT_FALSE(link_->imageOpen());
    EXPECT_FALSE(link_->busy());
}

// SoundOrGivenUp: the link either completes with exactly the flash's bytes or
// gives up, keeping only sound bytes: faults this dense may leave no stretch
// long enough to get a block through twice.
enum class Expect { Complete, SoundOrGivenUp, GiveUp, NotStarted };

// name becomes the test name suffix; set adjusts the fault options before plugging in.
struct FaultCase {
    const char* name;
    void (*set)(FaultOptions&);
    Expect expect;
};

class LinkUnderFaults : public LinkOverSimulator, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LinkUnderFaults, EndsOnceWithTheFileClosed) {
    VentilatorOptions options;
    GetParam().set(options.faults);
    plugIn(options);
    // Four sectors starting sixteen sectors into region A, well clear of the region end.
    const std::uint32_t address = kRegionA.start + 16 * kSectorSize;
    const std::uint32_t size = 4 * kSectorSize;
    const std::string file = dir_.file("range.img");
    const Status started = link_->StartRead(file, address, size, device::kRegionARange);
    // Faults that block the start must make StartRead fail, leave no image open and post no ending
    // even after five seconds.
    if (GetParam().expect == Expect::NotStarted) {
        EXPECT_NE(started, Status::Ok);
        EXPECT_FALSE(link_->imageOpen());
        clock_.advance(5'000);
        EXPECT_TRUE(inbox_.endings().empty());
        return;
    }
    ASSERT_EQ(started, Status::Ok);
    runTransfer();
    EXPECT_FALSE(link_->imageOpen());
    ASSERT_EQ(inbox_.endings().size(), 1u) << "exactly one ending";
    const auto ending = inbox_.endings()[0];
    switch (GetParam().expect) {
    case Expect::Complete:
        EXPECT_EQ(ending, LinkEvent::done(TransferKind::RealtimeSession));
        EXPECT_EQ(readFile(file), testing::rangeImage(generated().flash, kRegionA, address, size));
        break;
    case Expect::SoundOrGivenUp: {
        const auto got = readFile(file);
        const auto want = testing::rangeImage(generated().flash, kRegionA, address, size);
        // A completion must carry exactly the flash bytes; a failure may keep only a leading part
        // of them.
        if (ending == LinkEvent::done(TransferKind::RealtimeSession)) {
            EXPECT_EQ(got, want);
        } else {
            EXPECT_EQ(ending.type, LinkEvent::Type::TransferFailed);
            ASSERT_LE(got.size(), want.size());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << "unsound bytes kept";
        }
        break;
    }
    case Expect::GiveUp:
        EXPECT_EQ(ending, LinkEvent::failed(TransferError::Lost));
        break;
    case Expect::NotStarted:
        break;
    }
}

// Dense faults (every 3rd to 9th report) may end in a give-up, sparser ones (every 13th and
// beyond) must complete. A busy device, failing writes or only wrong answers must refuse the
// start.
const FaultCase kFaultCases[] = {
    {"none", [](FaultOptions&) {}, Expect::Complete},
    {"drop_every_7th", [](FaultOptions& f) { f.dropEvery = 7; }, Expect::SoundOrGivenUp},
    {"drop_every_40th", [](FaultOptions& f) { f.dropEvery = 40; }, Expect::Complete},
    {"silent_for_a_while", [](FaultOptions& f) { f.silentAfterReports = 20; f.silentForMs = 1500; }, Expect::Complete},
    {"silent_for_good", [](FaultOptions& f) { f.silentAfterReports = 20; }, Expect::GiveUp},
    {"wrong_answer_first", [](FaultOptions& f) { f.answers = AnswerFault::WrongThenRight; }, Expect::Complete},
    {"duplicates", [](FaultOptions& f) { f.duplicateEvery = 5; }, Expect::SoundOrGivenUp},
    {"some_duplicates", [](FaultOptions& f) { f.duplicateEvery = 29; }, Expect::Complete},
    {"garbage", [](FaultOptions& f) { f.garbageEvery = 9; }, Expect::SoundOrGivenUp},
    {"some_garbage", [](FaultOptions& f) { f.garbageEvery = 31; }, Expect::Complete},
    {"out_of_order", [](FaultOptions& f) { f.swapEvery = 3; }, Expect::SoundOrGivenUp},
    {"some_out_of_order", [](FaultOptions& f) { f.swapEvery = 13; }, Expect::Complete},
    {"busy", [](FaultOptions& f) { f.busy = true; }, Expect::NotStarted},
    {"writes_fail", [](FaultOptions& f) { f.failWrites = true; }, Expect::NotStarted},
    {"wrong_answer_only", [](FaultOptions& f) { f.answers = AnswerFault::WrongCode; }, Expect::NotStarted},
};

// Names each instance after its case, e.g.
// Faults/LinkUnderFaults.EndsOnceWithTheFileClosed/garbage.
INSTANTIATE_TEST_SUITE_P(Faults, LinkUnderFaults, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The device vanishes after 40 reports, mid-way through an eight-sector read; the link must close
// the file and report the loss exactly once.
TEST_F(LinkOverSimulator, UnplugMidTransferGivesExactlyOneFailureMessage) {
    VentilatorOptions options;
    options.faults.vanishAfterReports = 40;
    plugIn(options);
    const std::string file = dir_.file("range.img");
    ASSERT_EQ(link_->StartRead(file, kRegionA.start, 8 * kSectorSize, device::kRegionARange), Status::Ok);
    runTransfer();
    EXPECT_FALSE(link_->imageOpen());
    // The read error (which the download window turns into the failure) or a
    // give-up, not both, and no completion.
    int giveUps = 0;
    for (const LinkEvent& e : inbox_.endings()) {
        EXPECT_EQ(e.type, LinkEvent::Type::TransferFailed);
        ++giveUps;
    }
    // A read error and a give-up together would make 2, and neither would make 0.
    EXPECT_EQ(inbox_.readErrors() + giveUps, 1);
    EXPECT_TRUE(link_->DeviceNames().empty()) << "the device list was rebuilt without it";
}

// With report latency set, answers come from the simulator's background thread; dropping every
// 23rd report forces at least one resend.
TEST_F(LinkOverSimulator, PacedReportsFromTheDeviceThreadArriveWholeDespiteDrops) {
    VentilatorOptions options;
    options.reportLatencyUs = 20;
    options.faults.dropEvery = 23;
    plugIn(options);
    // Starts two sectors before region A's end and runs four sectors, so half of the read wraps to
    // the region start.
    const std::uint32_t address = kRegionA.end - 2 * kSectorSize;
    const std::uint32_t size = 4 * kSectorSize;
    const std::string file = dir_.file("paced.img");
    ASSERT_EQ(link_->StartRead(file, address, size, device::kRegionARange), Status::Ok);
    runTransfer();
    ASSERT_EQ(inbox_.endings().size(), 1u);
    EXPECT_EQ(inbox_.endings()[0], LinkEvent::done(TransferKind::RealtimeSession));
    EXPECT_GT(link_->resendCount(), 0u);
    EXPECT_EQ(readFile(file), testing::rangeImage(generated().flash, kRegionA, address, size));
}

}  // namespace
}  // namespace somnexa::devsim

namespace somnexa::devsim {
namespace {

// Data reports carry no address: when the first report of a request is lost,
// the second one must not be taken for it, the last request included (whose
// bytes may fit in one report).
TEST_F(LinkOverSimulator, ALostReportOfTheLastRequestNeverPutsWrongBytesInTheImage) {
    // One plugged device serves every combination below; only its faults change.
    const std::uint32_t address = 3764224;
    plugIn();
    // The backend tests show a read request answered by two 64-byte reports. So 26 and 64 fit in
    // one report, 65 needs both, and 154 and 448 end in a partly filled request.
    for (const std::uint32_t size : {26u, 64u, 65u, 128u + 26u, 3u * 128u + 64u}) {
        // Every other report lost would take the answers of the state query too.
        for (int dropEvery = 3; dropEvery <= 8; ++dropEvery) {
            SCOPED_TRACE("size " + std::to_string(size) + ", every " + std::to_string(dropEvery) + " lost");
            FaultOptions faults;
            faults.dropEvery = dropEvery;
            // setFaults changes the live ventilator's faults between transfers without plugging it
            // in again.
            vent_->setFaults(faults);
            // Cleared so endings() sees only this transfer.
            inbox_.events.clear();
            const std::string file = dir_.file("short.img");
            ASSERT_EQ(link_->StartRead(file, address, size, device::kRegionARange), Status::Ok);
            runTransfer();
            ASSERT_EQ(inbox_.endings().size(), 1u);
            // So many losses may make the link give up, but never keep a wrong byte.
            const auto got = readFile(file);
            const auto want = testing::rangeImage(generated().flash, kRegionA, address, size);
            if (inbox_.endings()[0] == LinkEvent::done(TransferKind::RealtimeSession)) {
                EXPECT_EQ(got, want);
            } else {
                ASSERT_LE(got.size(), want.size());
                // Whatever a given-up transfer kept must match the flash byte for byte.
                EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
            }
        }
    }
}

}  // namespace
}  // namespace somnexa::devsim
