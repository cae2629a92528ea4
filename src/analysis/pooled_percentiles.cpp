/*
 * Gathers the pressure and leak samples of a period's days from the sound log files that the
 * column cache lists, and reduces them to pooled 95th and 90th percentiles. CollectPeriodSamples
 * removes duplicate days, queries the cache's file rows and appends each file's samples.
 * ComputePooledPercentiles reduces them, and the database-aware ComputePeriodFigures skips all
 * file reading when the selection has a single day.
 */
#include "analysis/pooled_percentiles.h"

#include <set>
#include <string>

#include "analysis/column_cache.h"
#include "analysis/column_statistics.h"
#include "analysis/data_file_check.h"
#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "records/data_file.h"
#include "storage/databases.h"

namespace somnexa::analysis {

namespace {

// Empty samples leave p95 and p90 untouched, so the zero defaults of PooledPercentiles stand.
void percentilesOf(std::vector<std::int32_t>& samples, std::int32_t& p95, std::int32_t& p90) {
    if (samples.empty()) return;
    const ColumnStatistics s = ComputeColumnStatistics(samples);
    p95 = s.Percentile95;
    p90 = s.Percentile90;
}

}  // namespace

PeriodSamples CollectPeriodSamples(storage::Databases& dm, const arTDate& days) {
    PeriodSamples result;
    // The set both removes duplicate dates and orders them by their date text.
    std::set<std::string> distinct;
    for (const DateTime& d : days) distinct.insert(d.format(DateTimeForm::DateText));
    if (distinct.empty()) return result;

    arTDate unique;
    // The distinct texts are parsed back into dates to build the day list of the query.
    for (const std::string& d : distinct) unique.push_back(*DateTime::parse(d));
    storage::Query q;
    // A failed or empty query yields no samples and therefore zero percentiles.
    if (dm.ExecSQL(q,
                   "select sDate, [Values], Values1 from tColumnData where Code = " + std::to_string(kFileRowCode) +
                       " and sDate in " + DayListText(unique) + " order by sDate, ID",
                   storage::kPatientConnection, true) <= 0)
        return result;

    const std::string folder = PatientFolder(dm);
    // One DataFile object serves every row of the query.
    DataFile file;
    for (q.First(); !q.Eof(); q.Next()) {
        // A damaged file, or one not checked, gives no sample.
        if (!ParseFileRow(q.Fields(2).AsString()).Sound) continue;
        const auto day = DateTime::parse(q.Fields(0).AsString());
        DayLogFile log;
        log.Name = q.Fields(1).AsString();
        // The name is the session's start stamp; the header must agree with it.
        const auto open = DateTime::parse(log.Name.substr(0, 14));
        // Rows whose day or name stamp does not parse are skipped without a sample.
        if (!day || !open) continue;
        log.OpenTime = *open;
        // The therapy day's start is the reference that AppendDaySamples uses for the samples of
        // both channels.
        const DateTime dayStart = TherapyDayStart(*day);
        AppendDaySamples(file, folder + log.Name, log, dayStart, codes::kLogPressure, 0, result.Pressure);
        AppendDaySamples(file, folder + log.Name, log, dayStart, codes::kLogLeak, 0, result.Leak);
    }
    return result;
}

PooledPercentiles ComputePooledPercentiles(PeriodSamples& samples) {
    PooledPercentiles p;
    percentilesOf(samples.Pressure, p.Pressure95, p.Pressure90);
    percentilesOf(samples.Leak, p.Leak95, p.Leak90);
    return p;
}

// Uses the same single-day test as the inner function, so one analysed day reads no files and
// passes no pooled percentiles.
PeriodFigures ComputePeriodFigures(storage::Databases& dm, const SelectionFigures& data, FigureRules rules) {
    const bool singleDay = rules == FigureRules::ByDayCount && data.Analysis.size() < 2;
    if (singleDay) return ComputePeriodFigures(data, rules);
    PeriodSamples samples = CollectPeriodSamples(dm, data.Dates);
    return ComputePeriodFigures(data, rules, ComputePooledPercentiles(samples));
}

}  // namespace somnexa::analysis
