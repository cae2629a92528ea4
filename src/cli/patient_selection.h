#pragma once
// What the commands on a patient's therapy days share: the boxes on stderr,
// opening the master and patient databases, and the selection of days given
// as a list or as a range.

#include <optional>
#include <string>

#include "analysis/analysis_records.h"
#include "analysis/period_figures.h"
#include "cli/cli_args.h"
#include "records/date_time.h"
#include "storage/catalogue_presenter.h"

namespace somnexa::storage {
class TDM;
}

namespace somnexa::cli {

// Boxes go to stderr, one line each.
class StderrPresenter : public storage::CataloguePresenter {
public:
    using CataloguePresenter::CataloguePresenter;
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }

protected:
    bool showBox(storage::BoxKind kind, const std::string& caption, const std::string& text, const std::string&,
                 const std::string&) override;
};

// "somnexa-tool COMMAND: message" on stderr; returns the exit code 1.
int fail(const char* command, const std::string& message);

// The folder of the running program.
std::string programFolder();

// Opens the master database and the patient database; false with a message on failure.
bool openDatabases(storage::TDM& dm, const std::string& master, const std::string& patient, const char* command);

// Damaged session rows are left out of every figure; each is named once on stderr.
void warnOfDamagedSessions(storage::TDM& dm, const char* command);

// A day "YYYY-MM-DD" at midnight.
std::optional<DateTime> parseDay(const std::string& text);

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

// Opens the databases, brings the per-day cache up to date and fills
// data.Dates and the derived figures. 0, or the exit code after a message.
int LoadSelection(const char* command, const DaySelection& selection, storage::TDM& dm,
                  analysis::TPatientData& data);

}  // namespace somnexa::cli
