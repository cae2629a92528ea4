// somnexa-tool compliance --patient-db FILE [--hours H --share S --window W --within N]
//                         [--master FILE] [--today YYYY-MM-DD]
//   evaluates the compliance rule (the clinic's, from the master database,
//   with any value given here put in its place) and prints the result as JSON

#include <cstdio>
#include <string>

#include "analysis/compliance.h"
#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/patient_access.h"
#include "cli/patient_selection.h"
#include "storage/file_digests.h"

namespace somnexa::cli {
namespace {

using analysis::ComplianceResult;
using analysis::NightState;

// Every NightState case has a name. A value outside the enum falls through to "none".
const char* stateName(NightState state) {
    switch (state) {
        case NightState::Met: return "met";
        case NightState::Short: return "short";
        case NightState::NoUse: return "none";
        case NightState::Future: return "future";
    }
    return "none";
}

// Days appear in the JSON in the DateText form.
std::string dayText(DateTime day) { return day.format(DateTimeForm::DateText); }

// Applies --hours, --share, --window, --within; false with a message on a bad value.
bool applyRuleOptions(const Args& args, analysis::ComplianceRule& rule, std::string& error) {
    // An absent option leaves target as it was and succeeds. A value ParseRuleNumber rejects sets
    // error and fails.
    const auto number = [&](const char* name, double& target) {
        const auto text = args.value(name);
        if (!text) return true;
        const auto v = analysis::ParseRuleNumber(*text);
        if (!v) {
            error = std::string("--") + name + " needs a number, not '" + *text + "'";
            return false;
        }
        target = *v;
        return true;
    };
    // Parses into a copy of the current value, so an absent option keeps it. The result must be a
    // whole number from 1 to 36600, e.g. 7.5 fails because it truncates to 7.
    const auto days = [&](const char* name, int& target) {
        double v = target;
        if (!number(name, v)) return false;
        if (v != static_cast<double>(static_cast<long long>(v)) || v < 1 || v > 36600) {
            error = std::string("--") + name + " needs a whole number of days";
            return false;
        }
        target = static_cast<int>(v);
        return true;
    };
    // Stops at the first bad option, checked in the order hours, share, window, within, so error
    // names that one only.
    if (!number("hours", rule.MinHours) || !number("share", rule.SharePercent) || !days("window", rule.WindowDays) ||
        !days("within", rule.WithinDays))
        return false;
    // The combined rule, defaults and overrides together, is then checked as a whole. An empty
    // message means it is usable.
    error = analysis::ComplianceRuleError(rule);
    return error.empty();
}

// The nights of the best window with use, each with its data files and
// their recorded digests: where the figures that meet the rule came from.
void writeProvenance(JsonWriter& json, storage::Databases& dm, const ComplianceResult& r,
                     const std::vector<analysis::SessionSpan>& sessions) {
    const std::string folder = analysis::PatientFolder(dm);
    json.key("best_window_nights").beginArray();
    for (const auto& n : r.Nights) {
        // Only nights inside the best window, both ends included, that have some use.
        if (n.Day < r.Best.Start || n.Day > r.Best.End || n.Seconds <= 0) continue;
        json.beginObject();
        json.field("date", dayText(n.Day)).field("seconds", n.Seconds).field("state", stateName(n.State));
        json.key("files").beginArray();
        for (const storage::FileDigest& d :
             storage::ReadFileDigests(dm, analysis::DataFilesOfDay(folder, sessions, n.Day.dayNumber()))) {
            json.beginObject();
            json.field("file", d.FileName);
            // With no recorded digest, sha256 is written as null and stored as kNotRecorded.
            if (d.Sha256) {
                json.field("sha256", *d.Sha256).field("stored", d.Stored.format(DateTimeForm::DateTimeText));
            } else {
                json.key("sha256").null();
                json.field("stored", storage::kNotRecorded);
            }
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

// The fields of the result, inside an object the caller opened.
void writeResult(JsonWriter& json, const ComplianceResult& r, DateTime today) {
    json.key("rule").beginObject();
    json.field("hours", r.Rule.MinHours)
        .field("share", r.Rule.SharePercent)
        .field("window", r.Rule.WindowDays)
        .field("within", r.Rule.WithinDays);
    json.endObject();
    json.field("required_nights", r.RequiredNights);
    json.field("today", dayText(today));
    json.field("has_nights", r.HasNights);
    // Without nights only the rule, required_nights, today, has_nights and met = false are
    // written.
    if (!r.HasNights) {
        json.field("met", false);
        return;
    }
    json.field("first_night", dayText(r.FirstNight));
    json.field("period_end", dayText(r.PeriodEnd));
    json.key("best_window").beginObject();
    json.field("start", dayText(r.Best.Start))
        .field("end", dayText(r.Best.End))
        .field("nights", r.Best.Nights)
        .field("days", r.Best.Days)
        .field("share", r.Best.Share);
    json.endObject();
    json.field("met", r.Met);
    json.field("period_open", r.PeriodOpen);
    if (r.PeriodOpen) {
        json.field("nights_needed", r.NightsNeeded);
        json.key("last_day");
        // last_day is null when NightsNeeded is negative.
        if (r.NightsNeeded >= 0)
            json.value(dayText(r.LastDay));
        else
            json.null();
    }
    json.key("nights").beginArray();
    for (const auto& n : r.Nights) {
        json.beginObject();
        json.field("date", dayText(n.Day)).field("seconds", n.Seconds).field("state", stateName(n.State));
        json.endObject();
    }
    json.endArray();
}

}  // namespace

// Exit status is 2 for a bad command line, 1 when the databases cannot be opened, commandFailed's
// status for a bad --today or rule value, and 0 after printing.
int cmdCompliance(const Words& words) {
    Args args(words, {.values = {"patient-db", "today", "master", "hours", "share", "window", "within"}});
    const std::string patient = args.required("patient-db");
    const auto todayText = args.value("today");
    if (!args.ok() || !args.positional().empty()) {
        std::fprintf(stderr,
                     "usage: somnexa-tool compliance --patient-db FILE [--hours H --share S --window W --within N] "
                     "[--master FILE] [--today YYYY-MM-DD]\n");
        return 2;
    }
    std::optional<DateTime> today;
    // The assignment inside the test keeps the parsed day. An unparsable text leaves today empty
    // and fails.
    if (todayText && !(today = parseDayText(*todayText)))
        return commandFailed("compliance", "--today takes a day as \"YYYY-MM-DD\"");

    StderrBoxes boxes;
    storage::Databases dm(&boxes);
    if (!openPatientDatabases(dm, patient, defaultMasterPath(args.value("master")), args.value("master").has_value(),
                              "compliance"))
        return 1;
    // When dm.conn is open the rule is loaded from it, otherwise the default-constructed rule is
    // the base for the overrides.
    analysis::ComplianceRule rule =
        dm.conn.isOpen() ? analysis::LoadComplianceRule(dm) : analysis::ComplianceRule{};
    std::string error;
    if (!applyRuleOptions(args, rule, error)) return commandFailed("compliance", error);

    // The evaluation day is --today when given, else the therapy day containing the current time.
    const DateTime day = today ? *today : analysis::TherapyDayOf(DateTime(dm.now()));
    // Damaged session rows count for nothing; each is named, and the result says it is incomplete.
    const std::vector<analysis::DamagedSession> damaged = analysis::FindDamagedSessions(dm);
    warnOfDamagedSessions(dm, "compliance");
    const std::vector<analysis::SessionSpan> sessions = analysis::LoadSessionSpans(dm);
    // Session spans become nightly usage, which is judged against the rule as of that day.
    const ComplianceResult result = analysis::EvaluateCompliance(analysis::ComputeNightlyUsage(sessions), rule, day);

    JsonWriter json;
    json.beginObject();
    writeResult(json, result, day);
    // Provenance is written only when there are nights, the same condition under which writeResult
    // wrote best_window.
    if (result.HasNights) writeProvenance(json, dm, result, sessions);
    // True exactly when any damaged session was found. The list below names each of them by
    // SessionID.
    json.field("incomplete", !damaged.empty());
    json.key("damaged_sessions").beginArray();
    for (const analysis::DamagedSession& s : damaged) json.value(s.SessionID);
    json.endArray();
    json.endObject();
    std::printf("%s\n", json.text().c_str());
    return 0;
}

}  // namespace somnexa::cli
