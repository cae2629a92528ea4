// somnexa-tool compliance, export-csv and export-edf on a patient downloaded
// from the simulated ventilator.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "../cli/tool_runner.h"
#include "../storage/temp_folder.h"
#include "edf_reader.h"
#include "records/data_file.h"
#include "storage/sha256.h"

namespace somnexa::exporting::test {
namespace {

using somnexa::testing::runTool;
using storage::test::TempFolder;

// Cuts the line at every comma. An empty line gives no fields. A comma at the very end adds no
// empty last field, because getline then extracts nothing and fails.
std::vector<std::string> splitCsvLine(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) fields.push_back(f);
    return fields;
}

// The file is opened in binary, so getline strips only the LF and the CR of each CR LF stays at
// the end of the line; the CSV test checks for that CR.
std::vector<std::string> readLines(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// All tests share one temporary folder, built once by SetUpTestSuite: a simulated flash image of
// four nights, a master database, and a patient database in P/ filled by a full download. Some
// tests change this shared state and must undo it. The permission test toggles SharedExports and
// sets it back to 0. The skip test renames a realtime file and renames it back.
class ExportCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        // On failure, ASSERT_EQ returns from this lambda only, not from SetUpTestSuite, so the
        // later steps still run; the failure is still recorded.
        const auto run = [](std::vector<std::string> args) {
            const auto r = runTool(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        };
        // The patient database and its downloaded data files live in P/, and the tests look up
        // realtime files there as P/<stem>.hidr.
        std::filesystem::create_directories(folder->file("P"));
        // Each session is capped at 1500 s (25 minutes). The compliance test relies on this when
        // it expects the default hours rule to fail.
        run({"sim", "make-flash", "--out", folder->file("flash.bin"), "--nights", "4", "--max-session-seconds",
             "1500"});
        run({"initdb", "--master", master()});
        run({"initdb", "--patient", patient()});
        // Adds the patient row whose ID matches the patient database's file name, before the
        // download fills that database.
        run({"sql", patient(), somnexa::testing::patientRowSql("20200101001")});
        run({"download", "--simulate", folder->file("flash.bin"), "--patient-db", patient(), "--master", master(),
             "--all"});
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // Both paths are built from the shared folder, so they are valid only between SetUpTestSuite
    // and TearDownTestSuite.
    static std::string master() { return folder->file("DBQorvel.mdb"); }
    static std::string patient() { return folder->file("P/20200101001.mdb"); }

    // The suite owns this folder: SetUpTestSuite creates it, and TearDownTestSuite deletes it and
    // resets the pointer to null.
    static TempFolder* folder;
};
TempFolder* ExportCommands::folder = nullptr;

// Cross-checks every CSV row against the stats command run for that row's day.
TEST_F(ExportCommands, CsvEqualsTheStatisticsOfEachDay) {
    const std::string csv = folder->file("daily.csv");
    const auto r = runTool({"export-csv", "--patient-db", patient(), "--master", master(), "--from", "2000-01-01",
                            "--to", "2099-12-31", "--out", csv});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No temporary .part file may remain beside the finished CSV.
    EXPECT_FALSE(std::filesystem::exists(csv + ".part"));
    const auto lines = readLines(csv);
    // Requires the header line plus at least three day rows.
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines) ASSERT_TRUE(!line.empty() && line.back() == '\r') << "RFC 4180 ends lines with CR LF";
    // Drops the trailing CR before splitting, so the last field compares without it.
    const auto header = splitCsvLine(lines[0].substr(0, lines[0].size() - 1));
    ASSERT_EQ(header[0], "date");

    // Each column of a figure and the stats field it must equal.
    const std::vector<std::pair<std::string, std::string>> same = {
        {"AI", "AI"},
        {"HI", "HI"},
        {"AHI", "AHI"},
        {"SI", "SI"},
        {"FI", "FI"},
        {"apnea_count", "CountAI"},
        {"hypopnea_count", "CountHI"},
        {"apnea_hypopnea_count", "CountAHI"},
        {"snore_count", "CountSI"},
        {"flow_limitation_count", "CountFI"},
        {"pressure_max_cmH2O", "MaxP"},
        {"pressure_95th_cmH2O", "95thP"},
        {"pressure_mean_cmH2O", "AvgP"},
        {"leak_max_l_min", "MaxF"},
        {"leak_95th_l_min", "95thF"},
        {"leak_mean_l_min", "AvgF"},
    };
    // For an absent name this returns header.size(), so every name looked up below must be a
    // header column for the row indexing to hold.
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    // Starts empty, so the first day always compares greater. String order matches date order for
    // zero-padded year-month-day text like that passed to --from.
    std::string previous;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto row = splitCsvLine(lines[i].substr(0, lines[i].size() - 1));
        ASSERT_EQ(row.size(), header.size()) << lines[i];
        const std::string day = row[0];
        EXPECT_LT(previous, day) << "oldest day first";
        previous = day;
        const auto stats = runTool({"stats", "--patient-db", patient(), "--master", master(), "--days", day});
        ASSERT_EQ(stats.exitCode, 0) << stats.err;
        const QJsonObject o = stats.json().object();
        EXPECT_EQ(row[column("sessions")], std::to_string(o["sessions"].toInt())) << day;
        // usage_h is use_seconds in hours, printed with two decimals. For example, 1500 s gives
        // 0.4166… h, written "0.42".
        char hours[32];
        std::snprintf(hours, sizeof hours, "%.2f", o["use_seconds"].toDouble() / 3600.0);
        EXPECT_EQ(row[column("usage_h")], hours) << day;
        // Each cell must equal the text that stats returns for the paired field. toString gives an
        // empty string for non-string JSON values, so those fields must come back from stats as
        // strings.
        for (const auto& [csvName, statsName] : same)
            EXPECT_EQ(row[column(csvName)], o[QString::fromStdString(statsName)].toString().toStdString())
                << day << " " << csvName;
        EXPECT_FALSE(row[column("work_mode")].empty());
    }
}

