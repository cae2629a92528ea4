// somnexa-tool print-view, run as a separate program on a night written by
// the test: the realtime and log printouts as PDF, read back with poppler's
// tools (text, pages, the charts' pictures).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../analysis/patient_fixture.h"
#include "../cli/tool_runner.h"
#include "../gui/day_views/night_files.h"
#include "pdf_tools.h"
#include "analysis/series_loader.h"
#include "charts/diagram_definition.h"
#include "charts/chart.h"

namespace somnexa::report {
namespace {

using somnexa::testing::runTool;
using somnexa::testing::ToolResult;
using test::pdfPages;
using test::pdfText;
using test::runPoppler;

// The pictures placed on the pages.
int pdfPictures(const std::string& path) {
    const std::string list = runPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(path)});
    int lines = 0;
    for (char c : list) lines += c == '\n';
    return std::max(0, lines - 2);  // two heading lines
}

class PrintViewCommand : public analysis::test::PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        exec("insert into tPatients (PatientID, PatientName) values ('" + std::string(kPatientID) + "', 'Zhang Min')");
        ASSERT_TRUE(gui::test::addNightSession(dm, folder.path() + "/", "2026-03-01 23:10:00", 3 * 3600));
        dm.DisconnectDatabase(storage::kPatientConnection);
        patientDb = folder.file(std::string(kPatientID) + ".mdb");
        master = folder.file("DBQorvel.mdb");
    }

    ToolResult printView(const char* view, const std::string& pdf, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"print-view", "--patient-db", patientDb, "--master", master,
                                         "--day",      "2026-03-01",  "--view",    view,   "--pdf",  pdf};
        args.insert(args.end(), more.begin(), more.end());
        return runTool(args);
    }

    std::string patientDb;
    std::string master;
};

TEST_F(PrintViewCommand, RealtimeViewOfTheWholeNight) {
    const std::string pdf = folder.file("realtime.pdf");
    const auto r = printView("realtime", pdf);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, pdf + ": 1 page\n");
    EXPECT_EQ(pdfPages(pdf), 1);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Realtime Data Charts"), std::string::npos) << text;
    EXPECT_NE(text.find("Zhang Min"), std::string::npos);
    EXPECT_NE(text.find("20250101001"), std::string::npos);
    // The whole-day button's window: from the first start, three hours and a minute.
    EXPECT_NE(text.find("2026-03-01 23:10:00"), std::string::npos);
    EXPECT_NE(text.find("3 h 1 min"), std::string::npos);
    EXPECT_NE(test::pdfTextWithoutBlanks(pdf).find("1/1"), std::string::npos);
    // The time axis and the two waveforms, drawn on the page, not pictures.
    EXPECT_EQ(pdfPictures(pdf), 0);
}

TEST_F(PrintViewCommand, LogViewOfAWindowInChinese) {
    const std::string pdf = folder.file("log.pdf");
    const auto r = printView("log", pdf, {"--start", "23:40:00", "--span", "600", "--language", "zh"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("日志数据图"), std::string::npos) << text;
    EXPECT_NE(text.find("2026-03-01 23:40:00"), std::string::npos);
    EXPECT_NE(text.find("10 分钟"), std::string::npos);
    // The charts are drawing on the page.
    EXPECT_EQ(pdfPictures(pdf), 0);
}

// The log view's every chart on paper, as drawing: each chart's legend is
// text of the PDF (the last one, "Large leak", too), every page starts with
// the time axis, and no chart is a picture.
TEST_F(PrintViewCommand, LogViewPrintsEveryChartAsDrawingWithItsTimeAxisOnEveryPage) {
    const std::string pdf = folder.file("log-en.pdf");
    const auto r = printView("log", pdf, {"--start", "23:40:00", "--span", "600"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The legends the view shows, from its chart definitions (a chart
    // without a name or a hidden one is not shown).
    std::vector<std::string> legends;
    for (const analysis::ViewDiagramRow& row : analysis::LoadViewDiagramRows(dm, true)) {
        charts::FixedChartHost host(0, 0);
        charts::Chart chart(host);
        charts::LoadDiagramDefinition(dm, row.Source.Type, row.Source.Code, row.Source.CodePos, chart);
        if (chart.Name.empty() || (row.Height > 0 && !row.Visible)) continue;
        for (const QString& line : QString::fromStdString(chart.ChannleName).split(QLatin1Char('|')))
            if (!line.isEmpty()) legends.push_back(line.toStdString());
    }
    ASSERT_GE(legends.size(), 5u);
    EXPECT_NE(std::find(legends.begin(), legends.end(), "Large leak"), legends.end());
    const std::string text = test::pdfExactText(pdf);
    for (const std::string& legend : legends) EXPECT_NE(text.find(legend), std::string::npos) << legend << "\n" << text;

    const int pages = pdfPages(pdf);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        const std::string pageText = test::pdfExactText(pdf, page);
        EXPECT_NE(pageText.find("23:40:00"), std::string::npos) << "page " << page;
        EXPECT_NE(pageText.find("23:50:00"), std::string::npos) << "page " << page;
    }
    EXPECT_EQ(pdfPictures(pdf), 0);
    // Drawing instead of 600-dpi pictures: a small file.
    const auto bytes = std::filesystem::file_size(pdf);
    RecordProperty("log_printout_bytes", std::to_string(bytes));
    EXPECT_LT(bytes, 1'000'000u);
}

TEST_F(PrintViewCommand, AMorningTimeBelongsToTheNightsEnd) {
    const std::string pdf = folder.file("morning.pdf");
    const auto r = printView("realtime", pdf, {"--start", "01:00:00", "--span", "3600"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("2026-03-02 01:00:00"), std::string::npos) << text;
    EXPECT_NE(text.find("1 h 0 min"), std::string::npos);
}

TEST_F(PrintViewCommand, Errors) {
    const std::string pdf = folder.file("bad.pdf");
    EXPECT_EQ(printView("column", pdf).exitCode, 2);
    EXPECT_EQ(printView("log", pdf, {"--start", "23:40:00"}).exitCode, 2);  // a start needs its span
    EXPECT_EQ(printView("log", pdf, {"--language", "fr"}).exitCode, 2);
    auto r = printView("log", pdf, {"--start", "25:00:00", "--span", "600"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("25:00:00"), std::string::npos);
    r = printView("log", pdf, {"--start", "23:00:00", "--span", "30"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("60 to 86400"), std::string::npos);
    r = runTool({"print-view", "--patient-db", patientDb, "--master", master, "--day", "2026-02-30", "--view", "log",
                 "--pdf", pdf});
    EXPECT_EQ(r.exitCode, 1);
    r = runTool({"print-view", "--patient-db", patientDb, "--master", folder.file("none.mdb"), "--day", "2026-03-01",
                 "--view", "log", "--pdf", pdf});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("master database not found"), std::string::npos);
    r = printView("realtime", folder.file("missing/dir/out.pdf"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace somnexa::report
