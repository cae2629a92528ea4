#pragma once
// Event marks: the kinds of event the user gives a stretch of time in the log
// view, stored as tData rows of the session that holds the whole stretch. The
// rows of one stretch are written in one transaction: every mark or none.

#include <cstdint>
#include <string>

#include "records/date_time.h"
#include "records/device_records.h"
#include "storage/databases.h"

namespace somnexa::download {

enum class EventMarkOutcome {
    Stored,          // one row per code, committed
    OutsideSession,  // no session holds the stretch; nothing written
    Failed,          // the database refused; nothing written
};

struct EventMarkResult {
    EventMarkOutcome outcome = EventMarkOutcome::Failed;
    int stored = 0;                     // tData rows written (Stored only)
    storage::DatabaseFailure failure;  // Failed: what the database said
};

// The user's message for a failed mark.
inline constexpr const char* kEventMarkFailedText = "The event marks could not be saved. Nothing was marked.";

// Marks the stretch of seconds from start with one tData row per code
// (DataTime start, DataType the code, TimeLen seconds) in the session whose
// row passes sessionCondition (the rule of sound session rows) and holds the
// whole stretch. The database layer shows no error boxes: the caller tells
// the user from the result.
EventMarkResult StoreEventMarks(storage::Databases& dm, DateTime start, std::int32_t seconds, const arByte& codes,
                                const std::string& sessionCondition);

}  // namespace somnexa::download
