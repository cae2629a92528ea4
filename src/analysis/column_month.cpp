/*
 * Builds one column chart's month. loadRows reads the chart's visible tColumnList rows from the
 * master database. BuildColumnMonth then fills the series from the patient database according to
 * the data mode: daily cache values, daily tData event counts, or session bars from the cache's
 * window rows. AddSessionWindow turns each window into one or two bars through AddSessionBar,
 * which opens extra series when bars share a day. ApplyAddIndex runs last, once every slot is
 * filled.
 */
#include "analysis/column_month.h"

#include <cmath>
#include <map>

#include "analysis/column_cache.h"
#include "analysis/month_usage.h"
#include "analysis/therapy_day.h"
#include "storage/databases.h"

namespace somnexa::analysis {

using storage::kMasterConnection;
using storage::kPatientConnection;
using storage::Query;
using storage::QuotedStr;

namespace {

// Points 1..31 start with x 0, which AddSessionBar takes to mean that the day is still free.
arTPoint emptySeries(std::int32_t color) {
    arTPoint s(kMonthPoints);
    s[0].x = color;
    return s;
}

std::vector<ColumnSeriesRow> loadRows(storage::Databases& dm, int diagramCode) {
    std::vector<ColumnSeriesRow> rows;
    Query q;
    if (dm.ExecSQL(q,
                   "select * from tColumnList where Visible=1 and DiagramCode=" + std::to_string(diagramCode) +
                       " order by sortindex",
                   kMasterConnection, true) <= 0)
        return rows;
    for (q.First(); !q.Eof(); q.Next()) {
        ColumnSeriesRow r;
        r.Code = static_cast<int>(q.FieldByName("Code").AsInteger());
        r.CodePos = static_cast<int>(q.FieldByName("CodePos").AsInteger());
        r.Index = static_cast<int>(q.FieldByName("Index").AsInteger());
        r.AddIndex = static_cast<int>(q.FieldByName("AddIndex").AsInteger());
        r.Color = static_cast<std::int32_t>(q.FieldByName("Color").AsInteger());
        r.Name = q.FieldByName("Name").AsString();
        rows.push_back(std::move(r));
    }
    return rows;
}

// Bars of the cache rows of a code whose window starts or ends on the
// therapy days first..last. The rows hold their moments as text, to the second.
ar2TPoint sessionBars(storage::Databases& dm, int code, DateTime first, DateTime last) {
    ar2TPoint bars;
    const std::string s = QuotedStr(TherapyDayStart(first).format(DateTimeForm::DateTimeText));
    // The end is one second before the end of the last therapy day, so the inclusive between
    // leaves out a moment stamped exactly at that end.
    const std::string e = QuotedStr(TherapyDayEnd(last).addSeconds(-1).format(DateTimeForm::DateTimeText));
    Query q;
    if (dm.ExecSQL(q,
                   "select * from tColumnData where Code=" + std::to_string(code) + " and " + "(([Values] between " +
                       s + " and " + e + ") " + "or (Values1 between " + s + " and " + e + ")) " +
                       " order by [values]",
                   kPatientConnection, true) <= 0)
        return bars;
    for (q.First(); !q.Eof(); q.Next()) {
        const auto v = DateTime::parse(q.FieldByName("Values").AsString());
        const auto w = DateTime::parse(q.FieldByName("Values1").AsString());
        // A row whose Values or Values1 does not parse as a moment adds no bar.
        if (v && w) AddSessionWindow(bars, *v, *w);
    }
    return bars;
}

// Keys are the day of the month of the therapy-shifted DataTime. A failed query gives an empty
// map, so no day gets a count.
std::map<int, std::int64_t> eventCounts(storage::Databases& dm, int type, DateTime first, DateTime last) {
    std::map<int, std::int64_t> counts;
    const std::string dayOfMonth = "DatePart('d', " + TherapyShiftSql("DataTime") + ")";
    Query q;
    if (dm.ExecSQL(q,
                   "select " + dayOfMonth + " as Days, Count(id) as Counts from tData where DataType=" +
                       std::to_string(type) + " and " + SoundEventCondition() + " and " +
                       TherapyDaysConditionSql("DataTime", first, last) +
                       " group by " + dayOfMonth,
                   kPatientConnection, true) <= 0)
        return counts;
    for (q.First(); !q.Eof(); q.Next())
        counts[static_cast<int>(q.FieldByName("Days").AsInteger())] = q.FieldByName("Counts").AsInteger();
    return counts;
}

}  // namespace

void AddSessionBar(ar2TPoint& series, int column, std::int32_t a, std::int32_t b) {
    if (column < 1 || column >= kMonthPoints) return;
    const auto c = static_cast<std::size_t>(column);
    // Series shorter than 32 points are passed over. When every series already has a bar in this
    // column, the new series copies the first series' colour (0 when there is none).
    for (arTPoint& s : series)
        if (s.size() == kMonthPoints && s[c].x == 0) {
            s[c] = {a, b};
            return;
        }
    series.push_back(emptySeries(series.empty() ? 0 : series.front()[0].x));
    series.back()[c] = {a, b};
}

void AddSessionWindow(ar2TPoint& series, DateTime v, DateTime w) {
    // The bar belongs to the therapy day of its start, in the column of that
    // day counted from the month of the start's date (a start before noon on
    // the 1st falls in column 0, outside the month); seconds count from the
    // therapy day's midnight.
    const DateTime base = TherapyDayOf(v);
    // Example: v at 03:00 on the 15th belongs to the therapy day of the 14th. So base is midnight
    // of the 14th, the difference is 1 and the column is 15 - 1 = 14, with a = 86400 + 10800 =
    // 97200.
    const int column = v.calendar().day - static_cast<int>(v.dayNumber() - base.dayNumber());
    const std::int32_t a = SecondsBetween(base, v);
    const std::int32_t b = SecondsBetween(base, w);
    if (w < TherapyDayEnd(base)) {
        AddSessionBar(series, column, a, b);
    } else {
        // 129600 is noon of the day after base. The rest is counted from the next column's
        // midnight, hence 43200 and b - 86400. Example: 22:00 on the 14th to 13:00 on the 15th
        // gives 79200..129600 in column 14 and 43200..46800 in column 15.
        AddSessionBar(series, column, a, 129600);
        AddSessionBar(series, column + 1, 43200, b - 86400);
    }
}

void ApplyAddIndex(ar2TPoint& series, const std::vector<ColumnSeriesRow>& rows) {
    // Rows write into the live series in order, so a slot summed by an earlier row brings its sum
    // into a later row's mask. Only x of points 1..31 is added, and only bits 0..30 are read.
    for (const ColumnSeriesRow& row : rows) {
        const auto t = static_cast<std::size_t>(row.Index);
        if (row.Index < 0 || t >= series.size() || series[t].size() < kMonthPoints) continue;
        for (int k = 0; k < 31 && k < static_cast<int>(series.size()); ++k) {
            if ((row.AddIndex & (1 << k)) == 0) continue;
            const arTPoint& from = series[static_cast<std::size_t>(k)];
            if (from.size() < kMonthPoints) continue;
            // A slot added into itself doubles; copy first so the sum reads the old values.
            const arTPoint source = from;
            for (std::size_t d = 1; d < kMonthPoints; ++d) series[t][d].x += source[d].x;
        }
    }
}

ColumnMonth BuildColumnMonth(storage::Databases& dm, int diagramCode, int dataMode, DateTime dayInMonth) {
    ColumnMonth month;
    month.Rows = loadRows(dm, diagramCode);
    const DateTime first = MonthStart(dayInMonth);
    const CalendarTime fc = first.calendar();
    const DateTime last(first.days() + DaysInMonth(fc.year, fc.month) - 1);
    // There is one slot per row, so in modes 3 and 4 a row whose Index is not below the row count
    // gets no series.
    month.Series.assign(month.Rows.size(), arTPoint{});
    Query q;
    ar2TPoint bars;
    bool barsLoaded = false;
    for (std::size_t i = 0; i < month.Rows.size(); ++i) {
        const ColumnSeriesRow& row = month.Rows[i];
        const auto k = static_cast<std::size_t>(row.Index);
        const bool slotValid = row.Index >= 0 && k < month.Series.size();
        switch (dataMode) {
            case kDailyStatistics: {
                if (!slotValid) break;
                arTPoint s = emptySeries(row.Color);
                // Cache rows match on Code and on a DataMode equal to the row's Index.
                // Right(sDate, 2) is read as the day. A failed query leaves only the colour.
                if (dm.ExecSQL(q,
                               "select Right(sDate, 2) as Days, * from tColumnData where Code=" +
                                   std::to_string(row.Code) + " and DataMode=" + std::to_string(row.Index) +
                                   " and sDate >=" + QuotedStr(first.format(DateTimeForm::DateText)) +
                                   " and sDate <=" + QuotedStr(last.format(DateTimeForm::DateText)),
                               kPatientConnection, true) > 0)
                    for (q.First(); !q.Eof(); q.Next()) {
                        const auto d = q.FieldByName("Days").AsInteger();
                        if (d >= 1 && d < kMonthPoints)
                            s[static_cast<std::size_t>(d)].x = static_cast<std::int32_t>(q.FieldByName("Values").AsInteger());
                    }
                month.Series[k] = std::move(s);
                break;
            }
            case kDailyEventCounts: {
                if (!slotValid) break;
                arTPoint s = emptySeries(row.Color);
                const bool perHour = row.Code == codes::kApnea || row.Code == codes::kHypopnea;
                // The window rows are fetched once per build and shared by apnea and hypopnea.
                if (perHour && !barsLoaded) {
                    bars = sessionBars(dm, kWindowRowCode, first, last);
                    barsLoaded = true;
                }
                for (const auto& [day, count] : eventCounts(dm, row.Code, first, last)) {
                    if (day < 1 || day >= kMonthPoints) continue;
                    std::int64_t value = count;
                    if (perHour) {
                        std::int64_t used = 0;
                        for (const arTPoint& b : bars)
                            used += std::abs(b[static_cast<std::size_t>(day)].y - b[static_cast<std::size_t>(day)].x);
                        // used sums that column's bar lengths over all bar series, in seconds.
                        // Example: 12 events in 21600 seconds give trunc(1200 / 6) = 200, that is
                        // 2.00 per hour. With no use on record, the raw count stays.
                        if (used > 0)
                            value = static_cast<std::int64_t>(std::trunc(count * 100.0 / (used / 3600.0)));
                    }
                    s[static_cast<std::size_t>(day)].x = static_cast<std::int32_t>(value);
                }
                month.Series[k] = std::move(s);
                break;
            }
            case kSessionBars: {
                // Each row replaces the whole Series with the bars of its own Code, so after the
                // loop Series holds the last row's bars. Index plays no part here.
                month.Series = sessionBars(dm, row.Code, first, last);
                for (arTPoint& s : month.Series) s[0].x = row.Color;
                break;
            }
            default: month.Series.clear(); return month;
        }
    }
    // This runs after the loop because a mask may name slots that later rows fill.
    if (dataMode == kDailyStatistics || dataMode == kDailyEventCounts) ApplyAddIndex(month.Series, month.Rows);
    return month;
}

}  // namespace somnexa::analysis
