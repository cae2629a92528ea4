/*
 * Evaluates a compliance rule over a patient's nightly usage. EvaluateCompliance first classifies
 * each day of the period that starts at the first night of use. It then slides a window of the
 * rule's length across the period, tracking the window with the most met nights and, while the
 * period runs, the fewest further nights that could still meet the rule. EvaluatePatientCompliance
 * supplies usage computed from the patient database's session spans.
 */
#include "analysis/compliance.h"

#include <algorithm>
#include <limits>

#include "analysis/therapy_day.h"
#include "storage/databases.h"

namespace somnexa::analysis {

namespace {

DateTime dayOf(std::int64_t dayNumber) { return DateTime(static_cast<double>(dayNumber)); }

}  // namespace

ComplianceResult EvaluateCompliance(const NightlyUsage& usage, const ComplianceRule& rule, DateTime today) {
    ComplianceResult r;
    r.Rule = rule;
    r.RequiredNights = RequiredNights(rule);
    // An invalid rule is answered like a patient with no nights. Passing the check guarantees 1 <=
    // WindowDays <= WithinDays, which the indexing into met relies on.
    if (usage.empty() || !ComplianceRuleError(rule).empty()) return r;
    r.HasNights = true;

    const std::int64_t first = usage.FirstDay;
    const std::int64_t periodEnd = first + rule.WithinDays - 1;
    const std::int64_t todayNumber = today.dayNumber();
    const int need = RequiredSeconds(rule);
    const int window = rule.WindowDays;
    r.FirstNight = dayOf(first);
    r.PeriodEnd = dayOf(periodEnd);

    std::vector<std::uint8_t> met(static_cast<std::size_t>(rule.WithinDays));
    r.Nights.reserve(met.size());
    for (std::int64_t d = first; d <= periodEnd; ++d) {
        const std::int32_t seconds = usage.SecondsOn(d);
        NightState state = seconds >= need ? NightState::Met : seconds > 0 ? NightState::Short : NightState::NoUse;
        // A later day that already meets the hours stays Met.
        if (d > todayNumber && state != NightState::Met) state = NightState::Future;
        met[static_cast<std::size_t>(d - first)] = state == NightState::Met;
        r.Nights.push_back({dayOf(d), seconds, state});
    }

    // Sliding counts of the nights that meet the hours, and of the nights
    // still to come that could, in every window of the period.
    const auto stillOpen = [&](std::int64_t d) {
        // Today still counts as open because its night may yet be used; unmet days before today
        // are lost.
        return d >= todayNumber && !met[static_cast<std::size_t>(d - first)];
    };
    int metCount = 0;
    int openCount = 0;
    for (std::int64_t d = first; d < first + window; ++d) {
        metCount += met[static_cast<std::size_t>(d - first)];
        openCount += stillOpen(d);
    }
    int bestNights = -1;
    std::int64_t bestStart = first;
    int fewestNeeded = std::numeric_limits<int>::max();
    std::int64_t fewestEnd = 0;
    for (std::int64_t s = first;; ++s) {
        // The strict comparison keeps the earliest of equally good windows.
        if (metCount > bestNights) {
            bestNights = metCount;
            bestStart = s;
        }
        const int needed = std::max(0, r.RequiredNights - metCount);
        // The latest window of the fewest nights gives the last day they can be reached by.
        if (needed <= openCount && needed <= fewestNeeded) {
            fewestNeeded = needed;
            fewestEnd = s + window - 1;
        }
        // The loop stops after the last window that fits: with a period of 90 and a window of 30,
        // starts run from first to first + 60.
        if (s + window > periodEnd) break;
        metCount += met[static_cast<std::size_t>(s + window - first)] - met[static_cast<std::size_t>(s - first)];
        openCount += stillOpen(s + window) - stillOpen(s);
    }

    r.Best.Start = dayOf(bestStart);
    r.Best.End = dayOf(bestStart + window - 1);
    r.Best.Nights = bestNights;
    r.Best.Days = window;
    r.Best.Share = static_cast<double>(bestNights) / window;
    r.Met = bestNights >= r.RequiredNights;
    r.PeriodOpen = !r.Met && todayNumber <= periodEnd;
    if (r.PeriodOpen) {
        // No window has enough open days for the nights it lacks, so LastDay keeps its default.
        if (fewestNeeded == std::numeric_limits<int>::max()) {
            r.NightsNeeded = -1;
        } else {
            r.NightsNeeded = fewestNeeded;
            r.LastDay = dayOf(fewestEnd);
        }
    }
    return r;
}

ComplianceResult EvaluatePatientCompliance(storage::Databases& dm, const ComplianceRule& rule) {
    const NightlyUsage usage = ComputeNightlyUsage(LoadSessionSpans(dm));
    return EvaluateCompliance(usage, rule, TherapyDayOf(DateTime(dm.now())));
}

}  // namespace somnexa::analysis
