// Speed of the analysis logic on a generated patient with three years of
// nightly sessions, their events and their log files (20 seconds a frame):
// the figures of one day and of 30 days, the per-day cache refresh cold
// (every day computed) and warm (every day up to date), and the day
// statistics by selection against a full sort.
//
//   ./build/bench/analysis_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "analysis/column_cache.h"
#include "analysis/column_statistics.h"
#include "analysis/patient_data.h"
#include "analysis/period_figures.h"
#include "bench/generated_patient.h"
#include "storage/databases.h"

namespace {

using namespace somnexa;

// Three years of nights, 1095, for the one generated patient that every benchmark here shares.
constexpr int kNights = 3 * 365;
using bench::GeneratedPatient;
using bench::kPointsPerSample;

// Function-local static: the patient is generated on the first call only and shared by every
// benchmark in the process, so a benchmark starts from whatever cache state the one before it
// left.
GeneratedPatient& patient() {
    static GeneratedPatient p(kNights);
    return p;
}

// Deletes every row of tColumnData on the patient connection; the cold refresh runs right after
// it.
void clearCache(storage::Databases& dm) {
    storage::Query q;
    dm.ExecSQL(q, "delete from tColumnData", storage::kPatientConnection, true);
}

void BM_CacheRefreshCold(benchmark::State& state) {
    auto& p = patient();
    for (auto _ : state) {
        // The delete is left out of the timing, so only RefreshColumnCache is measured.
        state.PauseTiming();
        clearCache(p.dm);
        state.ResumeTiming();
        const auto r = analysis::RefreshColumnCache(p.dm);
        state.counters["computed"] = r.Computed;
    }
}
BENCHMARK(BM_CacheRefreshCold)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CacheRefreshWarm(benchmark::State& state) {
    auto& p = patient();
    // One untimed refresh first, so the timed ones find the days already done whichever benchmark
    // ran before; the computed counter shows how many were still redone.
    analysis::RefreshColumnCache(p.dm);
    for (auto _ : state) {
        const auto r = analysis::RefreshColumnCache(p.dm);
        state.counters["days"] = r.Days;
        state.counters["computed"] = r.Computed;
    }
}
BENCHMARK(BM_CacheRefreshWarm)->Unit(benchmark::kMillisecond);

void BM_ComputePatientData(benchmark::State& state) {
    auto& p = patient();
    analysis::RefreshColumnCache(p.dm);
    const int days = static_cast<int>(state.range(0));
    analysis::SelectionFigures data;
    // Day d is night 500 minus d, counted from firstNight: Arg(1) asks for night 500 alone,
    // Arg(30) for nights 500 down to 471, all inside the 1095 generated.
    for (int d = 0; d < days; ++d) data.Dates.push_back(p.firstNight.addSeconds((500 - d) * 86400.0));
    for (auto _ : state) {
        // Both the loading into data and the figures computed from it are inside the timing.
        analysis::ComputePatientData(p.dm, "20230101001", data);
        const auto figures = analysis::ComputePeriodFigures(data);
        benchmark::DoNotOptimize(figures);
    }
    state.counters["sessions"] = static_cast<double>(data.Sessions.size());
}
BENCHMARK(BM_ComputePatientData)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

std::vector<std::int32_t> daySamples(std::size_t n) {
    std::mt19937 random(5);
    std::vector<std::int32_t> v(n);
    // Fixed seed 5, so both statistics benchmarks get the same values, each in 0 to 4095.
    for (auto& x : v) x = static_cast<std::int32_t>(random() % 4096);
    return v;
}

void BM_DayStatisticsSelection(benchmark::State& state) {
    const auto source = daySamples(static_cast<std::size_t>(state.range(0)));
    std::vector<std::int32_t> v;
    for (auto _ : state) {
        // The copy restores the same unsorted input before each pass; it is timed in both
        // benchmarks alike, so the comparison holds.
        v = source;
        benchmark::DoNotOptimize(analysis::ComputeColumnStatistics(v));
    }
}
BENCHMARK(BM_DayStatisticsSelection)->Arg(1440)->Arg(43200);

void BM_DayStatisticsFullSort(benchmark::State& state) {
    const auto source = daySamples(static_cast<std::size_t>(state.range(0)));
    std::vector<std::int32_t> v;
    for (auto _ : state) {
        v = source;
        std::sort(v.begin(), v.end());
        // Reads the element at the position PercentilePosition gives for the 95th percentile of n
        // values.
        benchmark::DoNotOptimize(v[static_cast<std::size_t>(analysis::PercentilePosition(state.range(0), 95))]);
    }
}
BENCHMARK(BM_DayStatisticsFullSort)->Arg(1440)->Arg(43200);

}  // namespace

BENCHMARK_MAIN();
