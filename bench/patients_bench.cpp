// The patient list's search over a large index, the home page's viewing
// history over a long SeeLog, and the making of one patient (folder, copy of
// the template database, both rows).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "patients/patient_files.h"
#include "patients/patient_index.h"
#include "patients/patient_registry.h"
#include "patients/view_history.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace {

using namespace somnexa;
using namespace somnexa::patients;

// A temporary folder with a master and a patient database, connected to the master only. Its clock
// reads `now`, so a benchmark moves time by changing that field.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "somnexa_patients_bench_XXXXXX").string();
        // On success `path` holds the new folder, and a slash is then appended so file names can
        // be added straight on.
        if (char* made = mkdtemp(pattern.data())) path = made;
        path += "/";
        std::string error;
        storage::createDatabase(path + "DBQorvel.mdb", storage::DatabaseKind::Master, error);
        storage::createDatabase(path + "Patient.mdb", storage::DatabaseKind::Patient, error);
        dm.MasterDBPath = path + "DBQorvel.mdb";
        // The lambda captures `this`, so later changes to `now` are what the databases see.
        dm.setClock([this] { return now; });
        dm.ConnectDatabase(storage::kMasterConnection);
    }
    ~Folder() {
        dm.DisconnectDatabase(storage::kPatientConnection);
        dm.DisconnectDatabase(storage::kMasterConnection);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Runs one statement on the master connection, discarding its query.
    void run(const std::string& sql) {
        storage::Query q;
        dm.ExecSQL(q, sql, storage::kMasterConnection, true);
    }

    std::string path;
    storage::RecordingPresenter presenter;
    storage::Databases dm{&presenter};
    // A day count, so adding 1.0 moves a whole day and 1/1440 moves a minute.
    double now = DateTime::fromCalendar(2012, 9, 6, 10, 30)->days();
};

const char* kNames[] = {"Li", "Wang", "Zhang", "Liu", "Chen", "Maria", "James", "Anna"};

void BM_SearchIndex(benchmark::State& state) {
    Folder f;
    const int patients = static_cast<int>(state.range(0));
    f.dm.BeginTransaction(storage::kMasterConnection);
    for (int i = 0; i < patients; ++i) {
        char id[16];
        // IDs are "2012", a four-digit block 100 + i/999 and a serial from 1 to 999. For example,
        // i = 1000 gives "20120101002".
        std::snprintf(id, sizeof id, "2012%04d%03d", 100 + i / 999, i % 999 + 1);
        // The names cycle through kNames with the row number appended, and the ages run from 20 to
        // 79.
        f.run(std::string("insert into tPatients (PatientID,PatientName,Gender,PatientPath,PatientAge) values ('") + id +
              "','" + kNames[i % 8] + " " + std::to_string(i) + "','Male','/p/x'," + std::to_string(20 + i % 60) + ")");
    }
    f.dm.CommitTransaction(storage::kMasterConnection);
    PatientIndex index(f.dm, f.presenter, f.path);
    // The second argument chooses between a filtered search for "Li 1" and the unfiltered list.
    const std::string text = state.range(1) ? "Li 1" : "";
    std::size_t found = 0;
    for (auto _ : state) {
        storage::Query rows;
        found = static_cast<std::size_t>(index.Search(text, rows));
        benchmark::DoNotOptimize(rows.RecordCount());
    }
    state.counters["rows"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchIndex)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ViewingHistory(benchmark::State& state) {
    Folder f;
    const int rows = static_cast<int>(state.range(0));
    f.dm.BeginTransaction(storage::kMasterConnection);
    for (int i = 0; i < rows; ++i) {
        // Only 500 distinct IDs, so each patient has many SeeLog rows.
        PatientEntry e{"20120901" + std::to_string(100 + i % 500), "P", "Male", "40", ""};
        storage::Query q;
        // Each row is i % 90 days back, less a further i × 1e-5 days (about 0.86 s each), so no
        // two rows share a time.
        f.dm.ExecSQL(q, SeeLogInsertStatement(e, DateTime(f.now - (i % 90) - i * 1e-5)), storage::kMasterConnection,
                     true);
    }
    f.dm.CommitTransaction(storage::kMasterConnection);
    std::size_t listed = 0;
    for (auto _ : state) listed = ReadViewingHistory(f.dm).size();
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_ViewingHistory)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CreatePatient(benchmark::State& state) {
    Folder f;
    PatientRegistry registry(f.dm, f.presenter, f.path);
    int n = 0;
    for (auto _ : state) {
        f.now += 1.0 / 1440;  // the next minute; a new day after 999 patients
        // Every 900th patient also jumps a whole day ahead.
        if (++n % 900 == 0) f.now += 1.0;
        PatientRecord r;
        r.patientID = f.dm.NewPatientID();
        r.name = "Li " + std::to_string(n);
        r.gender = "Male";
        r.age = "40";
        benchmark::DoNotOptimize(registry.Save(SaveMode::New, r, DefaultSavePath(f.path, r.name), ""));
    }
}
// A fixed 200 iterations, so each run creates the same number of patients.
BENCHMARK(BM_CreatePatient)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
