#pragma once
// Reads of the open patient database that decide which therapy days there
// are: the days of a chosen range, and whether the patient has any therapy
// at all. Failures have shown the database layer's error box.

#include <optional>
#include <string_view>

#include "records/date_time.h"
#include "records/device_records.h"
#include "storage/databases.h"

namespace somnexa::analysis {

// The therapy days with data from begin to end ("YYYY-MM-DD", both included),
// newest first, each as its date. nullopt when the patient database cannot
// be opened; empty when it holds no such day or could not be read.
std::optional<arTDate> TherapyDaysInRange(storage::Databases& dm, std::string_view begin, std::string_view end);

// The number of sound sessions with some therapy time; -1 when the patient
// database cannot be opened or read.
int CountTherapySessions(storage::Databases& dm);

}  // namespace somnexa::analysis
