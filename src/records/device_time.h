#pragma once
// The moment of a device time record.

#include <optional>
#include <string>

#include "records/date_time.h"
#include "records/device_records.h"

namespace somnexa {

// The moment of a device time; a Year below 100 means 2000 + Year. nullopt when
// the fields are not a valid date and time (an all-zero record, for one).
std::optional<DateTime> DeviceTimeToDateTime(const TDeviceTime& t);

// DeviceTimeToDateTime in one of the fixed forms; nullopt on an invalid time.
std::optional<std::string> FormatDeviceTime(DateTimeForm form, const TDeviceTime& t);

}  // namespace somnexa
