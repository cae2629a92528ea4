/*
 * Checks PatientIndex, the master table of patients: searching it, opening a patient through it,
 * deleting from it and importing a patient database from elsewhere. The ProgramFolder fixture
 * supplies the data module dm, a presenter that records message boxes and answers, and a program
 * folder holding the template databases. add registers patients through PatientRegistry, so the
 * index rows and patient files are real. Import tests copy the Patient.mdb template into a usb
 * folder. Each failure case checks that the file, its row and the index stay as they were.
 */
#include "patients/patient_index.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "patients/patient_files.h"
#include "patients/patient_registry.h"
#include "patients_fixture.h"
#include "storage/file_lock.h"

namespace somnexa::patients {
namespace {

namespace fs = std::filesystem;

class Index : public test::ProgramFolder {
protected:
    // A patient in the index with its folder and database.
    PatientRecord add(const std::string& name, const std::string& gender = "Female", const std::string& age = "40") {
        // The identifier is taken before saving, so patients added in order get 001, 002 and so
        // on.
        PatientRecord r;
        r.patientID = dm.NewPatientID();
        r.name = name;
        r.gender = gender;
        r.age = age;
        r.birthday = *DateTime::fromCalendar(1972, 5, 1);
        PatientRegistry registry(dm, presenter, programDir());
        EXPECT_TRUE(registry.Save(SaveMode::New, r, DefaultSavePath(programDir(), name), ""));
        // The save message is cleared so tests see only the boxes raised by the index.
        presenter.boxes.clear();
        return r;
    }

    // Names of the entries found, in the order the search returns them.
    std::vector<std::string> names(const std::string& text) {
        std::vector<std::string> found;
        for (const auto& e : index.SearchEntries(text)) found.push_back(e.name);
        return found;
    }

    // The whole file as bytes, used to show that a refused import left the file untouched.
    std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Built after the base fixture, so dm and presenter already exist when the index takes them.
    PatientIndex index{dm, presenter, programDir()};
};

TEST_F(Index, SearchTextsAsPatternsNewestFirst) {
    add("Li");
    add("O'Brien");
    add("50% Wang");
    add("Zhao_Yun");
    add("Zhao Yun");
    // Empty text lists everyone, newest first.
    EXPECT_EQ(names(""), (std::vector<std::string>{"Zhao Yun", "Zhao_Yun", "50% Wang", "O'Brien", "Li"}));
    // An apostrophe is matched literally and raises no SQL error box.
    EXPECT_EQ(names("'"), (std::vector<std::string>{"O'Brien"}));
    EXPECT_EQ(names("O'B"), (std::vector<std::string>{"O'Brien"}));
    // "_" matches any one character, "%" any run.
    EXPECT_EQ(names("Zhao_Yun"), (std::vector<std::string>{"Zhao Yun", "Zhao_Yun"}));
    EXPECT_EQ(names("L%"), (std::vector<std::string>{"Li"}));
    // As a pattern, "50%" matches names starting with "50", which here is only one.
    EXPECT_EQ(names("50%"), (std::vector<std::string>{"50% Wang"}));
    // Identifiers are searched too.
    EXPECT_EQ(names("20120906001"), (std::vector<std::string>{"Li"}));
    EXPECT_TRUE(presenter.boxes.empty());

    storage::Query q;
    // Search fills a query and returns its row count. The shown columns PatientName1 and
    // PatientPath1 carry a leading blank.
    ASSERT_EQ(index.Search("Li", q), 1);
    EXPECT_EQ(q.FieldByName("PatientName1").AsString(), " Li");
    EXPECT_EQ(q.FieldByName("PatientPath1").AsString(), " " + folder.file("Patients/Li"));
    // SearchList pairs each shown text with the entry behind it.
    const auto list = index.SearchList("Li");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].shownName, " Li");
    EXPECT_EQ((*list)[0].shownPath, " " + folder.file("Patients/Li"));
    EXPECT_EQ((*list)[0].entry.name, "Li");
    EXPECT_EQ((*list)[0].entry.patientID, "20120906001");
    // No match gives an empty list, not an empty optional.
    ASSERT_TRUE(index.SearchList("nobody"));
    EXPECT_TRUE(index.SearchList("nobody")->empty());
}

