#pragma once
// How a session's data files are named: the session's start to the second,
// "YYYYMMDDHHNNSS", then ".hidr" for the realtime file (named after the
// session's RealTime) or ".hidl" for the log file (named after its OpenTime).
// The decoder, the download's "already have it" check and the readers of the
// analysis all find a session's files through these names, so they are built
// here only.

#include <cstdint>
#include <optional>
#include <string>

#include "records/date_time.h"
#include "records/device_records.h"

namespace somnexa {

inline constexpr char kRealtimeFileExtension[] = ".hidr";
inline constexpr char kLogFileExtension[] = ".hidl";

// fileKind is kRealtimeFileKind or kLogFileKind of the data file header.
std::string DataFileName(DateTime start, std::uint8_t fileKind);
// nullopt when the device's time is not a valid date and time.
std::optional<std::string> DataFileName(const TDeviceTime& start, std::uint8_t fileKind);

}  // namespace somnexa
