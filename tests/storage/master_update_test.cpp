/*
 * Checks updateMasterDatabase, which brings the master database in a data folder up to the layout
 * and configuration of a shipped copy. Each test creates both files, reshapes the data-folder copy
 * with raw SQL through exec to look older, newer or broken, runs the update, then inspects the
 * file through value and bytes on their own connections. The tests require shipped configuration
 * rows, kept clinic rows, no change from a second run, an untouched newer file, a whole old file
 * after a failure, and no created files.
 */
#include "storage/master_update.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

#include "storage/database_builder.h"
#include "temp_folder.h"

namespace somnexa::storage {
namespace {

// Returns nothing because gtest ASSERT macros return from the enclosing function; the message is
// copied and freed and the handle closed before the final check, so a failing statement leaks
// neither.
void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a file that is absent, so this is only used on files the test has
    // already made.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string why = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why << "\n" << sql;
}

// The first column of the first row as text; "<none>" without a row.
std::string value(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Read-only, so a probe never creates or alters the file it checks; a failed prepare, such as
    // on a missing table, leaves "<error>".
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        out = "<none>";
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            // A NULL column reads as "<null>", distinct from an empty string.
            out = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// The whole file, for checking that a refused update wrote no byte.
std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MasterUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(createDatabase(shipped, DatabaseKind::Master, error)) << error;
        ASSERT_TRUE(createDatabase(mine, DatabaseKind::Master, error)) << error;
    }

    // The data folder's database as an earlier program left it: one table,
    // one column and one index fewer, older translations and options, and
    // what the clinic entered.
    void makePreviousLayout() {
        // The layout version is set to 0, below the shipped one, so the update treats this file as
        // older.
        exec(mine,
             "PRAGMA user_version = 0;"
             "DROP TABLE tColumnList;"
             "DROP INDEX tToolBar_Name_Sort; ALTER TABLE tToolBar DROP COLUMN Down;"
             "DROP INDEX SeeLog_LogDate;"
             "DELETE FROM Languages WHERE ID % 2 = 0;"
             "UPDATE Languages SET English = 'old wording';"
             "DELETE FROM sysOption WHERE optName <> 'Language';"
             "UPDATE sysOption SET value = '1' WHERE optName = 'Language';"
             "UPDATE tDiagram SET Height = 321 WHERE Type = 1 AND Code = 1 AND CodePos = 0;"
             "DELETE FROM tDiagram WHERE Type = 1 AND Code = 1 AND CodePos = 1;"
             "INSERT INTO tPatients VALUES ('P1', 'Ann', 'F', '/clinic/P1', 61);"
             "INSERT INTO SeeLog VALUES ('P1', 'Ann', 'F', 61, 46000.5);");
    }

    test::TempFolder folder;
    std::string shipped = folder.file("shipped.mdb");
    std::string mine = folder.file("DBQorvel.mdb");
};

TEST_F(MasterUpdateTest, PreviousLayoutGainsTheNewConfigurationAndKeepsTheClinicsRows) {
    makePreviousLayout();
    std::string error;
    ASSERT_EQ(updateMasterDatabase(mine, shipped, error), MasterUpdate::Updated) << error;

    // The file now reports the shipped layout version.
    EXPECT_EQ(masterLayoutVersion(mine), masterLayoutVersion(shipped));
    // Configuration: the shipped rows exactly.
    for (const char* table : {"Languages", "tToolBar", "tColumnList", "realtimeevent", "tEventList"}) {
        const std::string count = std::string("SELECT count(*) FROM ") + table;
        EXPECT_EQ(value(mine, count), value(shipped, count)) << table;
    }
    EXPECT_EQ(value(mine, "SELECT count(*) FROM Languages WHERE English = 'old wording'"), "0");
    EXPECT_EQ(value(mine, "SELECT count(*) FROM tToolBar WHERE Down <> 0"),
              value(shipped, "SELECT count(*) FROM tToolBar WHERE Down <> 0"));
    // Both dropped indexes are made again.
    EXPECT_EQ(value(mine, "SELECT count(*) FROM sqlite_master WHERE name IN ('SeeLog_LogDate', 'tToolBar_Name_Sort')"),
              "2");
    // The clinic's rows.
    EXPECT_EQ(value(mine, "SELECT PatientName || PatientPath FROM tPatients WHERE PatientID = 'P1'"), "Ann/clinic/P1");
    EXPECT_EQ(value(mine, "SELECT LogDate FROM SeeLog WHERE PatientID = 'P1'"), "46000.5");
    // The chosen language survives, while the options deleted earlier come back, so the count
    // equals the shipped one.
    EXPECT_EQ(value(mine, "SELECT value FROM sysOption WHERE optName = 'Language'"), "1");
    EXPECT_EQ(value(mine, "SELECT count(*) FROM sysOption"), value(shipped, "SELECT count(*) FROM sysOption"));
    // Chart definitions: the edited one kept, the missing one added, none twice.
    EXPECT_EQ(value(mine, "SELECT Height FROM tDiagram WHERE Type = 1 AND Code = 1 AND CodePos = 0"), "321");
    EXPECT_EQ(value(mine, "SELECT count(*) FROM tDiagram WHERE Type = 1 AND Code = 1 AND CodePos = 1"), "1");
    // No chart row appears twice: the total equals the shipped total.
    EXPECT_EQ(value(mine, "SELECT count(*) FROM tDiagram"), value(shipped, "SELECT count(*) FROM tDiagram"));
}