TEST_F(Index, OpeningConnectsAndWritesHistory) {
    const PatientRecord li = add("Li", "Male", "61");
    const auto entries = index.SearchEntries("Li");
    ASSERT_EQ(entries.size(), 1u);
    // Disconnected so that Open has to connect to the chosen file itself.
    dm.DisconnectDatabase(storage::kPatientConnection);
    Selection selection;
    EXPECT_EQ(index.Open(entries[0], selection), OpenResult::Opened);
    EXPECT_EQ(selection.patientID, li.patientID);
    EXPECT_EQ(selection.caption, "20120906001, Li, Male, 61");
    // Open points the data module at <folder>/<identifier>.mdb and opens conn1.
    EXPECT_EQ(dm.PatientDBPath, folder.file("Patients/Li/20120906001.mdb"));
    EXPECT_TRUE(dm.conn1.isOpen());
    storage::Query q;
    ASSERT_EQ(dm.ExecSQL(q, "select * from SeeLog", storage::kMasterConnection, true), 1);
    // The SeeLog row keeps the entry's age as the integer 61.
    EXPECT_EQ(q.FieldByName("Patientage").AsInteger(), 61);
    EXPECT_EQ(q.FieldByName("LogDate").AsString(), "2012-09-06 10:30:00");
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(Index, OpeningAPatientWhoseFileIsGoneRemovesIt) {
    add("Li");
    add("Wang");
    // Li's folder disappears while the index row remains.
    fs::remove_all(folder.file("Patients/Li"));
    const auto entries = index.SearchEntries("Li");
    ASSERT_EQ(entries.size(), 1u);
    Selection selection;
    EXPECT_EQ(index.Open(entries[0], selection), OpenResult::FileMissing);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The patient file does not exist!"});
    EXPECT_TRUE(selection.patientID.empty());
    // Open drops the stale row, so only Wang is left, and writes no history row.
    EXPECT_EQ(names(""), std::vector<std::string>{"Wang"});
    EXPECT_EQ(count("select * from SeeLog"), 0);
}

TEST_F(Index, DeleteRemovesOnlyTheIndexRow) {
    const PatientRecord li = add("Li");
    // Delete touches only the index; the database file stays on disk.
    EXPECT_TRUE(index.Delete(li.patientID));
    EXPECT_TRUE(names("").empty());
    EXPECT_TRUE(FileExists(folder.file("Patients/Li/20120906001.mdb")));
}

// A patient database file brought from elsewhere, named after its identifier.
class Import : public Index {
protected:
    // Copies the template under the given name and inserts one tPatients row with rowID, so the
    // file name and the row can disagree.
    std::string makeFile(const std::string& name, const std::string& rowID) {
        fs::create_directories(folder.file("usb"));
        const std::string file = folder.file("usb/" + name);
        fs::copy_file(folder.file("Patient.mdb"), file);
        storage::Connection c;
        std::string error;
        EXPECT_TRUE(c.open(file, error)) << error;
        EXPECT_EQ(c.run("insert into tPatients (PatientID,PatientName,Gender,Age) values ('" + rowID +
                            "','Chen','Male',47)",
                        nullptr, error),
                  1)
            << error;
        return file;
    }
};

TEST_F(Import, FileGetsANewIdentifierAndJoinsTheIndex) {
    add("Li");
    const std::string file = makeFile("20110101004.mdb", "20110101004");
    // Import returns the new identifier, or nothing when it refuses.
    const auto newID = index.Import(file);
    ASSERT_TRUE(newID);
    // The next identifier after Li's 001.
    EXPECT_EQ(*newID, "20120906002");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Patient data into success!"});
    // The file is renamed within its folder, not copied, and its row is rewritten to the new
    // identifier.
    EXPECT_FALSE(fs::exists(file));
    const std::string renamed = folder.file("usb/20120906002.mdb");
    ASSERT_TRUE(FileExists(renamed));
    storage::Connection c;
    std::string error;
    ASSERT_TRUE(c.open(renamed, error));
    storage::Query q;
    ASSERT_EQ(c.run("select * from tPatients", &q, error), 1);
    EXPECT_EQ(q.FieldByName("PatientID").AsString(), "20120906002");

    const auto entries = index.SearchEntries("Chen");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].patientID, "20120906002");
    EXPECT_EQ(entries[0].age, "47");
    // The index points at the file's own folder; the file is not moved under Patients.
    EXPECT_EQ(entries[0].path, folder.file("usb"));
    // The patient selected before the import stays connected.
    EXPECT_EQ(dm.PatientDBPath, folder.file("Patients/Li/20120906001.mdb"));
    EXPECT_TRUE(dm.conn1.isOpen());
    Selection selection;
    // The imported entry opens like any other.
    EXPECT_EQ(index.Open(entries[0], selection), OpenResult::Opened);
}

