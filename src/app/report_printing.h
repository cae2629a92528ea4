#pragma once
// Printing from the windows, joined here because it spans window libraries:
// the analysis report (the analysis window's print item, which the
// calendar's "&Print Report" selects too), the realtime and log views'
// printouts and the column list's month printout. Every report goes to the
// print preview, where it is printed or saved as PDF.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "charts/chart_snapshot.h"
#include "seams/scheduler.h"
#include "records/patient_info.h"
#include "report/analysis_report.h"
#include "gui/base/app_context.h"
#include "gui/base/loading_window.h"

namespace somnexa::gui {
class AnalysisWindow;
class ColumnChartPage;
class ColumnListPage;
}  // namespace somnexa::gui

namespace somnexa::gui {
class DayView;
}

namespace somnexa::app {

// The report's charts from the windows, drawn again for the paper by the
// same chart engine: the column chart's month, the column list's months and
// each report day's log charts.
class WindowReportPictures : public report::ReportPictureSource {
public:
    // Any window may be missing; its pictures are then left out.
    WindowReportPictures(gui::ColumnChartPage* column, gui::ColumnListPage* list,
                         gui::DayView* logView);

    // Takes every report day's log charts now: the preview lays the report
    // out again for each page it draws and must not reload the view each time.
    void TakeDayCharts(const std::vector<std::int32_t>& reportDays, const arTDate& dates);

    report::ReportPicture ColumnChartMonth() override;
    std::vector<report::ReportPicture> ColumnListMonths() override;
    std::vector<report::ReportPicture> DayLogCharts(std::int32_t reportDay, DateTime day) override;

private:
    QPointer<gui::ColumnChartPage> column_;
    QPointer<gui::ColumnListPage> list_;
    QPointer<gui::DayView> logView_;
    charts::ChartSnapshotList listMonths_;
    std::map<std::int32_t, charts::ChartSnapshotList> days_;
};

// The analysis window's print item: the loading window at once, the report
// when the print timer has run its second (the windows draw meanwhile).
class AnalysisPrinting : public QObject {
public:
    static constexpr int kPrintDelayMs = 1000;

    // With no scheduler the program's event loop times the print.
    AnalysisPrinting(gui::AppContext& context, gui::AnalysisWindow& window, seams::Scheduler* scheduler);
    ~AnalysisPrinting() override;

    // Toolbar item 99: shows the loading window and starts the print timer.
    void Start();
    // Timer1Timer: brings the pages up to date, fills the report and shows it.
    void btnPrintClick();

    bool timerRunning() const { return timer_ != 0; }
    gui::LoadingWindow* loadingWindow() const { return loading_; }

private:
    void stopTimer();
    void closeLoading();

    gui::AppContext& context_;
    gui::AnalysisWindow& window_;
    std::unique_ptr<seams::Scheduler> ownClock_;
    seams::Scheduler* scheduler_ = nullptr;
    seams::Scheduler::TimerId timer_ = 0;
    QPointer<gui::LoadingWindow> loading_;
    std::unique_ptr<WindowReportPictures> pictures_;
};

// Joins printing to the analysis window and the pages it hosts; the printing
// lives as long as the window.
AnalysisPrinting* AttachPrinting(gui::AppContext& context, gui::AnalysisWindow& window,
                    seams::Scheduler* scheduler = nullptr);

// The printout of a data view as it shows its window now.
void PrintDataView(gui::AppContext& context, gui::DayView& view, const TPatientInfo& info);
// The printout of the column list's month.
void PrintColumnList(gui::AppContext& context, gui::ColumnListPage& list, const TPatientInfo& info);

// Shows report in the print preview over owner (AppContext::PreviewReport
// where one is set).
void PreviewReport(gui::AppContext& context, const report::ReportTemplate& report, QWidget* owner);

}  // namespace somnexa::app
