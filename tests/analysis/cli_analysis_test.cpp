// somnexa-tool stats and pieces, run as a separate program on a patient made by the test.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "../cli/tool_runner.h"
#include "patient_fixture.h"

namespace somnexa::analysis {
namespace {

using somnexa::testing::runTool;

class AnalysisCommands : public test::PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        // 8 hours from 22:00 end before the next noon, so all of it belongs to the day 2024-12-31;
        // its last field, 80, comes back in the pieces output.
        addSession({"2024-12-31 22:00:00", 28800, 0, 80});
        // 3 hours from 10:00 to 13:00. The two hours before noon count to 2025-01-01 and the hour
        // after to 2025-01-02, as Pieces shows with 7200 and 3600.
        addSession({"2025-01-02 10:00:00", 10800, 4, 150});
        // Channel 16 cycles through 800 .. 804 from frame to frame, and every other code reads 30.
        writeLogFile("2024-12-31 22:00:00", 28800, 1, [](int f, int code) { return code == 16 ? 800 + f % 5 : 30; });
        writeLogFile("2025-01-02 10:00:00", 10800, 1, [](int f, int code) { return code == 16 ? 800 + f % 5 : 30; });
        // All three events fall before noon of 2025-01-01, so they belong to the day 2024-12-31:
        // one code 9 and two code 19.
        addEvent("2024-12-31 23:00:00", 9);
        addEvent("2025-01-01 03:00:00", 19);
        addEvent("2025-01-01 04:00:00", 19);
        // The fixture's connection is closed before the tool, a separate process, opens the same
        // patient file.
        dm.DisconnectDatabase(storage::kPatientConnection);
        patientDb = folder.file(std::string(kPatientID) + ".mdb");
    }
    std::string patientDb;
};