TEST_F(Import, NameOfOtherLengthIsRefused) {
    // Ten digits, twelve digits, and "x" before the first dot: the part before the first dot has
    // to be an eleven-character identifier.
    for (const std::string name : {"2011010100.mdb", "201101010044.mdb", "x.20110101004.mdb"}) {
        presenter.boxes.clear();
        const std::string file = makeFile(name, "20110101004");
        const std::string before = readAll(file);
        EXPECT_FALSE(index.Import(file)) << name;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Data file does not match!"}) << name;
        // A refused file is left byte for byte as it was.
        EXPECT_EQ(readAll(file), before);
    }
    // Only the part before the first dot counts.
    presenter.boxes.clear();
    // "20110101004.backup.mdb" passes, since its first part is the identifier.
    EXPECT_TRUE(index.Import(makeFile("20110101004.backup.mdb", "20110101004")));
}

TEST_F(Import, FileThatIsNoDatabaseOrLacksItsRowChangesNothing) {
    fs::create_directories(folder.file("usb"));
    // Three refusals: plain text, an empty file, and a file named 20110101006 whose row says
    // 20110101009.
    const std::string text = folder.file("usb/20110101004.mdb");
    std::ofstream(text) << "this is not a database file at all, just some text";
    const std::string empty = folder.file("usb/20110101005.mdb");
    std::ofstream{empty};
    const std::string otherRow = makeFile("20110101006.mdb", "20110101009");
    for (const std::string& file : {text, empty, otherRow}) {
        presenter.boxes.clear();
        const std::string before = readAll(file);
        EXPECT_FALSE(index.Import(file)) << file;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Data file information is not correct!"}) << file;
        EXPECT_EQ(readAll(file), before) << file;
        EXPECT_TRUE(FileExists(file));
    }
    // None of the three leaves a row in the index.
    EXPECT_EQ(count("select * from tPatients"), 0);
}

TEST_F(Import, FileInUseIsRefused) {
    const std::string file = makeFile("20110101004.mdb", "20110101004");
    // A shared lock held on the file makes Import refuse it as in use.
    storage::SharedFileLock lock;
    std::string error;
    ASSERT_TRUE(lock.acquire(file, error));
    EXPECT_FALSE(index.Import(file));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"File is already in use, please close the data file!"});
}

// The identifier the file carries in its own tPatients rows.
std::string idInFile(const std::string& file) {
    // On any failure the result starts with "? " plus the error, which can never equal an
    // identifier, so a mismatch shows up in the failing expectation.
    storage::Connection c;
    std::string error;
    storage::Query q;
    if (!c.open(file, error) || c.run("select PatientID from tPatients", &q, error) != 1) return "? " + error;
    // The first column of the single row.
    return q.Fields(0).AsString();
}

TEST_F(Import, AMasterDatabaseInUseLeavesFileAndIndexAsTheyWere) {
    const std::string file = makeFile("20110101004.mdb", "20110101004");
    sqlite3* other = nullptr;
    // A second, raw SQLite connection to the master database DBQorvel.mdb.
    ASSERT_EQ(sqlite3_open(folder.file("DBQorvel.mdb").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock, so the import cannot write its index row.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A short busy timeout makes the blocked write give up quickly.
    dm.conn1.setBusyTimeout(20);

    EXPECT_FALSE(index.Import(file));
    ASSERT_FALSE(presenter.boxes.empty());
    // The last box says nothing was imported, and no success box appears at all.
    EXPECT_EQ(presenter.boxes.back().text, "The patient could not be added to the patient index; nothing was imported.");
    const std::vector<std::string> texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Patient data into success!"), 0);
    // The lock is released before checking what was left behind.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(FileExists(file));
    // The file keeps its name and its original row identifier.
    EXPECT_EQ(idInFile(file), "20110101004");
    EXPECT_EQ(count("select * from tPatients"), 0);
    // Tried again once the other program is done, it goes through.
    presenter.boxes.clear();
    // The same file goes through once the lock is gone, so the failed attempt left nothing in the
    // way.
    EXPECT_TRUE(index.Import(file));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Patient data into success!"});
}

TEST_F(Import, AFailedRenameTakesBackTheNewIdentifierAndTheIndexRow) {
    const std::string file = makeFile("20110101004.mdb", "20110101004");
    // Something that is not a file already bears the new name.
    fs::create_directories(folder.file("usb/20120906001.mdb/inside"));

    EXPECT_FALSE(index.Import(file));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The patient data file could not be renamed; nothing was imported."});
    EXPECT_TRUE(FileExists(file));
    // The rewritten identifier is put back in the file, and the index row is removed again.
    EXPECT_EQ(idInFile(file), "20110101004");
    EXPECT_EQ(count("select * from tPatients"), 0);
}

}  // namespace
}  // namespace somnexa::patients
