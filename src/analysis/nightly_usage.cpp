/*
 * Cuts sessions into per-therapy-day pieces and sums them into a dense per-day series.
 * SessionDayPieces is the single cut: it walks from the therapy day of a session's start to that
 * of its end and asks UsageInDays for each day's share. ComputeNightlyUsage, SessionsOfDays and
 * DataFilesOfDay all build on it, so usage figures and the choice of files agree. LoadSessionSpans
 * supplies sessions from the sound rows, and DataFilesOf turns a session into its two file paths.
 */
#include "analysis/nightly_usage.h"

#include <algorithm>

#include "analysis/therapy_day.h"
#include "records/data_file_header.h"
#include "records/data_file_name.h"
#include "storage/databases.h"

namespace somnexa::analysis {

std::vector<DayPiece> SessionDayPieces(const SessionSpan& session) {
    std::vector<DayPiece> pieces;
    // The loop runs over the days the session covers; a length no session
    // can have (a damaged row) gives no piece rather than years of days.
    if (session.Times <= 0 || session.Times > kLongestSessionSeconds || !session.OpenTime.inCalendar())
        return pieces;
    const std::int64_t first = TherapyDayOf(session.OpenTime).dayNumber();
    // The end is the start plus Times seconds; its therapy day bounds the loop.
    const std::int64_t last = TherapyDayOf(session.OpenTime.addSeconds(session.Times)).dayNumber();
    // The cut itself is the therapy-day model's; a day is asked only for its own share.
    for (std::int64_t day = first; day <= last; ++day) {
        // A one-date list makes UsageInDays return only this day's share of the session.
        const arTDate one{TherapyDayStart(DateTime(static_cast<double>(day)))};
        const std::int32_t seconds = UsageInDays(session.Times, one, session.OpenTime);
        // Days the session gives no second are dropped, so every piece has a positive length.
        if (seconds > 0) pieces.push_back({day, seconds});
    }
    return pieces;
}

std::int32_t NightlyUsage::SecondsOn(std::int64_t day) const {
    if (Seconds.empty() || day < FirstDay || day > LastDay()) return 0;
    // With FirstDay 100 and three entries, days 100..102 are covered and day 101 reads Seconds[1].
    return Seconds[static_cast<std::size_t>(day - FirstDay)];
}

NightlyUsage ComputeNightlyUsage(const std::vector<SessionSpan>& sessions) {
    std::vector<DayPiece> pieces;
    for (const SessionSpan& s : sessions) {
        const std::vector<DayPiece> own = SessionDayPieces(s);
        pieces.insert(pieces.end(), own.begin(), own.end());
    }
    NightlyUsage usage;
    if (pieces.empty()) return usage;
    // Only the lowest and highest day size the series: pieces on days 100 and 103 give four
    // entries, with 101 and 102 left at 0.
    const auto [lo, hi] = std::minmax_element(pieces.begin(), pieces.end(),
                                              [](const DayPiece& a, const DayPiece& b) { return a.Day < b.Day; });
    usage.FirstDay = lo->Day;
    usage.Seconds.assign(static_cast<std::size_t>(hi->Day - lo->Day + 1), 0);
    for (const DayPiece& p : pieces) {
        std::int32_t& total = usage.Seconds[static_cast<std::size_t>(p.Day - usage.FirstDay)];
        // Overlapping sessions of damaged data must not overflow a day.
        total = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{total} + p.Seconds, INT32_MAX));
    }
    return usage;
}

std::vector<SessionSpan> LoadSessionSpans(storage::Databases& dm) {
    std::vector<SessionSpan> sessions;
    storage::Query q;
    // The rows the statistics count, by the one rule for sound rows; the
    // others are named by FindDamagedSessions.
    const int rows = dm.ExecSQL(q,
                                "select SessionID, OpenTime, Times, RealTime from tSession where " +
                                    SoundSessionCondition() + " order by OpenTime",
                                storage::kPatientConnection, true);
    if (rows <= 0) return sessions;
    // The row count from ExecSQL reserves room for every session up front.
    sessions.reserve(static_cast<std::size_t>(rows));
    for (q.First(); !q.Eof(); q.Next())
        sessions.push_back({q.FieldByName("SessionID").AsInteger(), q.FieldByName("OpenTime").AsDateTime(),
                            static_cast<std::int32_t>(q.FieldByName("Times").AsInteger()),
                            q.FieldByName("RealTime").AsDateTime()});
    return sessions;
}

SessionDataFiles DataFilesOf(const std::string& patientFolder, const SessionSpan& session) {
    // A RealTime of zero days means none was stored, so the realtime file is named by the
    // session's start.
    const DateTime realTime = session.RealTime.days() != 0.0 ? session.RealTime : session.OpenTime;
    return {patientFolder + DataFileName(realTime, kRealtimeFileKind),
            patientFolder + DataFileName(session.OpenTime, kLogFileKind)};
}

std::vector<SessionSpan> SessionsOfDays(const std::vector<SessionSpan>& sessions, std::int64_t firstDay,
                                        std::int64_t lastDay) {
    std::vector<SessionSpan> chosen;
    for (const SessionSpan& s : sessions)
        for (const DayPiece& p : SessionDayPieces(s))
            if (p.Day >= firstDay && p.Day <= lastDay) {
                chosen.push_back(s);
                // Stops at the first matching piece, so a session covering several chosen days is
                // added once.
                break;
            }
    return chosen;
}

std::vector<std::string> DataFilesOfDay(const std::string& patientFolder, const std::vector<SessionSpan>& sessions,
                                        std::int64_t day) {
    std::vector<std::string> files;
    // A range of one day keeps every session that gives that day at least one second.
    for (const SessionSpan& s : SessionsOfDays(sessions, day, day)) {
        const SessionDataFiles f = DataFilesOf(patientFolder, s);
        files.push_back(f.Log);
        files.push_back(f.Realtime);
    }
    return files;
}

}  // namespace somnexa::analysis
