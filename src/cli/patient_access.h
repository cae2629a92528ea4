#pragma once
// Opening a patient database (and, when there is one, the master database)
// for the commands that read a patient's data, with boxes going to stderr.

#include <optional>
#include <string>

#include "records/date_time.h"
#include "storage/catalogue_presenter.h"
#include "storage/databases.h"

namespace somnexa::cli {

// Boxes of the data layer as one stderr line each.
class StderrBoxes : public storage::CataloguePresenter {
public:
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }

protected:
    bool showBox(storage::BoxKind, const std::string& caption, const std::string& text, const std::string&,
                 const std::string&) override;
};

// "somnexa-tool COMMAND: message" on stderr; returns 1.
int commandFailed(const char* command, const std::string& message);

// The master database named by --master, else DBQorvel.mdb beside the tool.
std::string defaultMasterPath(const std::optional<std::string>& given);

// Opens the patient database; the master too when masterRequired or when the
// file exists. false (with a message) when a needed database cannot be opened.
bool openPatientDatabases(storage::Databases& dm, const std::string& patient, const std::string& master,
                          bool masterRequired, const char* command);

// A day "YYYY-MM-DD" as its midnight.
std::optional<DateTime> parseDayText(const std::string& text);

}  // namespace somnexa::cli
