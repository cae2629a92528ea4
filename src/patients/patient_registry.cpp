/*
 * Builds the insert and update statements for the master index and for the patient's own database,
 * and carries out loading and saving through the shared storage::Databases object. Save checks the
 * name and hands over to saveNew or saveModified. saveNew creates the folder, the database copy,
 * the photo copy, the patient row and the index row in that order. On any failure its undo lambda
 * reconnects the earlier patient database and removes the folders it made. saveModified writes the
 * master row first and the patient row second. SameNameAndBirthday reads each namesake's birthday
 * over a separate Connection, so the shared patient connection stays where it is.
 */
#include "patient_registry.h"

#include <filesystem>
#include <system_error>

#include "patient_files.h"
#include "records/private_files.h"
#include "storage/connection.h"

namespace somnexa::patients {

namespace fs = std::filesystem;
using storage::kMasterConnection;
using storage::kPatientConnection;
using storage::QuotedStr;

// Joins identifier, name, gender and age with ", ", for example "12345678901, name, F, 40", to
// form the selection caption.
std::string PatientCaption(const std::string& id, const std::string& name, const std::string& gender,
                           const std::string& age) {
    return id + ", " + name + ", " + gender + ", " + age;
}

// The index row keeps only name, gender, folder and age. Every value is quoted here, so the age is
// stored as text.
std::string MasterInsertStatement(const PatientRecord& r, const std::string& folder) {
    return "insert into tPatients (PatientID,PatientName,Gender,PatientPath,PatientAge) values (" +
           QuotedStr(r.patientID) + "," + QuotedStr(r.name) + "," + QuotedStr(r.gender) + "," + QuotedStr(folder) +
           "," + QuotedStr(r.age) + ")";
}

// The row is matched by PatientID, so a modification never changes the identifier; the folder
// overwrites the stored PatientPath.
std::string MasterUpdateStatement(const PatientRecord& r, const std::string& folder) {
    return "update tPatients set PatientName=" + QuotedStr(r.name) + ",Gender=" + QuotedStr(r.gender) +
           ",PatientPath=" + QuotedStr(folder) + ",PatientAge=" + QuotedStr(r.age) +
           " where PatientID=" + QuotedStr(r.patientID);
}

// The birthday is stored as DateText text. The photo is stored as the copied target path inside
// the patient folder, not as the source the user picked.
std::string PatientInsertStatement(const PatientRecord& r, const std::string& photoTarget) {
    return "insert into tPatients (PatientID,PatientName,Gender,Birthday,Age,Height,Weight,BMI,Phone,Address,E_Mail,"
           "Photo,Allergic,Clinic,Readme) values (" +
           QuotedStr(r.patientID) + "," + QuotedStr(r.name) + "," + QuotedStr(r.gender) + "," +
           QuotedStr(r.birthday.format(DateTimeForm::DateText)) + "," + QuotedStr(r.age) + "," +
           QuotedStr(r.height) + "," + QuotedStr(r.weight) + "," + QuotedStr(r.bmi) + "," + QuotedStr(r.phone) +
           "," + QuotedStr(r.address) + "," + QuotedStr(r.email) + "," + QuotedStr(photoTarget) + "," +
           QuotedStr(r.allergic) + "," + QuotedStr(r.clinic) + "," + QuotedStr(r.readme) + ")";
}

// Sets the same columns as PatientInsertStatement except PatientID, which selects the row.
std::string PatientUpdateStatement(const PatientRecord& r, const std::string& photoTarget) {
    return "update tPatients set PatientName=" + QuotedStr(r.name) + ",Gender=" + QuotedStr(r.gender) +
           ",Birthday=" + QuotedStr(r.birthday.format(DateTimeForm::DateText)) + ",Age=" + QuotedStr(r.age) +
           ",Height=" + QuotedStr(r.height) + ",Weight=" + QuotedStr(r.weight) + ",BMI=" + QuotedStr(r.bmi) +
           ",Phone=" + QuotedStr(r.phone) + ",Address=" + QuotedStr(r.address) + ",E_Mail=" + QuotedStr(r.email) +
           ",Photo=" + QuotedStr(photoTarget) + ",Allergic=" + QuotedStr(r.allergic) +
           ",Clinic=" + QuotedStr(r.clinic) + ",Readme=" + QuotedStr(r.readme) +
           " where PatientID=" + QuotedStr(r.patientID);
}

namespace {

// An empty name, or one made only of spaces, tabs or line breaks, counts as blank.
bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

std::string photoTargetFor(const std::string& folder, const std::string& photoSource) {
    // The photo keeps its file name but moves into the patient folder; an empty source gives an
    // empty photo path.
    return photoSource.empty() ? std::string() : folder + "/" + FileNameOf(photoSource);
}

// equivalent also matches two different spellings of one file. When it cannot compare, it sets ec
// and returns false, so a missing target is never taken for the source.
bool samePath(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The highest folder of path's chain that does not exist yet: removing it
// takes away everything create_directories made.
fs::path firstMissing(const fs::path& path) {
    std::error_code ec;
    fs::path missing = path;
    // Walks up while each path is missing. Example: for /a/b/c where only /a exists, missing ends
    // as /a/b. The parent_path check stops at the root, whose parent is itself; an exists error
    // counts as missing.
    for (fs::path p = path; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing = p;
        if (p == p.parent_path()) break;
    }
    return missing;
}

}  // namespace

PatientRegistry::PatientRegistry(storage::Databases& dm, seams::Presenter& presenter, std::string programDir)
    : dm_(dm), presenter_(presenter), programDir_(std::move(programDir)) {
    // A trailing slash is added once so masterFile and templateFile can append file names
    // directly.
    if (!programDir_.empty() && programDir_.back() != '/') programDir_ += '/';
}

std::optional<PatientRecord> PatientRegistry::Load(const std::string& patientID) {
    // Unlike PatientIndex, Load does not set MasterDBPath; it uses whatever master path dm_
    // already holds.
    if (!dm_.ConnectDatabase(kMasterConnection)) return std::nullopt;
    const std::string sql = "select * from tPatients where PatientID=" + QuotedStr(patientID);
    storage::Query master;
    // Exactly one row is required in each database; zero rows or duplicate rows give the message
    // and nullopt.
    if (dm_.ExecSQL(master, sql, kMasterConnection, true) != 1) {
        presenter_.ShowInfo("The main index data in the table is not correct!");
        return std::nullopt;
    }
    // The patient row is read over the current patient connection; the PatientPath from the master
    // row is not used to pick the file.
    if (!dm_.ConnectDatabase(kPatientConnection)) return std::nullopt;
    storage::Query q;
    if (dm_.ExecSQL(q, sql, kPatientConnection, true) != 1) {
        presenter_.ShowInfo("Secondary index data in the table is not correct!");
        return std::nullopt;
    }
    PatientRecord r;
    r.patientID = q.FieldByName("PatientID").AsString();
    r.name = q.FieldByName("Patientname").AsString();
    r.gender = q.FieldByName("Gender").AsString();
    r.birthday = q.FieldByName("Birthday").AsDateTime();
    r.age = q.FieldByName("Age").AsString();
    r.height = q.FieldByName("Height").AsString();
    r.weight = q.FieldByName("Weight").AsString();
    r.bmi = q.FieldByName("BMI").AsString();
    r.phone = q.FieldByName("Phone").AsString();
    r.address = q.FieldByName("address").AsString();
    r.email = q.FieldByName("E_Mail").AsString();
    r.photo = q.FieldByName("Photo").AsString();
    r.allergic = q.FieldByName("Allergic").AsString();
    r.clinic = q.FieldByName("Clinic").AsString();
    r.readme = q.FieldByName("Readme").AsString();
    // Only the folder comes from the master row; every other field comes from the patient
    // database.
    r.patientPath = master.FieldByName("PatientPath").AsString();
    return r;
}

std::optional<Selection> PatientRegistry::Save(SaveMode mode, PatientRecord& record, const std::string& savePath,
                                               const std::string& photoSource) {
    // Checked before either mode, so a blank name leaves every file, folder and row untouched.
    if (blank(record.name)) {
        presenter_.ShowInfo("Please input the patient name!");
        return std::nullopt;
    }
    return mode == SaveMode::New ? saveNew(record, savePath, photoSource)
                                 : saveModified(record, savePath, photoSource);
}

bool PatientRegistry::copyPhoto(const std::string& source, const std::string& target) {
    // An empty target, or a target that already is the source, counts as success, so re-saving
    // with the photo already in the folder copies nothing.
    if (target.empty() || samePath(source, target)) return true;
    std::error_code ec;
    // An existing target is removed first, ignoring any error; copy_file then overwrites in any
    // case.
    if (fs::exists(target, ec)) fs::remove(target, ec);
    // copy_file gives the copy the source's mode: a photo from a shared
    // folder would stay readable by everyone.
    return fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) && !ec &&
           setMode(target, kPrivateFileMode);
}

void PatientRegistry::restorePatientConnection(const std::string& previousPath) {
    // Closing first means that after a failed save the connection no longer refers to the
    // half-made database; it reconnects only if the previous file still exists.
    dm_.DisconnectDatabase(kPatientConnection);
    dm_.PatientDBPath = previousPath;
    if (FileExists(previousPath)) dm_.ConnectDatabase(kPatientConnection);
}

std::string PatientRegistry::SameNameAndBirthday(const PatientRecord& record) {
    // A connection or query failure returns empty, which saveNew treats as no namesake, so
    // creating goes ahead without the question.
    if (!dm_.ConnectDatabase(kMasterConnection)) return {};
    storage::Query master;
    if (dm_.ExecSQL(master, "select PatientID,PatientPath from tPatients where PatientName=" + QuotedStr(record.name),
                    kMasterConnection, true) < 1)
        return {};
    // Birthdays are compared as their DateText strings, and the first namesake whose birthday
    // matches is returned.
    const std::string birthday = record.birthday.format(DateTimeForm::DateText);
    for (master.First(); !master.Eof(); master.Next()) {
        const std::string id = master.FieldByName("PatientID").AsString();
        // The birthday lives only in the patient's own database; it is read
        // without moving the program's patient connection.
        storage::Connection other;
        std::string error;
        storage::Query rows;
        // A namesake whose database cannot be opened, or holds no row for that identifier, is
        // skipped rather than ending the search.
        if (!other.open(PatientDatabaseFile(master.FieldByName("PatientPath").AsString(), id), error) ||
            other.run("select Birthday from tPatients where PatientID=" + QuotedStr(id), &rows, error) < 1)
            continue;
        if (rows.FieldByName("Birthday").AsDateTime().format(DateTimeForm::DateText) == birthday) return id;
    }
    return {};
}

std::optional<Selection> PatientRegistry::saveNew(PatientRecord& record, const std::string& savePath,
                                                  const std::string& photoSource) {
    // Two records of one person split the sessions between them; creating a
    // second one is allowed (namesakes exist) but has to be meant.
    if (const std::string same = SameNameAndBirthday(record); !same.empty()) {
        std::string question = dm_.CatalogueText(kSamePatientQuestion);
        // Only the first %s in the catalogue text is replaced by the found identifier; a text
        // without %s is shown unchanged.
        if (const auto at = question.find("%s"); at != std::string::npos) question.replace(at, 2, same);
        if (!presenter_.AskQuestionDefaultNo(question)) return std::nullopt;
    }
    // The day's 999 identifiers are used up (or the index cannot be read):
    // without an identifier there is no database file to name.
    if (record.patientID.empty()) {
        presenter_.ShowError("No new patient ID is available today!");
        return std::nullopt;
    }
    // If the folder given by NextFreeFolder already exists, the save stops before anything is
    // created, so undo can never remove a folder it did not make.
    const std::string folder = NextFreeFolder(savePath);
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        presenter_.ShowInfo("Folder already exists, please check the appropriate directory!");
        return std::nullopt;
    }
    // Computed before anything is created. It is the top of the chain that makePrivateFolders
    // creates, so remove_all on it deletes exactly what this save made.
    const fs::path made = firstMissing(folder);
    const std::string previousPatientDB = dm_.PatientDBPath;
    bool patientConnectionMoved = false;
    // undo returns nullopt itself, so each failing step can return its result directly; a null
    // message shows no error box.
    const auto undo = [&](const char* message) {
        if (patientConnectionMoved) restorePatientConnection(previousPatientDB);
        std::error_code ignored;
        fs::remove_all(made, ignored);
        if (message) presenter_.ShowError(message);
        return std::nullopt;
    };

