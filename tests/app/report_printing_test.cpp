// Printing from the windows: the analysis window's print item (the loading
// window, the print timer's second, the report with the windows' charts),
// the calendar's "&Print Report", the views' and the column list's print
// buttons, and the message when nothing can be printed. The preview is
// replaced by a recorder; the reports are laid out or written as PDF.

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../report/pdf_tools.h"
#include "../gui/day_views/night_files.h"
#include "gui/analysis/analysis_window.h"
#include "gui/analysis/calendar_page.h"
#include "gui/analysis/column_list_page.h"
#include "gui/analysis/column_chart_page.h"
#include "gui/analysis/statistics_page.h"
#include "gui/analysis/usage_bars.h"
#include "app/analysis_view_pages.h"
#include "app/report_printing.h"
#include "app_fixture.h"
#include "seams/virtual_scheduler.h"
#include "report/report_layout.h"
#include "report/report_painter.h"
#include "gui/day_views/day_view.h"
#include "gui/base/chart_panel.h"
#include "gui/day_views/view_toolbar.h"
#include "gui/base/window_message.h"
#include "gui/base/window_messages.h"

namespace somnexa::app::test {
namespace {

using gui::test::at;

// Counts the visible pictures that have something to draw, band by band.
int shownPictures(const report::ReportBand& band, std::string_view prefix) {
    int n = 0;
    for (const report::ReportObject& o : band.Objects)
        if (o.Kind == report::ObjectKind::Picture && o.Visible && o.Picture.exists() && o.Name.starts_with(prefix)) ++n;
    return n;
}

class ReportPrintingTest : public ContextFixture {
protected:
    void SetUp() override {
        ContextFixture::SetUp();
        init(3);
        folder.addPatientDatabase(QStringLiteral("P1.mdb"));
        context->dm().OpenPatientDatabase(folder.file(QStringLiteral("P1.mdb")).toStdString());
        context->CurrentPatientID = "P1";
        context->dm().setClock([] { return at("2026-04-02 09:30:15").days(); });
        context->PreviewReport = [this](const report::ReportTemplate& t, QWidget* owner) {
            previews.push_back(t);
            owners.push_back(owner);
        };
    }
    void TearDown() override { window.reset(); }

    void addNights() {
        const std::string patientFolder = folder.path().toStdString() + "/";
        ASSERT_TRUE(gui::test::addNightSession(context->dm(), patientFolder, "2026-03-01 23:10:00", 3 * 3600));
        ASSERT_TRUE(gui::test::addNightSession(context->dm(), patientFolder, "2026-03-02 23:00:00", 2 * 3600));
    }

    void openWindow() {
        window = std::make_unique<gui::AnalysisWindow>(*context);
        AttachViewPages(*window);
        printing_ = AttachPrinting(*context, *window, &scheduler);
        window->resize(1280, 900);
        window->show();
        QApplication::processEvents();
    }

    gui::DayView* viewOn(int page) {
        window->SelectItem(page);
        QApplication::processEvents();
        return dynamic_cast<gui::DayView*>(window->pageWindow(page));
    }

    // The print item as the user presses it, and the print timer's second.
    void printFromToolbar() {
        window->SelectItem(99);
        scheduler.advance(AnalysisPrinting::kPrintDelayMs);
    }

    AnalysisPrinting* printing() const { return printing_; }

