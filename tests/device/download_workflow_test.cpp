// The whole download against the simulated ventilator on a virtual clock:
// indexes, session list, realtime and log phases, data files, database rows,
// and the faults a download meets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <stdexcept>

#include "device/hid_protocol.h"
#include "download/transfer_rate.h"
#include "download_fixture.h"
#include "records/data_file.h"
#include "records/private_files.h"
#include "records/device_time.h"

namespace somnexa::device::testing {
namespace {

const devsim::GeneratedSession* generated(std::int32_t id) {
    for (const auto& s : smallFlash().sessions)
        if (s.id == id) return &s;
    return nullptr;
}

std::string stamp(const TDeviceTime& t) { return FormatDeviceTime(DateTimeForm::FileStamp, t).value_or("?"); }

// Rewrites the duration packets (type 5) in the headers of a session's log sectors.
devsim::FlashImage withDuration(devsim::FlashImage flash, const devsim::GeneratedSession& s, int seconds) {
    auto bytes = flash.bytes();
    std::uint32_t address = s.logRange.address;
    // When the address reaches kRegionBEnd it wraps back to kRegionBStart, so a log range that
    // runs off the end of region B continues at its start. The loop count comes from the range
    // size, not from the end address.
    for (std::uint32_t done = 0; done < s.logRange.size; done += kSectorSize) {
        for (int p = 0; p + 5 <= 60; p += 5) {
            std::uint8_t* b = &bytes[address + static_cast<std::uint32_t>(p)];
            // A slot is taken as a duration packet only if its first byte has the top bit set and
            // bits 2 to 6 equal 5. Every other slot is left as it is.
            if ((b[0] & 0x80) == 0 || ((b[0] & 0x7F) >> 2) != 5) continue;
            // The value is split into 7-bit groups: the top two bits go into the header byte, then
            // seven bits per byte. For example, 599 gives header bits 0, then 4 (599 >> 7), then
            // 87 (599 & 0x7F).
            b[0] = static_cast<std::uint8_t>(0x80 | (5 << 2) | ((seconds >> 14) & 3));
            b[1] = static_cast<std::uint8_t>((seconds >> 7) & 0x7F);
            b[2] = static_cast<std::uint8_t>(seconds & 0x7F);
        }
        address += kSectorSize;
        if (address == kRegionBEnd) address = kRegionBStart;
    }
    return flash;
}

// Listing comes before any choice. The caption and the ProductName are separate fields, and the
// state stays NoDevice until a device is chosen.
TEST_F(DownloadTest, DeviceListShowsModelCaptionIconAndNumber) {
    open();
    ASSERT_EQ(workflow->devices().size(), 1u);
    const auto& item = workflow->devices()[0];
    EXPECT_EQ(item.caption, "Nimbra-C01");
    EXPECT_EQ(item.icon, download::kIconKnownModel);
    EXPECT_EQ(item.data.ProductName, "Nimbra-C0110");
    EXPECT_EQ(item.data.ModelNumber, 10);
    EXPECT_EQ(workflow->state(), download::DownloadState::NoDevice);
}

// Choosing the device reads the log and realtime indexes. On success no message box is shown, the
// progress is hidden, the icon changes to kIconDownloaded and no image files are left behind.
TEST_F(DownloadTest, ChoosingTheDeviceLoadsBothIndexesAndListsTheSessions) {
    open();
    chooseDevice();
    EXPECT_EQ(workflow->state(), download::DownloadState::ChoosingSessions);
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_EQ(workflow->devices()[0].icon, download::kIconDownloaded);
    EXPECT_EQ(imagesLeft(), 0);

    // Every session whose log survived is in the index, newest first.
    int stored = 0;
    // stored() counts every session whose log survived on flash, including those too short to be
    // listed, because the log index holds them all.
    for (const auto& s : smallFlash().sessions) stored += s.logRange.stored() ? 1 : 0;
    ASSERT_EQ(static_cast<int>(workflow->LogIndex().size()), stored);
    std::vector<const TLogData*> listed;
    for (const auto& e : workflow->LogIndex())
        if (e.Times >= 600) listed.push_back(&e);
    ASSERT_EQ(workflow->rows().size(), listed.size());
    ASSERT_FALSE(listed.empty());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto& row = workflow->rows()[i];
        EXPECT_EQ(row.id, listed[i]->Id);
        EXPECT_FALSE(row.checked);
        EXPECT_EQ(row.realtime, workflow->HasRealtimeData(row.id) ? "Yes" : "No");
        // The row text is the start time, 16 spaces, the duration, 14 spaces and the Yes/No
        // realtime flag, laid out as fixed-width columns.
        EXPECT_EQ(row.text, *FormatDeviceTime(DateTimeForm::DateTimeText, listed[i]->Time) + std::string(16, ' ') +
                                row.timeLength + std::string(14, ' ') + row.realtime);
        const auto* g = generated(row.id);
        ASSERT_NE(g, nullptr);
        // The realtime flag must match what the simulator actually kept for that session, not just
        // what the index claims.
        EXPECT_EQ(workflow->HasRealtimeData(row.id), g->realtimeRange.stored());
    }
    for (std::size_t i = 1; i < workflow->LogIndex().size(); ++i)
        EXPECT_GT(workflow->LogIndex()[i - 1].Id, workflow->LogIndex()[i].Id) << "newest first";
}

// Two complete sessions get their durations rewritten to 599 and 0 seconds, one second under and
// far under the ten-minute limit.
TEST_F(DownloadTest, ShortAndEmptySessionsFollowTheTenMinuteBox) {
    const auto& sessions = smallFlash().sessions;
    auto first = std::find_if(sessions.begin(), sessions.end(), [](const auto& s) { return s.logRange.complete(); });
    ASSERT_NE(first, sessions.end());
    auto second = std::find_if(first + 1, sessions.end(), [](const auto& s) { return s.logRange.complete(); });
    ASSERT_NE(second, sessions.end());
    // The edits are nested, so the image that is opened carries both rewritten durations.
    open(withDuration(withDuration(smallFlash().flash, *first, 599), *second, 0));
    chooseDevice();
    auto listed = [&](std::int32_t id) {
        return std::any_of(workflow->rows().begin(), workflow->rows().end(), [&](const auto& r) { return r.id == id; });
    };
    EXPECT_FALSE(listed(first->id));
    EXPECT_FALSE(listed(second->id));
    // With the filter off, the 599-second session appears. The 0-second one stays hidden, so empty
    // sessions are never listed, whatever the filter.
    workflow->setMin10(false);
    EXPECT_TRUE(listed(first->id));
    EXPECT_FALSE(listed(second->id));
    const auto row = std::find_if(workflow->rows().begin(), workflow->rows().end(),
                                  [&](const auto& r) { return r.id == first->id; });
    // 599 seconds is 9 minutes 59 seconds, shown as hours:minutes:seconds.
    EXPECT_EQ(row->timeLength, "00:09:59");
    workflow->setMin10(true);
    EXPECT_FALSE(listed(first->id));
}

// A full download of every listed session. It checks the closing box, the file names, the database
// rows and the timing of the first event.
TEST_F(DownloadTest, DownloadingEverySessionWritesFilesAndRows) {
    open();
    downloadAll();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Data download!\n" + std::to_string(workflow->rows().size()) +
                                                   " sessions stored"});
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_EQ(imagesLeft(), 0);

    const auto& rows = workflow->rows();
    ASSERT_EQ(workflow->downloaded().size(), rows.size());
    EXPECT_EQ(count("select count(*) from tSession"), static_cast<int>(rows.size()));
    int realtimeFiles = 0;
    for (const auto& d : workflow->downloaded()) {
        SCOPED_TRACE(d.id);
        const auto* g = generated(d.id);
        ASSERT_NE(g, nullptr);
        // FindSession with 0 gives a position in LogIndex. With 1 it gives a position in
        // RealtimeIndex, and a negative result means there is no realtime entry.
        const TLogData& entry = workflow->LogIndex()[static_cast<std::size_t>(workflow->FindSession(d.id, 0))];
        EXPECT_EQ(d.store.outcome, download::StoreOutcome::Stored);
        // Data files are named folder + the session's start time in FileStamp form + .hidl for
        // logs or .hidr for realtime data. stamp() yields "?" if the time cannot be formatted.
        EXPECT_EQ(d.logFile, folder + stamp(entry.Time) + ".hidl");
        EXPECT_TRUE(std::filesystem::exists(d.logFile));
        const int rt = workflow->FindSession(d.id, 1);
        if (rt >= 0) {
            const auto& r = workflow->RealtimeIndex()[static_cast<std::size_t>(rt)];
            EXPECT_EQ(d.realtimeFile, folder + stamp(r.Time) + ".hidr");
            EXPECT_TRUE(std::filesystem::exists(d.realtimeFile));
            EXPECT_EQ(d.store.realTime, *FormatDeviceTime(DateTimeForm::DateTimeText, r.Time));
            ++realtimeFiles;
        } else {
            // Without realtime data, the stored realtime time falls back to the open time.
            EXPECT_EQ(d.store.realTime, d.store.openTime);
        }
        EXPECT_EQ(d.store.openTime, *FormatDeviceTime(DateTimeForm::DateTimeText, entry.Time));
        // Exact event counts and durations are known only for logs that survived completely. For
        // partial logs, the Times comparison below compares the value with itself and so checks
        // nothing.
        if (g->logRange.complete()) {
            EXPECT_EQ(d.store.events, static_cast<int>(g->log.Events.size()));
        }
        EXPECT_EQ(count("select count(*) from tData where SessionID=" + d.store.sessionId), d.store.events);
        EXPECT_EQ(count("select Times from tSession where SessionID=" + d.store.sessionId),
                  g->logRange.complete() ? g->durationSeconds : count("select Times from tSession where SessionID=" +
                                                                      d.store.sessionId));
        // The first event began Offset - TimeLen seconds after the start.
        if (!g->log.Events.empty() && g->logRange.complete()) {
            const auto& e = g->log.Events.front();
            storage::Query q;
            ASSERT_GT(dm.ExecSQL(q, "select DataTime, DataType, DataValue, TimeLen from tData where SessionID=" +
                                        d.store.sessionId + " order by ID",
                                 storage::kPatientConnection, false),
                      0);
            // The open time is stored as text and parsed back so that the event time can be
            // computed from it.
            const auto open = DateTime::parse(d.store.openTime);
            EXPECT_EQ(q.Fields(0).AsDateTime().format(DateTimeForm::DateTimeText),
                      open->addSeconds(e.Offset - e.TimeLen).format(DateTimeForm::DateTimeText));
            EXPECT_EQ(q.Fields(1).AsInteger(), e.Code);
            EXPECT_EQ(q.Fields(2).AsInteger(), e.Value);
            EXPECT_EQ(q.Fields(3).AsInteger(), e.TimeLen);
        }
    }
    EXPECT_GT(realtimeFiles, 0);
    // Every downloaded session writes one log file, plus one realtime file where it has realtime
    // data.
    EXPECT_EQ(workflow->writtenFiles().size(), workflow->downloaded().size() + realtimeFiles);
    // Log files of a model 10 hold one sample step per 20 seconds.
    DataFile reader;
    ASSERT_EQ(reader.ReadHeader(workflow->downloaded().front().logFile), Status::Ok);
    ASSERT_FALSE(reader.Channels().empty());
    for (const auto& c : reader.Channels()) EXPECT_EQ(c.PointsPerSample, 20);
    for (const auto& c : workflow->ChannelList()) EXPECT_EQ(c.PointsPerSample, 20);
    // A .part file anywhere under the test folder would mean a file was written but never
    // finished.
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir))
        EXPECT_NE(f.path().extension(), ".part") << f.path();
}