    if (!makePrivateFolders(folder)) return undo("The patient folder could not be created!");
    const std::string databaseFile = PatientDatabaseFile(folder, record.patientID);
    if (!fs::copy_file(templateFile(), databaseFile, fs::copy_options::overwrite_existing, ec) || ec ||
        !setMode(databaseFile, kPrivateFileMode))
        return undo("The patient data file could not be created!");
    const std::string photoTarget = photoTargetFor(folder, photoSource);
    if (!photoSource.empty() && !copyPhoto(photoSource, photoTarget))
        return undo("The patient photo could not be copied!");

    // Set before OpenPatientDatabase because from here on the shared patient connection points at
    // the new file, and undo must put it back.
    patientConnectionMoved = true;
    dm_.OpenPatientDatabase(databaseFile);
    storage::Query q;
    if (!dm_.conn1.isOpen() || dm_.ExecSQL(q, PatientInsertStatement(record, photoTarget), kPatientConnection, true) < 1)
        return undo(nullptr);

    // The index row comes last, so an index row exists only for a patient whose database already
    // holds the full record.
    dm_.MasterDBPath = masterFile();
    if (!dm_.ConnectDatabase(kMasterConnection) ||
        dm_.ExecSQL(q, MasterInsertStatement(record, folder), kMasterConnection, true) < 1)
        return undo(nullptr);

