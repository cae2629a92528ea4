// Event marks of a stretch in the patient database: every mark once in the
// session holding the stretch, or none at all with the reason.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "download/event_marks.h"
#include "download/session_store.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace somnexa::device {
namespace {

// A sound session row: stored with a start and a length (the rule of the
// analysis, which this library does not link, is passed in by its callers).
const std::string kSound = "times > 0";

// Each test starts from a fresh patient database that holds one stored session, so every test sees
// exactly one session and one tData row before it acts.
class EventMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file name carries the test's name, so tests never share a database file; removing it
        // first clears any file left by an earlier run.
        path = (std::filesystem::temp_directory_path() /
                ("somnexa_marks_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".mdb"))
                   .string();
        std::filesystem::remove(path);
        std::string error;
        ASSERT_TRUE(storage::createDatabase(path, storage::DatabaseKind::Patient, error)) << error;
        dm.PatientDBPath = path;
        dm.setPresenter(&presenter);
        TLogData session;
        session.Id = 1;
        // With Times at 7200 seconds the session runs from 22:00 for two hours, to midnight. Its
        // one event, code 6, is the only tData row at the start, which is why later queries skip
        // DataType 6 or expect a count of 1.
        session.Time = {19, 10, 31, 22, 0, 0, 0};  // 22:00 to 00:00
        session.Times = 7200;
        session.Events.push_back(TLogEvent{});
        session.Events.back().Code = 6;
        const download::StoreResult stored = download::StoreSessionRows(dm, session, {}, {});
        ASSERT_EQ(stored.outcome, download::StoreOutcome::Stored);
        sessionId = stored.sessionId;
    }
    void TearDown() override {
        dm.DisconnectDatabase(storage::kPatientConnection);
        std::filesystem::remove(path);
    }
    std::string text(const std::string& sql) {
        storage::Query q;
        if (dm.ExecSQL(q, sql, storage::kPatientConnection, false) <= 0) return "<none>";
        std::string out;
        for (q.First(); !q.Eof(); q.Next()) {
            if (!out.empty()) out += ";";
            for (int i = 0; i < q.FieldCount(); ++i) out += (i ? "|" : "") + q.Fields(i).AsString();
        }
        return out;
    }
    // Installs a trigger that aborts every tData insert matching the condition. It connects first
    // because the trigger is created through conn1's raw handle.
    void refuse(const std::string& when) {
        ASSERT_TRUE(dm.ConnectDatabase(storage::kPatientConnection));
        const std::string sql =
            "create trigger refuse before insert on tData when " + when + " begin select raise(abort, 'refused'); end";
        ASSERT_EQ(sqlite3_exec(dm.conn1.handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    static DateTime at(const char* text) { return *DateTime::parse(text); }

    std::string path;
    storage::RecordingPresenter presenter;
    storage::Databases dm;
    std::string sessionId;
};

TEST_F(EventMarksTest, StoresEveryMarkOnceInTheSessionOfTheStretch) {
    // A 30-second stretch at 22:30 lies inside the session, so all three marks go in with its id,
    // start and length; the ordered query lists them as 7, 9, 19.
    const auto r = download::StoreEventMarks(dm, at("2019-10-31 22:30:00"), 30, {9, 19, 7}, kSound);
    ASSERT_EQ(r.outcome, download::EventMarkOutcome::Stored);
    EXPECT_EQ(r.stored, 3);
    EXPECT_EQ(text("select SessionID, DataTime, DataType, TimeLen from tData where DataType<>6 order by DataType"),
              sessionId + "|2019-10-31 22:30:00|7|30;" + sessionId + "|2019-10-31 22:30:00|9|30;" + sessionId +
                  "|2019-10-31 22:30:00|19|30");
    EXPECT_FALSE(dm.conn1.inTransaction());
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(EventMarksTest, AStretchOutsideEverySessionStoresNothing) {
    const struct {
        const char* name;
        const char* start;
        int seconds;
    } cases[] = {
        {"before the session", "2019-10-31 21:00:00", 30},
        {"running past its end", "2019-10-31 23:59:50", 30},
        {"starting before it", "2019-10-31 21:59:50", 30},
    };
    // 21:00 lies wholly before 22:00; 23:59:50 plus 30 seconds ends at 00:00:20; 21:59:50 starts
    // ten seconds before the session. None of them may add a row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = download::StoreEventMarks(dm, at(c.start), c.seconds, {9}, kSound);
        EXPECT_EQ(r.outcome, download::EventMarkOutcome::OutsideSession);
        EXPECT_EQ(text("select count(*) from tData"), "1");
        EXPECT_FALSE(dm.conn1.inTransaction());
    }
    // A session row the rule does not take holds no marks either.
    EXPECT_EQ(download::StoreEventMarks(dm, at("2019-10-31 22:30:00"), 30, {9}, "times < 0").outcome,
              download::EventMarkOutcome::OutsideSession);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(EventMarksTest, AMarkRefusedHalfwayStoresNoneAndSaysWhy) {
    // The trigger refuses only type 19. The count staying at 1 shows that no mark of the batch
    // survives, and the message carries the trigger's text.
    refuse("new.DataType = 19");
    const auto r = download::StoreEventMarks(dm, at("2019-10-31 22:30:00"), 30, {9, 19, 7}, kSound);
    EXPECT_EQ(r.outcome, download::EventMarkOutcome::Failed);
    EXPECT_EQ(r.stored, 0);
    EXPECT_NE(r.failure.message.find("refused"), std::string::npos) << r.failure.message;
    EXPECT_EQ(text("select count(*) from tData"), "1") << "the first mark was rolled back";
    EXPECT_FALSE(dm.conn1.inTransaction());
    // The caller tells the user; the database layer shows no box of its own.
    EXPECT_TRUE(presenter.boxes.empty());

    // Once the database takes them again, the marks are stored whole.
    ASSERT_EQ(sqlite3_exec(dm.conn1.handle(), "drop trigger refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    // Once the trigger is dropped, the same call stores all three marks, taking the count from 1
    // to 4.
    EXPECT_EQ(download::StoreEventMarks(dm, at("2019-10-31 22:30:00"), 30, {9, 19, 7}, kSound).outcome,
              download::EventMarkOutcome::Stored);
    EXPECT_EQ(text("select count(*) from tData"), "4");
}

TEST_F(EventMarksTest, AnUnreachableDatabaseFails) {
    dm.DisconnectDatabase(storage::kPatientConnection);
    // A folder that does not exist makes the database unreachable. The real path is put back so
    // that TearDown removes this test's file.
    dm.PatientDBPath = "/nonexistent/folder/x.mdb";
    const auto r = download::StoreEventMarks(dm, at("2019-10-31 22:30:00"), 30, {9}, kSound);
    EXPECT_EQ(r.outcome, download::EventMarkOutcome::Failed);
    EXPECT_TRUE(presenter.boxes.empty());
    dm.PatientDBPath = path;
}

}  // namespace
}  // namespace somnexa::device