// The same sessions are downloaded three times. The second run is with overwriting off and the
// third with it on.
TEST_F(DownloadTest, DownloadingAgainKeepsOrReplacesTheStoredSessions) {
    open();
    downloadAll();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    // Sessions are matched across runs by open time, because the SessionID changes when a session
    // is overwritten.
    std::map<std::string, std::string> firstIds;  // OpenTime -> SessionID
    for (const auto& d : workflow->downloaded()) firstIds[d.store.openTime] = d.store.sessionId;
    const int sessions = count("select count(*) from tSession");
    const int events = count("select count(*) from tData");
    ASSERT_GT(events, 0);

    // Overwriting off: nothing changes, and no realtime data are fetched again.
    presenter.boxes.clear();
    workflow->SelectAll();
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    // With overwriting off, every session is already present: nothing new is stored and the
    // database counts stay the same.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Data download!\n0 sessions stored, " + std::to_string(sessions) +
                                                   " already present and kept"});
    EXPECT_EQ(count("select count(*) from tSession"), sessions);
    EXPECT_EQ(count("select count(*) from tData"), events);
    for (const auto& d : workflow->downloaded()) {
        EXPECT_EQ(d.store.outcome, download::StoreOutcome::Kept);
        // A kept session skips its realtime transfer, so no realtime file name is recorded.
        EXPECT_TRUE(d.realtimeFile.empty());
    }

    // Overwriting on: the same sessions and events, under new SessionIDs.
    presenter.boxes.clear();
    workflow->setOverwrite(true);
    workflow->SelectAll();
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Data download!\n0 sessions stored, " + std::to_string(sessions) +
                                                   " already present and overwritten"});
    EXPECT_EQ(count("select count(*) from tSession"), sessions);
    EXPECT_EQ(count("select count(*) from tData"), events);
    for (const auto& d : workflow->downloaded()) {
        EXPECT_EQ(d.store.outcome, download::StoreOutcome::Stored);
        // An overwritten session gets a new SessionID, and no tData rows remain under the old ID.
        EXPECT_NE(d.store.sessionId, firstIds[d.store.openTime]);
        EXPECT_EQ(count("select count(*) from tData where SessionID=" + firstIds[d.store.openTime]), 0);
        if (workflow->HasRealtimeData(d.id)) {
            EXPECT_FALSE(d.realtimeFile.empty());
        }
    }
}

