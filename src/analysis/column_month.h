#pragma once
// The series of one column chart of the column list for one month: daily
// statistics from the per-day cache, daily event counts (apnea and hypopnea
// as events per hour × 100) or the session bars of each day, with the sums of
// the AddIndex masks. A series holds 32 points: point 0 carries the colour in
// x, point d (1..31) the day's column (x top value, y bottom value or 0).

#include <cstdint>
#include <string>
#include <vector>

#include "records/date_time.h"
#include "records/device_records.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

inline constexpr int kMonthPoints = 32;

// Data modes of a column chart definition.
enum ColumnDataMode : int { kDailyStatistics = 3, kDailyEventCounts = 4, kSessionBars = 5 };

// A visible tColumnList row of a chart.
struct ColumnSeriesRow {
    int Code = 0;
    int CodePos = 0;
    int Index = 0;     // series slot
    int AddIndex = 0;  // bit k: slot k is added into this row's slot
    std::int32_t Color = 0;
    std::string Name;  // untranslated
};

struct ColumnMonth {
    std::vector<ColumnSeriesRow> Rows;
    ar2TPoint Series;
};

// Builds the series of the chart with tDiagram Code diagramCode and the given
// data mode, for the month of dayInMonth.
ColumnMonth BuildColumnMonth(storage::Databases& dm, int diagramCode, int dataMode, DateTime dayInMonth);

// Puts the bar (a..b seconds from the column day's midnight) as point column
// of the first series whose point is still empty, else of a new series.
// Columns outside 1..31 are ignored.
void AddSessionBar(ar2TPoint& series, int column, std::int32_t a, std::int32_t b);

// The bars of one session window (start v, end w), cut at the end of its
// therapy day and continued from noon in the next column.
void AddSessionWindow(ar2TPoint& series, DateTime v, DateTime w);

// Adds, for every row, the slots of its AddIndex mask into its own slot (points 1..31).
void ApplyAddIndex(ar2TPoint& series, const std::vector<ColumnSeriesRow>& rows);

}  // namespace somnexa::analysis
