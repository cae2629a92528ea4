#pragma once
// Whether a patient meets a compliance rule: the nights of the period that
// starts with the first night of use, the best window of the rule's length
// inside it, and, while the period is still running, what is still needed.

#include <cstdint>
#include <vector>

#include "analysis/compliance_rule.h"
#include "analysis/nightly_usage.h"
#include "records/date_time.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

enum class NightState {
    Met,     // use of at least the rule's hours
    Short,   // some use, fewer hours
    NoUse,   // no session on the night
    Future,  // after the day of the evaluation
};

struct ComplianceNight {
    DateTime Day;  // therapy day (midnight)
    std::int32_t Seconds = 0;
    NightState State = NightState::NoUse;
};

struct ComplianceWindow {
    DateTime Start;  // first therapy day of the window
    DateTime End;    // last therapy day
    int Nights = 0;  // nights meeting the hours
    int Days = 0;    // length of the window
    double Share = 0.0;  // Nights / Days, 0..1
};

struct ComplianceResult {
    ComplianceRule Rule;
    int RequiredNights = 0;
    bool HasNights = false;  // false: the patient has no session; nothing below applies
    DateTime FirstNight;
    DateTime PeriodEnd;  // last day of the period (first night + WithinDays - 1)
    ComplianceWindow Best;  // most nights meeting the hours; the earliest of equals
    bool Met = false;
    // The period has not ended at the day of the evaluation and the rule is not met yet.
    bool PeriodOpen = false;
    // While open: the fewest further nights that reach the rule, and the last
    // day by which they can; -1 when no window can reach it any more.
    int NightsNeeded = 0;
    DateTime LastDay;
    std::vector<ComplianceNight> Nights;  // every day of the period, oldest first
};

// today: the therapy day of the evaluation (days after it are still to come).
ComplianceResult EvaluateCompliance(const NightlyUsage& usage, const ComplianceRule& rule, DateTime today);

// The whole evaluation for the open patient database, today being the
// therapy day of the data module's clock.
ComplianceResult EvaluatePatientCompliance(storage::Databases& dm, const ComplianceRule& rule);

}  // namespace somnexa::analysis
