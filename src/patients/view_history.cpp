/*
 * Reads the home page's viewing history from the master connection and reopens a patient chosen
 * from it. ReadViewingHistory purges old SeeLog rows, then lists the newest row of each patient
 * and shows each stored sex text in the wording of sex. ReopenFromHistory looks the patient up in
 * tPatients and checks that the patient's database file exists. It then opens that file and logs a
 * fresh SeeLog row, which makes this patient the first entry of the next history read.
 */
#include "view_history.h"

#include "patient_files.h"
#include "patient_index.h"

namespace somnexa::patients {

using storage::kMasterConnection;
using storage::QuotedStr;

std::vector<HistoryItem> ReadViewingHistory(storage::Databases& dm, const SexWordings& sex) {
    storage::Query q;
    // The purge's row count is not checked, so a failed delete still lets the list below be read.
    dm.ExecSQL(q, kPurgeHistoryStatement, kMasterConnection, true);
    std::vector<HistoryItem> items;
    // No rows, or a failed query (a count below one), gives an empty list.
    if (dm.ExecSQL(q, kHistoryStatement, kMasterConnection, true) <= 0) return items;
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string id = q.FieldByName("PatientID").AsString();
        items.push_back({" " + PatientCaption(id, q.FieldByName("Patientname").AsString(),
                                              sex.shown(q.FieldByName("Gender").AsString()),
                                              q.FieldByName("Patientage").AsString()),
                         id});
    }
    return items;
}

ReopenResult ReopenFromHistory(storage::Databases& dm, seams::Presenter& presenter, const std::string& patientID,
                               Selection& selection, const SexWordings& sex) {
    storage::Query q;
    if (dm.ExecSQL(q, "select * from  tPatients where PatientID=" + QuotedStr(patientID), kMasterConnection, true) <
        1) {
        presenter.ShowInfo("The current patient information does not exist!");
        return ReopenResult::NotInIndex;
    }
    const PatientEntry entry = EntryOfRow(q);
    const std::string path = PatientDatabaseFile(entry.path, entry.patientID);
    if (!FileExists(path)) {
        presenter.ShowInfo("The patient file does not exist!");
        // With the index row gone, a later reopen of the same ID stops at the lookup above and
        // gives NotInIndex.
        dm.ExecSQL(q, "delete from  tPatients where PatientID=" + QuotedStr(patientID), kMasterConnection, true);
        return ReopenResult::FileMissing;
    }
    // The wording goes into a copy, so entry keeps the stored text that the SeeLog insert below
    // writes.
    PatientEntry shown = entry;
    shown.gender = sex.shown(entry.gender);
    selection = {entry.patientID, PatientCaption(shown)};
    dm.OpenPatientDatabase(path);
    // The row is written after the database is opened and carries the current time, so it becomes
    // this patient's newest history row.
    dm.ExecSQL(q, SeeLogInsertStatement(entry, DateTime(dm.now())), kMasterConnection, true);
    return ReopenResult::Opened;
}

}  // namespace somnexa::patients
