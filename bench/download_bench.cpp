// The download from the simulated ventilator into a patient's folder and
// database: a week of nights, instant and at one report per millisecond; and
// the storing of one session of 2000 events.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "download/download_workflow.h"
#include "seams/virtual_scheduler.h"
#include "devsim/flash_generator.h"
#include "devsim/simulated_backend.h"
#include "storage/connection.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace {

using namespace somnexa;
namespace fs = std::filesystem;

// A fresh folder at a fixed temporary path: anything left there is removed first, then the images
// and P folders, a master and a patient database are created; the destructor removes it all again.
struct Folder {
    fs::path dir = fs::temp_directory_path() / "somnexa_download_bench";
    std::string master, patient;
    Folder() {
        fs::remove_all(dir);
        fs::create_directories(dir / "images");
        fs::create_directories(dir / "P");
        std::string error;
        master = (dir / "DBQorvel.mdb").string();
        patient = (dir / "P" / "20200101001.mdb").string();
        storage::createDatabase(master, storage::DatabaseKind::Master, error);
        storage::createDatabase(patient, storage::DatabaseKind::Patient, error);
        // A download refuses a patient without a name.
        storage::Connection c;
        // The patient row is inserted only if the database opens.
        if (c.open(patient, error))
            c.run("insert into tPatients (PatientID, PatientName) values ('20200101001', 'Bench')", nullptr, error);
    }
    ~Folder() { fs::remove_all(dir); }
};

// One generated week per longest-session value, kept in a static map so later arguments reuse it;
// the returned reference stays valid when further entries are added, since std::map does not move
// its elements.
const devsim::GeneratedFlash& weekFlash(int maxSessionSeconds) {
    static std::map<int, devsim::GeneratedFlash> flashes;
    auto it = flashes.find(maxSessionSeconds);
    if (it == flashes.end()) {
        devsim::GeneratorOptions o;
        o.nights = 7;
        o.seed = 3;
        o.maxSessionSeconds = maxSessionSeconds;
        it = flashes.emplace(maxSessionSeconds, devsim::generateFlash(o)).first;
    }
    return it->second;
}

bool settled(download::DownloadState s) {
    using S = download::DownloadState;
    // The waits after ChooseDevice and after StartDownload both stop at any of these three states,
    // so a failure ends a wait as well.
    return s == S::ChoosingSessions || s == S::Done || s == S::Failed;
}

// Range 0: report latency in microseconds; range 1: longest session in seconds (0: realistic nights).
void BM_DownloadWeek(benchmark::State& state) {
    const int latency = static_cast<int>(state.range(0));
    const auto& flash = weekFlash(static_cast<int>(state.range(1)));
    std::int64_t bytes = 0, rows = 0, sessions = 0, reports = 0, frames = 0;
    for (auto _ : state) {
        // Each iteration gets a fresh folder, databases and simulated ventilator, set up untimed,
        // so every download starts from empty databases.
        state.PauseTiming();
        Folder folder;
        storage::RecordingPresenter presenter;
        storage::Databases dm(&presenter);
        dm.MasterDBPath = folder.master;
        dm.PatientDBPath = folder.patient;
        seams::VirtualScheduler clock;
        devsim::SimulatedBackend backend(clock);
        devsim::VentilatorOptions options;
        options.reportLatencyUs = latency;
        const auto ventilator = backend.plugIn(flash.flash, options);
        download::DownloadSettings s;
        s.dm = &dm;
        s.presenter = &presenter;
        s.imageFolder = (folder.dir / "images").string();
        download::DownloadWorkflow w(backend, clock, s);
        w.setPatient("20200101001", "20200101001");
        w.Show();
        clock.advance(1);
        state.ResumeTiming();

        // The virtual clock advances 10 at a time until a settled state; with UseRealTime the
        // figure is host time, not the virtual time.
        w.ChooseDevice(0);
        while (!settled(w.state())) clock.advance(10);
        w.SelectAll();
        w.StartDownload();
        while (!settled(w.state())) clock.advance(10);
        // A failed download marks the benchmark skipped, yet its counts are still added below.
        if (w.state() != download::DownloadState::Done) state.SkipWithError("download failed");

        // File sizes, stored event rows, sessions and the ventilator's report and frame counts are
        // gathered untimed.
        state.PauseTiming();
        for (const auto& f : w.writtenFiles()) bytes += static_cast<std::int64_t>(fs::file_size(f));
        for (const auto& d : w.downloaded()) rows += d.store.events;
        sessions += static_cast<std::int64_t>(w.downloaded().size());
        const auto exchanged = ventilator->stats();
        reports += static_cast<std::int64_t>(exchanged.reports);
        frames += static_cast<std::int64_t>(exchanged.frames);
        state.ResumeTiming();
    }
    // kAvgIterations divides each total by the iteration count, one here.
    state.counters["sessions"] = benchmark::Counter(static_cast<double>(sessions), benchmark::Counter::kAvgIterations);
    state.counters["file_bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["event_rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
    // What crossed the link: input reports the ventilator sent, frames it was sent.
    state.counters["reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
// Instant with realistic nights, instant with sessions of at most 1200 s, and 1000 microseconds a
// report with the same cap; one iteration each.
BENCHMARK(BM_DownloadWeek)->Args({0, 0})->Args({0, 1200})->Args({1000, 1200})->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();

void BM_StoreSession2000Events(benchmark::State& state) {
    Folder folder;
    storage::RecordingPresenter presenter;
    storage::Databases dm(&presenter);
    dm.PatientDBPath = folder.patient;
    TLogData session;
    session.Id = 1;
    session.Time = {20, 1, 1, 22, 0, 0, 0};
    // Eight hours, 28800 s; the last event opens at 10 + 1999 times 14 = 27996 s, inside it.
    session.Times = 8 * 3600;
    for (int i = 0; i < 2000; ++i) {
        TLogEvent e;
        // Odd events get code 9, even ones 19; Value wraps every 256 events.
        e.Code = static_cast<std::uint8_t>(i % 2 ? 9 : 19);
        e.Offset = 10 + i * 14;
        e.TimeLen = 10;
        e.Value = static_cast<std::uint8_t>(i);
        session.Events.push_back(e);
    }
    download::StoreOptions options;
    // Each iteration stores the same session, Id 1, again with overwrite set.
    options.overwrite = true;
    for (auto _ : state) {
        const auto r = download::StoreSessionRows(dm, session, {}, options);
        if (r.outcome != download::StoreOutcome::Stored) state.SkipWithError("store failed");
    }
    // Items counted as events: 2000 per iteration.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_StoreSession2000Events)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