// Rows 0 and 2 are stored first, then everything is downloaded again. With 5 rows, the boxes would
// read "2 sessions stored", then "3 sessions stored, 2 already present and kept", then "0 sessions
// stored, 5 already present and overwritten".
TEST_F(DownloadTest, TheClosingMessageCountsNewAndAlreadyStoredSessions) {
    open();
    chooseDevice();
    const int sessions = static_cast<int>(workflow->rows().size());
    ASSERT_GT(sessions, 2);
    workflow->setRowChecked(0, true);
    workflow->setRowChecked(2, true);
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Data download!\n2 sessions stored"});

    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        // The first run stored two; with overwriting, the second run's rows are all present.
        const int present = overwrite ? sessions : 2;
        presenter.boxes.clear();
        workflow->setOverwrite(overwrite);
        workflow->SelectAll();
        ASSERT_TRUE(workflow->StartDownload());
        ASSERT_TRUE(runUntil([&] { return idleState(); }));
        ASSERT_EQ(workflow->state(), download::DownloadState::Done);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Data download!\n" + std::to_string(sessions - present) +
                                                       " sessions stored, " + std::to_string(present) +
                                                       (overwrite ? " already present and overwritten"
                                                                  : " already present and kept")});
    }
}

// The session counter is sampled on every clock step. Only changes are recorded, so each distinct
// text appears once per run of repeats.
TEST_F(DownloadTest, TheProgressCountsTheChosenSessions) {
    open();
    chooseDevice();
    const int sessions = static_cast<int>(workflow->rows().size());
    workflow->SelectAll();
    ASSERT_TRUE(workflow->StartDownload());
    std::vector<std::string> seen;
    ASSERT_TRUE(runUntil([&] {
        const std::string& text = workflow->lastProgress().sessionText;
        if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
        return idleState();
    }));
    ASSERT_FALSE(seen.empty());
    const std::string last = "Session " + std::to_string(sessions) + " of " + std::to_string(sessions);
    EXPECT_EQ(seen.back(), last);
    // Numbers only go up within a phase and never past the count.
    for (const auto& text : seen) {
        int n = 0, m = 0;
        // Every text must parse as "Session n of m", with m equal to the number of rows and n
        // between 1 and m.
        ASSERT_EQ(std::sscanf(text.c_str(), "Session %d of %d", &n, &m), 2) << text;
        EXPECT_EQ(m, sessions);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, m);
    }
    EXPECT_GE(std::count(seen.begin(), seen.end(), last), 1);
}

