// somnexa-tool export-edf --patient-db FILE (--session ID | --from D --to D) --out DIR [--master FILE]
//   writes each session as EDF+ into DIR
// somnexa-tool export-csv --patient-db FILE --from D --to D --out FILE [--master FILE]
//   writes the daily summary of the therapy days from D to D as CSV
// Both print what they wrote and which data files they skipped as JSON.

#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis/column_cache.h"
#include "storage/diagram_loader.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/patient_access.h"
#include "cli/patient_selection.h"
#include "export/daily_csv.h"
#include "export/edf_session.h"
#include "export/session_sources.h"

namespace somnexa::cli {
namespace {

namespace fs = std::filesystem;

// Prints written files, skipped files with their reasons, and notes as one JSON object, then
// repeats each skip on standard error. Callers print it before checking ok(), so a partial export
// is still listed.
void printResult(const exporting::ExportResult& r) {
    JsonWriter json;
    json.beginObject();
    json.key("written").beginArray();
    for (const std::string& f : r.Written) json.value(f);
    json.endArray();
    json.key("skipped").beginArray();
    for (const auto& s : r.Skipped) {
        json.beginObject();
        json.field("file", s.File).field("reason", s.Reason);
        json.endObject();
    }
    json.endArray();
    json.key("notes").beginArray();
    for (const std::string& n : r.Notes) json.value(n);
    json.endArray();
    json.endObject();
    std::printf("%s\n", json.text().c_str());
    for (const auto& s : r.Skipped) std::fprintf(stderr, "skipped %s: %s\n", s.File.c_str(), s.Reason.c_str());
}

// Both days given and in order; false with a message otherwise.
bool readRange(const std::string& from, const std::string& to, DateTime& first, DateTime& last, const char* command) {
    const auto a = parseDayText(from);
    const auto b = parseDayText(to);
    // Both days must parse. --to equal to --from is accepted and gives a single day.
    if (!a || !b) {
        commandFailed(command, "--from and --to take days as \"YYYY-MM-DD\"");
        return false;
    }
    if (*b < *a) {
        commandFailed(command, "--to lies before --from");
        return false;
    }
    first = *a;
    last = *b;
    return true;
}

}  // namespace

// Exports one session by id or every session on the days from --from to --to, one EDF+ file each,
// into an existing folder.
int cmdExportEdf(const Words& words) {
    Args args(words, {.values = {"patient-db", "out", "session", "from", "to", "master"}});
    const std::string patient = args.required("patient-db");
    const std::string out = args.required("out");
    const auto session = args.integer("session");
    const auto from = args.value("from");
    const auto to = args.value("to");
    const bool range = from || to;
    // range == session.has_value() rejects giving both forms or neither. The last term rejects a
    // lone --from or --to.
    if (!args.ok() || !args.positional().empty() || range == session.has_value() || (range && !(from && to))) {
        if (!args.ok()) std::fprintf(stderr, "somnexa-tool export-edf: %s\n", args.error().c_str());
        std::fprintf(stderr,
                     "usage: somnexa-tool export-edf --patient-db FILE (--session ID | --from D --to D) --out DIR "
                     "[--master FILE]\n");
        return 2;
    }
    DateTime first;
    DateTime last;
    // readRange prints its own message, so only the status is returned.
    if (range && !readRange(*from, *to, first, last, "export-edf")) return 1;
    std::error_code ec;
    if (!fs::is_directory(out, ec)) return commandFailed("export-edf", "output folder not found: " + out);

    StderrBoxes boxes;
    storage::Databases dm(&boxes);
    // The fourth argument tells whether --master was given on the command line.
    if (!openPatientDatabases(dm, patient, defaultMasterPath(args.value("master")), args.value("master").has_value(),
                              "export-edf"))
        return 1;

    exporting::ChannelDefinitions definitions;
    // Channel definitions are loaded only when the connection is open. Otherwise they stay empty.
    if (dm.conn.isOpen()) {
        storage::LoadChannelInfos(dm, storage::kRealtimeDiagrams, false, definitions.Realtime);
        storage::LoadChannelInfos(dm, storage::kLogDiagrams, false, definitions.Log);
    }
    const exporting::EventNames names = exporting::LoadEventNames(dm);
    std::vector<exporting::SessionFiles> sessions;
    if (session) {
        auto one = exporting::LoadSessionFiles(dm, *session, names);
        if (!one) return commandFailed("export-edf", "no session " + std::to_string(*session));
        sessions.push_back(std::move(*one));
    } else {
        sessions = exporting::LoadSessionsOfDays(dm, first, last, names);
        if (sessions.empty()) return commandFailed("export-edf", "no session on the days from " + *from + " to " + *to);
    }
    // out cannot be empty here, because is_directory rejected that, so back() has a character to
    // read. A trailing '/' is added when missing.
    std::string folder = out;
    if (folder.back() != '/') folder += '/';
    const exporting::ExportResult result =
        exporting::ExportSessionsEdf(sessions, exporting::LoadEdfPatient(dm), definitions, folder);
    // Printed before the ok() check, so files written before a failure are still listed.
    printResult(result);
    if (!result.ok()) return commandFailed("export-edf", result.Error);
    return 0;
}

// Writes the daily summary for the days from --from to --to into one CSV file.
int cmdExportCsv(const Words& words) {
    Args args(words, {.values = {"patient-db", "out", "from", "to", "master"}});
    const std::string patient = args.required("patient-db");
    const std::string out = args.required("out");
    const std::string from = args.required("from");
    const std::string to = args.required("to");
    if (!args.ok() || !args.positional().empty()) {
        if (!args.ok()) std::fprintf(stderr, "somnexa-tool export-csv: %s\n", args.error().c_str());
        std::fprintf(stderr,
                     "usage: somnexa-tool export-csv --patient-db FILE --from D --to D --out FILE [--master FILE]\n");
        return 2;
    }
    DateTime first;
    DateTime last;
    if (!readRange(from, to, first, last, "export-csv")) return 1;

    StderrBoxes boxes;
    storage::Databases dm(&boxes);
    // The per-day cache is brought up to date first, as the statistics do; it needs the master database.
    if (!openPatientDatabases(dm, patient, defaultMasterPath(args.value("master")), true, "export-csv")) return 1;
    // A nonzero result is already the exit status and is returned unchanged.
    if (const int failed = RefreshDayFigures(dm, "export-csv")) return failed;
    const exporting::ExportResult result =
        exporting::ExportDailyCsv(dm, fs::path(patient).stem().string(), first, last, out);
    printResult(result);
    if (!result.ok()) return commandFailed("export-csv", result.Error);
    return 0;
}

}  // namespace somnexa::cli