    // The record changes only on success; after a failure the caller's record keeps its previous
    // folder and photo.
    record.patientPath = folder;
    record.photo = photoTarget;
    presenter_.ShowInfo("The new patient data successfully!");
    return Selection{record.patientID, PatientCaption(record.patientID, record.name, record.gender, record.age)};
}

std::optional<Selection> PatientRegistry::saveModified(PatientRecord& record, const std::string& folder,
                                                       const std::string& photoSource) {
    const std::string databaseFile = PatientDatabaseFile(folder, record.patientID);
    // A modified patient must already have its database in the given folder; nothing is created
    // for it.
    if (!FileExists(databaseFile)) {
        presenter_.ShowInfo("The patient data file has been corrupted!");
        return std::nullopt;
    }
    const std::string photoTarget = photoTargetFor(folder, photoSource);
    if (!photoSource.empty() && !copyPhoto(photoSource, photoTarget)) {
        presenter_.ShowError("The patient photo could not be copied!");
        return std::nullopt;
    }
    // The master row is written first and the patient row second; a failure in either returns
    // nullopt, with no message from this method.
    dm_.MasterDBPath = masterFile();
    storage::Query q;
    if (!dm_.ConnectDatabase(kMasterConnection) ||
        dm_.ExecSQL(q, MasterUpdateStatement(record, folder), kMasterConnection, true) < 1)
        return std::nullopt;
    // Opening the patient database moves the shared patient connection to this patient, and it
    // stays there after the save.
    dm_.OpenPatientDatabase(databaseFile);
    if (!dm_.conn1.isOpen() || dm_.ExecSQL(q, PatientUpdateStatement(record, photoTarget), kPatientConnection, true) < 1)
        return std::nullopt;
    record.patientPath = folder;
    record.photo = photoTarget;
    presenter_.ShowInfo("A patient of successful modification of data!");
    return Selection{record.patientID, PatientCaption(record.patientID, record.name, record.gender, record.age)};
}

}  // namespace somnexa::patients
