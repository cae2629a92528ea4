/*
 * Builds a data file's name from its session's start time and file kind. Any kind other than the
 * realtime kind gets the log extension, and a device time that is not a valid date gives no name.
 */
#include "records/data_file_name.h"

#include "records/data_file_header.h"
#include "records/device_time.h"

namespace somnexa {

std::string DataFileName(DateTime start, std::uint8_t fileKind) {
    return start.format(DateTimeForm::FileStamp) +
           (fileKind == kRealtimeFileKind ? kRealtimeFileExtension : kLogFileExtension);
}

std::optional<std::string> DataFileName(const TDeviceTime& start, std::uint8_t fileKind) {
    const auto moment = DeviceTimeToDateTime(start);
    if (!moment) return std::nullopt;
    return DataFileName(*moment, fileKind);
}

}  // namespace somnexa
