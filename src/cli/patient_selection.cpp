#include "cli/patient_selection.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "analysis/column_cache.h"
#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "storage/data_module.h"
#include "storage/query.h"
#include "storage/shared_routines.h"

namespace somnexa::cli {

namespace fs = std::filesystem;

bool StderrPresenter::showBox(storage::BoxKind, const std::string& caption, const std::string& text,
                              const std::string&, const std::string&) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return false;
}

int fail(const char* command, const std::string& message) {
    std::fprintf(stderr, "somnexa-tool %s: %s\n", command, message.c_str());
    return 1;
}

std::string programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

bool openDatabases(storage::TDM& dm, const std::string& master, const std::string& patient, const char* command) {
    std::error_code ec;
    if (!fs::is_regular_file(patient, ec)) {
        fail(command, "patient database not found: " + patient);
        return false;
    }
    if (!fs::is_regular_file(master, ec)) {
        fail(command, "master database not found: " + master + " (give --master FILE)");
        return false;
    }
    dm.MasterDBPath = master;
    if (!dm.ConnectDatabase(storage::kMasterConnection)) return false;
    dm.OpenPatientDatabase(patient);
    return dm.conn1.isOpen();
}

void warnOfDamagedSessions(storage::TDM& dm, const char* command) {
    for (const analysis::DamagedSession& s : analysis::FindDamagedSessions(dm))
        std::fprintf(stderr, "somnexa-tool %s: warning: %s\n", command, analysis::DamagedSessionText(s).c_str());
}

std::optional<DateTime> parseDay(const std::string& text) {
    if (text.size() != 10) return std::nullopt;
    const auto d = DateTime::parse(text);
    if (!d) return std::nullopt;
    return d->datePart();
}

bool DaySelection::read(Args& args) {
    Patient = args.required("patient-db");
    Days = args.value("days");
    From = args.value("from");
    To = args.value("to");
    Master = args.value("master").value_or(programFolder() + "/DBQorvel.mdb");
    Range = From.has_value() || To.has_value();
    return args.ok() && Range != Days.has_value() && (!Range || (From && To));
}

int LoadSelection(const char* command, const DaySelection& selection, storage::TDM& dm,
                  analysis::TPatientData& data) {
    if (selection.Days) {
        std::vector<std::string> parts;
        storage::SplitText(*selection.Days, ",", parts);
        for (const std::string& p : parts) {
            const auto d = parseDay(p);
            if (!d) return fail(command, "not a day \"YYYY-MM-DD\": " + p);
            data.Dates.push_back(*d);
        }
    } else if (!parseDay(*selection.From) || !parseDay(*selection.To)) {
        return fail(command, "--from and --to take days as \"YYYY-MM-DD\"");
    }

    if (!openDatabases(dm, selection.Master, selection.Patient, command)) return 1;
    warnOfDamagedSessions(dm, command);
    const analysis::CacheRefreshResult cache = analysis::RefreshColumnCache(dm);
    // Figures that could not be computed are never printed as zeros.
    if (!cache.Complete)
        return fail(command, "the pressure and leak figures could not be computed: " + cache.StoreError);
    if (!cache.Stored)
        std::fprintf(stderr,
                     "somnexa-tool %s: warning: the statistics cache could not be stored (%s); the figures "
                     "were computed from the data files\n",
                     command, cache.StoreError.c_str());

    if (selection.Range) {
        storage::Query q;
        if (dm.ExecSQL(q, analysis::DayPieceQueryRange(*selection.From, *selection.To), storage::kPatientConnection,
                       true) > 0)
            for (q.First(); !q.Eof(); q.Next()) data.Dates.push_back(q.FieldByName("dates").AsDateTime().datePart());
        if (data.Dates.empty()) return fail(command, "The current user data!");
    }

    const std::string patientID = fs::path(selection.Patient).stem().string();
    analysis::ComputePatientData(dm, patientID, data);
    return 0;
}

}  // namespace somnexa::cli
