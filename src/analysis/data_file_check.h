#pragma once
// Whether a data file may count: before any of its samples goes into a figure
// or a picture, the file is checked against the SHA-256 recorded when it was
// stored (storage/file_digests.h) or, for a file stored before digests were
// kept, every sample of every channel against the range its channel record
// declares (DigitalMin..DigitalMax). A file that fails is named and left out,
// and whatever rests on it is marked incomplete; nothing is computed from it.
//
// The verdict is remembered per file and per state of the file (its size and
// time of last write): a file is hashed once, however many views and periods
// ask, until it changes. The per-day cache keeps the verdict in the file's
// row as well (FileRowText), so readers of the cache need not look again.

#include <string>
#include <vector>

namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

struct FileVerdict {
    bool Sound = false;
    std::string Reason;  // empty when sound
};

// The check, or its remembered verdict when the file has not changed since.
FileVerdict CheckDataFile(storage::Databases& dm, const std::string& path);

// Forgets every remembered verdict (a test that rewrites a file in place
// within the same clock tick, or a patient database that was swapped).
void ForgetFileVerdicts();

// Checks done for real since the start (not answered from memory): the
// measure that a file is hashed only once.
int FileChecksDone();

// "The data file NAME is damaged: REASON." with the name without its folder.
std::string DamagedFileText(const std::string& path, const std::string& reason);

// A damaged data file as the figures name it.
struct DamagedFile {
    std::string Name;    // without folder
    std::string Reason;
    friend bool operator==(const DamagedFile&, const DamagedFile&) = default;
};

// ---- the verdict in a file row of the cache (Values1 of code 200) ------------
// "checked <stamp>" for a sound file, "damaged <stamp> | <reason>" for a
// damaged one (the stamp empty when the file could not be looked at). Rows of
// any other form were written before files were checked.
std::string FileRowText(const FileVerdict& verdict, const std::string& stamp);

struct FileRowVerdict {
    bool Checked = false;  // the row carries a verdict
    bool Sound = false;
    std::string Stamp;
    std::string Reason;
};
FileRowVerdict ParseFileRow(const std::string& values1);

}  // namespace somnexa::analysis