    seams::VirtualScheduler scheduler;
    std::unique_ptr<gui::AnalysisWindow> window;
    std::vector<report::ReportTemplate> previews;
    std::vector<QWidget*> owners;
    AnalysisPrinting* printing_ = nullptr;
};

TEST_F(ReportPrintingTest, PrintItemShowsTheLoadingWindowAndPrintsAfterOneSecond) {
    addNights();
    openWindow();
    window->SelectItem(99);
    ASSERT_NE(printing(), nullptr);
    ASSERT_NE(printing()->loadingWindow(), nullptr);
    EXPECT_TRUE(printing()->loadingWindow()->isVisible());
    EXPECT_EQ(printing()->loadingWindow()->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(printing()->timerRunning());
    scheduler.advance(AnalysisPrinting::kPrintDelayMs - 1);
    EXPECT_TRUE(previews.empty());
    // A second press while the first is on its way prints once.
    window->SelectItem(99);
    scheduler.advance(1);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(printing()->loadingWindow(), nullptr);
    EXPECT_FALSE(printing()->timerRunning());
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
    scheduler.advance(5000);
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_EQ(owners.front(), window.get());
    // The pages that draw the report's pictures came up to date, the column chart last.
    EXPECT_EQ(window->currentPage(), 6);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ReportPrintingTest, TheReportCarriesThePatientTheClockAndTheWindowsCharts) {
    addNights();
    openWindow();
    printFromToolbar();
    ASSERT_EQ(previews.size(), 1u);
    const report::ReportTemplate& t = previews.front();
    EXPECT_EQ(t.find("mmoDate1")->Text, "2026-04-02 09:30:15");
    EXPECT_EQ(t.find("mmoDate")->Text, "2026-03-02");  // the newest day, picked on opening
    ASSERT_EQ(t.MasterRowCount, 1);
    // The footer: the column chart's month, then the column list's axis and charts.
    const report::ReportBand* footer = nullptr;
    for (const report::ReportBand& b : t.Bands)
        if (b.Kind == report::BandKind::Footer) footer = &b;
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->find("Picture1")->Visible);
    const int listCharts = static_cast<int>(window->tableColumnList()->definitions().size());
    EXPECT_EQ(shownPictures(*footer, "Picture"), 1 + std::min(8, 1 + listCharts));
    // The day's row: its date and the log view's charts of that whole night.
    const std::vector<report::ReportPage> pages = report::LayOutReport(t);
    const report::PlacedBand* row = nullptr;
    for (const report::ReportPage& p : pages)
        for (const report::PlacedBand& b : p.Bands)
            if (b.Row == 0) row = &b;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Band.find("Memo4")->Text, "2026-03-02");
    EXPECT_GE(shownPictures(row->Band, "picColumn"), 3);
    EXPECT_TRUE(row->Band.find("picColumn0")->Visible);
}

TEST_F(ReportPrintingTest, DayChartsAreTheWholeNightAndTheViewKeepsItsWindow) {
    addNights();
    openWindow();
    gui::DayView* log = viewOn(3);
    ASSERT_NE(log, nullptr);
    log->SetViewState(3600, 300);
    const DateTime shownStart = log->start();
    ASSERT_EQ(log->span(), 300);

    WindowReportPictures pictures(nullptr, nullptr, log);
    const arTDate dates = {at("2026-03-02 12:00:00"), at("2026-03-01 12:00:00")};
    pictures.TakeDayCharts({0, 1}, dates);
    const charts::ChartSnapshotList first = log->DayCharts(dates[1]);
    ASSERT_TRUE(first.front());
    // The whole-day window of the night of 2026-03-01: 23:10 for three hours and a minute.
    EXPECT_EQ(first.front()->Properties.StartTime, at("2026-03-01 23:10:00").days());
    EXPECT_EQ(first.front()->Properties.TimeLength, 3 * 3600 + 60);
    EXPECT_FALSE(pictures.DayLogCharts(0, dates[0]).empty());
    EXPECT_FALSE(pictures.DayLogCharts(1, dates[1]).empty());
    EXPECT_TRUE(pictures.DayLogCharts(2, DateTime()).empty());
    for (const report::ReportPicture& p : pictures.DayLogCharts(1, dates[1])) EXPECT_TRUE(p.exists());
    // The view shows its own window again.
    EXPECT_EQ(log->span(), 300);
    EXPECT_EQ(log->start(), shownStart);
    EXPECT_EQ(log->panel(1).chart().TimeLength, 300);
}

TEST_F(ReportPrintingTest, NothingToPrintClosesTheLoadingWindowAndSaysSo) {
    openWindow();  // a patient without sessions
    window->workspace().Selection.PatientData.Dates.clear();
    printFromToolbar();
    EXPECT_TRUE(previews.empty());
    ASSERT_NE(printing(), nullptr);
    EXPECT_EQ(printing()->loadingWindow(), nullptr);
    EXPECT_FALSE(printing()->timerRunning());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes.back().text, "There are no valid data print!");
    EXPECT_EQ(boxes.boxes.back().translatedText, "There is no data to print.");
}

TEST_F(ReportPrintingTest, CalendarPrintReportPrintsItsDay) {
    addNights();
    openWindow();
    window->SelectItem(5);
    QApplication::processEvents();
    window->tableCalc()->navigator->setMonth(2026, 3);
    window->workspace().Selection.PatientData.Dates = {at("2026-03-01 00:00:00")};
    gui::SendMessage(window.get(), msg::WM_USER_INFO, 99, 0);
    scheduler.advance(AnalysisPrinting::kPrintDelayMs);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.front().find("mmoDate")->Text, "2026-03-01");
}

// Every chart of the report's last page is of the month named on it: a day
// of January printed from the calendar while February was picked before.
TEST_F(ReportPrintingTest, TheMonthChartsAreOfTheReportsMonth) {
    const std::string patientFolder = folder.path().toStdString() + "/";
    ASSERT_TRUE(gui::test::addNightSession(context->dm(), patientFolder, "2026-01-12 23:00:00", 3 * 3600));
    ASSERT_TRUE(gui::test::addNightSession(context->dm(), patientFolder, "2026-02-03 23:00:00", 2 * 3600));
    openWindow();  // picks the newest day, 3 February
    window->SelectItem(5);
    QApplication::processEvents();
    gui::CalendarPage* calc = window->tableCalc();
    calc->navigator->setMonth(2026, 1);
    calc->MonthChange();
    const int cell = calc->grid().FirstCell + 11;  // the 12th
    emit calc->imgPage->customContextMenuRequested(
        gui::CellRect((cell - 1) / 7 + 1, (cell - 1) % 7 + 1).center());
    calc->pmSelect->hide();
    calc->menPrint->trigger();
    QApplication::processEvents();
    scheduler.advance(AnalysisPrinting::kPrintDelayMs);
    ASSERT_EQ(previews.size(), 1u);
    const report::ReportTemplate& t = previews.front();
    EXPECT_EQ(t.find("mmoDate")->Text, "2026-01-12");
    ASSERT_NE(t.find("mmoMonth"), nullptr);
    EXPECT_EQ(t.find("mmoMonth")->Text, "2026-01");
    // The column chart and the column list drew January for the footer.
    EXPECT_EQ(window->tableColumn()->navigator->month(), 1);
    EXPECT_EQ(window->tableColumnList()->shownMonth().format(DateTimeForm::DateText), "2026-01-01");

    QTemporaryDir dir;
    const std::string pdf = dir.filePath(QStringLiteral("report.pdf")).toStdString();
    ASSERT_GT(report::WriteReportPdf(t, pdf), 0);
    const std::string text = report::test::pdfText(pdf);
    const std::size_t monthly = text.find("Monthly statistics");
    ASSERT_NE(monthly, std::string::npos) << text;
    EXPECT_NE(text.find("2026-01", monthly), std::string::npos) << text;
}

