/*
 * Maps a device time record to a moment, reading a Year below 100 as years after 2000, and formats
 * it only when fromCalendar accepts the fields.
 */
#include "records/device_time.h"

namespace somnexa {

std::optional<DateTime> DeviceTimeToDateTime(const TDeviceTime& t) {
    const int year = t.Year < 100 ? 2000 + t.Year : t.Year;
    return DateTime::fromCalendar(year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
}

std::optional<std::string> FormatDeviceTime(DateTimeForm form, const TDeviceTime& t) {
    const auto moment = DeviceTimeToDateTime(t);
    if (!moment) return std::nullopt;
    return moment->format(form);
}

}  // namespace somnexa
