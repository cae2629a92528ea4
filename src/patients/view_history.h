#pragma once
// The viewing history of the home page: the SeeLog rows of the master
// database, one per opening of a patient. Rows older than 100 days go; the
// list shows the newest entry of each patient, newest first, ten at most.
// Two openings within one second tie on LogDate; the later row (the higher
// rowid) then stands for the patient, so a patient is never listed twice.

#include <string>
#include <vector>

#include "patient_record.h"
#include "sex_text.h"
#include "storage/databases.h"
#include "seams/presenter.h"

namespace somnexa::patients {

inline constexpr const char* kPurgeHistoryStatement = "delete from SeeLog where LogDate < dateadd('d', -100, now)";
inline constexpr const char* kHistoryStatement =
    "select top 10 * from SeeLog a where not exists(select 1 from SeeLog where PatientID = a.PatientID and "
    "(LogDate > a.LogDate or (LogDate = a.LogDate and rowid > a.rowid))) order by logdate desc, rowid desc";

struct HistoryItem {
    std::string caption;    // " id, name, gender, age"
    std::string patientID;
};

// Purges old rows and reads the list (on the open master connection); the
// captions name the sex in the wording of sex.
std::vector<HistoryItem> ReadViewingHistory(storage::Databases& dm, const SexWordings& sex = SexWordings());

enum class ReopenResult { Opened, NotInIndex, FileMissing };

// Reopens the patient of a history item: connects its database, writes a new
// history row and fills selection; otherwise says why ("The current patient
// information does not exist!", or "The patient file does not exist!" and
// the index row goes).
ReopenResult ReopenFromHistory(storage::Databases& dm, seams::Presenter& presenter, const std::string& patientID,
                               Selection& selection, const SexWordings& sex = SexWordings());

}  // namespace somnexa::patients