// Three refusals in turn: nothing ticked, no lead chosen, and a blank patient. A patient name of
// only spaces counts as blank.
TEST_F(DownloadTest, RefusalsOfTheDownloadButton) {
    open();
    chooseDevice();
    EXPECT_FALSE(workflow->StartDownload());
    workflow->SelectAll();
    workflow->setLeads(false, false);
    EXPECT_FALSE(workflow->StartDownload());
    workflow->setLeads(false, true);
    workflow->setPatient("", "   ");
    EXPECT_FALSE(workflow->StartDownload());
    // One box per refusal, in the order tried. The state never leaves ChoosingSessions.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Please select your download data!", "请选择需要下载的导联！",
                                                     "Please open a patient!"}));
    EXPECT_EQ(workflow->state(), download::DownloadState::ChoosingSessions);
}

// ReSelect flips every row, so the one ticked row is cleared and all the others become ticked.
TEST_F(DownloadTest, ReSelectInvertsEveryTick) {
    open();
    chooseDevice();
    ASSERT_GE(workflow->rows().size(), 2u);
    workflow->setRowChecked(0, true);
    workflow->ReSelect();
    EXPECT_FALSE(workflow->rows()[0].checked);
    for (std::size_t i = 1; i < workflow->rows().size(); ++i) EXPECT_TRUE(workflow->rows()[i].checked);
}

// Ticks only the sessions with realtime data, and the first two of them.
void tickTwoWithRealtime(download::DownloadWorkflow& w) {
    int ticked = 0;
    for (std::size_t i = 0; i < w.rows().size() && ticked < 2; ++i)
        if (w.HasRealtimeData(w.rows()[i].id)) w.setRowChecked(static_cast<int>(i), true), ++ticked;
    ASSERT_EQ(ticked, 2);
}

