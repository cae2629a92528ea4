// somnexa-tool report, run as a separate program on a patient made by the
// test; the PDF is read back with poppler's tools.

#include <gtest/gtest.h>

#include <filesystem>

#include "../analysis/patient_fixture.h"
#include "../cli/tool_runner.h"
#include "pdf_tools.h"

namespace somnexa::report {
namespace {

using somnexa::testing::runTool;
using somnexa::testing::ToolResult;
using test::pdfLayoutText;
using test::pdfPages;
using test::pdfText;

// A patient with three eight-hour nights, pressure logs for the first and last of them and one
// event on each of those two nights.
class ReportCommand : public analysis::test::PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        exec("insert into tPatients (PatientID, PatientName, Gender, Age) values ('" + std::string(kPatientID) +
             "', 'Zhang Min', 'M', 58)");
        // Three nights: pressure means 8.0, none, 10.0 cmH2O.
        addSession({"2024-12-30 22:00:00", 28800, 2, 120});
        addSession({"2024-12-31 22:00:00", 28800, 2, 120});
        addSession({"2025-01-01 22:00:00", 28800, 4, 150});
        writeLogFile("2024-12-30 22:00:00", 600, 1, [](int, int code) { return code == 16 ? 800 : 40; });
        // Pressure is 800 on every frame of the first night, giving its 8.0; on the last night it
        // alternates 900 and 1100, giving mean 10.0 and maximum 11.0. The middle night gets no log
        // and so has no pressure.
        writeLogFile("2025-01-01 22:00:00", 600, 1, [](int f, int code) { return code == 16 ? 900 + 200 * (f % 2) : 40; });
        addEvent("2024-12-30 23:00:00", 9);
        addEvent("2025-01-01 23:00:00", 19);
        // The connection is closed before the tool opens the same file in its own process.
        dm.DisconnectDatabase(storage::kPatientConnection);
        patientDb = folder.file(std::string(kPatientID) + ".mdb");
        master = folder.file("DBQorvel.mdb");
    }

    // The fixed options come first and the day selection is appended after them; the language
    // defaults to English.
    ToolResult report(std::vector<std::string> selection, const std::string& pdf, const char* language = "en") {
        std::vector<std::string> args = {"report", "--patient-db", patientDb, "--master", master, "--pdf", pdf,
                                         "--language", language};
        args.insert(args.end(), selection.begin(), selection.end());
        return runTool(args);
    }

    std::string patientDb;
    std::string master;
};

TEST_F(ReportCommand, OneDay) {
    const std::string pdf = folder.file("one.pdf");
    const auto r = report({"--days", "2025-01-01"}, pdf);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, pdf + ": 1 page\n");
    EXPECT_EQ(pdfPages(pdf), 1);
    const std::string text = pdfLayoutText(pdf);
    EXPECT_NE(text.find("Zhang Min"), std::string::npos);
    EXPECT_NE(text.find("20250101001"), std::string::npos);
    EXPECT_NE(text.find("2025-01-01"), std::string::npos);
    EXPECT_NE(text.find("AUTO"), std::string::npos);
    EXPECT_NE(text.find("Minimum pressure"), std::string::npos);  // the AUTO captions, translated
    // The ramp-time caption must be missing, because that row is hidden in AUTO mode.
    EXPECT_EQ(text.find("Ramp time"), std::string::npos);         // the delay row hidden in AUTO
    // The day's own maximum and mean (11.0 and 10.0 cmH2O).
    EXPECT_NE(text.find("11.0"), std::string::npos);
    EXPECT_NE(text.find("10.0"), std::string::npos);
    EXPECT_NE(text.find("Sleep therapy report"), std::string::npos);
}

TEST_F(ReportCommand, ARangeCountsOnlyDaysWithPressureInTheMean) {
    const std::string pdf = folder.file("range.pdf");
    const auto r = report({"--from", "2024-12-01", "--to", "2025-01-31"}, pdf);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = pdfLayoutText(pdf);
    // The range printed is from the first to the last day that has data, not the requested bounds.
    EXPECT_NE(text.find("2024-12-30 - 2025-01-01"), std::string::npos);
    // The pressure row: the largest daily maximum, and the mean over the days
    // that had pressure (8.0 and 10.0; over all three days it would be 6.0).
    const auto row = text.find("Pressure (cmH2O)");
    ASSERT_NE(row, std::string::npos);
    // Cutting at the end of the line keeps the checked figures on the pressure row; this works
    // because the layout extraction keeps a row's figures on one line.
    const std::string line = text.substr(row, text.find('\n', row) - row);
    EXPECT_NE(line.find("11.0"), std::string::npos) << line;
    EXPECT_NE(line.find("9.0"), std::string::npos) << line;
    // The mean (8.0 + 10.0) / 2 = 9.0 must appear, while (8.0 + 0 + 10.0) / 3 = 6.0, which would
    // count the night without pressure, must not.
    EXPECT_EQ(line.find("6.0"), std::string::npos) << line;
    // One row per day, numbered, newest first.
    const std::string plain = pdfText(pdf);
    for (const char* d : {"2025-01-01", "2024-12-31", "2024-12-30"}) EXPECT_NE(plain.find(d), std::string::npos) << d;
}

