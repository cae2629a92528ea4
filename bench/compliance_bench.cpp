// Speed of the compliance evaluation for a patient with ten years of nightly
// sessions (and an afternoon nap now and then): the whole evaluation from
// the patient database, and the evaluation alone on nights already counted.
//
//   ./build/bench/compliance_bench

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "analysis/compliance.h"
#include "analysis/nightly_usage.h"
#include "storage/databases.h"
#include "storage/database_builder.h"

namespace {

using namespace somnexa;

constexpr int kNights = 10 * 365;

// Creates a unique temporary folder through mkdtemp, a patient database in it, and about nine in
// ten of 3650 nights as sessions, inserted inside one transaction.
class TenYearPatient {
public:
    TenYearPatient() {
        std::string pattern = (std::filesystem::temp_directory_path() / "somnexa_compliance_bench_XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        std::string error;
        storage::createDatabase(folder_ + "/20160101001.mdb", storage::DatabaseKind::Patient, error);
        dm.OpenPatientDatabase(folder_ + "/20160101001.mdb");
        std::mt19937 random(2016);
        storage::Query q;
        dm.BeginTransaction(storage::kPatientConnection);
        const DateTime first = *DateTime::fromCalendar(2016, 1, 1, 22);
        for (int night = 0; night < kNights; ++night) {
            if (random() % 10 == 0) continue;  // a night without the device
            // Opens between 22:00 and 23:59:59 of the night's date; sessions last from 3 hours to
            // just under 9.
            const DateTime open = first.addSeconds(night * 86400.0 + static_cast<double>(random() % 7200));
            insert(q, open, 3 * 3600 + static_cast<int>(random() % (6 * 3600)));
            // One night in twenty also gets a 5400-second nap opening 16 hours later, at 14:00 the
            // next day for a 22:00 opening.
            if (random() % 20 == 0) insert(q, open.addSeconds(16 * 3600.0), 5400);
        }
        dm.CommitTransaction(storage::kPatientConnection);
        // The clock is fixed at 1 January 2026, 09:00, after the last generated night, 28 December
        // 2025.
        dm.setClock([] { return DateTime::fromCalendar(2026, 1, 1, 9)->days(); });
    }
    // The connection is closed before the folder is removed; the error code keeps a failed removal
    // from throwing.
    ~TenYearPatient() {
        dm.DisconnectDatabase(storage::kPatientConnection);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    storage::Databases dm;

private:
    void insert(storage::Query& q, DateTime open, int seconds) {
        // OpenTime and RealTime get the same value, written between # signs.
        dm.ExecSQL(q,
                   "insert into tSession (OpenTime, RealTime, Times, WorkMode) values (#" +
                       open.format(DateTimeForm::DateTimeText) + "#, #" + open.format(DateTimeForm::DateTimeText) +
                       "#, " + std::to_string(seconds) + ", 0)",
                   storage::kPatientConnection, true);
    }

    std::string folder_;
};

TenYearPatient& patient() {
    // Static: the ten years are generated once, on first use, and shared by both benchmarks.
    static TenYearPatient p;
    return p;
}

void BM_ComplianceOfTenYears(benchmark::State& state) {
    TenYearPatient& p = patient();
    for (auto _ : state) {
        // The whole evaluation from dm is timed; the session count below is taken after the loop.
        const auto r = analysis::EvaluatePatientCompliance(p.dm, analysis::ComplianceRule{});
        benchmark::DoNotOptimize(r.Met);
    }
    state.counters["sessions"] = static_cast<double>(analysis::LoadSessionSpans(p.dm).size());
}
BENCHMARK(BM_ComplianceOfTenYears)->Unit(benchmark::kMillisecond);

void BM_EvaluationOnCountedNights(benchmark::State& state) {
    TenYearPatient& p = patient();
    // Nightly usage is computed once, outside the loop, so only EvaluateCompliance is timed.
    const auto usage = analysis::ComputeNightlyUsage(analysis::LoadSessionSpans(p.dm));
    // A rule whose period covers all ten years, so that every window is looked at.
    const analysis::ComplianceRule rule{4.0, 70.0, 30, kNights};
    for (auto _ : state) {
        // Evaluated as of 1 January 2026.
        const auto r = analysis::EvaluateCompliance(usage, rule, *DateTime::fromCalendar(2026, 1, 1));
        benchmark::DoNotOptimize(r.Best.Nights);
    }
}
BENCHMARK(BM_EvaluationOnCountedNights)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