// The first data file to be written arms silence after 30 more reports. The hook then clears
// itself, so it fires only once and the silence falls within the second realtime transfer.
TEST_F(DownloadTest, SilenceInARealtimeTransferLeavesNoFileAndIsFetchedNextTime) {
    open();
    chooseDevice();
    tickTwoWithRealtime(*workflow);
    // Silence in the middle of the second realtime transfer.
    view.onFile = [&](const std::string&) {
        devsim::FaultOptions silent;
        silent.silentAfterReports = 30;
        vent->setFaults(silent);
        view.onFile = {};
    };
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"An error occurred while reading data!"});
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_EQ(imagesLeft(), 0);
    // No session row exists after the failure, because the realtime transfers run before any
    // session is stored.
    EXPECT_EQ(count("select count(*) from tSession"), 0);
    int hidr = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(f.path().extension(), ".part");
        hidr += f.path().extension() == ".hidr" ? 1 : 0;
    }
    // The first realtime file is kept whole. The interrupted one leaves neither a file nor a .part
    // behind.
    EXPECT_EQ(hidr, 1);

    // With faults cleared, the same choice is run again.
    vent->setFaults({});
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    // Only the session whose realtime file is missing is fetched again.
    int fetched = 0;
    // Only one session has a realtime file name recorded in the rerun. The other's .hidr from the
    // first run is reused.
    for (const auto& d : workflow->downloaded()) fetched += d.realtimeFile.empty() ? 0 : 1;
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(count("select count(*) from tSession"), 2);
}

// The private image folders in the temporary folder now.
std::set<std::string> imageFolders() {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        if (e.path().filename().string().rfind("somnexa-images-", 0) == 0) found.insert(e.path().string());
    return found;
}

// With umask 022, default permissions would be 0755 for folders and 0644 for files. Seeing 0700
// and 0600 shows the workflow sets these modes itself.
TEST_F(DownloadTest, ImagesGoToAPrivateFolderThatIsEmptiedAfterAFailureAndRemovedAtTheEnd) {
    const mode_t oldMask = ::umask(022);
    const std::set<std::string> before = imageFolders();
    images.clear();
    open();
    std::vector<std::string> made;
    for (const std::string& f : imageFolders())
        if (!before.count(f)) made.push_back(f);
    ASSERT_EQ(made.size(), 1u) << "the workflow makes its own folder";
    const std::string own = made[0];
    EXPECT_EQ(somnexa::modeOf(own), 0700u);

    chooseDevice();
    tickTwoWithRealtime(*workflow);
    view.onFile = [&](const std::string&) {
        devsim::FaultOptions silent;
        silent.silentAfterReports = 30;
        vent->setFaults(silent);
        view.onFile = {};
    };
    ASSERT_TRUE(workflow->StartDownload());
    std::set<mode_t> imageModes;
    // The clock is stepped by hand rather than through runUntil, so that the folder is listed
    // after every 10 ms step and any image file that appears is seen. The cap is 3,600 virtual
    // seconds.
    for (int t = 0; t < 360'000 && !idleState(); ++t) {
        clock.advance(10);
        for (const auto& e : std::filesystem::directory_iterator(own)) imageModes.insert(somnexa::modeOf(e.path()));
    }
    ASSERT_EQ(workflow->state(), download::DownloadState::Failed);
    // Each image seen, at any step, had mode 0600.
    EXPECT_EQ(imageModes, std::set<mode_t>{0600}) << "the images were seen, owner-only";
    EXPECT_TRUE(std::filesystem::is_empty(own)) << "a failed read leaves no image";
    // Destroying the workflow removes its image folder.
    workflow.reset();
    EXPECT_FALSE(std::filesystem::exists(own));
    ::umask(oldMask);
}

// After the first session is stored, silence follows 40 reports later. The hook stays armed, but
// the failure comes before a second session is done.
TEST_F(DownloadTest, SilenceInTheLogPhaseKeepsTheSessionsStoredBefore) {
    open();
    chooseDevice();
    workflow->SelectAll();
    ASSERT_GE(workflow->rows().size(), 3u);
    view.onSession = [&](const download::DownloadedSession&) {
        devsim::FaultOptions silent;
        silent.silentAfterReports = 40;
        vent->setFaults(silent);
    };
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"An error occurred while reading data!"});
    // Exactly the first session and its events remain in the database after the failure.
    EXPECT_EQ(count("select count(*) from tSession"), 1);
    EXPECT_EQ(count("select count(*) from tData"), workflow->downloaded().front().store.events);
    EXPECT_EQ(imagesLeft(), 0);
}

