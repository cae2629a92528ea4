#pragma once
// Where a night's figures came from: for every data file a download stored,
// its SHA-256 and the moment it was stored, in table tFileDigest of the
// patient database. Databases from before the table read as not recorded.

#include <optional>
#include <string>
#include <vector>

#include "records/date_time.h"

namespace somnexa::storage {

class Databases;

inline constexpr const char* kFileDigestTable = "tFileDigest";
// What a report shows for a file whose digest was never recorded.
inline constexpr const char* kNotRecorded = "not recorded";

// Creates the table in the open patient database when it is missing.
void EnsureFileDigestTable(Databases& dm, bool showError = true);

// Digests the file as it is now and keeps digest and moment (the data
// module's clock) under its name; a file recorded with the same digest keeps
// its first moment. false (and nothing kept) when the file cannot be read or
// the row cannot be written.
bool RecordFileDigest(Databases& dm, const std::string& fileName, bool showError = true);

// Keeps the digest of a file that has none recorded yet; a recorded one stays
// as it is (it tells what the file held when it was stored). true when the
// file has a recorded digest afterwards.
bool RecordMissingFileDigest(Databases& dm, const std::string& fileName, bool showError = true);

// Records every named file that exists; empty names are passed over. false
// when a digest could not be kept.
bool RecordDownloadedFiles(Databases& dm, const std::vector<std::string>& fileNames);

struct FileDigest {
    std::string FileName;            // as asked for (the name without its folder is the key)
    std::optional<std::string> Sha256;  // nullopt: not recorded
    DateTime Stored;
};

// The recorded digest of each file, in the order asked.
std::vector<FileDigest> ReadFileDigests(Databases& dm, const std::vector<std::string>& fileNames);

}  // namespace somnexa::storage
