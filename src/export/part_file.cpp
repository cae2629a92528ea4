#include "export/part_file.h"

#include <filesystem>
#include <system_error>

#include "export/export_result.h"
#include "records/private_files.h"

namespace somnexa::exporting {

void ExportResult::add(const ExportResult& other) {
    Written.insert(Written.end(), other.Written.begin(), other.Written.end());
    Skipped.insert(Skipped.end(), other.Skipped.begin(), other.Skipped.end());
    Notes.insert(Notes.end(), other.Notes.begin(), other.Notes.end());
    if (Error.empty()) Error = other.Error;
}

std::string PartName(const std::string& finalName) { return finalName + ".part"; }

bool CommitPart(const std::string& finalName, std::string& error) {
    std::error_code ec;
    // Whoever wrote the part (the EDF library opens its own files), the export
    // gets the clinic's export mode: private unless exports are shared.
    setMode(PartName(finalName), exportFileMode());
    std::filesystem::rename(PartName(finalName), finalName, ec);
    if (!ec) return true;
    error = "cannot rename " + PartName(finalName) + " to " + finalName + ": " + ec.message();
    DiscardPart(finalName);
    return false;
}

void DiscardPart(const std::string& finalName) {
    std::error_code ec;
    std::filesystem::remove(PartName(finalName), ec);
}

}  // namespace somnexa::exporting
