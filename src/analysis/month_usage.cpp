/*
 * Builds per-day usage bars from the sound session rows. Each session is cut into therapy-day
 * pieces by SessionDayPieces and tagged with a pressure level derived from its settings. The
 * pieces are then kept to a day range, sorted newest day first and grouped into DayUsage entries.
 * AllDayInfos and MonthDayInfos differ only in the range passed to dayInfos, and the month helpers
 * find a month's length by asking which day numbers are valid dates.
 */
#include "analysis/month_usage.h"

#include <algorithm>
#include <limits>

#include "analysis/nightly_usage.h"
#include "analysis/therapy_day.h"
#include "storage/databases.h"

namespace somnexa::analysis {

namespace {

// Pads 0..9 with a leading zero: 7 gives "07".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

struct Piece {
    std::int64_t Day = 0;
    double Start = 0.0;  // the session's start, for the order within a day
    std::int32_t Seconds = 0;
    std::uint8_t Level = 4;
};

// The days with use from firstDay to lastDay (day numbers), newest first;
// within a day the pieces in the order of their sessions. The pieces are
// those of SessionDayPieces, the cut every usage figure of the analysis
// makes, so a day's bar adds up to the use the statistics give the day.
std::vector<DayUsage> dayInfos(storage::Databases& dm, std::int64_t firstDay, std::int64_t lastDay) {
    std::vector<DayUsage> days;
    storage::Query q;
    // A failed query or one without rows gives an empty list.
    if (dm.ExecSQL(q,
                   "select OpenTime, Times, WorkMode, StartPress, MaxPress, InspPress from tSession where " +
                       SoundSessionCondition() + " order by OpenTime",
                   storage::kPatientConnection, true) <= 0)
        return days;
    std::vector<Piece> pieces;
    for (q.First(); !q.Eof(); q.Next()) {
        SessionSpan span;
        span.OpenTime = q.FieldByName("OpenTime").AsDateTime();
        span.Times = static_cast<std::int32_t>(q.FieldByName("Times").AsInteger());
        TStartEvent settings;
        settings.Settings.WorkMode = static_cast<std::int32_t>(q.FieldByName("WorkMode").AsInteger());
        settings.Settings.StartPress = static_cast<std::int32_t>(q.FieldByName("StartPress").AsInteger());
        settings.Settings.MaxPress = static_cast<std::int32_t>(q.FieldByName("MaxPress").AsInteger());
        settings.Settings.InspPress = static_cast<std::int32_t>(q.FieldByName("InspPress").AsInteger());
        // Only these four settings are filled; the rest keep the values a default-constructed
        // TStartEvent holds, and the level is computed from that.
        const auto level = static_cast<std::uint8_t>(PressureLevel(WorkingPressure(settings)));
        for (const DayPiece& p : SessionDayPieces(span))
            if (p.Day >= firstDay && p.Day <= lastDay) pieces.push_back({p.Day, span.OpenTime.days(), p.Seconds, level});
    }
    // The stable sort keeps pieces with equal day and start in insertion order, which is the
    // query's OpenTime order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.Day != b.Day ? a.Day > b.Day : a.Start < b.Start;
    });
    for (const Piece& p : pieces) {
        // Because the pieces are sorted by day, a new entry starts exactly when the day number
        // changes, and no day appears twice.
        if (days.empty() || days.back().Date.dayNumber() != p.Day) {
            DayUsage d;
            d.Date = DateTime(static_cast<double>(p.Day));
            d.Day = twoDigits(d.Date.calendar().day);
            days.push_back(std::move(d));
        }
        // Seconds and Press are pushed together, so the same index gives a piece's length and its
        // level.
        days.back().Seconds.push_back(static_cast<std::uint32_t>(p.Seconds));
        days.back().Press.push_back(p.Level);
    }
    return days;
}

}  // namespace

std::vector<DayUsage> AllDayInfos(storage::Databases& dm) {
    // The full 64-bit range filters out no day.
    return dayInfos(dm, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::vector<DayUsage> MonthDayInfos(storage::Databases& dm, DateTime dayInMonth) {
    const CalendarTime c = dayInMonth.calendar();
    const DateTime first = MonthStart(dayInMonth);
    // For a 29-day February starting at day number N, the range is N..N+28.
    return dayInfos(dm, first.dayNumber(), first.dayNumber() + DaysInMonth(c.year, c.month) - 1);
}

std::int64_t DayUsageSeconds(const DayUsage& day) {
    std::int64_t total = 0;
    for (const std::uint32_t s : day.Seconds) total += s;
    return total;
}

const DayUsage* FindDay(const std::vector<DayUsage>& days, int dayOfMonth) {
    // Returns the first match: within one month that is the only one, while on the AllDayInfos
    // list it is the newest day with that day of month.
    for (const DayUsage& d : days)
        if (d.Date.calendar().day == dayOfMonth) return &d;
    return nullptr;
}

DateTime MonthStart(DateTime day) {
    const CalendarTime c = day.calendar();
    return *DateTime::fromCalendar(c.year, c.month, 1);
}

int DaysInMonth(int year, int month) {
    // Tries 31, 30 and 29 and returns the first valid one; February of a common year passes none
    // and gets 28, as does a month number that is never valid.
    for (int d = 31; d > 28; --d)
        if (isValidDate(year, month, d)) return d;
    return 28;
}

}  // namespace somnexa::analysis
