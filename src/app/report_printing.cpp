/*
 * Builds printouts from the windows and shows them in the print preview. WindowReportPictures
 * gathers chart snapshots from the column chart, the column list and the log view for the report
 * to draw. AnalysisPrinting shows a loading window and waits one timer tick. It then refreshes the
 * analysis pages, recomputes the patient data, fills the translated report template with those
 * pictures and previews it. PrintDataView and PrintColumnList build simpler printouts, and every
 * route ends in PreviewReport, which defers to the context's preview hook when one is set.
 */
#include "app/report_printing.h"

#include <algorithm>

#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "gui/analysis/analysis_window.h"
#include "gui/analysis/column_chart_picture.h"
#include "gui/analysis/column_list_page.h"
#include "gui/analysis/column_chart_page.h"
#include "gui/analysis/statistics_page.h"
#include "seams/qt/qt_scheduler.h"
#include "patients/sex_text.h"
#include "report/chart_pictures.h"
#include "gui/report_preview/report_preview.h"
#include "report/report_painter.h"
#include "report/report_templates.h"
#include "report/view_printout.h"
#include "storage/databases.h"
#include "gui/base/loading_window.h"
#include "gui/day_views/day_view.h"

namespace somnexa::app {

namespace {

// Language code 1 selects the report font for Chinese. The page numbers below are the indexes
// passed to the analysis window's SelectItem and pageWindow.
constexpr int kChinese = 1;
constexpr int kColumnListPage = 4;
constexpr int kLogViewPage = 3;
constexpr int kColumnChartPage = 6;

// Only the charts that exist, so that each takes the next picture place.
charts::ChartSnapshotList existing(charts::ChartSnapshotList charts) {
    // Drops null snapshots and those whose aspect is 0 or below.
    std::erase_if(charts, [](const auto& chart) { return !chart || chart->aspect() <= 0.0; });
    return charts;
}

}  // namespace

// ---- the report's charts ------------------------------------------------------

WindowReportPictures::WindowReportPictures(gui::ColumnChartPage* column,
                                           gui::ColumnListPage* list, gui::DayView* logView)
    : column_(column), list_(list), logView_(logView) {
    // The column list's month charts are taken once, here, at the list's current chart width.
    if (list_) listMonths_ = list_->MonthCharts(list_->chartWidth());
}

void WindowReportPictures::TakeDayCharts(const std::vector<std::int32_t>& reportDays, const arTDate& dates) {
    days_.clear();
    if (!logView_) return;
    for (const std::int32_t r : reportDays) {
        // Skips indexes that fall outside dates, and repeated days. For example, reportDays {0, 0,
        // 5} with three dates takes charts only for day 0.
        if (r < 0 || static_cast<std::size_t>(r) >= dates.size() || days_.contains(r)) continue;
        days_[r] = existing(logView_->DayCharts(dates[static_cast<std::size_t>(r)]));
    }
}

report::ReportPicture WindowReportPictures::ColumnChartMonth() {
    if (!column_) return {};
    // The picture keeps the month picture's height-to-width ratio and draws the column chart at
    // whatever pixel size the report asks for. If the page is gone by then, the QPointer reads
    // null and an empty image is drawn.
    const double aspect = static_cast<double>(gui::kMonthPictureHeight) /
                          gui::kMonthPictureWidth;
    return report::PictureRenderedAt(aspect, [column = column_](const QSize& pixels, double) {
        return column ? column->MonthPicture(pixels) : QImage();
    });
}

std::vector<report::ReportPicture> WindowReportPictures::ColumnListMonths() {
    return report::ChartPictures(listMonths_);
}

std::vector<report::ReportPicture> WindowReportPictures::DayLogCharts(std::int32_t reportDay, DateTime) {
    const auto found = days_.find(reportDay);
    // Days that TakeDayCharts did not take have no pictures.
    if (found == days_.end()) return {};
    return report::ChartPictures(found->second);
}

// ---- the analysis report ------------------------------------------------------

AnalysisPrinting::AnalysisPrinting(gui::AppContext& context, gui::AnalysisWindow& window,
                                   seams::Scheduler* scheduler)
    : QObject(&window), context_(context), window_(window) {
    // Without a given scheduler the object makes and owns a QtScheduler. scheduler_ then points
    // into ownClock_, which lives as long as this object.
    if (scheduler == nullptr) ownClock_ = std::make_unique<seams::QtScheduler>();
    scheduler_ = scheduler != nullptr ? scheduler : ownClock_.get();
}

AnalysisPrinting::~AnalysisPrinting() {
    stopTimer();
    // The loading window is a child of the analysis window but is deleted here explicitly. The
    // QPointer reads null if it is already gone, and deleting null does nothing.
    delete loading_.data();
}

void AnalysisPrinting::Start() {
    if (timer_ != 0) return;  // a print is on its way already
    if (!loading_) loading_ = new gui::LoadingWindow(context_.resourceDir(), &window_);
    // Application-modal, so input to every window waits until closeLoading.
    loading_->setWindowModality(Qt::ApplicationModal);
    loading_->show();
    timer_ = scheduler_->startTimer(kPrintDelayMs, [this] { btnPrintClick(); });
}

void AnalysisPrinting::stopTimer() {
    if (timer_ != 0) scheduler_->stopTimer(timer_);
    timer_ = 0;
}

void AnalysisPrinting::closeLoading() {
    if (!loading_) return;
    loading_->close();
    // Deleting through the QPointer also clears loading_, so the next Start builds a fresh loading
    // window.
    delete loading_.data();
}

void AnalysisPrinting::btnPrintClick() {
    // The timer goes first: the preview runs its own event loop, in which a
    // running timer would print again every second.
    stopTimer();
    // The month charts are of the report's newest day: the day marker, which
    // the column list follows, is set to it as the column chart's month is.
    analysis::AnalysisSelection& picked = window_.workspace().Selection;
    // With no dates the current day is left as it was.
    if (!picked.PatientData.Dates.empty())
        picked.CurrentDay = analysis::TherapyDayStart(picked.PatientData.Dates.front());
    // The pages that draw the report's pictures bring themselves up to date.
    window_.SelectItem(kColumnListPage);
    window_.SelectItem(kLogViewPage);
    window_.SelectItem(kColumnChartPage);

    // ComputePatientData refills the selection's patient data from the database for the current
    // patient, after the page switches above.
    analysis::AnalysisSelection& selection = window_.workspace().Selection;
    storage::Databases& dm = context_.dm();
    analysis::ComputePatientData(dm, context_.CurrentPatientID, selection.PatientData);
    report::ReportTemplate rpt = report::AnalysisReportTemplate();
    storage::TranslationTable texts;
    // The template's texts are translated through the language table named by its form name and
    // the current language code.
    storage::LoadLanguageTable(dm, rpt.FormName, context_.LanguageCode, texts);
    rpt.Translate([&texts](std::string_view text) { return texts.translate(text); });

    // The report draws its rows' charts whenever it is laid out again, so the
    // source stays until the next print.
    pictures_ = std::make_unique<WindowReportPictures>(window_.tableColumn(), window_.tableColumnList(),
                                                       dynamic_cast<gui::DayView*>(window_.pageWindow(kLogViewPage)));
    WindowReportPictures& pictures = *pictures_;
    report::AnalysisReportInput input;
    input.Data = &selection.PatientData;
    input.ReportDays = selection.ReportDays;
    // Without the statistics table the figure rules fall back to ByDayCount.
    input.Rules = window_.tableStatic() != nullptr ? window_.tableStatic()->figureRules()
                                                   : analysis::FigureRules::ByDayCount;
    input.Now = DateTime(dm.now());
    input.Dm = &dm;
    input.Catalogue = [this](std::string_view text) { return context_.CatalogueText(text); };
    input.Pictures = &pictures;
    input.Gender = patients::ShownSexOfPatient(dm, context_.CurrentPatientID, context_.LanguageCode);
    // Day charts are taken only when there are dates. With no dates, or when FillAnalysisReport
    // fails, the loading window closes and the no-data message shows instead of a preview.
    if (selection.PatientData.DateCount > 0) pictures.TakeDayCharts(selection.ReportDays, selection.PatientData.Dates);
    if (selection.PatientData.DateCount == 0 || !report::FillAnalysisReport(rpt, input)) {
        closeLoading();
        window_.ShowInfo(report::kNoDataToPrint);
        return;
    }
    // The loading window closes before the preview, which runs its own event loop.
    closeLoading();
    app::PreviewReport(context_, rpt, &window_);
}

AnalysisPrinting* AttachPrinting(gui::AppContext& context, gui::AnalysisWindow& window, seams::Scheduler* scheduler) {
    // The printing object is owned by the window through its QObject parent. The raw pointer
    // captured in the print item is valid only while the window lives.
    auto* printing = new AnalysisPrinting(context, window, scheduler);
    window.setPrintReport([printing](gui::AnalysisWorkspace&) { printing->Start(); });
    if (gui::ColumnListPage* list = window.tableColumnList()) {
        gui::AnalysisWorkspace& workspace = window.workspace();
        // The print reads the patient info through the workspace reference at each click, so it
        // prints the info current at that moment.
        list->onPrint = [&context, &workspace](gui::ColumnListPage& l) {
            PrintColumnList(context, l, workspace.Selection.PatientData.Info);
        };
    }
    return printing;
}

// ---- the windows' own printouts -----------------------------------------------

void PrintDataView(gui::AppContext& context, gui::DayView& view, const TPatientInfo& info) {
    report::ViewPrintoutInput input;
    // Any view kind other than Log prints as the realtime view.
    input.View = view.kind() == gui::ViewKind::Log ? report::PrintedView::Log : report::PrintedView::Realtime;
    input.Info = &info;
    input.Now = DateTime(context.dm().now());
    input.Start = view.start();
    input.Span = view.span();
    input.Charts = view.PrintCharts();
    input.Catalogue = [&context](std::string_view text) { return context.CatalogueText(text); };
    input.FormTexts = [&view](std::string_view text) { return view.Translate(text); };
    PreviewReport(context, report::ViewPrintout(input), &view);
}

void PrintColumnList(gui::AppContext& context, gui::ColumnListPage& list, const TPatientInfo& info) {
    report::ColumnListPrintoutInput input;
    input.Info = &info;
    input.Now = DateTime(context.dm().now());
    input.Month = list.shownMonth();
    input.Charts = list.MonthCharts(list.chartWidth());
    input.FormTexts = [&list](std::string_view text) { return list.Translate(text); };
    PreviewReport(context, report::ColumnListPrintout(input), &list);
}

void PreviewReport(gui::AppContext& context, const report::ReportTemplate& report, QWidget* owner) {
    // A preview hook set on the context takes the report instead of the built-in preview.
    if (context.PreviewReport) {
        context.PreviewReport(report, owner);
        return;
    }
    report::RenderOptions options;
    options.FontFamily = report::ReportFontFamily(context.LanguageCode == kChinese);
    // When the owner is not a translated window, the preview's form texts are shown as they are.
    const auto* form = dynamic_cast<const gui::TranslatedWindow*>(owner);
    gui::ShowReportPreview(report, context.presenter(), options,
                              [form](std::string_view text) { return form ? form->Translate(text) : std::string(text); },
                              owner);
}

}  // namespace somnexa::app
