// The data views on a whole night, and the realtime view's printout of it: 9 hours of realtime data at 25 a second
// in two sessions, their log files and about a hundred timed events. Each
// load is measured twice: reading only the shown window, each session file
// once ("windowed"), and reading every file to its end once per chart
// ("whole_files"), the pictures being the same.
//   ./build/bench/views_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "analysis/analysis_records.h"
#include "bench/end_of_run.h"
#include "gui/base/app_context.h"
#include "app/init_application.h"
#include "seams/virtual_scheduler.h"
#include "report/report_painter.h"
#include "report/view_printout.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"
#include "tests/gui/day_views/night_files.h"
#include "gui/base/chart_panel.h"
#include "gui/day_views/day_view.h"
#include "gui/day_views/chart_readout.h"

namespace {

using namespace somnexa;
using namespace somnexa::gui;

struct Night {
    QTemporaryDir dir;
    storage::RecordingPresenter boxes;
    std::unique_ptr<gui::AppContext> context;
    seams::VirtualScheduler scheduler;
    analysis::AnalysisSelection selection;
    std::unique_ptr<DayView> log;
    std::unique_ptr<DayView> realtime;

    Night() {
        const std::string folder = dir.path().toStdString() + "/";
        std::string error;
        storage::createDatabase(folder + "DBQorvel.mdb", storage::DatabaseKind::Master, error);
        storage::createDatabase(folder + "P1.mdb", storage::DatabaseKind::Patient, error);
        context = std::make_unique<gui::AppContext>(dir.path(), &boxes);
        app::InitApplication(*context);
        context->dm().OpenPatientDatabase(folder + "P1.mdb");
        context->CurrentPatientID = "P1";
        test::addNightSession(context->dm(), folder, "2026-03-01 22:40:00", 4 * 3600);
        test::addNightSession(context->dm(), folder, "2026-03-02 02:45:00", 5 * 3600);
        for (int i = 0; i < 100; ++i) {
            const DateTime t = test::at("2026-03-01 22:45:00").addSeconds(i * 317);
            const int types[] = {9, 19, 6, 7, 10, 11};
            test::addEvent(context->dm(), i < 50 ? 1 : 2, t.format(DateTimeForm::DateTimeText), types[i % 6], 10 + i % 30);
        }
        selection.PickDay(test::at("2026-03-01"));
        log = std::make_unique<DayView>(*context, scheduler, selection, ViewKind::Log);
        log->resize(1600, 1000);
        log->show();
        realtime = std::make_unique<DayView>(*context, scheduler, selection, ViewKind::Realtime);
        realtime->resize(1600, 1000);
        realtime->show();
        QApplication::processEvents();
    }
};

Night& night() {
    static std::unique_ptr<Night> n;
    if (!n) {
        n = std::make_unique<Night>();
        bench::atEndOfRun([] { n.reset(); });
    }
    return *n;
}

std::int64_t pointBytes(const DayView& v) {
    std::int64_t bytes = 0;
    for (int i = 1; i < v.chartCount(); ++i)
        for (const arTPoint& segment : v.panel(i).chart().Series)
            bytes += static_cast<std::int64_t>(segment.capacity() * sizeof(TPoint));
    return bytes;
}

void wholeDay(benchmark::State& state, bool wholeFiles) {
    DayView& v = *night().log;
    v.loader().readWholeFiles = wholeFiles;
    for (auto _ : state) v.SetViewState(0, 0);
    state.counters["span_s"] = v.span();
    state.counters["point_bytes"] = static_cast<double>(pointBytes(v));
    state.counters["file_reads"] = v.loader().fileReads();
    v.loader().readWholeFiles = false;
}

void hourWindow(benchmark::State& state, bool wholeFiles) {
    DayView& v = *night().log;
    v.loader().readWholeFiles = wholeFiles;
    v.SetViewState(13 * 3600, 3600);
    for (auto _ : state) v.Refresh(13 * 3600);
    state.counters["point_bytes"] = static_cast<double>(pointBytes(v));
    state.counters["file_reads"] = v.loader().fileReads();
    v.loader().readWholeFiles = false;
}

void nextPrevious(benchmark::State& state, bool wholeFiles) {
    DayView& v = *night().log;
    v.loader().readWholeFiles = wholeFiles;
    v.SetViewState(12 * 3600, 3600);
    bool forward = true;
    for (auto _ : state) {
        if (forward) v.btnNextClick();
        else v.btnPreClick();
        forward = !forward;
    }
    v.loader().readWholeFiles = false;
}

void hover(benchmark::State& state) {
    DayView& v = *night().log;
    v.SetViewState(13 * 3600, 300);
    int x = 300;
    for (auto _ : state) {
        v.hover(x, QPoint(800, 400));
        QApplication::processEvents();  // the popup lays out and shows
        x = x == 300 ? 900 : 300;
    }
    state.counters["lines"] = v.readout().Lines.size();
}

// The realtime view's printout of the whole night as its print button makes
// it, written as PDF at 600 and at 300 dots per inch: the charts taken from
// the view and drawn again by the engine at the PDF's resolution.
void realtimePrintoutOfANight(benchmark::State& state) {
    DayView& v = *night().realtime;
    v.SetViewState(0, 0);
    QTemporaryDir dir;
    const std::string pdf = (dir.path() + QStringLiteral("/realtime.pdf")).toStdString();
    int pages = 0;
    for (auto _ : state) {
        report::ViewPrintoutInput input;
        input.View = report::PrintedView::Realtime;
        input.Now = test::at("2026-03-02 09:00:00");
        input.Start = v.start();
        input.Span = v.span();
        input.Charts = v.PrintCharts();
        pages = report::WriteReportPdf(report::ViewPrintout(input), pdf, {}, static_cast<int>(state.range(0)));
    }
    state.counters["span_s"] = v.span();
    state.counters["pages"] = pages;
    state.counters["pdf_kB"] = QFileInfo(QString::fromStdString(pdf)).size() / 1024.0;
}

BENCHMARK(realtimePrintoutOfANight)->Arg(600)->Arg(300)->Unit(benchmark::kMillisecond);

// The share of that spent drawing the charts: taken from the view and drawn
// by the engine as wide as the printout's 277 mm at dpi, without the PDF.
void realtimeChartsForPaper(benchmark::State& state) {
    DayView& v = *night().realtime;
    v.SetViewState(0, 0);
    const double dpi = static_cast<double>(state.range(0));
    std::int64_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& chart : v.PrintCharts()) {
            if (!chart) continue;
            const QImage image = charts::DrawChartSnapshot(*chart, 277.0 / 25.4 * dpi / chart->Panel.width());
            pixels += static_cast<std::int64_t>(image.width()) * image.height();
        }
    }
    state.counters["megapixels"] = static_cast<double>(pixels) / 1e6;
}

BENCHMARK(realtimeChartsForPaper)->Arg(600)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeDay, windowed, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeDay, whole_files, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hourWindow, windowed, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hourWindow, whole_files, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nextPrevious, windowed, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nextPrevious, whole_files, true)->Unit(benchmark::kMillisecond);
BENCHMARK(hover)->Unit(benchmark::kMicrosecond);

}  // namespace
