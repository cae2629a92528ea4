// The download's small parts: the device item, the progress figures and the
// storing of one session.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "download/device_item.h"
#include "download/download_progress.h"
#include "download/session_store.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace somnexa::device {
namespace {

// Each case gives a product name and the caption, model number and icon expected from it. The
// caption keeps the first ten characters. The rest, read as a number, is the model (10, 5), and a
// rest that is not digits, or no rest at all, gives 0.
TEST(DeviceItem, CaptionModelNumberAndIcon) {
    struct Case {
        const char* product;
        const char* caption;
        int model;
        int icon;
    };
    for (const Case c : {Case{"Nimbra-C0110", "Nimbra-C01", 10, 0}, Case{"Nimbra-C01", "Nimbra-C01", 0, 0},
                         Case{"Nimbra-C01ab", "Nimbra-C01", 0, 0}, Case{"Other-X0015", "Other-X001", 5, 1},
                         Case{"Nimbra", "Nimbra", 0, 1}, Case{"", "", 0, 1}}) {
        // Labels any failure with the product string, so a failing case can be told apart from the
        // others.
        SCOPED_TRACE(c.product);
        const download::DeviceModel item = download::MakeItemData(c.product);
        EXPECT_EQ(item.ProductName, c.product);
        EXPECT_EQ(item.ModelNumber, c.model);
        EXPECT_EQ(download::DeviceCaption(c.product), c.caption);
        // The icon is taken from the caption, not the product name. So "Nimbra-C0110" and
        // "Nimbra-C01ab" share icon 0, and every other caption gets 1.
        EXPECT_EQ(download::DeviceIcon(download::DeviceCaption(c.product)), c.icon);
    }
}

TEST(DownloadProgress, TimeLeftTexts) {
    // An empty translator leaves the English template as it is. Negative seconds read as 0, and 61
    // s splits into 1 minute and 1 second.
    EXPECT_EQ(download::FormatTimeLeft(0, {}), "The expected time:  0 second");
    EXPECT_EQ(download::FormatTimeLeft(3, {}), "The expected time:  3 second");
    EXPECT_EQ(download::FormatTimeLeft(61, {}), "The expected time:  1 minute 1 second");
    EXPECT_EQ(download::FormatTimeLeft(-5, {}), "The expected time:  0 second");
    // A translation with a stray or missing placeholder is shown safely.
    const download::Translator odd = [](const std::string&) { return std::string("100% %d"); };
    // The whole template is replaced, so the literal "% " is kept and the one %d takes the
    // minutes: 125 s is 2 min 5 s, which shows as 2.
    EXPECT_EQ(download::FormatTimeLeft(125, odd), "100% 2");
}

TEST(DownloadProgress, EstimatesFromTheBytesLeft) {
    arTRealTimeData realtime(1);
    realtime[0].Size = 65000;
    realtime[0].Time = {2019, 10, 31, 22, 15, 3, 0};
    download::ProgressInputs in;
    in.regionType = 8;
    in.received = 0;
    in.transferTotal = 65000;
    in.currentSession = 0;
    in.realtimeIndex = &realtime;
    // Region type 8 is the realtime data. The time left is the bytes left divided by 30000, plus
    // one: 65000 / 30000 = 2, so 3 seconds. The sizes are shown in whole kilobytes, so 65000 /
    // 1024 shows as 63K.
    auto f = download::ProgressTick(in, {});
    EXPECT_EQ(f.secondsLeft, 3);
    EXPECT_EQ(f.timeText, "The expected time:  3 second");
    // The stamp is the realtime entry's time as year, month, day, hour, minute and second.
    EXPECT_EQ(f.text, "Download realtime data: 20191031221503 ( 0K / 63K )");
    EXPECT_EQ(f.percent, 0);

    in.transferTotal = 60 * 30000;
    f = ProgressTick(in, {});
    // 1,800,000 / 30000 = 60, plus one gives 61 seconds, which shows as 1 minute 1 second.
    EXPECT_EQ(f.secondsLeft, 61);
    EXPECT_EQ(f.timeText, "The expected time:  1 minute 1 second");
    EXPECT_EQ(f.transferTotal, 65000);  // measured against the session from now on

    in.received = 65000 / 2;
    in.transferTotal = 65000;
    // 32500 of 65000 gives 50 percent.
    EXPECT_EQ(ProgressTick(in, {}).percent, 50);
    in.received = 70000;
    // 70000 of 65000 would be 107 percent; it is capped at 100.
    EXPECT_EQ(ProgressTick(in, {}).percent, 100);
    EXPECT_EQ(ProgressTick(in, {}).secondsLeft, 1);  // -5000 div 30000 + 1
}

TEST(DownloadProgress, SessionTextOnlyDuringTheTransfer) {
    download::ProgressInputs in;
    in.regionType = 7;
    // With no session count given, there is no session text, even during a transfer.
    EXPECT_EQ(download::ProgressTick(in, {}).sessionText, "");
    in.sessionNumber = 2;
    in.sessionCount = 5;
    EXPECT_EQ(download::ProgressTick(in, {}).sessionText, "Session 2 of 5");
    // The translator's brackets wrap the whole session text.
    EXPECT_EQ(download::ProgressTick(in, [](const std::string& t) { return "[" + t + "]"; }).sessionText, "[Session 2 of 5]");
    in.sessionCount = 0;
    // A count of 0 gives no text, even with a session number set.
    EXPECT_EQ(download::ProgressTick(in, {}).sessionText, "");
}

TEST(DownloadProgress, TextsOfEveryTransferKind) {
    arTLogData log(1);
    log[0].Size = 8192;
    log[0].Time = {19, 11, 1, 6, 0, 0, 0};
    arTLogData sessions(1);
    sessions[0].Events.resize(30);
    // 30 events and 970 samples make the 1000 rows the storing figures count against.
    sessions[0].DeviceData.resize(970);
    download::ProgressInputs in;
    in.received = 4096;
    in.transferTotal = 194048;
    in.logIndex = &log;
    in.logSessions = &sessions;

    in.regionType = 6;
    // 194048 / 1024 is 189.5, so the total shows as 189K and 4096 received as 4K.
    EXPECT_EQ(download::ProgressTick(in, {}).text, "Download log information index:  ( 4K / 189K )");
    in.regionType = 5;
    // The realtime index shows 65K, even though the transfer total set here is 189K.
    EXPECT_EQ(download::ProgressTick(in, {}).text, "Download realtime data index:  ( 4K / 65K )");
    in.regionType = 7;
    in.currentSession = 0;
    auto f = download::ProgressTick(in, {});
    // The log entry's two-digit year 19 is shown as 2019. The total is this session's 8192 bytes,
    // so 4096 received gives 50 percent.
    EXPECT_EQ(f.text, "Download log information: 20191101060000 ( 4K / 8K )");
    EXPECT_EQ(f.percent, 50);
    in.currentSession = -1;
    // Session -1 names no log entry, so there is no text.
    EXPECT_EQ(ProgressTick(in, {}).text, "");
    in.currentSession = 5;  // out of range: nothing to name
    EXPECT_EQ(ProgressTick(in, {}).text, "");

    // Storing: rows against events and samples, at 500 rows a second.
    in.regionType = 0;
    in.currentSession = 0;
    in.savedEvents = 10;
    f = ProgressTick(in, [](const std::string& t) { return "[" + t + "]"; });
    // Only the label goes through the translator, not the stamp or the counts.
    EXPECT_EQ(f.text, "[Saving the log event:] 20191101060000 ( 10 / 1000 )");
    // (1000 - 10) / 500 = 1, plus one gives 2 seconds. 10 of 1000 rows gives 1 percent.
    EXPECT_EQ(f.secondsLeft, 2);
    EXPECT_EQ(f.percent, 1);
    EXPECT_EQ(f.timeText, "[The expected time:  2 second]");
}

// Each test gets its own patient database in the temp folder, named after the test. SetUp also
// fills one session with two events whose stored times are worked out in the tests below.
class StoreSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (std::filesystem::temp_directory_path() /
                ("somnexa_store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".mdb"))
                   .string();
        // Removes a file left over from an earlier run, so createDatabase starts from nothing.
        std::filesystem::remove(path);
        std::string error;
        ASSERT_TRUE(storage::createDatabase(path, storage::DatabaseKind::Patient, error)) << error;
        dm.PatientDBPath = path;
        dm.setPresenter(&presenter);
        session.Id = 4;
        // The session's two-digit year becomes 2019, so the session opens at 2019-10-31 22:00:00.
        session.Time = {19, 10, 31, 22, 0, 0, 0};
        session.Settings.WorkMode = 1;
        session.Settings.InspPress = 120;
        session.Times = 7200;
        session.ISlop = 3;
        // Stored at open time + offset - length: 22:00:00 + 3600 s - 12 s = 22:59:48.
        session.Events.push_back(event(9, 3600, 12, 40));
        // 22:00:00 + 30 s - 30 s lands exactly on the open time.
        session.Events.push_back(event(19, 30, 30, 55));
    }
    void TearDown() override {
        dm.DisconnectDatabase(storage::kPatientConnection);
        std::filesystem::remove(path);
    }
    static TLogEvent event(int code, int offset, int timeLen, int value) {
        TLogEvent e;
        // Code, length and value are narrowed to one byte each, so arguments above 255 would wrap.
        e.Code = static_cast<std::uint8_t>(code);
        e.Offset = offset;
        e.TimeLen = static_cast<std::uint8_t>(timeLen);
        e.Value = static_cast<std::uint8_t>(value);
        return e;
    }
    std::string text(const std::string& sql) {
        storage::Query q;
        if (dm.ExecSQL(q, sql, storage::kPatientConnection, false) <= 0) return "<none>";
        std::string out;
        for (int i = 0; i < q.FieldCount(); ++i) out += (i ? "|" : "") + q.Fields(i).AsString();
        return out;
    }

    std::string path;
    storage::RecordingPresenter presenter;
    storage::Databases dm;
    TLogData session;
};

TEST_F(StoreSessionTest, WritesTheSessionAndItsEvents) {
    int saved = -1;
    int rows = 0;
    download::StoreOptions options;
    // Starts at -1, so reading 0 afterwards proves the store wrote the count back.
    options.savedEvents = &saved;
    options.beforeStore = [&] {
        ++rows;
        return true;
    };
    const auto r = download::StoreSessionRows(dm, session, {}, options);
    ASSERT_EQ(r.outcome, download::StoreOutcome::Stored);
    EXPECT_EQ(r.openTime, "2019-10-31 22:00:00");
    // With no realtime list, RealTime falls back to the open time.
    EXPECT_EQ(r.realTime, r.openTime);  // no realtime entry
    EXPECT_EQ(r.events, 2);
    EXPECT_EQ(rows, 1) << "asked once, before the transaction";
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(text("select OpenTime, RealTime, WorkMode, InspPress, Times, ISlop from tSession"),
              "2019-10-31 22:00:00|2019-10-31 22:00:00|1|120|7200|3");
    // Ordered by ID, the first row is the first event, at 22:59:48 with its code, value and
    // length.
    EXPECT_EQ(text("select DataTime, DataType, DataValue, TimeLen, SessionID from tData order by ID"),
              "2019-10-31 22:59:48|9|40|12|" + r.sessionId);
    // The second event, at offset 30 with length 30, is the one row at the open time.
    EXPECT_EQ(text("select count(*) from tData where DataTime=#2019-10-31 22:00:00#"), "1");
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(StoreSessionTest, RealTimeComesFromTheRealtimeEntryWithTheSameId) {
    arTRealTimeData realtime(2);
    realtime[0].Id = 3;
    realtime[0].Time = {2019, 10, 31, 21, 0, 0, 0};
    realtime[1].Id = 4;
    // The entry with Id 4, the session's own id, gives the RealTime. Entry 3 is ignored, even
    // though it comes first.
    realtime[1].Time = {2019, 10, 31, 22, 0, 5, 0};
    session.Events.clear();
    const auto r = download::StoreSessionRows(dm, session, realtime, {});
    ASSERT_EQ(r.outcome, download::StoreOutcome::Stored);
    EXPECT_EQ(text("select RealTime from tSession"), "2019-10-31 22:00:05");
    EXPECT_EQ(text("select count(*) from tData"), "0");
}

TEST_F(StoreSessionTest, StoringAgainKeepsOrReplaces) {
    const auto first = download::StoreSessionRows(dm, session, {}, {});
    ASSERT_EQ(first.outcome, download::StoreOutcome::Stored);
    session.Events.push_back(event(6, 100, 5, 1));
    // Without overwrite, an already stored start is kept as it was, so the added event is not
    // written.
    EXPECT_EQ(download::StoreSessionRows(dm, session, {}, {}).outcome, download::StoreOutcome::Kept);
    EXPECT_EQ(text("select count(*) from tSession"), "1");
    EXPECT_EQ(text("select count(*) from tData"), "2");

    download::StoreOptions overwrite;
    overwrite.overwrite = true;
    const auto again = StoreSessionRows(dm, session, {}, overwrite);
    ASSERT_EQ(again.outcome, download::StoreOutcome::Stored);
    // Overwriting deletes the old session row and its events and stores everything again under a
    // new id, now with three events.
    EXPECT_NE(again.sessionId, first.sessionId);
    EXPECT_EQ(text("select count(*) from tSession"), "1");
    EXPECT_EQ(text("select count(*) from tData where SessionID=" + first.sessionId), "0");
    EXPECT_EQ(text("select count(*) from tData where SessionID=" + again.sessionId), "3");
}

// Damage a download meets in the rows it stores: events whose session row
// was lost, a start stored twice. Storing the session again, also without
// overwriting, leaves the one session with its own events.
TEST_F(StoreSessionTest, StoringAgainRepairsLostAndDoubledSessionRows) {
    const struct {
        const char* name;
        const char* damage;
        // When set, a second session (Id 5, a day earlier, one event) is stored first and must
        // stay untouched, which gives the counts 3 and 2 below.
        bool some;  // a second, sound session stays as it was
    } cases[] = {
        {"session row lost, its events left", "delete from tSession where OpenTime=#2019-10-31 22:00:00#", false},
        {"session row lost beside another session", "delete from tSession where OpenTime=#2019-10-31 22:00:00#",
         true},
        {"one start stored twice",
         "insert into tSession (OpenTime, RealTime, WorkMode, InspPress, Times, ISlop) select OpenTime, RealTime, "
         "WorkMode, InspPress, Times, ISlop from tSession where OpenTime=#2019-10-31 22:00:00#",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database for each case. The session is cleared before SetUp, because SetUp
        // appends the two events again.
        TearDown();
        session = TLogData{};
        SetUp();
        TLogData other = session;
        other.Id = 5;
        other.Time.Day = 30;
        other.Events.pop_back();
        if (c.some) {
            ASSERT_EQ(download::StoreSessionRows(dm, other, {}, {}).outcome, download::StoreOutcome::Stored);
        }
        ASSERT_EQ(download::StoreSessionRows(dm, session, {}, {}).outcome, download::StoreOutcome::Stored);
        storage::Query q;
        // Only asks that the damage statement ran; the rows it touched are not counted.
        ASSERT_GE(dm.ExecSQL(q, c.damage, storage::kPatientConnection, false), 0);

        // Without overwrite, a damaged store is written again (Stored), not Kept.
        const auto again = download::StoreSessionRows(dm, session, {}, {});
        ASSERT_EQ(again.outcome, download::StoreOutcome::Stored);
        EXPECT_EQ(text("select count(*) from tSession where OpenTime=#2019-10-31 22:00:00#"), "1");
        EXPECT_EQ(text("select count(*) from tData where SessionID=" + again.sessionId), "2");
        EXPECT_EQ(text("select count(*) from tData where SessionID not in (select SessionID from tSession)"), "0");
        EXPECT_EQ(text("select count(*) from tData"), c.some ? "3" : "2");
        EXPECT_EQ(text("select count(*) from tSession"), c.some ? "2" : "1");
    }
}

TEST_F(StoreSessionTest, AFailedEventInsertLeavesNothingBehind) {
    // Overwriting a stored session whose events cannot be written keeps the old one.
    ASSERT_EQ(download::StoreSessionRows(dm, session, {}, {}).outcome, download::StoreOutcome::Stored);
    const std::string before = text("select SessionID, Times from tSession");
    ASSERT_NE(dm.conn1.handle(), nullptr);
    // The trigger goes in through the raw SQLite handle and aborts every insert into tData.
    ASSERT_EQ(sqlite3_exec(dm.conn1.handle(),
                           "create trigger refuse before insert on tData begin select raise(abort, 'refused'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    download::StoreOptions overwrite;
    overwrite.overwrite = true;
    session.Times = 1;
    // Changing Times shows whether the old session row survives. The failure is reported through
    // the presenter's message boxes.
    EXPECT_EQ(download::StoreSessionRows(dm, session, {}, overwrite).outcome, download::StoreOutcome::Failed);
    EXPECT_FALSE(download::StoreSession(dm, session, {}, overwrite));
    EXPECT_EQ(text("select SessionID, Times from tSession"), before);
    // The old session's deletion was undone along with the failed inserts, so its two events are
    // still there.
    EXPECT_EQ(text("select count(*) from tData"), "2");
    ASSERT_FALSE(presenter.boxes.empty());

    // A new session fails whole as well.
    session.Time.Day = 30;
    EXPECT_EQ(download::StoreSessionRows(dm, session, {}, {}).outcome, download::StoreOutcome::Failed);
    // The new session's row is rolled back too, so only the first session remains.
    EXPECT_EQ(text("select count(*) from tSession"), "1");
}

TEST_F(StoreSessionTest, AnUnreachableDatabaseFails) {
    // A path in a folder that does not exist keeps the database from opening, so StoreSession
    // returns false.
    dm.PatientDBPath = "/nonexistent/folder/x.mdb";
    EXPECT_FALSE(download::StoreSession(dm, session, {}, {}));
}

}  // namespace
}  // namespace somnexa::device
