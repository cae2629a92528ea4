#pragma once
// Use per therapy day as the day list, the calendar and the column chart draw
// it: each day's session pieces (cut at every therapy-day end, as all usage
// of the analysis is) with their length and working pressure.

#include <cstdint>
#include <string>
#include <vector>

#include "records/date_time.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

// One therapy day with use. Lengths are 32-bit: a piece can run past 18 h.
struct DayUsage {
    DateTime Date;                     // the therapy day (midnight)
    std::string Day;                   // "DD"
    std::vector<std::uint32_t> Seconds;  // each piece's length, in the order of the sessions
    std::vector<std::uint8_t> Press;     // each piece's working pressure, whole cmH2O clamped to 4..20
};

// Every day with use, newest first (the analysis day list).
std::vector<DayUsage> AllDayInfos(storage::Databases& dm);

// The days with use of the month holding dayInMonth, newest first. Pieces
// are chosen by the day they belong to, not by their session's start: the
// part after noon of a night begun on the previous month's last day counts on
// the 1st, and a piece of the next month is left out.
std::vector<DayUsage> MonthDayInfos(storage::Databases& dm, DateTime dayInMonth);

// The use of one day: every piece counts, however short. The figures of the
// day pictures (calendar, column chart) come from here, and add up to the
// seconds the statistics give the same day.
std::int64_t DayUsageSeconds(const DayUsage& day);

// The entry of a day of month, null when the day has no use.
const DayUsage* FindDay(const std::vector<DayUsage>& days, int dayOfMonth);

// First day of the month of a date, and the number of days of that month.
DateTime MonthStart(DateTime day);
int DaysInMonth(int year, int month);

}  // namespace somnexa::analysis
