#include "analysis/month_usage.h"

#include "analysis/therapy_day.h"
#include "storage/data_module.h"

namespace somnexa::analysis {

namespace {

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Groups the pieces of the query, newest first, by their therapy day; keep
// decides which days are taken.
template <typename Keep>
std::vector<TDayInfo> dayInfos(storage::TDM& dm, const std::string& sql, Keep keep) {
    std::vector<TDayInfo> days;
    storage::Query q;
    if (dm.ExecSQL(q, sql, storage::kPatientConnection, true) <= 0) return days;
    const int dates = q.FieldIndex("dates");
    const int times = q.FieldIndex("times");
    const int press = q.FieldIndex("WorkPress");
    for (q.First(); !q.Eof(); q.Next()) {
        const DateTime date = q.Fields(dates).AsDateTime().datePart();
        if (!keep(date)) continue;
        if (days.empty() || days.back().Date != date) {
            TDayInfo d;
            d.Date = date;
            d.Day = twoDigits(date.calendar().day);
            days.push_back(std::move(d));
        }
        const std::int64_t seconds = q.Fields(times).AsInteger();
        days.back().Seconds.push_back(static_cast<std::uint32_t>(seconds > 0 ? seconds : 0));
        days.back().Press.push_back(static_cast<std::uint8_t>(PressureLevel(static_cast<std::int32_t>(q.Fields(press).AsInteger()))));
    }
    return days;
}

}  // namespace

std::vector<TDayInfo> AllDayInfos(storage::TDM& dm) {
    return dayInfos(dm, DayPieceQueryAllDays(), [](DateTime) { return true; });
}

std::vector<TDayInfo> MonthDayInfos(storage::TDM& dm, DateTime dayInMonth) {
    const CalendarTime c = dayInMonth.calendar();
    return dayInfos(dm, DayPieceQueryMonth(dayInMonth), [&c](DateTime date) {
        const CalendarTime d = date.calendar();
        return d.year == c.year && d.month == c.month;
    });
}

const TDayInfo* FindDay(const std::vector<TDayInfo>& days, int dayOfMonth) {
    for (const TDayInfo& d : days)
        if (d.Date.calendar().day == dayOfMonth) return &d;
    return nullptr;
}

DateTime MonthStart(DateTime day) {
    const CalendarTime c = day.calendar();
    return *DateTime::fromCalendar(c.year, c.month, 1);
}

int DaysInMonth(int year, int month) {
    for (int d = 31; d > 28; --d)
        if (isValidDate(year, month, d)) return d;
    return 28;
}

}  // namespace somnexa::analysis
