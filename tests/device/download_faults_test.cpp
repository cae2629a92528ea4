// Faults of a download that must never pass for success or cost other nights:
// data files that cannot be written, a master database without channel
// definitions, a session the device dated wrongly, kept sessions, and a
// database reopened while a session is being stored.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "device/result_messages.h"
#include "download_fixture.h"
#include "records/data_file.h"
#include "records/data_file_name.h"
#include "records/packets.h"

namespace somnexa::device::testing {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> partFiles(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& f : fs::recursive_directory_iterator(dir))
        if (f.path().extension() == ".part") out.push_back(f.path().string());
    return out;
}

// Gives every date packet of a session's log sectors month 13.
devsim::FlashImage withInvalidDate(devsim::FlashImage flash, const devsim::GeneratedSession& s) {
    using namespace packets;
    auto bytes = flash.bytes();
    std::uint32_t address = s.logRange.address;
    for (std::uint32_t done = 0; done < s.logRange.size; done += kSectorSize) {
        for (std::size_t p = 0; p + kRegionBPacketSize <= kSectorSize; p = nextPositionB(p)) {
            std::uint8_t* b = &bytes[address + p];
            if (validPacketB(b) && typeB(b) == kBDate) b[3] = 13;
        }
        address += kSectorSize;
        if (address == kRegionBEnd) address = kRegionBStart;
    }
    return flash;
}

class DownloadFaultTest : public DownloadTest {
protected:
    // The first listed session and its log file's name.
    const TLogData& firstLogEntry() {
        return workflow->LogIndex()[static_cast<std::size_t>(workflow->FindSession(workflow->rows().front().id, 0))];
    }
    std::string logFileOf(const TLogData& e) { return folder + *DataFileName(e.Time, kLogFileKind); }
    void downloadAgain() {
        workflow->SelectAll();
        ASSERT_TRUE(workflow->StartDownload());
        ASSERT_TRUE(runUntil([&] { return idleState(); }));
    }
};

struct WriteFault {
    const char* name;
    const char* reason;  // nullptr: a full disk, which has a sentence of its own
    // Makes the log file of the first session unwritable.
    void (*arrange)(const std::string& logFile);
};

TEST_F(DownloadFaultTest, ADataFileThatCannotBeWrittenFailsTheStepAndStoresNothing) {
    const WriteFault faults[] = {
        {"a folder in the way of the .part name", "a folder of that name is in the way",
         [](const std::string& f) { fs::create_directory(f + ".part"); }},
        {"a full disk", nullptr,
         [](const std::string& f) { fs::create_symlink("/dev/full", f + ".part"); }},
        {"a folder in the way of the file itself", "a folder of that name is in the way",
         [](const std::string& f) { fs::create_directories(f + "/inside"); }},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        TearDown();
        SetUp();
        open();
        chooseDevice();
        ASSERT_FALSE(workflow->rows().empty());
        const std::string logFile = logFileOf(firstLogEntry());
        // One session stored before: it must stay.
        workflow->setRowChecked(static_cast<int>(workflow->rows().size()) - 1, true);
        ASSERT_TRUE(workflow->StartDownload());
        ASSERT_TRUE(runUntil([&] { return idleState(); }));
        ASSERT_EQ(workflow->state(), download::DownloadState::Done);
        const int before = count("select count(*) from tSession");
        ASSERT_EQ(before, 1);
        presenter.boxes.clear();

        fault.arrange(logFile);
        workflow->setRowChecked(static_cast<int>(workflow->rows().size()) - 1, false);
        workflow->setRowChecked(0, true);
        ASSERT_TRUE(workflow->StartDownload());
        ASSERT_TRUE(runUntil([&] { return idleState(); }));
        EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{
                                  fault.reason ? "The data file " + logFile + " could not be written: " + fault.reason + "."
                                               : "The disk is full: the data file " + logFile + " could not be written."});
        EXPECT_EQ(count("select count(*) from tSession"), before);
        EXPECT_FALSE(fs::is_regular_file(logFile));
        EXPECT_FALSE(workflow->progressVisible());
        EXPECT_EQ(imagesLeft(), 0);
        // Only what the test put in the way may remain.
        for (const auto& p : partFiles(dir)) EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(p))) << p;
    }
}

TEST_F(DownloadFaultTest, NoChannelDefinitionsRefusesTheDownload) {
    open();
    chooseDevice();
    workflow->SelectAll();
    // A master database that cannot be read.
    dm.MasterDBPath = (dir / "missing.mdb").string();
    presenter.boxes.clear();
    EXPECT_FALSE(workflow->StartDownload());
    EXPECT_EQ(boxTexts().back(), "The channel definitions could not be read from the master database.");
    EXPECT_EQ(workflow->state(), download::DownloadState::ChoosingSessions);
    EXPECT_EQ(count("select count(*) from tSession"), 0);
    for (const auto& f : fs::directory_iterator(folder)) EXPECT_EQ(f.path().extension(), ".mdb") << f.path();
}

TEST_F(DownloadFaultTest, AnEmptyRealtimeFileDoesNotCountAsDownloaded) {
    open();
    chooseDevice();
    workflow->SelectAll();
    // What a download without channel definitions left: a header and no frames.
    int emptied = 0;
    for (const auto& row : workflow->rows()) {
        const int rt = workflow->FindSession(row.id, 1);
        if (rt < 0) continue;
        DataFile f;
        f.Header.FileKind = kRealtimeFileKind;
        const std::string name =
            folder + *DataFileName(workflow->RealtimeIndex()[static_cast<std::size_t>(rt)].Time, kRealtimeFileKind);
        ASSERT_EQ(f.CreateDataFile(name), Status::Ok);
        ASSERT_EQ(f.FinishRealtimeFile(name, {}), Status::Ok);
        ++emptied;
    }
    ASSERT_GT(emptied, 0);
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    int fetched = 0;
    for (const auto& d : workflow->downloaded()) {
        if (d.realtimeFile.empty()) continue;
        ++fetched;
        DataFile reader;
        ASSERT_EQ(reader.ReadHeader(d.realtimeFile), Status::Ok);
        EXPECT_GT(reader.FrameCount(), 0) << d.realtimeFile;
    }
    EXPECT_EQ(fetched, emptied);
}

