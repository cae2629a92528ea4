/*
 * Builds the master-database statements for the patient list, and carries out opening, deleting
 * and importing patients through the shared storage::Databases object. Search connects the master
 * connection and then runs the LIKE statement; SearchEntries and SearchList turn its rows into
 * entries. Open and Import move the shared patient connection, so Import remembers the previous
 * patient database path and restores it with reopenPatient on every exit. Import first probes the
 * file over a separate Connection. It then adds the index row, changes the identifier inside the
 * file and renames the file, undoing earlier steps when a later one fails.
 */
#include "patient_index.h"

#include <QFileInfo>
#include <QString>

#include <filesystem>

#include "patient_files.h"
#include "records/private_files.h"
#include "storage/connection.h"
#include "storage/file_lock.h"

namespace somnexa::patients {

namespace fs = std::filesystem;
using storage::kMasterConnection;
using storage::kPatientConnection;
using storage::QuotedStr;

namespace {
// Import accepts only files whose name before the first dot has exactly this many characters; that
// part is taken as the identifier stored inside the file.
constexpr int kPatientIDLength = 11;

// The age goes into the history row unquoted, as a number; anything else
// (an empty or hand-edited value) is quoted so the statement stays whole.
std::string ageLiteral(const std::string& age) {
    // Example: "42" goes in as 42, while "" or "4 2" goes through QuotedStr and becomes a quoted
    // string.
    if (!age.empty() && age.find_first_not_of("0123456789") == std::string::npos) return age;
    return QuotedStr(age);
}
}  // namespace

std::string SearchStatement(const std::string& text) {
    // The text gets % on both sides before quoting, so "ab" becomes a quoted %ab% and matches any
    // identifier or name containing ab; an empty text gives %% and matches every non-null value.
    const std::string pattern = QuotedStr("%" + text + "%");
    // The two extra columns hold the name and the folder with a leading blank; SearchList reads
    // them as shownName and shownPath. The descending order puts the highest identifiers first.
    return "select *,(' ' + PatientName) as PatientName1, (' ' + PatientPath) as PatientPath1 from tPatients "
           "where 1=1  and (Patientid like " +
           pattern + " or Patientname like " + pattern + ") order by PatientID desc";
}

// The date-time text of now goes between # delimiters. The age goes through ageLiteral, so a
// purely numeric age stays unquoted.
std::string SeeLogInsertStatement(const PatientEntry& e, DateTime now) {
    return "insert into SeeLog(PatientID,Patientname,Gender,Patientage,LogDate) values (" + QuotedStr(e.patientID) +
           "," + QuotedStr(e.name) + "," + QuotedStr(e.gender) + "," + ageLiteral(e.age) +
           ",#" + now.format(DateTimeForm::DateTimeText) + "#)";
}

// Columns are looked up by name, so the query must select these five columns from tPatients. The
// brace order follows the order of PatientEntry's fields.
PatientEntry EntryOfRow(const storage::Query& q) {
    return {q.FieldByName("PatientID").AsString(), q.FieldByName("Patientname").AsString(),
            q.FieldByName("Gender").AsString(), q.FieldByName("Patientage").AsString(),
            q.FieldByName("Patientpath").AsString()};
}

PatientIndex::PatientIndex(storage::Databases& dm, seams::Presenter& presenter, std::string programDir)
    : dm_(dm), presenter_(presenter), programDir_(std::move(programDir)) {
    // A trailing slash is added only once, so masterFile can append the file name directly. An
    // empty programDir stays empty, and masterFile then gives a bare file name.
    if (!programDir_.empty() && programDir_.back() != '/') programDir_ += '/';
}

bool PatientIndex::connectMaster() {
    // The master path is set before every connect, so the index always refers to the file under
    // programDir.
    dm_.MasterDBPath = masterFile();
    return dm_.ConnectDatabase(kMasterConnection);
}

int PatientIndex::Search(const std::string& text, storage::Query& rows) {
    // Returns the row count from ExecSQL, or -1 without running anything when the master
    // connection fails.
    if (!connectMaster()) return -1;
    return dm_.ExecSQL(rows, SearchStatement(text), kMasterConnection, true);
}

std::vector<PatientEntry> PatientIndex::SearchEntries(const std::string& text) {
    storage::Query q;
    std::vector<PatientEntry> entries;
    // A failed search and a search with zero rows both give an empty vector; only SearchList tells
    // the two apart.
    if (Search(text, q) <= 0) return entries;
    for (q.First(); !q.Eof(); q.Next()) entries.push_back(EntryOfRow(q));
    return entries;
}

std::optional<std::vector<PatientListRow>> PatientIndex::SearchList(const std::string& text) {
    storage::Query q;
    // Only a negative result counts as failure here; zero rows give an empty list rather than
    // nullopt.
    if (Search(text, q) < 0) return std::nullopt;
    std::vector<PatientListRow> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({EntryOfRow(q), q.FieldByName("PatientName1").AsString(), q.FieldByName("PatientPath1").AsString()});
    return rows;
}

OpenResult PatientIndex::Open(const PatientEntry& entry, Selection& selection) {
    // When the file is missing, the index row is deleted at once, so later searches no longer list
    // the patient; selection is left untouched in that case.
    const std::string path = PatientDatabaseFile(entry.path, entry.patientID);
    if (!FileExists(path)) {
        presenter_.ShowInfo("The patient file does not exist!");
        Delete(entry.patientID);
        return OpenResult::FileMissing;
    }
    // selection is filled before the database is opened. The results of the open and of the
    // history insert do not change the returned value, so Open reports Opened whenever the file
    // exists.
    selection = {entry.patientID, PatientCaption(entry)};
    dm_.OpenPatientDatabase(path);
    storage::Query q;
    // The history row goes over the master connection, stamped with dm_.now().
    dm_.ExecSQL(q, SeeLogInsertStatement(entry, DateTime(dm_.now())), kMasterConnection, true);
    return OpenResult::Opened;
}

bool PatientIndex::Delete(const std::string& patientID) {
    storage::Query q;
    // Any result of zero or more counts as success, so deleting an identifier that has no row
    // still returns true.
    return dm_.ExecSQL(q, "delete from tPatients where PatientID=" + QuotedStr(patientID), kMasterConnection, true) >= 0;
}

void PatientIndex::reopenPatient(const std::string& previousPath) {
    // The path is always restored, but a connection is made only when that file still exists.
    dm_.PatientDBPath = previousPath;
    if (FileExists(previousPath)) dm_.ConnectDatabase(kPatientConnection);
}

std::optional<std::string> PatientIndex::Import(const std::string& file) {
    // A missing file returns nullopt without any message, unlike the other refusals below.
    if (!FileExists(file)) return std::nullopt;
    if (storage::FileInUse(file)) {
        presenter_.ShowInfo("File is already in use, please close the data file!");
        return std::nullopt;
    }
    const QFileInfo info(QString::fromStdString(file));
    const QString name = info.fileName();
    // The base name is everything before the first dot: "12345678901.mdb" gives "12345678901". A
    // name without a dot is taken whole.
    const QString base = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (base.size() != kPatientIDLength) {
        presenter_.ShowInfo("Data file does not match!");
        return std::nullopt;
    }
    const std::string baseID = base.toStdString();
    const std::string select = "select * from tPatients where Patientid=" + QuotedStr(baseID);

    // Look into the file before anything is written to it: a file that is no
    // database or holds no row of its patient is left exactly as it was.
    {
        storage::Connection probe;
        std::string error;
        storage::Query rows;
        // The probe connection lives only inside this block, so it is closed again before the
        // shared patient connection opens the same file.
        if (!probe.open(file, error) || probe.run(select, &rows, error) < 1) {
            presenter_.ShowInfo("Data file information is not correct!");
            return std::nullopt;
        }
    }

    // The current patient database is remembered so that every failure path, and success too, can
    // reconnect to it.
    const std::string previousPatientDB = dm_.PatientDBPath;
    dm_.OpenPatientDatabase(file);
    storage::Query q;
    // The check is repeated on the shared connection because the insert and the update below run
    // through it.
    if (!dm_.conn1.isOpen() || dm_.ExecSQL(q, select, kPatientConnection, true) < 1) {
        presenter_.ShowInfo("Data file information is not correct!");
        dm_.DisconnectDatabase(kPatientConnection);
        reopenPatient(previousPatientDB);
        return std::nullopt;
    }
    // The new identifier names the target file in the imported file's own folder; an empty
    // identifier or an existing target stops the import before anything is written.
    const std::string newID = dm_.NewPatientID();
    const std::string folder = info.absolutePath().toStdString();
    const std::string target = PatientDatabaseFile(folder, newID);
    if (newID.empty() || FileExists(target)) {
        presenter_.ShowInfo("Data file does not match!");
        dm_.DisconnectDatabase(kPatientConnection);
        reopenPatient(previousPatientDB);
        return std::nullopt;
    }
    // Each step is checked, and a failed one undoes the steps before it: the
    // file keeps its name and identifier, the index its rows.
    const auto fail = [&](const char* message) -> std::optional<std::string> {
        // Disconnecting first releases the imported file before the previous patient database is
        // reconnected.
        dm_.DisconnectDatabase(kPatientConnection);
        reopenPatient(previousPatientDB);
        presenter_.ShowInfo(message);
        return std::nullopt;
    };
    // Prepared once because both the update failure and the rename failure must remove the index
    // row that the insert made.
    const std::string removeFromIndex = "delete from tPatients where Patientid=" + QuotedStr(newID);
    // Runs on the patient connection, with an IN clause naming the master file. It copies name,
    // gender and age from the file's own row into the index, under the new identifier and the
    // file's folder.
    if (dm_.ExecSQL(q,
                    "insert into tPatients (Patientid,Patientname,Gender,PatientAge,Patientpath) in " +
                        QuotedStr(masterFile()) + " select " + QuotedStr(newID) + ",Patientname,Gender,Age," +
                        QuotedStr(folder) + " from tPatients where Patientid=" + QuotedStr(baseID),
                    kPatientConnection, true) < 1)
        return fail("The patient could not be added to the patient index; nothing was imported.");
    // The identifier inside the file changes only after the index row exists. If this fails, the
    // index row is removed and the file keeps its old identifier.
    if (dm_.ExecSQL(q, "update tPatients set Patientid=" + QuotedStr(newID) + " where Patientid=" + QuotedStr(baseID),
                    kPatientConnection, true) < 1) {
        dm_.ExecSQL(q, removeFromIndex, kMasterConnection, true);
        return fail("The patient data file could not be changed; nothing was imported.");
    }
    // The patient connection is closed so the file is not held open while it is renamed.
    dm_.DisconnectDatabase(kPatientConnection);
    std::error_code ec;
    // target lies in the same folder, so this is a rename within one directory; the error_code
    // overload reports failure in ec instead of throwing.
    fs::rename(file, target, ec);
    if (ec) {
        // The file goes back to its own identifier before the index row goes.
        dm_.OpenPatientDatabase(file);
        // The identifier inside the file is set back only when the file could be reopened; the
        // index row is removed either way.
        if (dm_.conn1.isOpen())
            dm_.ExecSQL(q, "update tPatients set Patientid=" + QuotedStr(baseID) + " where Patientid=" + QuotedStr(newID),
                        kPatientConnection, true);
        dm_.ExecSQL(q, removeFromIndex, kMasterConnection, true);
        return fail("The patient data file could not be renamed; nothing was imported.");
    }
    // Now one of this clinic's patient databases: this account's alone.
    setMode(target, kPrivateFileMode);
    // On success the previous patient database is reconnected and the master connection dropped,
    // and the caller receives the new identifier.
    reopenPatient(previousPatientDB);
    presenter_.ShowInfo("Patient data into success!");
    dm_.DisconnectDatabase(kMasterConnection);
    return newID;
}

}  // namespace somnexa::patients