// The statistics page shows the leak's 95th percentile the report prints.
TEST_F(ReportPrintingTest, TheTableShowsTheLeaksPercentileOfTheReport) {
    addNights();
    openWindow();
    printFromToolbar();
    ASSERT_EQ(previews.size(), 1u);
    const std::string printed = previews.front().find("mmo95thF")->Text;
    ASSERT_NE(printed, "0.0");
    window->SelectItem(1);
    QApplication::processEvents();
    QLabel* shown = window->tableStatic()->label(QStringLiteral("lbl95thF"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text().toStdString(), printed);
    EXPECT_EQ(window->tableStatic()->captionOf(QStringLiteral("lbl95thF")),
              window->tableStatic()->captionOf(QStringLiteral("lbl95thP")));
}

// A view's own print button is pressed once: going to the other view, or
// printing the report from the analysis window, never presses it again.
TEST_F(ReportPrintingTest, AViewsPrintIsNotRepeatedByThePageSwitch) {
    addNights();
    openWindow();
    gui::DayView* log = viewOn(3);
    ASSERT_NE(log, nullptr);
    log->toolbar().setIndex(3600);
    previews.clear();
    log->toolbar().setIndex(-4);  // the log view's own print
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.back().FormName, "frmTableEvent");
    previews.clear();
    gui::DayView* realtime = viewOn(2);
    ASSERT_NE(realtime, nullptr);
    EXPECT_TRUE(previews.empty()) << previews.front().FormName;
    EXPECT_EQ(realtime->span(), 3600);  // the span still goes over
    viewOn(3);
    EXPECT_TRUE(previews.empty());
    // "Print Report" pressed twice in a row on the log page: the report, once.
    window->SelectItem(99);
    window->SelectItem(99);
    scheduler.advance(AnalysisPrinting::kPrintDelayMs);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.front().FormName, "frmAnalysis");
}

TEST_F(ReportPrintingTest, ViewPrintButtonsPrintWhatTheViewShows) {
    addNights();
    openWindow();
    for (int page : {2, 3}) {
        gui::DayView* view = viewOn(page);
        ASSERT_NE(view, nullptr);
        view->SetViewState(3600, 3600);
        previews.clear();
        view->toolbar().setIndex(-4);
        ASSERT_EQ(previews.size(), 1u) << page;
        const report::ReportTemplate& t = previews.front();
        EXPECT_EQ(t.Orientation, report::PageOrientation::Landscape);
        EXPECT_EQ(t.find("mmoStartTime")->Text, view->start().format(DateTimeForm::DateTimeText));
        EXPECT_EQ(t.find("mmoTimeLength")->Text, "1 h 0 min");
        EXPECT_EQ(t.find("mmoDate1")->Text, "2026-04-02 09:30:15");
        EXPECT_TRUE(t.find("picDiagram1")->Visible);  // the time axis
        EXPECT_TRUE(t.find("picDiagram2")->Picture.exists());
        EXPECT_EQ(owners.back(), view);

        QTemporaryDir dir;
        const std::string pdf = dir.filePath(QStringLiteral("view.pdf")).toStdString();
        ASSERT_GT(report::WriteReportPdf(t, pdf), 0);
        const std::string text = report::test::pdfText(pdf);
        EXPECT_NE(text.find(page == 2 ? "Realtime" : "Log"), std::string::npos) << text;
        EXPECT_NE(text.find("1 h 0 min"), std::string::npos);
    }
}

TEST_F(ReportPrintingTest, ColumnListPrintsItsMonth) {
    addNights();
    openWindow();
    window->SelectItem(4);
    QApplication::processEvents();
    window->tableColumnList()->ToolBarItem(-4);
    ASSERT_EQ(previews.size(), 1u);
    const report::ReportTemplate& t = previews.front();
    EXPECT_EQ(t.FormName, "frmTableColumnList");
    EXPECT_EQ(t.find("mmoStartTime")->Text, "2026-03-01");
    EXPECT_TRUE(t.find("picDiagram1")->Picture.exists());  // the date axis
    EXPECT_TRUE(t.find("picDiagram2")->Picture.exists());
}

}  // namespace
}  // namespace somnexa::app::test