// Exports every session in a wide date range and checks each EDF file against the realtime file
// with the same stem.
TEST_F(ExportCommands, EdfOfEverySessionOfARange) {
    const std::string out = folder->file("edf");
    std::filesystem::create_directories(out);
    const auto r = runTool({"export-edf", "--patient-db", patient(), "--master", master(), "--from", "2000-01-01",
                            "--to", "2099-12-31", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonArray written = r.json().object()["written"].toArray();
    ASSERT_GE(written.size(), 4);
    // Every session of the download has its files, so nothing may be reported as skipped.
    EXPECT_TRUE(r.json().object()["skipped"].toArray().isEmpty());
    for (const auto& w : written) {
        const std::string name = w.toString().toStdString();
        const ReadEdf e = readEdf(name);
        ASSERT_EQ(e.result, 0) << name;
        // The waveforms hold every second of the session's realtime file.
        const std::string stem = std::filesystem::path(name).stem().string();
        DataFile realtime;
        ASSERT_EQ(realtime.ReadHeader(folder->file("P/" + stem + ".hidr")), Status::Ok);
        ASSERT_GE(e.traces.size(), 2u);
        // Each realtime frame is one second of 25 samples. The first trace therefore holds at
        // least FrameCount*25 samples, plus less than one record of padding at the end. For
        // example, 1500 frames at 20 s records allow 37500 to 37999 samples.
        EXPECT_GE(static_cast<std::int64_t>(e.traces[0].digital.size()), realtime.FrameCount() * 25) << name;
        EXPECT_LT(static_cast<std::int64_t>(e.traces[0].digital.size()),
                  realtime.FrameCount() * 25 + static_cast<std::int64_t>(e.recordSeconds * 25))
            << name;
        EXPECT_EQ(std::string(e.header->equipment), "Nimbra-C01");
        EXPECT_GT(e.annotations.size(), 0u);
    }
}

// Exports session 1, then exports it again with its .hidr file moved aside. The skip must appear
// in the JSON and on stderr.
TEST_F(ExportCommands, EdfOfOneSessionSaysWhichFileWasSkipped) {
    const std::string out = folder->file("one");
    std::filesystem::create_directories(out);
    // Session 1 whole, then without its realtime file (kept aside and put back after).
    const auto r1 = runTool({"export-edf", "--patient-db", patient(), "--master", master(), "--session", "1", "--out",
                             out});
    ASSERT_EQ(r1.exitCode, 0) << r1.err;
    // The first written file's name gives the stem used to find the session's realtime file.
    const std::string realtime = r1.json().object()["written"].toArray()[0].toString().toStdString();
    const std::string stem = std::filesystem::path(realtime).stem().string();
    const std::string hidrOfOne = folder->file("P/" + stem + ".hidr");
    std::filesystem::rename(hidrOfOne, hidrOfOne + ".aside");
    const auto r = runTool({"export-edf", "--patient-db", patient(), "--master", master(), "--session", "1", "--out",
                            out});
    // The file is renamed back before any ASSERT, so a failing second export still leaves the
    // shared fixture whole.
    std::filesystem::rename(hidrOfOne + ".aside", hidrOfOne);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonArray skipped = r.json().object()["skipped"].toArray();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].toObject()["file"].toString().toStdString(), hidrOfOne);
    EXPECT_EQ(skipped[0].toObject()["reason"].toString(), "missing");
    EXPECT_NE(r.err.find("skipped " + hidrOfOne), std::string::npos);
    // The second export reused the same output name, which now holds only the log channels.
    EXPECT_EQ(readEdf(realtime).traces.size(), 2u);  // the log channels only
}

