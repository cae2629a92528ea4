// Speed of the analysis window on generated patients with 3 and 10 years of
// nights (offscreen): opening the window (day list built and drawn, newest
// day picked, statistics table shown, the per-day cache warm), a one-year
// range query of the statistics table with the pooled percentiles, and the
// month drawing of the calendar, the column list and the column chart.
//
//   ./build/bench/analysis_window_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <map>
#include <memory>

#include "analysis/column_cache.h"
#include "bench/end_of_run.h"
#include "gui/analysis/analysis_window.h"
#include "gui/analysis/day_list_widget.h"
#include "gui/analysis/calendar_page.h"
#include "gui/analysis/column_list_page.h"
#include "gui/analysis/column_chart_page.h"
#include "gui/analysis/statistics_page.h"
#include "gui/base/app_context.h"
#include "app/init_application.h"
#include "bench/generated_patient.h"
#include "testing/recording_presenter.h"

namespace {

using namespace somnexa;
using gui::AnalysisWindow;

// Builds one generated patient, an application context over its folder and an analysis window, all
// before timing; the generator's own patient connection is closed first, then the context opens
// 20230101001.mdb from that folder.
struct OpenPatient {
    explicit OpenPatient(int nights) : patient(nights) {
        patient.dm.DisconnectDatabase(storage::kPatientConnection);
        context = std::make_unique<gui::AppContext>(QString::fromStdString(patient.folder()), &boxes);
        boxes.setCatalogue(&context->MessageCatalogue);
        app::InitApplication(*context);
        context->dm().SetOption("Language", "3");
        // InitApplication runs a second time with the Language option already stored as "3".
        app::InitApplication(*context);
        context->CurrentPatientID = "20230101001";
        context->dm().OpenPatientDatabase(patient.folder() + "/20230101001.mdb");
        // The per-day cache is filled before the window exists, so opening measures a warm cache.
        analysis::RefreshColumnCache(context->dm());
        window = std::make_unique<AnalysisWindow>(*context);
        window->resize(1280, 820);
    }
    // Declaration order is construction order: boxes exists before context takes its address, and
    // destruction runs backwards, window first, then context, then boxes and patient.
    bench::GeneratedPatient patient;
    storage::RecordingPresenter boxes;
    std::unique_ptr<gui::AppContext> context;
    std::unique_ptr<AnalysisWindow> window;
};

OpenPatient& patient(int years) {
    static std::map<int, std::unique_ptr<OpenPatient>> patients;
    // One OpenPatient per year count, kept in a static map; on the first call only, a clear of the
    // map is registered with atEndOfRun.
    if (patients.empty()) bench::atEndOfRun([] { patients.clear(); });
    auto& p = patients[years];
    // Made on first request: 10 years gives 3650 nights.
    if (!p) p = std::make_unique<OpenPatient>(years * 365);
    return *p;
}

void BM_OpenAnalysisWindow(benchmark::State& state) {
    OpenPatient& p = patient(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Hide then show so each pass opens the window anew; processEvents lets the queued events
        // run and grab renders the window, so the drawing is inside the timing.
        p.window->hide();
        p.window->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(p.window->grab());
    }
    state.counters["days"] = static_cast<double>(p.window->dayList()->days().size());
}
BENCHMARK(BM_OpenAnalysisWindow)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RangeQueryOneYear(benchmark::State& state) {
    OpenPatient& p = patient(static_cast<int>(state.range(0)));
    p.window->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Each pass changes the statistics table's date-use choice; DayCount of its figures
        // afterwards is reported as days.
        p.window->tableStatic()->cbDateUseChange(6);
    }
    state.counters["days"] = p.window->tableStatic()->figures().DayCount;
}
BENCHMARK(BM_RangeQueryOneYear)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CalendarMonth(benchmark::State& state) {
    OpenPatient& p = patient(3);
    p.window->show();
    p.window->SelectItem(5);
    auto* calc = p.window->tableCalc();
    calc->navigator->setMonth(2024, 6);
    // With the month set once to June 2024, each pass redraws it through MonthChange.
    for (auto _ : state) calc->MonthChange();
}
BENCHMARK(BM_CalendarMonth)->Unit(benchmark::kMillisecond);

void BM_ColumnListMonth(benchmark::State& state) {
    OpenPatient& p = patient(3);
    p.window->show();
    p.window->SelectItem(4);
    auto* list = p.window->tableColumnList();
    // Any day of June 2024 serves; DrawMonth gets the same date every pass.
    const DateTime june = *DateTime::fromCalendar(2024, 6, 15);
    for (auto _ : state) list->DrawMonth(june);
}
BENCHMARK(BM_ColumnListMonth)->Unit(benchmark::kMillisecond);

void BM_ColumnChartMonth(benchmark::State& state) {
    OpenPatient& p = patient(3);
    p.window->show();
    p.window->SelectItem(6);
    auto* chart = p.window->tableColumn();
    chart->navigator->setMonth(2024, 6);
    chart->navigator->btnLeftClick();  // follow the fields, not the selection
    // Each pass redraws the chart for the month the navigator was left on.
    for (auto _ : state) chart->Redraw();
}
BENCHMARK(BM_ColumnChartMonth)->Unit(benchmark::kMillisecond);

}  // namespace