TEST_F(ReportCommand, ChineseReport) {
    const std::string pdf = folder.file("zh.pdf");
    const auto r = report({"--days", "2024-12-30"}, pdf, "zh");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("病人信息"), std::string::npos);
    EXPECT_NE(text.find("睡眠治疗报告"), std::string::npos);
    EXPECT_NE(text.find("S/T"), std::string::npos);
}

// The patient record of the data files holds four bytes of the sex ("Fema");
// the report prints the whole stored text, in the report's language.
TEST_F(ReportCommand, TheSexIsPrintedWholeInTheReportsLanguage) {
    // The tool's sql command changes the stored sex to the full word before the reports are made.
    ASSERT_EQ(runTool({"sql", patientDb, "update tPatients set Gender = 'Female'"}).exitCode, 0);
    const struct {
        const char* language;
        const char* shown;
    } cases[] = {{"en", "Female"}, {"zh", "女"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string pdf = folder.file(std::string("sex_") + c.language + ".pdf");
        const auto r = report({"--days", "2025-01-01"}, pdf, c.language);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string text = pdfText(pdf);
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        // A line that ends right after "Fema" would mean a four-character value was printed.
        EXPECT_EQ(text.find("Fema\n"), std::string::npos);
    }
}

TEST_F(ReportCommand, ManyDaysRunOnToFurtherPagesNumberedThroughout) {
    for (int d = 2; d <= 31; ++d) {
        // SetUp closed the connection, so it is opened again before a session is added.
        dm.OpenPatientDatabase(patientDb);
        // Days below 10 get a leading zero to keep the date form YYYY-MM-DD.
        const std::string day = (d < 10 ? "2025-01-0" : "2025-01-") + std::to_string(d);
        addSession({day + " 22:00:00", 3600, 0, 100});
    }
    // Closed again so that the tool process can read the new sessions.
    dm.DisconnectDatabase(storage::kPatientConnection);
    const std::string pdf = folder.file("month.pdf");
    const auto r = report({"--from", "2024-12-01", "--to", "2025-02-28"}, pdf);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int pages = pdfPages(pdf);
    ASSERT_GE(pages, 2);
    const std::string text = test::pdfTextWithoutBlanks(pdf);
    // Every page must carry "p/total"; the blanks are stripped because the extraction may split
    // the number from the slash.
    for (int p = 1; p <= pages; ++p)
        EXPECT_NE(text.find(std::to_string(p) + "/" + std::to_string(pages)), std::string::npos) << p;
    EXPECT_NE(text.find("2025-01-31"), std::string::npos);
}

TEST_F(ReportCommand, Errors) {
    const std::string pdf = folder.file("bad.pdf");
    // Exit code 2 means a rejected command line (here no --pdf, then an unknown language, then no
    // day selection); code 1 means the command was accepted but failed.
    EXPECT_EQ(runTool({"report", "--patient-db", patientDb, "--master", master, "--days", "2025-01-01"}).exitCode, 2);
    EXPECT_EQ(report({"--days", "2025-01-01"}, pdf, "fr").exitCode, 2);
    EXPECT_EQ(report({}, pdf).exitCode, 2);
    auto r = report({"--days", "2025-02-30"}, pdf);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("2025-02-30"), std::string::npos);
    r = report({"--from", "2020-01-01", "--to", "2020-02-01"}, pdf);
    EXPECT_EQ(r.exitCode, 1);
    // A range without any recorded days fails with this message.
    EXPECT_NE(r.err.find("The current user data!"), std::string::npos);
    r = report({"--days", "2025-01-01"}, folder.file("missing/dir/out.pdf"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos);
    // None of the failed runs leaves a PDF file behind.
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace somnexa::report