// Returns the permission bits plus setuid, setgid and sticky. When stat fails it returns 0, so a
// missing file fails every mode comparison.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(ExportCommands, WhatTheToolWritesIsPrivateUnlessTheClinicSharesExports) {
    // Under the umask of a shared desktop: the tool sets its own.
    const mode_t oldMask = ::umask(022);
    // The downloaded patient: database and data files.
    std::vector<std::string> patientFiles;
    for (const auto& e : std::filesystem::directory_iterator(folder->file("P"))) patientFiles.push_back(e.path().string());
    ASSERT_GE(patientFiles.size(), 3u);
    // Files made by the download in SetUpTestSuite must be 0600, readable by the owner only.
    for (const std::string& f : patientFiles) EXPECT_EQ(modeOf(f), 0600u) << f;
    EXPECT_EQ(modeOf(master()), 0600u);

    // Sets the SharedExports option in the master database through the tool's own sql command.
    const auto share = [](const char* value) {
        const auto r = runTool({"sql", master(), std::string("update sysOption set value = '") + value +
                                                     "' where optName = 'SharedExports'"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    };
    // Runs private first, then shared; share("0") after the loop restores private mode for later
    // tests.
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "private");
        share(shared ? "1" : "0");
        const std::string tag = shared ? "shared" : "private";
        const std::string csv = folder->file("modes-" + tag + ".csv");
        const std::string pdf = folder->file("modes-" + tag + ".pdf");
        const std::string edf = folder->file("modes-" + tag);
        std::filesystem::create_directories(edf);
        const auto c = runTool({"export-csv", "--patient-db", patient(), "--master", master(), "--from",
                                "2000-01-01", "--to", "2099-12-31", "--out", csv});
        ASSERT_EQ(c.exitCode, 0) << c.err;
        const auto e = runTool({"export-edf", "--patient-db", patient(), "--master", master(), "--session", "1",
                                "--out", edf});
        ASSERT_EQ(e.exitCode, 0) << e.err;
        const auto p = runTool({"report", "--patient-db", patient(), "--master", master(), "--from", "2000-01-01",
                                "--to", "2099-12-31", "--pdf", pdf});
        ASSERT_EQ(p.exitCode, 0) << p.err;
        std::vector<std::string> written = {csv, pdf};
        for (const auto& w : e.json().object()["written"].toArray()) written.push_back(w.toString().toStdString());
        ASSERT_GE(written.size(), 3u);
        // Shared exports are 0644 (others may read them). Private exports stay 0600 even under a
        // 022 umask.
        for (const std::string& f : written) EXPECT_EQ(modeOf(f), shared ? 0644u : 0600u) << f;
    }
    share("0");
    ::umask(oldMask);
}

