#pragma once
// What an export did: the files it completed and the data files it had to
// leave out, with the reason, so that the caller can say which were skipped.

#include <string>
#include <vector>

namespace somnexa::exporting {

struct SkippedFile {
    std::string File;    // the data file that could not be used
    std::string Reason;  // "missing", "unreadable", ...
};

struct ExportResult {
    std::vector<std::string> Written;  // complete export files, in the order written
    std::vector<SkippedFile> Skipped;
    std::vector<std::string> Notes;    // what was written but not whole (events left out, ...)
    std::string Error;                 // empty unless the export failed

    bool ok() const { return Error.empty(); }
    void add(const ExportResult& other);
};

}  // namespace somnexa::exporting
