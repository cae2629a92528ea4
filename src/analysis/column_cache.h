#pragma once
// The per-day cache of channel statistics (tColumnData of the patient
// database). For every therapy day with a session it holds the day's log files
// with their windows inside the day (rows of code 200 and 201) and, for every
// channel configured in tColumnList (Mode 1), the day's maximum, 95th
// percentile, mean and 90th percentile of the samples in those windows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/date_time.h"

namespace somnexa {
class DataFile;
}
namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

inline constexpr int kFileRowCode = 200;    // [Values] = log file name, Values1 = its stamp
inline constexpr int kWindowRowCode = 201;  // [Values], Values1 = window start and end
// [Values] = SHA-256 of the day's other rows as the refresh wrote them; a day
// whose rows no longer match it is computed again, never shown.
inline constexpr int kCheckRowCode = 202;

// One log file of a therapy day: its session and its name.
struct DayLogFile {
    DateTime OpenTime;
    std::int32_t Times = 0;
    std::string Name;  // "YYYYMMDDHHNNSS.hidl"
};

// Where a file's samples for a day lie: the window inside the day and the
// frames to read.
struct FileWindow {
    DateTime Start;
    DateTime End;
    std::int32_t StartFrame = 0;
    std::int32_t MaxFrames = 0;  // 0 or less: nothing to read
};

// Window of a file (fileStart, totalSeconds long) inside the therapy day of
// dayStart (its 12:00:00) for a channel stored every pointsPerSample seconds:
// reading starts at frame offset div P + 1 and takes at most
// (length - 10) div P frames; a window of 10 seconds or less takes none.
FileWindow ComputeFileWindow(DateTime fileStart, double totalSeconds, DateTime dayStart, int pointsPerSample);

// Appends the samples of channel (code, codePos) that the log file at path
// holds inside the therapy day starting at dayStart (its 12:00:00), read by
// the same window and frame rules as the cache. A missing or unreadable file,
// or one without the channel, adds nothing; false tells that the file could
// not be read (so whatever rests on it is not up to date).
bool AppendDaySamples(DataFile& file, const std::string& path, const DayLogFile& log, DateTime dayStart, int code,
                      int codePos, std::vector<std::int32_t>& samples);

struct CacheRefreshResult {
    int Days = 0;      // therapy days with a session
    int Computed = 0;  // days computed again
    // False when the patient database did not take the computed rows; the
    // figures are then kept with the open patient database alone
    // (Databases::KeepOnPatientConnection), and StoreError says why.
    bool Stored = true;
    // False when not even that worked: the figures of the computed days are
    // missing, and must not be shown as zeros.
    bool Complete = true;
    std::string StoreError;
};

// Brings the cache up to date for every therapy day of the patient: a day is
// computed again unless each of its log files has a file row with the stamp
// of the file as it is now. Only a file that was read whole gets a stamp, so
// a missing or unreadable file is tried again at every refresh, and a file
// that changes (restored, downloaded again) has its day computed again. Files
// are read from the folder of the patient database. Needs the master
// connection (tColumnList) and the patient connection open.
CacheRefreshResult RefreshColumnCache(storage::Databases& dm);

// The stamp of a file as its file row keeps it (size and time of the last
// write); empty when the file cannot be looked at.
std::string FileStamp(const std::string& path);

// The value of a statistic row ([Values]) when it is a whole number that fits
// 32 bits; nullopt for anything else, which marks a damaged row.
std::optional<std::int32_t> ParseStatisticValue(const std::string& text);

// Computes one day and replaces its rows: the file rows, then the statistics
// of each configured channel. false when the rows could not be stored.
bool ComputeColumnDay(storage::Databases& dm, const std::string& day, const std::vector<DayLogFile>& files);

}  // namespace somnexa::analysis
