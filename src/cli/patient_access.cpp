/*
 * Helpers the patient commands share: a presenter that prints the data layer's boxes as stderr
 * lines, the one-line message of a failed command, the default path of the master database,
 * opening the patient and master databases, and reading a day. openPatientDatabases connects the
 * master first, so its shared-exports option is set before the patient database is opened.
 */
#include "cli/patient_access.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "records/private_files.h"

namespace somnexa::cli {

namespace fs = std::filesystem;

bool StderrBoxes::showBox(storage::BoxKind, const std::string& caption, const std::string& text, const std::string&,
                          const std::string&) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // No one can answer a box on stderr, so every box gets false.
    return false;
}

int commandFailed(const char* command, const std::string& message) {
    std::fprintf(stderr, "somnexa-tool %s: %s\n", command, message.c_str());
    return 1;
}

std::string defaultMasterPath(const std::optional<std::string>& given) {
    if (given) return *given;
    std::error_code ec;
    // /proc/self/exe names the running tool on Linux. When it cannot be read, the bare file name
    // is returned, which is resolved against the working directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("DBQorvel.mdb") : (exe.parent_path() / "DBQorvel.mdb").string();
}

bool openPatientDatabases(storage::Databases& dm, const std::string& patient, const std::string& master,
                          bool masterRequired, const char* command) {
    std::error_code ec;
    // The patient file is checked before anything is opened, so a missing file stops the command
    // here with its own message.
    if (!fs::is_regular_file(patient, ec)) {
        commandFailed(command, "patient database not found: " + patient);
        return false;
    }
    if (fs::is_regular_file(master, ec)) {
        dm.MasterDBPath = master;
        // A master file that exists but fails to connect ends the call here, with no message from
        // this function.
        if (!dm.ConnectDatabase(storage::kMasterConnection)) return false;
        // Reports and exports follow the clinic's choice, as in the program.
        setExportsShared(dm.GetOption(kSharedExportsOption, "0") == "1");
    } else if (masterRequired) {
        commandFailed(command, "master database not found: " + master + " (give --master FILE)");
        return false;
    }
    dm.OpenPatientDatabase(patient);
    // Success is judged only by whether the patient connection is open after the call.
    return dm.conn1.isOpen();
}

std::optional<DateTime> parseDayText(const std::string& text) {
    // The length check allows only the ten characters of "YYYY-MM-DD", whatever longer forms parse
    // would accept. datePart then drops any time of day.
    if (text.size() != 10) return std::nullopt;
    const auto d = DateTime::parse(text);
    if (!d) return std::nullopt;
    return d->datePart();
}

}  // namespace somnexa::cli