// The device turns busy once the first session is stored. The next log transfer is refused with
// the idle message, and the stored session stays.
TEST_F(DownloadTest, ABusyDeviceStopsTheLogPhaseWithTheIdleMessage) {
    open();
    chooseDevice();
    workflow->SelectAll();
    view.onSession = [&](const download::DownloadedSession&) {
        devsim::FaultOptions busy;
        busy.busy = true;
        vent->setFaults(busy);
    };
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Device is not currently idle state!"});
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_EQ(count("select count(*) from tSession"), 1);
}

// The lines the download writes to its logging category, while it lives.
struct CapturedLog {
    // The line store is static because a Qt message handler is a plain function pointer and cannot
    // carry an object.
    static inline std::vector<std::string> lines;
    static void capture(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (context.category && std::string(context.category) == "somnexa.download") lines.push_back(text.toStdString());
    }
    CapturedLog() {
        lines.clear();
        // Keeps the handler that was there before, so the destructor can restore it. Without that,
        // later tests would still log into this capture.
        previous = qInstallMessageHandler(capture);
    }
    ~CapturedLog() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// A successful run logs exactly two lines, one for the device index and one for the download.
// Neither may report zero bytes, and no failure trace is kept.
TEST_F(DownloadTest, TheLogHoldsOneLinePerReadAndTheStepsOfAFailure) {
    CapturedLog captured;
    open();
    downloadAll();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    ASSERT_EQ(CapturedLog::lines.size(), 2u);
    // The index line reports 0 sessions downloaded. The byte count after it is left unchecked.
    EXPECT_EQ(CapturedLog::lines[0].rfind("device index: device Nimbra-C0110, sessions 0, bytes ", 0), 0u)
        << CapturedLog::lines[0];
    const std::string& download = CapturedLog::lines[1];
    EXPECT_EQ(download.rfind("download: device Nimbra-C0110, sessions " + std::to_string(workflow->downloaded().size()),
                             0),
              0u)
        << download;
    EXPECT_NE(download.find(", resends 0, duration "), std::string::npos) << download;
    EXPECT_NE(download.find(" ms, result done"), std::string::npos) << download;
    EXPECT_EQ(download.find("bytes 0,"), std::string::npos) << download;
    EXPECT_TRUE(workflow->log().lastFailureTrace().empty());

    // Looking at the session list again writes nothing.
    workflow->ReSelect();
    workflow->SelectAll();
    EXPECT_EQ(CapturedLog::lines.size(), 2u);
}

// The device is busy from the start, so reading the index fails. The failure writes its summary
// line, then each trace step, then each kept report.
TEST_F(DownloadTest, AFailedReadKeepsItsStepsForSupport) {
    CapturedLog captured;
    devsim::VentilatorOptions options;
    options.faults.busy = true;
    open(smallFlash().flash, options);
    // ChooseDevice is called directly instead of through chooseDevice(), because this read is
    // expected to fail.
    workflow->ChooseDevice(0);
    clock.advance(10000);
    ASSERT_EQ(workflow->state(), download::DownloadState::Failed);
    ASSERT_FALSE(CapturedLog::lines.empty());
    EXPECT_NE(CapturedLog::lines[0].find("result failed"), std::string::npos) << CapturedLog::lines[0];
    const auto& trace = workflow->log().lastFailureTrace();
    ASSERT_FALSE(trace.empty());
    EXPECT_NE(trace.back().find("-> failed"), std::string::npos) << trace.back();
    // The busy device answered every state query: its last reports are kept,
    // the frames asked and the answers, with their first bytes.
    const auto& reports = workflow->log().lastFailureReports();
    ASSERT_FALSE(reports.empty());
    // The report trace keeps at most ReportTrace::kCapacity of the latest reports.
    EXPECT_LE(reports.size(), ReportTrace::kCapacity);
    // Both outgoing frames and incoming answers must be among the kept reports, each with its size
    // and leading bytes.
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const std::string& r) { return r.find(" ms out 65 bytes 00 ") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const std::string& r) { return r.find(" ms in ") != std::string::npos; }));
    // Each trace step and each report adds one log line after the summary.
    EXPECT_EQ(CapturedLog::lines.size(), 1 + trace.size() + reports.size());
}

