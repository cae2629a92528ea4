// Reading ranges through the HID link from a simulated ventilator:
//   instant   the device answers at once: what the link itself costs;
//   bus       one report per millisecond, like a full-speed interrupt endpoint;
//   lossy     every k-th report lost, on the virtual clock: the time the user
//             waits ("device_ms", the link's own clock) and what one lost
//             report costs against the same read without loss ("ms_per_loss").
// The bus-limited ideal of this request/answer protocol is three transactions
// (the request and two reports) per 128 bytes; "of_ideal" compares with it.
//
//   ./build/bench/device_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "device/hid_protocol.h"
#include "device/link_listener.h"
#include "seams/qt/qt_scheduler.h"
#include "device/ventilator_link.h"
#include "seams/virtual_scheduler.h"
#include "devsim/simulated_backend.h"

namespace {

using namespace somnexa::device;
using somnexa::Status;

struct Outcome : LinkListener {
    int done = 0;  // the completed transfer's kind, 255 on failure
    void transferDone(TransferKind kind) override { done = static_cast<int>(kind); }
    void transferFailed(TransferError) override { done = 255; }
    void readFailed(int) override { done = 255; }
};

somnexa::devsim::FlashImage randomFlash() {
    somnexa::devsim::FlashImage flash;
    std::mt19937 rng(7);
    for (auto& b : flash.bytes()) b = static_cast<std::uint8_t>(rng());
    return flash;
}

const somnexa::devsim::FlashImage& flash() {
    static const auto image = randomFlash();
    return image;
}

std::string imagePath() {
    return (std::filesystem::temp_directory_path() / "somnexa_device_bench.img").string();
}

struct Range {
    std::uint32_t address;
    std::uint32_t size;
    int type;
};
constexpr Range kHeadersB{kRegionBStart, kRegionBHeaderBytes, kRegionBHeaders};
constexpr Range kRealtime4MB{kRegionAStart, 4u << 20, kRegionARange};

double idealMs(const Range& r, double usPerTransaction) {
    const double requests = (r.size + kRequestBytes - 1) / kRequestBytes;
    return requests * 3 * usPerTransaction / 1000.0;
}

void setCounters(benchmark::State& state, const Range& r, double msPerRead, double idealPerRead, int failures) {
    state.counters["ms"] = msPerRead;
    state.counters["MB/s"] = r.size / 1e6 / (msPerRead / 1000.0);
    if (idealPerRead > 0) {
        state.counters["ideal_ms"] = idealPerRead;
        state.counters["of_ideal"] = idealPerRead / msPerRead;
    }
    state.counters["failures"] = failures;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * r.size);
}

// The link on a virtual clock, the device answering inside write(): no waits.
void instant(benchmark::State& state, Range r) {
    somnexa::seams::VirtualScheduler clock;
    somnexa::devsim::SimulatedBackend backend(clock);
    backend.plugIn(flash());
    Outcome outcome;
    VentilatorLink link(backend, clock, &outcome);
    clock.runPending();
    link.SelectDevice(link.DeviceNames().at(0));
    double totalMs = 0;
    int failures = 0;
    for (auto _ : state) {
        outcome.done = 0;
        const auto t0 = std::chrono::steady_clock::now();
        if (link.StartRead(imagePath(), r.address, r.size, r.type) != Status::Ok) {
            state.SkipWithError("StartRead failed");
            break;
        }
        while (outcome.done == 0) clock.processEvents();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        failures += outcome.done == 255;
    }
    setCounters(state, r, totalMs / std::max<double>(1, state.iterations()), 0, failures);
}

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "device_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The program's way: the Qt event loop, the device on its own thread.
void onEventLoop(benchmark::State& state, Range r, int latencyUs) {
    application();
    somnexa::seams::QtScheduler scheduler;
    somnexa::devsim::SimulatedBackend backend(scheduler);
    somnexa::devsim::VentilatorOptions options;
    options.reportLatencyUs = latencyUs;
    backend.plugIn(flash(), options);
    Outcome outcome;
    VentilatorLink link(backend, scheduler, &outcome);
    QCoreApplication::processEvents();
    link.SelectDevice(link.DeviceNames().at(0));
    double totalMs = 0;
    int failures = 0;
    for (auto _ : state) {
        outcome.done = 0;
        const auto t0 = std::chrono::steady_clock::now();
        if (link.StartRead(imagePath(), r.address, r.size, r.type) != Status::Ok) {
            state.SkipWithError("StartRead failed");
            break;
        }
        while (outcome.done == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        failures += outcome.done == 255;
    }
    setCounters(state, r, totalMs / std::max<double>(1, state.iterations()), latencyUs > 0 ? idealMs(r, latencyUs) : 0,
                failures);
}

// One read on the virtual clock with every k-th report lost (0: none): the
// link's waiting time in milliseconds and the resends it needed.
struct LossyRead {
    double deviceMs = 0;
    std::uint32_t resends = 0;
    bool failed = false;
};

LossyRead lossyRead(const Range& r, int dropEvery) {
    somnexa::seams::VirtualScheduler clock;
    somnexa::devsim::SimulatedBackend backend(clock);
    somnexa::devsim::VentilatorOptions options;
    options.faults.dropEvery = dropEvery;
    backend.plugIn(flash(), options);
    Outcome outcome;
    VentilatorLink link(backend, clock, &outcome);
    clock.runPending();
    link.SelectDevice(link.DeviceNames().at(0));
    LossyRead out;
    const std::int64_t t0 = clock.nowMs();
    if (link.StartRead(imagePath(), r.address, r.size, r.type) != Status::Ok) {
        out.failed = true;
        return out;
    }
    while (outcome.done == 0) clock.processEvents();
    out.deviceMs = static_cast<double>(clock.nowMs() - t0);
    out.resends = link.resendCount();
    out.failed = outcome.done == 255;
    return out;
}

void lossy(benchmark::State& state, Range r) {
    const int dropEvery = static_cast<int>(state.range(0));
    const LossyRead clean = lossyRead(r, 0);
    LossyRead last;
    for (auto _ : state) last = lossyRead(r, dropEvery);
    if (last.failed || clean.failed) state.SkipWithError("the read failed");
    state.counters["device_ms"] = last.deviceMs;
    state.counters["clean_ms"] = clean.deviceMs;
    state.counters["resends"] = last.resends;
    state.counters["ms_per_loss"] = last.resends ? (last.deviceMs - clean.deviceMs) / last.resends : 0;
}

constexpr Range kRealtime160KB{kRegionAStart, 160u * 1024u, kRegionARange};

BENCHMARK_CAPTURE(lossy, realtime_160KB, kRealtime160KB)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instant, headers_B, kHeadersB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instant, realtime_4MB, kRealtime4MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onEventLoop, instant_headers_B, kHeadersB, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onEventLoop, instant_realtime_4MB, kRealtime4MB, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onEventLoop, bus_headers_B, kHeadersB, 1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(onEventLoop, bus_realtime_4MB, kRealtime4MB, 1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
