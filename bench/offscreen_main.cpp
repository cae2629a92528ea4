// The entry of the benchmarks of windows: one QApplication, offscreen unless
// the caller chose a platform, for the whole run.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "end_of_run.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    somnexa::bench::runEndOfRunActions();
    return 0;
}