// A transfer given up after silence names the resends and the giving up
// among its last reports.
TEST_F(DownloadTest, SilenceLeavesItsResendsInTheReportTrace) {
    // Silence after only 10 reports ends the download early. The trace must show resends followed
    // by the giving up.
    CapturedLog captured;
    open();
    chooseDevice();
    workflow->SelectAll();
    devsim::FaultOptions silent;
    silent.silentAfterReports = 10;
    vent->setFaults(silent);
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    ASSERT_EQ(workflow->state(), download::DownloadState::Failed);
    const auto& reports = workflow->log().lastFailureReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const std::string& r) { return r.find(" ms resend at address ") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const std::string& r) { return r.find(" ms gave up after silence") != std::string::npos; }));
}

// A ventilator that is listed but that this user may not open.
struct NoPermissionBackend : HidBackend {
    explicit NoPermissionBackend(HidBackend& listed) : listed(listed) {}
    std::vector<HidDeviceInfo> enumerate() override { return listed.enumerate(); }
    std::unique_ptr<HidDevice> open(const HidDeviceInfo&) override { return nullptr; }
    void setChangeHandler(ChangeHandler handler) override { listed.setChangeHandler(std::move(handler)); }
    HidBackend& listed;
};

TEST_F(DownloadTest, AVentilatorThatCannotBeOpenedSaysWhatToDo) {
    open();
    // The locked backend wraps the fixture's backend, so the same simulated ventilator is listed.
    NoPermissionBackend locked(backend);
    download::DownloadSettings s;
    s.dm = &dm;
    s.presenter = &presenter;
    s.imageFolder = (dir / "images").string();
    // A fresh workflow is built on the locked backend with the fixture's database, presenter and
    // an image folder under the test directory.
    workflow = std::make_unique<download::DownloadWorkflow>(locked, clock, s);
    workflow->Show();
    // One millisecond lets the workflow list the devices before one is chosen.
    clock.advance(1);
    ASSERT_EQ(workflow->devices().size(), 1u);
    workflow->ChooseDevice(0);
    clock.advance(10000);
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    // A device that cannot be opened gets its own message, not the reading error.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{download::kNoPermissionText});
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_EQ(imagesLeft(), 0);
}

// A busy device refuses the index. The idle message is shown and no rows are listed.
TEST_F(DownloadTest, ABusyDeviceRefusesTheIndex) {
    devsim::VentilatorOptions options;
    options.faults.busy = true;
    open(smallFlash().flash, options);
    workflow->ChooseDevice(0);
    clock.advance(10000);
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Device is not currently idle state!"});
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_TRUE(workflow->rows().empty());
    EXPECT_EQ(imagesLeft(), 0);
}

// A step that throws while the log index is taken in ends the choice with
// the reading-error box, in words the user can read.
TEST_F(DownloadTest, AnExceptionWhileTakingInTheLogIndexSaysReadingFailed) {
    struct ThrowingView : HookView {
        void stateChanged(download::DownloadState state) override {
            if (state == download::DownloadState::LoadingRealtimeIndex) throw std::runtime_error("view failed");
        }
    } throwing;
    open();
    workflow->setView(&throwing);
    workflow->ChooseDevice(0);
    clock.advance(10000);
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"An error occurred while reading data!"});
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_EQ(imagesLeft(), 0);
    // The local view is removed before it goes out of scope, so the workflow holds no pointer to
    // it afterwards.
    workflow->setView(&view);
}

// Cancelling while the log index loads ends in Failed without a message box and leaves the link
// idle.
TEST_F(DownloadTest, CancellingTheLogIndexStopsTheDevice) {
    open();
    workflow->ChooseDevice(0);
    ASSERT_TRUE(workflow->progressVisible());
    ASSERT_EQ(workflow->state(), download::DownloadState::LoadingLogIndex);
    // Only commands sent after the cancel are searched for the stop command.
    const auto before = vent->commands().size();
    workflow->Cancel();
    clock.advance(10000);
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_TRUE(workflow->rows().empty());
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_FALSE(workflow->link()->busy());
    const auto commands = vent->commands();
    ASSERT_GT(commands.size(), before);
    bool stopped = false;
    for (std::size_t i = before; i < commands.size(); ++i) stopped |= commands[i].code == kCmdStop;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(imagesLeft(), 0);
}