TEST_F(AnalysisCommands, StatsOfOneDay) {
    const auto r = runTool({"stats", "--patient-db", patientDb, "--master", folder.file("DBQorvel.mdb"), "--days",
                            "2024-12-31"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject o = r.json().object();
    EXPECT_EQ(o["dates"].toArray().size(), 1);
    EXPECT_EQ(o["sessions"].toInt(), 1);
    EXPECT_EQ(o["use_seconds"].toDouble(), 28800.0);
    EXPECT_EQ(o["CountAI"].toString(), "1");
    // Two code-19 events over 8 hours give 0.25 per hour, and all three give 0.375, shown as 0.38.
    EXPECT_EQ(o["HI"].toString(), "0.25");
    EXPECT_EQ(o["AHI"].toString(), "0.38");
    EXPECT_EQ(o["MaxP"].toString(), "8.0");
    EXPECT_EQ(o["Total"].toString(), "08:00:00");
    EXPECT_EQ(o["Date"].toString(), "2024-12-31");
    const QJsonObject day = o["days"].toArray()[0].toObject();
    EXPECT_EQ(day["date"].toString(), "2024-12-31");
    EXPECT_EQ(day["events"].toObject()["19"].toInt(), 2);
    // Kind 0 is the maximum (800 + 4), and kind 2 is the mean of the constant 30.
    EXPECT_EQ(day["channels"].toObject()["16"].toObject()["0"].toDouble(), 804.0);
    EXPECT_EQ(day["channels"].toObject()["17"].toObject()["2"].toDouble(), 30.0);
}

TEST_F(AnalysisCommands, StatsOfARange) {
    const auto r = runTool({"stats", "--patient-db", patientDb, "--master", folder.file("DBQorvel.mdb"), "--from",
                            "2024-12-30", "--to", "2025-01-05"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject o = r.json().object();
    const QJsonArray dates = o["dates"].toArray();
    ASSERT_EQ(dates.size(), 3);
    // Dates come newest first. The middle one, 2025-01-01, exists only through the second
    // session's two hours before noon.
    EXPECT_EQ(dates[0].toString(), "2025-01-02");
    EXPECT_EQ(dates[2].toString(), "2024-12-31");
    EXPECT_EQ(o["sessions"].toInt(), 2);
    // 28800 + 10800 seconds from the two sessions.
    EXPECT_EQ(o["use_seconds"].toDouble(), 39600.0);
    EXPECT_EQ(o["Date"].toString(), "2024-12-31 - 2025-01-02");
    // Percentiles of the period's samples (800 .. 804, evenly): the top value,
    // not 95 % of the maximum (7.6).
    EXPECT_EQ(o["95thP"].toString(), "8.0");
    EXPECT_EQ(o["90thP"].toString(), "8.0");
    EXPECT_EQ(o["95thF"].toString(), "3.0");
}

TEST_F(AnalysisCommands, StatsErrors) {
    const std::string master = folder.file("DBQorvel.mdb");
    // No period, or --from without --to, exits with 2. A month 13, a range without data and a
    // missing database exit with 1.
    EXPECT_EQ(runTool({"stats", "--patient-db", patientDb, "--master", master}).exitCode, 2);
    EXPECT_EQ(runTool({"stats", "--patient-db", patientDb, "--master", master, "--from", "2025-01-01"}).exitCode, 2);
    auto r = runTool({"stats", "--patient-db", patientDb, "--master", master, "--days", "2025-13-01"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("2025-13-01"), std::string::npos);
    r = runTool({"stats", "--patient-db", patientDb, "--master", master, "--from", "2020-01-01", "--to", "2020-02-01"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The current user data!"), std::string::npos);
    r = runTool({"stats", "--patient-db", folder.file("missing.mdb"), "--master", master, "--days", "2025-01-01"});
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(AnalysisCommands, Pieces) {
    const auto r = runTool({"pieces", "--patient-db", patientDb});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One tab-separated line per therapy day, newest first: the day, the session's start and end,
    // its last field and the seconds it gives that day.
    EXPECT_EQ(r.out,
              "2025-01-02\t2025-01-02 10:00:00\t2025-01-02 13:00:00\t150\t3600\n"
              "2025-01-01\t2025-01-02 10:00:00\t2025-01-02 13:00:00\t150\t7200\n"
              "2024-12-31\t2024-12-31 22:00:00\t2025-01-01 06:00:00\t80\t28800\n");
}

// One damaged row does not take the patient's figures with it.
TEST_F(AnalysisCommands, ADamagedSessionRowIsSkippedWithAWarning) {
    ASSERT_TRUE(dm.ConnectDatabase(storage::kPatientConnection));
    // The tool calls this row damaged; as session 3 it shows up only in the warning on stderr.
    exec("insert into tSession (OpenTime, Times, WorkMode) values (1000000000000, 1500, 0)");
    dm.DisconnectDatabase(storage::kPatientConnection);
    const std::string warning = "warning: The session 3 (start 1e+12, 1500 seconds) is damaged and was skipped.";

    const auto p = runTool({"pieces", "--patient-db", patientDb});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.out,
              "2025-01-02\t2025-01-02 10:00:00\t2025-01-02 13:00:00\t150\t3600\n"
              "2025-01-01\t2025-01-02 10:00:00\t2025-01-02 13:00:00\t150\t7200\n"
              "2024-12-31\t2024-12-31 22:00:00\t2025-01-01 06:00:00\t80\t28800\n");
    EXPECT_EQ(p.err, "somnexa-tool pieces: " + warning + "\n");

    const auto r = runTool({"stats", "--patient-db", patientDb, "--master", folder.file("DBQorvel.mdb"), "--from",
                            "2024-12-30", "--to", "2025-01-05"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "somnexa-tool stats: " + warning + "\n");
    const QJsonObject o = r.json().object();
    // Dates, sessions and seconds match StatsOfARange, so the skipped row adds nothing.
    EXPECT_EQ(o["dates"].toArray().size(), 3);
    EXPECT_EQ(o["sessions"].toInt(), 2);
    EXPECT_EQ(o["use_seconds"].toDouble(), 39600.0);
    EXPECT_EQ(o["MaxP"].toString(), "8.0");
}

}  // namespace
}  // namespace somnexa::analysis
