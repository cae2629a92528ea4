/*
 * Stores event marks for one time span in the patient database: it finds the session that covers
 * the span, then inserts one tdata row per code at the span's start. The look-up and the inserts
 * share one transaction, which is committed at the end or rolled back on any failure, and every
 * failure result carries the database's last failure.
 */
#include "download/event_marks.h"

namespace somnexa::download {

namespace {
using storage::kPatientConnection;

EventMarkResult failed(const storage::Databases& dm) {
    EventMarkResult result;
    result.failure = dm.lastFailure();
    return result;
}

// Undoes the open transaction, if the failure left one open.
void rollBack(storage::Databases& dm) {
    if (dm.connection(kPatientConnection).inTransaction()) dm.RollbackTransaction(kPatientConnection, false);
}
}  // namespace

EventMarkResult StoreEventMarks(storage::Databases& dm, DateTime start, std::int32_t seconds, const arByte& codes,
                                const std::string& sessionCondition) {
    if (!dm.ConnectDatabase(kPatientConnection, false)) return failed(dm);
    const std::string from = start.format(DateTimeForm::DateTimeText);
    const std::string to = start.addSeconds(seconds).format(DateTimeForm::DateTimeText);
    if (!dm.BeginTransaction(kPatientConnection, false)) return failed(dm);
    // The session is looked up inside the transaction, so that it cannot be
    // replaced between the look-up and the rows that point at it.
    storage::Query q;
    const int sessions = dm.ExecSQL(q,
                                    "select SessionID from tSession where " + sessionCondition + " and opentime <=#" +
                                        from + "# and dateadd('s', times, opentime) >=#" + to + "#",
                                    kPatientConnection, false);
    // A negative count keeps the database failure; zero means no session covers the whole span,
    // reported as OutsideSession with nothing stored. Both roll back.
    if (sessions <= 0) {
        EventMarkResult result = failed(dm);
        if (sessions == 0) result = {EventMarkOutcome::OutsideSession, 0, {}};
        rollBack(dm);
        return result;
    }
    // Only the first matching session receives the marks.
    q.First();
    const std::string session = storage::QuotedStr(q.FieldByName("SessionID").AsString());
    int stored = 0;
    // Each code gets its own row, duplicates included; empty codes commit with zero stored.
    for (const std::uint8_t code : codes) {
        storage::Query insert;
        // Any insert that does not add exactly one row undoes all rows inserted before it.
        if (dm.ExecSQL(insert,
                       "insert into tdata(sessionID, DataTime, DataType, TimeLen) values (" + session + ",#" + from +
                           "#," + std::to_string(code) + "," + std::to_string(seconds) + ")",
                       kPatientConnection, false) != 1) {
            EventMarkResult result = failed(dm);
            rollBack(dm);
            return result;
        }
        ++stored;
    }
    if (!dm.CommitTransaction(kPatientConnection, false)) {
        EventMarkResult result = failed(dm);
        rollBack(dm);
        return result;
    }
    return {EventMarkOutcome::Stored, stored, {}};
}

}  // namespace somnexa::download