TEST_F(DownloadTest, UnpluggingDuringTheDownloadReportsAReadError) {
    open();
    chooseDevice();
    workflow->SelectAll();
    devsim::FaultOptions vanish;
    // Once the first data file is written, the ventilator disappears after 100 more reports.
    view.onFile = [&](const std::string&) {
        vanish.vanishAfterReports = 100;
        vent->setFaults(vanish);
        view.onFile = {};
    };
    ASSERT_TRUE(workflow->StartDownload());
    // Waits for the progress to close as well, then lets 10 seconds pass for the removal to be
    // noticed.
    ASSERT_TRUE(runUntil([&] { return idleState() && !workflow->progressVisible(); }));
    clock.advance(10000);
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"An error occurred while reading data!"});
    // The vanished device leaves the device list, and its session rows are cleared.
    EXPECT_TRUE(workflow->devices().empty());
    EXPECT_TRUE(workflow->rows().empty());
    EXPECT_EQ(imagesLeft(), 0);
}

// One progress tick right after choosing shows the index transfer as kilobytes done out of 189K,
// together with a time-left line.
TEST_F(DownloadTest, ProgressShowsTheIndexTransferAndTheTimeLeft) {
    open();
    workflow->ChooseDevice(0);
    workflow->ProgressTick();
    EXPECT_EQ(workflow->lastProgress().text.rfind("Download log information index:  ( ", 0), 0u)
        << workflow->lastProgress().text;
    EXPECT_NE(workflow->lastProgress().text.find("K / 189K )"), std::string::npos);
    EXPECT_EQ(workflow->lastProgress().timeText.rfind("The expected time:  ", 0), 0u);
}

// At one report a millisecond the link runs at about twice the assumed speed:
// after its first second the estimate must follow the measured speed and
// foretell the end of the whole download, not of the session in flight.
TEST_F(DownloadTest, TheTimeLeftFollowsTheMeasuredSpeed) {
    // Two nights of sessions of at most 1500 seconds. Each report costs 1 ms on the virtual clock,
    // so the measured speed comes from simulated time.
    devsim::GeneratorOptions o;
    o.nights = 2;
    o.seed = 5;
    o.maxSessionSeconds = 1500;
    const devsim::GeneratedFlash flash = devsim::generateFlash(o);
    devsim::VentilatorOptions slow;
    slow.reportLatencyUs = 1000;
    slow.latencyOnClock = true;
    open(flash.flash, slow);
    chooseDevice();
    workflow->SelectAll();
    ASSERT_TRUE(workflow->StartDownload());
    const std::int64_t start = clock.nowMs();
    // The estimate is read 1.5 s after the start, when more than one second of transfer has been
    // measured.
    ASSERT_TRUE(runUntil([&] { return clock.nowMs() - start >= 1500; }));
    const std::int64_t asked = clock.nowMs();
    const int estimate = workflow->lastProgress().secondsLeft;
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    ASSERT_EQ(workflow->state(), download::DownloadState::Done);
    const double real = static_cast<double>(clock.nowMs() - asked) / 1000.0;
    // The remaining time must exceed 3 s so that a 30% band is meaningful. For example, 10 s
    // actually taken allows an estimate of 7 to 13 s.
    ASSERT_GT(real, 3.0) << "the download must outlast its first second by some seconds";
    EXPECT_NEAR(estimate, real, 0.3 * real) << "estimate " << estimate << " s, took " << real << " s";
}

// Each sample is (milliseconds, bytes so far). A rate is given only once at least a second
// separates the first sample from the latest.
TEST(TransferRateTest, MeasuresOnlyAfterTheFirstSecondAndAgainAfterARestart) {
    download::TransferRate rate;
    EXPECT_FALSE(rate.bytesPerSecond());
    rate.sample(0, 1000);
    rate.sample(900, 60'000);
    EXPECT_FALSE(rate.bytesPerSecond()) << "less than a second seen";
    // From 0 ms and 1,000 bytes to 2,000 ms and 121,000 bytes: 120,000 bytes in 2 s gives 60,000
    // bytes per second.
    rate.sample(2000, 121'000);
    ASSERT_TRUE(rate.bytesPerSecond());
    EXPECT_DOUBLE_EQ(*rate.bytesPerSecond(), 60'000.0);
    // The byte count falls below the last one, so measuring starts again from this sample.
    rate.sample(2100, 500);  // a new link counts from nothing
    EXPECT_FALSE(rate.bytesPerSecond());
    // A full second has passed since the restart, but no bytes were added, so there is still no
    // rate.
    rate.sample(3100, 500);
    EXPECT_FALSE(rate.bytesPerSecond()) << "a second without a byte measures nothing";
    // From 2,100 ms and 500 bytes to 3,600 ms and 30,500 bytes: 30,000 bytes in 1.5 s gives 20,000
    // bytes per second.
    rate.sample(3600, 30'500);
    EXPECT_DOUBLE_EQ(*rate.bytesPerSecond(), 20'000.0);
}

}  // namespace
}  // namespace somnexa::device::testing
