/*
 * Two reads on the patient connection: the therapy-day dates of a range, using the therapy-day
 * model's range query, and the number of sound sessions with therapy time. Both open the
 * connection first, so a failure to open is reported apart from an empty result.
 */
#include "analysis/day_lists.h"

#include "analysis/therapy_day.h"

namespace somnexa::analysis {

std::optional<arTDate> TherapyDaysInRange(storage::Databases& dm, std::string_view begin, std::string_view end) {
    if (!dm.ConnectDatabase(storage::kPatientConnection)) return std::nullopt;
    arTDate dates;
    storage::Query q;
    // ExecSQL's result is a row count; zero or less leaves the list empty, so a failed read and a
    // range without days give the same answer.
    if (dm.ExecSQL(q, DayPieceQueryRange(begin, end), storage::kPatientConnection, true) > 0)
        for (q.First(); !q.Eof(); q.Next()) dates.push_back(q.FieldByName("dates").AsDateTime().datePart());
    return dates;
}

int CountTherapySessions(storage::Databases& dm) {
    if (!dm.ConnectDatabase(storage::kPatientConnection)) return -1;
    storage::Query query;
    // A damaged session row must not hide the patient's other sessions.
    const std::string day = TherapyDaySql("opentime");
    // The row count ExecSQL returns is itself the result, so its failure value is returned
    // unchanged.
    return dm.ExecSQL(query,
                      "select " + day + " as Dates, times, WorkPress from tsession where " + SoundSessionCondition() +
                          " and times > 0 order by " + day + " desc, opentime",
                      storage::kPatientConnection, true);
}

}  // namespace somnexa::analysis
