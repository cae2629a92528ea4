/*
 * Reads from the patient database what an EDF+ export needs. LoadEdfPatient maps the tPatients
 * fields. LoadSessionFiles turns one tSession row into its data-file paths and its tData events,
 * using the event-type names that LoadEventNames read from the master connection.
 * LoadSessionsOfDays picks the sessions of a day range through the analysis session spans and
 * reloads each one by ID.
 */
#include "export/session_sources.h"

#include "analysis/nightly_usage.h"
#include "analysis/patient_data.h"
#include "storage/databases.h"

namespace somnexa::exporting {

namespace {

using storage::kPatientConnection;
using storage::Query;

// The gender text is matched by its first bytes only: M or m for male, F or f for female, each
// also with one byte prefix. Empty or any other text is Unknown.
EdfSex sexOf(const std::string& gender) {
    // Stored as the patient form offered it, in English or in Chinese.
    if (gender.rfind("M", 0) == 0 || gender.rfind("m", 0) == 0 || gender.rfind("\xE7\x94\xB7", 0) == 0)
        return EdfSex::Male;
    if (gender.rfind("F", 0) == 0 || gender.rfind("f", 0) == 0 || gender.rfind("\xE5\xA5\xB3", 0) == 0)
        return EdfSex::Female;
    return EdfSex::Unknown;
}

// A failed query and a session without events both give an empty list. Events come sorted by time,
// and an event type without a name reads "Event <type>".
std::vector<SessionEvent> loadEvents(storage::Databases& dm, std::int64_t sessionID, const EventNames& names) {
    std::vector<SessionEvent> events;
    Query q;
    if (dm.ExecSQL(q,
                   "select DataTime, DataType, TimeLen from tData where SessionID=" + std::to_string(sessionID) +
                       " order by DataTime",
                   kPatientConnection, true) <= 0)
        return events;
    for (q.First(); !q.Eof(); q.Next())
        events.push_back({q.FieldByName("DataTime").AsDateTime(),
                          static_cast<std::int32_t>(q.FieldByName("TimeLen").AsInteger()),
                          names.nameOf(static_cast<int>(q.FieldByName("DataType").AsInteger()))});
    return events;
}

// The span built from the row's ID and times locates the session's log and realtime files under
// the patient folder. The events are queried per session.
SessionFiles filesOf(storage::Databases& dm, const Query& q, const EventNames& names) {
    analysis::SessionSpan span;
    span.SessionID = q.FieldByName("SessionID").AsInteger();
    span.OpenTime = q.FieldByName("OpenTime").AsDateTime();
    span.RealTime = q.FieldByName("RealTime").AsDateTime();
    const analysis::SessionDataFiles files = analysis::DataFilesOf(analysis::PatientFolder(dm), span);
    SessionFiles s;
    s.SessionID = span.SessionID;
    s.OpenTime = span.OpenTime;
    s.LogFile = files.Log;
    s.RealtimeFile = files.Realtime;
    s.Events = loadEvents(dm, s.SessionID, names);
    return s;
}

}  // namespace

std::string EventNames::nameOf(int dataType) const {
    const auto it = names_.find(dataType);
    // For example, type 7 without a name reads "Event 7".
    return it != names_.end() ? it->second : "Event " + std::to_string(dataType);
}

EventNames LoadEventNames(storage::Databases& dm) {
    std::map<int, std::string> names;
    Query q;
    // Names are read only when the connection is open; otherwise every type falls back to "Event
    // <type>". emplace keeps the first name of an Index that appears twice, which is the first in
    // sortindex order.
    if (dm.conn.isOpen() &&
        dm.ExecSQL(q, "select [Index], Name from tEventList order by sortindex", storage::kMasterConnection, true) > 0)
        for (q.First(); !q.Eof(); q.Next())
            names.emplace(static_cast<int>(q.FieldByName("Index").AsInteger()), q.FieldByName("Name").AsString());
    return EventNames(std::move(names));
}

EdfPatient LoadEdfPatient(storage::Databases& dm) {
    EdfPatient p;
    Query q;
    // With no row, or a failed query, the patient stays empty, so every EDF+ patient field reads
    // unknown.
    if (dm.ExecSQL(q, "select * from tPatients", kPatientConnection, true) <= 0) return p;
    p.Code = q.FieldByName("PatientID").AsString();
    p.Name = q.FieldByName("PatientName").AsString();
    p.Sex = sexOf(q.FieldByName("Gender").AsString());
    const double birthday = q.FieldByName("Birthday").AsFloat();
    // A stored 0 counts as no birthdate.
    if (birthday != 0.0) p.Birthdate = DateTime(birthday);
    return p;
}

std::optional<SessionFiles> LoadSessionFiles(storage::Databases& dm, std::int64_t sessionID, const EventNames& names) {
    Query q;
    if (dm.ExecSQL(q, "select SessionID, OpenTime, RealTime from tSession where SessionID=" + std::to_string(sessionID),
                   kPatientConnection, true) <= 0)
        return std::nullopt;
    return filesOf(dm, q, names);
}

// Each span is reloaded by its SessionID, and a span whose tSession row is gone is skipped.
std::vector<SessionFiles> LoadSessionsOfDays(storage::Databases& dm, DateTime first, DateTime last, const EventNames& names) {
    std::vector<SessionFiles> sessions;
    for (const analysis::SessionSpan& span :
         analysis::SessionsOfDays(analysis::LoadSessionSpans(dm), first.dayNumber(), last.dayNumber()))
        if (auto s = LoadSessionFiles(dm, span.SessionID, names)) sessions.push_back(std::move(*s));
    return sessions;
}

}  // namespace somnexa::exporting
