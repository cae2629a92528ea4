#pragma once
// The selection of a patient's therapy days that the statistics commands
// share, given as a list or as a range, and the damaged sessions they warn of.
// Opening the databases and the boxes on stderr are those of patient_access.

#include <optional>
#include <string>

#include "analysis/analysis_records.h"
#include "analysis/period_figures.h"
#include "cli/cli_args.h"
#include "cli/json_writer.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::cli {

// Damaged session rows are left out of every figure; each is named once on stderr.
void warnOfDamagedSessions(storage::Databases& dm, const char* command);

// "incomplete" (whether a data file was left out as damaged) and
// "damaged_files" [{"file", "reason"}] inside an open object, each file also
// named on stderr.
void writeDamagedFiles(JsonWriter& json, const std::vector<analysis::DamagedFile>& files, const char* command);

// --patient-db FILE (--days D1,D2,... | --from D --to D) [--master FILE]
struct DaySelection {
    std::string Patient;
    std::string Master;
    std::optional<std::string> Days;
    std::optional<std::string> From;
    std::optional<std::string> To;
    bool Range = false;

    // Reads the options from args; false when they do not make a selection.
    bool read(Args& args);
    analysis::FigureRules rules() const {
        return Range ? analysis::FigureRules::Period : analysis::FigureRules::ByDayCount;
    }
};

// Brings the per-day cache up to date; a warning when it could not be stored,
// and a failure (the exit code after the message) when the figures could not
// be computed at all, so that nothing prints them as zeros. 0 when usable.
int RefreshDayFigures(storage::Databases& dm, const char* command);

// Opens the databases, brings the per-day cache up to date and fills
// data.Dates and the derived figures. 0, or the exit code after a message.
int LoadSelection(const char* command, const DaySelection& selection, storage::Databases& dm,
                  analysis::SelectionFigures& data);

}  // namespace somnexa::cli