TEST_F(MasterUpdateTest, RunningTwiceChangesNothingMore) {
    makePreviousLayout();
    std::string error;
    ASSERT_EQ(updateMasterDatabase(mine, shipped, error), MasterUpdate::Updated) << error;
    // The three counts are joined into one text so a single comparison covers them all.
    const std::string rows = value(mine, "SELECT (SELECT count(*) FROM tDiagram) || '/' || (SELECT count(*) FROM "
                                         "Languages) || '/' || (SELECT count(*) FROM sysOption)");
    // A second run still reports Updated, yet changes no count.
    ASSERT_EQ(updateMasterDatabase(mine, shipped, error), MasterUpdate::Updated) << error;
    EXPECT_EQ(value(mine, "SELECT (SELECT count(*) FROM tDiagram) || '/' || (SELECT count(*) FROM Languages) || '/' "
                          "|| (SELECT count(*) FROM sysOption)"),
              rows);
}

TEST_F(MasterUpdateTest, NewerLayoutIsRefusedAndLeftByteForByte) {
    // A layout version of 99 is above the shipped one, and the clinic row means refusal must
    // preserve real data.
    exec(mine, "PRAGMA user_version = 99; INSERT INTO tPatients VALUES ('P1', 'Ann', 'F', '', 61);");
    const std::string before = bytes(mine);
    std::string error;
    EXPECT_EQ(updateMasterDatabase(mine, shipped, error), MasterUpdate::Newer);
    EXPECT_NE(error.find("newer version of the program"), std::string::npos) << error;
    EXPECT_EQ(bytes(mine), before);
}

TEST_F(MasterUpdateTest, AFailureHalfwayLeavesTheOldDatabaseWhole) {
    makePreviousLayout();
    // Two patients of one number: the unique index cannot be made again.
    exec(mine, "DROP INDEX tPatients_PatientID; INSERT INTO tPatients VALUES ('P1', 'Bob', 'M', '', 50);");
    std::string error;
    EXPECT_EQ(updateMasterDatabase(mine, shipped, error), MasterUpdate::Failed);
    EXPECT_NE(error.find("could not be brought up to date"), std::string::npos) << error;
    EXPECT_EQ(masterLayoutVersion(mine), 0);
    EXPECT_EQ(value(mine, "SELECT count(*) FROM sqlite_master WHERE name = 'tColumnList'"), "0");
    EXPECT_EQ(value(mine, "SELECT count(*) FROM Languages WHERE English <> 'old wording'"), "0");
    EXPECT_EQ(value(mine, "SELECT count(*) FROM tPatients"), "2");
}

TEST_F(MasterUpdateTest, UnreadableFilesAreReportedNotCreated) {
    std::string error;
    const std::string missing = folder.file("none.mdb");
    // A missing data-folder file gives Failed and is not created.
    EXPECT_EQ(updateMasterDatabase(missing, shipped, error), MasterUpdate::Failed);
    EXPECT_FALSE(std::ifstream(missing).good());
    EXPECT_EQ(updateMasterDatabase(mine, folder.file("no-shipped.mdb"), error), MasterUpdate::Failed);
    EXPECT_FALSE(std::ifstream(folder.file("no-shipped.mdb")).good());
    // masterLayoutVersion gives -1 for a file that does not exist.
    EXPECT_EQ(masterLayoutVersion(folder.file("no-shipped.mdb")), -1);
}

}  // namespace
}  // namespace somnexa::storage
