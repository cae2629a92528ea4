#pragma once
// What a download leaves in a patient's folder, read back for comparison: the
// rows of the patient database, the data files and their bytes, the digests
// recorded for them, and anything left over (.part files, journals).
//
// Fields that legitimately differ between two downloads of the same data are
// left out: the auto-numbers (tSession.SessionID, tData.ID, tFileDigest.ID and
// the counters in sqlite_sequence; events are tied to their session by its
// OpenTime instead of its number) and tFileDigest.StoredTime (the moment of
// storing). The log file somnexa.log is a record of what happened, not data.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace somnexa::chaos {

struct PatientIdentity {
    std::string id;
    std::string name;
    std::string doctor;
};

struct DataFile {
    std::string sha256;
    std::int64_t size = 0;
    // The patient block's identity fields, as stored.
    std::string patientId;
    std::string patientName;
    std::string doctor;
};

struct PatientState {
    std::string openError;  // empty when the database could be read
    std::string integrity;  // PRAGMA integrity_check's answer
    std::map<std::string, std::multiset<std::string>> tables;  // every other table: its rows as texts
    std::multimap<std::string, std::string> sessions;          // tSession: OpenTime → the row without SessionID
    std::map<std::string, std::multiset<std::string>> events;  // tData by its session's OpenTime ("(none)": orphans)
    std::multimap<std::string, std::string> digests;           // tFileDigest: FileName → Sha256
    std::map<std::string, DataFile> files;                     // .hidr/.hidl in the patient folder
    std::set<std::string> leftovers;                           // .part files, journals
    std::set<std::string> others;                              // any other entry of the folder
};

// Reads the folder and its database (named databaseName inside it).
PatientState readPatientState(const std::string& folder, const std::string& databaseName);

std::string sha256OfFile(const std::string& path);

// Differences between two states, one line each (empty: equal). Leftovers are
// compared too.
std::vector<std::string> compareStates(const PatientState& want, const PatientState& got);

// Checks that hold for any state a download may leave, finished or not:
// readable and sound database, identity kept, every stored session and every
// data file whole and equal to the clean download's, no stale digest.
// What is exactly as it was before the run (`before`: damage made ahead of it)
// is let be; leftovers are allowed after a kill.
std::vector<std::string> checkPartialState(const PatientState& clean, const PatientState& got,
                                           const PatientState& before, bool allowLeftovers);

// Checks of a finished download's state on its own: integrity ok, a digest
// row matching every data file, no leftovers, and every data file's patient
// block carrying the identity.
std::vector<std::string> checkSoundState(const PatientState& state, const PatientIdentity& identity);

}  // namespace somnexa::chaos
