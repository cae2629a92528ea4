#pragma once
// Stores one downloaded session in the patient database: a tSession row with
// its start, realtime start, settings and duration, and one tData row per
// logged event. The rows of a session are written in one transaction, so a
// session is stored whole or not at all. A session is known by its start
// second: a stored one is left alone, or replaced with its events when
// overwriting is asked for. Damage is mended in the same transaction: a start
// stored twice is replaced by the one session, and events whose session row
// was lost are removed when a session is stored. No events are let run while
// the transaction is open: a window that reopened the database then would cut
// the session short.

#include <functional>
#include <string>

#include "records/device_records.h"
#include "storage/databases.h"

namespace somnexa::download {

enum class StoreOutcome {
    Stored,    // rows written (new, or replacing the stored session)
    Kept,      // the session was stored already and overwriting is off
    Failed,    // nothing changed; the error box has been shown
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Failed;
    std::string openTime;   // "YYYY-MM-DD HH:NN:SS"
    std::string realTime;
    std::string sessionId;  // of the row written (empty unless Stored)
    int events = 0;         // tData rows written
    bool replaced = false;  // Stored over a session that was there already
    // Failed: what the database said (kind, file, text, statement); empty for
    // a session without a valid start or a refused beforeStore/afterRows.
    storage::DatabaseFailure failure;
};

struct StoreOptions {
    bool overwrite = false;
    // Runs once it is known that the session will be written (not kept), before
    // anything changes; false makes the storing fail with nothing changed.
    std::function<bool()> beforeStore;
    // Counts the tData rows written while storing; reset to 0 at the end.
    int* savedEvents = nullptr;
    // Runs inside the transaction once the rows are written, before they are
    // committed: what it writes is kept with the rows or not at all. false
    // makes the storing fail with nothing changed.
    std::function<bool()> afterRows;
    // The database layer's error boxes; off for a caller that tells the user
    // itself from StoreResult::failure.
    bool showErrors = true;
};

// session: the decoded log session; realtimeIndex: the realtime session index,
// searched for the entry with the session's Id (its Time is the RealTime).
StoreResult StoreSessionRows(storage::Databases& dm, const TLogData& session, const arTRealTimeData& realtimeIndex,
                             const StoreOptions& options);

// true when the session was handled (stored, or kept as it was).
bool StoreSession(storage::Databases& dm, const TLogData& session, const arTRealTimeData& realtimeIndex,
                  const StoreOptions& options);

}  // namespace somnexa::download
