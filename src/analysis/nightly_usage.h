#pragma once
// Use per therapy day over a patient's whole history, cut by the therapy-day
// rule (UsageInDays), for the compliance figures and for choosing the
// sessions of a range of days.

#include <cstdint>
#include <string>
#include <vector>

#include "records/date_time.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

// One stored session: its row, start and length.
struct SessionSpan {
    std::int64_t SessionID = 0;
    DateTime OpenTime;
    std::int32_t Times = 0;  // seconds
    DateTime RealTime;       // start of its waveforms (0 when not stored)
};

// The seconds one session gives one therapy day.
struct DayPiece {
    std::int64_t Day = 0;  // day number of the therapy day (its midnight)
    std::int32_t Seconds = 0;
};

// The pieces of a session, oldest day first; days it gives no second are left out.
std::vector<DayPiece> SessionDayPieces(const SessionSpan& session);

// Seconds of use of every therapy day from the first day with use to the
// last, days without a session included as 0.
struct NightlyUsage {
    std::int64_t FirstDay = 0;  // day number of Seconds[0]
    std::vector<std::int32_t> Seconds;

    bool empty() const { return Seconds.empty(); }
    std::int64_t LastDay() const { return FirstDay + static_cast<std::int64_t>(Seconds.size()) - 1; }
    // 0 outside the covered days.
    std::int32_t SecondsOn(std::int64_t day) const;
};

NightlyUsage ComputeNightlyUsage(const std::vector<SessionSpan>& sessions);

// Every session of the open patient database, oldest first; empty when the
// query fails (the error box has been shown).
std::vector<SessionSpan> LoadSessionSpans(storage::Databases& dm);

// The data files of a session in the patient folder (ending with a
// separator): the log file named by its start, the realtime file by the start
// of its waveforms (its start when that is not stored).
struct SessionDataFiles {
    std::string Realtime;  // ".hidr"
    std::string Log;       // ".hidl"
};
SessionDataFiles DataFilesOf(const std::string& patientFolder, const SessionSpan& session);

// The data files of every session giving use to a therapy day (day number),
// oldest session first, each session's log file before its realtime file.
std::vector<std::string> DataFilesOfDay(const std::string& patientFolder, const std::vector<SessionSpan>& sessions,
                                        std::int64_t day);

// The sessions that give at least one second to a therapy day from firstDay
// to lastDay (day numbers, both included), oldest first.
std::vector<SessionSpan> SessionsOfDays(const std::vector<SessionSpan>& sessions, std::int64_t firstDay,
                                        std::int64_t lastDay);

}  // namespace somnexa::analysis
