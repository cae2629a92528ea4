#pragma once
// The percentiles of a period: taken from all samples of the period's days
// together (the same day windows, files and position rule as the per-day
// cache), since percentiles of separate days cannot be combined into the
// percentile of their union.

#include <cstdint>
#include <vector>

#include "analysis/period_figures.h"
#include "records/date_time.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

// Pressure (hundredths of cmH2O) and leak (tenths of l/min) samples of the
// log files that the cache lists for the days (their code-200 rows); each
// distinct day counts once.
struct PeriodSamples {
    std::vector<std::int32_t> Pressure;
    std::vector<std::int32_t> Leak;
};
PeriodSamples CollectPeriodSamples(storage::Databases& dm, const arTDate& days);

// The 95th and 90th percentiles of the samples (reordered); 0 without samples.
PooledPercentiles ComputePooledPercentiles(PeriodSamples& samples);

// The figures of the selection; the period rules take the percentiles of the
// pooled samples of its days. The cache must be up to date.
PeriodFigures ComputePeriodFigures(storage::Databases& dm, const SelectionFigures& data,
                                   FigureRules rules = FigureRules::ByDayCount);

}  // namespace somnexa::analysis
