/*
 * Turns the day options of the statistics commands into a filled SelectionFigures.
 * DaySelection::read checks which options were given. LoadSelection then checks the days, opens
 * the databases, warns of damaged sessions, refreshes the per-day cache, expands a range into the
 * days the database holds, and computes the figures. Damaged data files are written into the JSON
 * output and also named on stderr. Each failure prints one line and gives exit code 1.
 */
#include "cli/patient_selection.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "analysis/column_cache.h"
#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "cli/patient_access.h"
#include "storage/databases.h"
#include "storage/query.h"
#include "storage/shared_routines.h"

namespace somnexa::cli {

namespace fs = std::filesystem;

void warnOfDamagedSessions(storage::Databases& dm, const char* command) {
    for (const analysis::DamagedSession& s : analysis::FindDamagedSessions(dm))
        std::fprintf(stderr, "somnexa-tool %s: warning: %s\n", command, analysis::DamagedSessionText(s).c_str());
}

void writeDamagedFiles(JsonWriter& json, const std::vector<analysis::DamagedFile>& files, const char* command) {
    // "incomplete" is true exactly when at least one file is listed below.
    json.field("incomplete", !files.empty());
    json.key("damaged_files").beginArray();
    for (const analysis::DamagedFile& f : files) {
        json.beginObject();
        json.field("file", f.Name).field("reason", f.Reason);
        json.endObject();
        std::fprintf(stderr, "somnexa-tool %s: warning: %s The figures are incomplete.\n", command,
                     analysis::DamagedFileText(f.Name, f.Reason).c_str());
    }
    json.endArray();
}

bool DaySelection::read(Args& args) {
    Patient = args.required("patient-db");
    Days = args.value("days");
    From = args.value("from");
    To = args.value("to");
    Master = defaultMasterPath(args.value("master"));
    Range = From.has_value() || To.has_value();
    // Exactly one of --days and a range must be given, and a range needs both ends. For example,
    // --from alone is rejected, and so is --days together with --to.
    return args.ok() && Range != Days.has_value() && (!Range || (From && To));
}

int RefreshDayFigures(storage::Databases& dm, const char* command) {
    const analysis::CacheRefreshResult cache = analysis::RefreshColumnCache(dm);
    // Figures that could not be computed are never printed as zeros.
    if (!cache.Complete)
        return commandFailed(command, "the pressure and leak figures could not be computed: " + cache.StoreError);
    // A cache that was computed but not stored still gives usable figures, so this case only warns
    // and returns 0.
    if (!cache.Stored)
        std::fprintf(stderr,
                     "somnexa-tool %s: warning: the statistics cache could not be stored (%s); the figures "
                     "were computed from the data files\n",
                     command, cache.StoreError.c_str());
    return 0;
}

int LoadSelection(const char* command, const DaySelection& selection, storage::Databases& dm,
                  analysis::SelectionFigures& data) {
    // Every comma-separated part must be a day. The first bad part fails the command before any
    // database is opened.
    if (selection.Days) {
        std::vector<std::string> parts;
        storage::SplitText(*selection.Days, ",", parts);
        for (const std::string& p : parts) {
            const auto d = parseDayText(p);
            if (!d) return commandFailed(command, "not a day \"YYYY-MM-DD\": " + p);
            data.Dates.push_back(*d);
        }
    } else if (!parseDayText(*selection.From) || !parseDayText(*selection.To)) {
        return commandFailed(command, "--from and --to take days as \"YYYY-MM-DD\"");
    }

    // The master is required here (true), although openPatientDatabases would otherwise go on
    // without it when the file is absent.
    if (!openPatientDatabases(dm, selection.Patient, selection.Master, true, command)) return 1;
    warnOfDamagedSessions(dm, command);
    // A nonzero code from the refresh is returned unchanged as this command's exit code.
    if (const int failed = RefreshDayFigures(dm, command)) return failed;

    // A range becomes the list of days the patient database holds between its two ends, each cut
    // to its midnight. The rows are read only when ExecSQL reports more than zero.
    if (selection.Range) {
        storage::Query q;
        if (dm.ExecSQL(q, analysis::DayPieceQueryRange(*selection.From, *selection.To), storage::kPatientConnection,
                       true) > 0)
            for (q.First(); !q.Eof(); q.Next()) data.Dates.push_back(q.FieldByName("dates").AsDateTime().datePart());
        // An empty range fails instead of computing figures over no days.
        if (data.Dates.empty()) return commandFailed(command, "The current user data!");
    }

    // The patient ID is the database file name without its folder and extension; for example,
    // /data/P0042.mdb gives P0042.
    const std::string patientID = fs::path(selection.Patient).stem().string();
    analysis::ComputePatientData(dm, patientID, data);
    return 0;
}

}  // namespace somnexa::cli
