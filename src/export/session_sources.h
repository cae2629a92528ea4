#pragma once
// What an export reads from the patient database: the patient's fields, the
// sessions (by row or by therapy days) with their data files and events.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/edf_session.h"
#include "export/edf_writer.h"
#include "records/date_time.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::exporting {

// Names of the event types (tData.DataType) from the master database's event
// kinds; a type without a name reads "Event <type>".
class EventNames {
public:
    EventNames() = default;
    explicit EventNames(std::map<int, std::string> names) : names_(std::move(names)) {}
    std::string nameOf(int dataType) const;

private:
    std::map<int, std::string> names_;
};

// Reads tEventList of the master connection (when open).
EventNames LoadEventNames(storage::Databases& dm);

// The EDF+ patient fields of the patient database's record (first row of tPatients).
EdfPatient LoadEdfPatient(storage::Databases& dm);

// One session by its SessionID; nullopt when there is no such row.
std::optional<SessionFiles> LoadSessionFiles(storage::Databases& dm, std::int64_t sessionID, const EventNames& names);

// Every session giving use to a therapy day from first to last (both
// included, as dates), oldest first.
std::vector<SessionFiles> LoadSessionsOfDays(storage::Databases& dm, DateTime first, DateTime last, const EventNames& names);

}  // namespace somnexa::exporting