// A fixed --today keeps the result independent of the current date.
TEST_F(ExportCommands, ComplianceOfTheDownloadedPatient) {
    const auto r = runTool({"compliance", "--patient-db", patient(), "--master", master(), "--today", "2099-01-01"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject o = r.json().object();
    EXPECT_TRUE(o["has_nights"].toBool());
    EXPECT_EQ(o["rule"].toObject()["share"].toDouble(), 70.0);
    EXPECT_EQ(o["required_nights"].toInt(), 21);
    // Sessions of 25 minutes meet no rule of hours.
    EXPECT_FALSE(o["met"].toBool());
    EXPECT_FALSE(o["period_open"].toBool());
    EXPECT_EQ(o["nights"].toArray().size(), 90);

    // A rule of the command line: ten minutes on one night of one.
    const auto easy = runTool({"compliance", "--patient-db", patient(), "--master", master(), "--hours", "0.1",
                               "--share", "100", "--window", "1", "--within", "1", "--today", "2099-01-01"});
    ASSERT_EQ(easy.exitCode, 0) << easy.err;
    EXPECT_TRUE(easy.json().object()["met"].toBool());
    // The night that meets it, with the digests the download stored of its files.
    const QJsonArray nights = easy.json().object()["best_window_nights"].toArray();
    ASSERT_EQ(nights.size(), 1);
    const QJsonArray files = nights[0].toObject()["files"].toArray();
    ASSERT_EQ(files.size(), 2);
    for (const auto& f : files) {
        const std::string name = f.toObject()["file"].toString().toStdString();
        // Each stored digest must match a fresh SHA-256 of the file. value_or("?") makes a file
        // that cannot be hashed compare unequal to any stored hex digest.
        EXPECT_EQ(f.toObject()["sha256"].toString().toStdString(), storage::FileSha256Hex(name).value_or("?")) << name;
        // Only the length of the stored time is checked, not its value.
        EXPECT_EQ(f.toObject()["stored"].toString().size(), 19);
    }

    // A patient still inside the period: what is still needed, by when.
    const std::string first = o["first_night"].toString().toStdString();
    const auto open = runTool({"compliance", "--patient-db", patient(), "--master", master(), "--hours", "0.1",
                               "--today", first});
    ASSERT_EQ(open.exitCode, 0) << open.err;
    const QJsonObject p = open.json().object();
    EXPECT_TRUE(p["period_open"].toBool());
    EXPECT_GT(p["nights_needed"].toInt(), 0);
    EXPECT_FALSE(p["last_day"].toString().isEmpty());
}

// Each case lists the arguments, the exit code expected, and a piece of text that stderr must
// contain.
TEST_F(ExportCommands, BadInputGetsAClearError) {
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"compliance", "--patient-db", patient(), "--share", "70%"}, 1, "--share needs a number"},
        {{"compliance", "--patient-db", patient(), "--window", "100"}, 1, "at least as long as the window"},
        {{"compliance", "--patient-db", patient(), "--window", "2.5"}, 1, "whole number of days"},
        {{"compliance", "--patient-db", folder->file("none.mdb")}, 1, "patient database not found"},
        {{"export-edf", "--patient-db", patient(), "--out", folder->path()}, 2, "usage:"},
        {{"export-edf", "--patient-db", patient(), "--session", "999", "--out", folder->path()}, 1, "no session 999"},
        {{"export-edf", "--patient-db", patient(), "--session", "1", "--out", folder->file("nowhere")}, 1,
         "output folder not found"},
        {{"export-csv", "--patient-db", patient(), "--master", master(), "--from", "2025-02-01", "--to", "2025-01-01",
          "--out", folder->file("x.csv")},
         1, "--to lies before --from"},
        {{"export-csv", "--patient-db", patient(), "--master", master(), "--from", "2025-01-01", "--to", "2025-01-31",
          "--out", folder->file("nowhere/x.csv")},
         1, "cannot write"},
    };
    // Exit 2 goes with a usage message (export-edf given neither --session nor a date range). Exit
    // 1 goes with invalid values and missing paths.
    for (const Case& c : cases) {
        const auto r = runTool(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The reversed-dates run must not leave x.csv behind.
    EXPECT_FALSE(std::filesystem::exists(folder->file("x.csv")));
}

}  // namespace
}  // namespace somnexa::exporting::test