TEST_F(DownloadFaultTest, ASessionWithAnInvalidStartDateIsSkippedAndTheOthersStored) {
    // The session to spoil: one that is listed (ten minutes or more) and not the last.
    const devsim::GeneratedSession* spoilt = nullptr;
    int listed = 0;
    for (const auto& s : smallFlash().sessions) {
        if (!s.logRange.stored() || !s.logRange.complete() || s.durationSeconds < 600) continue;
        ++listed;
        if (!spoilt) spoilt = &s;
    }
    ASSERT_NE(spoilt, nullptr);
    ASSERT_GE(listed, 2);
    open(withInvalidDate(smallFlash().flash, *spoilt));
    downloadAll();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Session " + std::to_string(spoilt->id) +
                                                        " has no valid start date and was skipped.",
                                                    "Data download!\n3 sessions stored"}));
    EXPECT_EQ(count("select count(*) from tSession"), static_cast<int>(workflow->rows().size()) - 1);
    for (const auto& d : workflow->downloaded()) {
        EXPECT_NE(d.id, spoilt->id);
        EXPECT_EQ(d.store.outcome, download::StoreOutcome::Stored);
    }
}

TEST_F(DownloadFaultTest, AKeptSessionKeepsItsLogFileByteForByte) {
    open();
    downloadAll();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    const std::string logFile = workflow->downloaded().front().logFile;
    ASSERT_FALSE(logFile.empty());
    // A file that differs from what the device would give now.
    { std::ofstream(logFile, std::ios::binary | std::ios::app) << "kept as it was"; }
    const std::string before = fileBytes(logFile);
    const auto time = fs::last_write_time(logFile);

    downloadAgain();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    EXPECT_EQ(workflow->downloaded().front().store.outcome, download::StoreOutcome::Kept);
    EXPECT_EQ(fileBytes(logFile), before);
    EXPECT_EQ(fs::last_write_time(logFile), time);
    EXPECT_TRUE(workflow->downloaded().front().logFile.empty()) << "nothing was written for a kept session";
}

// A download killed while overwriting a session's files leaves their ".part"
// beside the whole files; the next download that keeps them clears it away.
TEST_F(DownloadFaultTest, AKeptSessionLosesWhatACutOffOverwriteLeftBeside) {
    open();
    downloadAll();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    std::vector<std::string> parts;
    for (const auto& d : workflow->downloaded())
        for (const std::string& file : {d.logFile, d.realtimeFile})
            if (!file.empty()) {
                std::ofstream(file + ".part", std::ios::binary) << "cut off";
                parts.push_back(file + ".part");
            }
    ASSERT_FALSE(parts.empty());

    downloadAgain();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    for (const auto& d : workflow->downloaded()) EXPECT_EQ(d.store.outcome, download::StoreOutcome::Kept);
    for (const auto& part : parts) EXPECT_FALSE(fs::exists(part)) << part;
}

TEST_F(DownloadFaultTest, ReopeningThePatientDatabaseWhileStoringLeavesEverySessionWhole) {
    open();
    chooseDevice();
    workflow->SelectAll();
    // A page switch that reconnects the patient database whenever events run.
    const auto reconnect = clock.startTimer(1, [&] { dm.ConnectDatabase(storage::kPatientConnection); });
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    clock.stopTimer(reconnect);
    ASSERT_EQ(workflow->state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
    int checked = 0;
    for (const auto& d : workflow->downloaded()) {
        SCOPED_TRACE(d.id);
        ASSERT_EQ(d.store.outcome, download::StoreOutcome::Stored);
        EXPECT_EQ(count("select count(*) from tData where SessionID=" + d.store.sessionId), d.store.events);
        for (const auto& s : smallFlash().sessions)
            if (s.id == d.id && s.logRange.complete()) {
                EXPECT_EQ(d.store.events, static_cast<int>(s.log.Events.size()));
                ++checked;
            }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(count("select count(*) from tSession"), static_cast<int>(workflow->downloaded().size()));
}

}  // namespace
}  // namespace somnexa::device::testing

namespace somnexa::device::testing {
namespace {

// A ventilator that starts sending a stray report after every report once the
// sessions are listed: no block gets through twice, the download stops with
// its own sentence, and nothing of the sessions is stored.
TEST_F(DownloadFaultTest, AVentilatorGarblingEveryReportStopsTheDownloadWithItsOwnMessage) {
    open();
    chooseDevice();
    ASSERT_EQ(workflow->state(), download::DownloadState::ChoosingSessions);
    devsim::FaultOptions faults;
    faults.garbageEvery = 1;
    vent->setFaults(faults);
    workflow->SelectAll();
    presenter.boxes.clear();
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }, 60'000));
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(), GarbledLinkText());
    EXPECT_EQ(count("select count(*) from tSession"), 0);
    for (const auto& f : fs::recursive_directory_iterator(folder))
        EXPECT_EQ(f.path().extension(), ".mdb") << f.path();
}

}  // namespace
}  // namespace somnexa::device::testing
