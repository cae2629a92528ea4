#include "download/session_store.h"

#include <optional>

#include "records/device_time.h"

namespace somnexa::download {

namespace {

using storage::kPatientConnection;

std::optional<DateTime> realtimeStart(const TLogData& session, const arTRealTimeData& realtimeIndex) {
    for (const auto& entry : realtimeIndex)
        if (entry.Id == session.Id) return DeviceTimeToDateTime(entry.Time);
    return std::nullopt;
}

std::string insertSessionSql(const std::string& t, const std::string& r, const TLogData& s) {
    std::string sql =
        "insert into tSession (OpenTime,RealTime,WorkMode,AutoOnOff,DelayPress,HotLevel,ExpPress,InspPress,MaxPress,"
        "MinPress,StartPress,EPR,ESens,ISens,WorkPress,BPM,InspTime,Times,StartPress1,ISlop) values (#" +
        t + "#,#" + r + "#,";
    const TSessionSettings& p = s.Settings;
    const std::int32_t values[] = {p.WorkMode, p.AutoOnOff, p.DelayPress, p.HotLevel,  p.ExpPress, p.InspPress,
                                   p.MaxPress, p.MinPress,  p.StartPress, p.EPR,       p.ESens,    p.ISens,
                                   p.WorkPress, p.BPM,      p.InspTime,   s.Times,     s.StartPress1, s.ISlop};
    bool first = true;
    for (const std::int32_t v : values) {
        if (!first) sql += ",";
        sql += std::to_string(v);
        first = false;
    }
    return sql + ")";
}

// Runs the statements of one session inside the open transaction; false at
// the first statement that fails.
bool writeRows(storage::Databases& dm, const TLogData& s, DateTime openTime, const std::string& t, const std::string& r,
               const StoreOptions& options, StoreResult& result) {
    storage::Query q;
    const bool show = options.showErrors;
    const std::string where = "OpenTime=#" + t + "#";
    if (options.overwrite) {
        if (dm.ExecSQL(q, "delete from tData where SessionID in (select SessionID from tSession where " + where + ")",
                       kPatientConnection, show) < 0)
            return false;
        if (dm.ExecSQL(q, "delete from tSession where " + where, kPatientConnection, show) < 0) return false;
    }
    // Events whose session row is gone belong to no session any reader shows:
    // they go with the first session stored after the loss, so that a lost
    // session stored again does not count its events twice.
    if (dm.ExecSQL(q, "delete from tData where SessionID is null or SessionID not in (select SessionID from tSession)",
                   kPatientConnection, show) < 0)
        return false;
    if (dm.ExecSQL(q, insertSessionSql(t, r, s), kPatientConnection, show) < 0) return false;
    if (dm.ExecSQL(q, "select SessionID from tSession where " + where, kPatientConnection, show) <= 0) return false;
    result.sessionId = q.FieldByName("SessionID").AsString();
    if (result.sessionId.empty()) return false;

    const std::string prefix = "insert into tData (SessionID,DataTime,DataType,DataValue,TimeLen) values (" +
                               result.sessionId + ",#";
    for (const TLogEvent& e : s.Events) {
        const std::string d =
            openTime.addSeconds(static_cast<double>(e.Offset) - e.TimeLen).format(DateTimeForm::DateTimeText);
        const std::string sql = prefix + d + "#," + std::to_string(e.Code) + "," + std::to_string(e.Value) + "," +
                                std::to_string(e.TimeLen) + ")";
        if (dm.ExecSQL(q, sql, kPatientConnection, show) < 0) return false;
        ++result.events;
        if (options.savedEvents) ++*options.savedEvents;
    }
    return true;
}

}  // namespace

StoreResult StoreSessionRows(storage::Databases& dm, const TLogData& session, const arTRealTimeData& realtimeIndex,
                             const StoreOptions& options) {
    StoreResult result;
    if (options.savedEvents) *options.savedEvents = 0;
    const auto open = DeviceTimeToDateTime(session.Time);
    if (!open) return result;  // a session without a valid start cannot be named
    const bool show = options.showErrors;
    if (!dm.ConnectDatabase(kPatientConnection, show)) {
        result.failure = dm.lastFailure();
        return result;
    }

    // The moment to the second, as the statements carry it.
    result.openTime = open->format(DateTimeForm::DateTimeText);
    const DateTime openTime = DateTime::parse(result.openTime).value_or(*open);
    const auto real = realtimeStart(session, realtimeIndex);
    result.realTime = real ? real->format(DateTimeForm::DateTimeText) : result.openTime;

    storage::Query q;
    const int found =
        dm.ExecSQL(q, "select * from tSession where OpenTime=#" + result.openTime + "#", kPatientConnection, show);
    if (found < 0) {
        result.failure = dm.lastFailure();
        return result;
    }
    // Two rows for one start are damage, not a stored session: replaced like
    // an overwrite, so that the start is stored once.
    if (found == 1 && !options.overwrite) {
        result.outcome = StoreOutcome::Kept;
        return result;
    }

    if (options.beforeStore && !options.beforeStore()) return result;
    if (!dm.BeginTransaction(kPatientConnection, show)) {
        result.failure = dm.lastFailure();
        return result;
    }
    StoreOptions run = options;
    run.overwrite = found > 0;
    bool ok = writeRows(dm, session, openTime, result.openTime, result.realTime, run, result);
    if (!ok) result.failure = dm.lastFailure();
    // A refusing hook tells its caller itself why.
    if (ok && options.afterRows && !options.afterRows()) ok = false;
    if (ok && dm.CommitTransaction(kPatientConnection, show)) {
        result.outcome = StoreOutcome::Stored;
        result.replaced = found > 0;
    } else {
        if (ok) result.failure = dm.lastFailure();
        // The engine has rolled back already after some failures (a full
        // disk, say); asking again would only bury the cause under "no
        // transaction is active".
        if (dm.conn1.inTransaction()) dm.RollbackTransaction(kPatientConnection, show);
        result.sessionId.clear();
        result.events = 0;
    }
    if (options.savedEvents) *options.savedEvents = 0;
    return result;
}

bool StoreSession(storage::Databases& dm, const TLogData& session, const arTRealTimeData& realtimeIndex,
                  const StoreOptions& options) {
    return StoreSessionRows(dm, session, realtimeIndex, options).outcome != StoreOutcome::Failed;
}

}  // namespace somnexa::download
