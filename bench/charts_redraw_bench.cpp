// Redraw of one realtime chart holding 24 hours at 25 samples a second
// (2.16 million samples) on a 1600-pixel-wide image: the line drawn through
// the per-column reduction against the polyline through every sample.
//   ./build/bench/charts_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <random>

#include "charts/chart.h"

namespace {

using namespace somnexa;
using namespace somnexa::charts;

const ar2TPoint& wholeDay() {
    // Built once on first use and shared by both benchmarks: 2,160,000 samples, a sine with a
    // period of 100 samples plus noise of deviation 40 from a fixed seed, so both redraw the same
    // data.
    static const ar2TPoint series = [] {
        constexpr int kSamples = 24 * 3600 * 25;
        arTPoint samples(kSamples);
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0.0, 40.0);
        for (int j = 0; j < kSamples; ++j) {
            const double breath = std::sin(j * 2 * M_PI / 100.0);  // 15 breaths a minute
            // Centred on 2048 with amplitude 1400, values run from 648 to 3448 before noise,
            // inside the 0 to 4095 digital range set on the chart.
            samples[static_cast<std::size_t>(j)] = {0, 2048 + static_cast<int>(1400 * breath + noise(random))};
        }
        return ar2TPoint{samples};
    }();
    return series;
}

void redraw(benchmark::State& state, bool reduce) {
    // Identical set-up for both benchmarks but for reduceLines; TimeLength 86400 s at rate 25
    // spans the whole series, and only ReDrawDiagram is timed.
    FixedChartHost host(1600, 200);
    Chart chart(host);
    chart.DiagramModel = kLineChart;
    chart.Rows = 4;
    chart.Cols = 60;
    chart.MinY = -100;
    chart.MaxY = 100;
    chart.DigitalMin = 0;
    chart.DigitalMax = 4095;
    chart.TimeLength = 24 * 3600;
    chart.Rate = 25;
    chart.LineColor = 0x3C8C00;
    chart.ChannleName = "Flow|(l/min)";
    chart.reduceLines = reduce;
    chart.SetData(wholeDay());
    for (auto _ : state) {
        chart.ReDrawDiagram();
        benchmark::DoNotOptimize(chart.image().constBits());
    }
    state.counters["samples"] = static_cast<double>(wholeDay().front().size());
}

void BM_RedrawReduced(benchmark::State& state) { redraw(state, true); }
void BM_RedrawFullPolyline(benchmark::State& state) { redraw(state, false); }

BENCHMARK(BM_RedrawReduced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFullPolyline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is forced before the QGuiApplication is created, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
