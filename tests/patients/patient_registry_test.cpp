/*
 * Checks PatientRegistry, which saves a new or modified patient in three places: a folder under
 * Patients holding <identifier>.mdb made from the Patient.mdb template, a master index row, and a
 * row in the patient file. It also loads the pair of rows back. record builds a full record and
 * takes the next identifier from dm at once, so identifiers depend on the rows already present.
 * create saves in new mode to the default path derived from the name. Failure tests check that a
 * refused or failed save leaves no folder and no row, and keeps the previous patient selected.
 */
#include "patients/patient_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "patients/patient_files.h"
#include "patients_fixture.h"

namespace somnexa::patients {
namespace {

namespace fs = std::filesystem;

class Registry : public test::ProgramFolder {
protected:
    // The identifier comes from the rows already in the index, so the order of saves decides the
    // sequence.
    PatientRecord record(const std::string& name) {
        PatientRecord r;
        r.patientID = dm.NewPatientID();
        r.name = name;
        r.gender = "Male";
        r.birthday = *DateTime::fromCalendar(1958, 3, 1);
        r.age = "54";
        r.height = "175";
        r.weight = "70";
        r.bmi = "22.86";
        // The apostrophe in the address checks that text passes through SQL intact.
        r.address = "O'Connell Street 1";
        r.clinic = "OSA";
        return r;
    }

    std::optional<Selection> create(PatientRecord& r) {
        // The empty last argument means no photo.
        return registry.Save(SaveMode::New, r, DefaultSavePath(programDir(), r.name), "");
    }

    PatientRegistry registry{dm, presenter, programDir()};
};

TEST_F(Registry, NewPatientMakesFolderDatabaseAndBothRows) {
    PatientRecord r = record("Li");
    const auto selection = create(r);
    ASSERT_TRUE(selection);
    EXPECT_EQ(r.patientID, "20120906001");
    EXPECT_EQ(selection->patientID, "20120906001");
    EXPECT_EQ(selection->caption, "20120906001, Li, Male, 54");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The new patient data successfully!"});
    const std::string dir = folder.file("Patients/Li");
    EXPECT_EQ(r.patientPath, dir);
    EXPECT_TRUE(FileExists(dir + "/20120906001.mdb"));
    // Saving a new patient selects it: the data module points at the new database.
    EXPECT_EQ(dm.PatientDBPath, dir + "/20120906001.mdb");

    storage::Query q;
    // Both the master index row and the patient file row are written.
    ASSERT_EQ(dm.ExecSQL(q, "select * from tPatients", storage::kMasterConnection, true), 1);
    EXPECT_EQ(q.FieldByName("PatientPath").AsString(), dir);
    // The age text "54" is stored as an integer.
    EXPECT_EQ(q.FieldByName("PatientAge").AsInteger(), 54);
    ASSERT_EQ(dm.ExecSQL(q, "select * from tPatients", storage::kPatientConnection, true), 1);
    EXPECT_EQ(q.FieldByName("Address").AsString(), "O'Connell Street 1");
    EXPECT_EQ(q.FieldByName("Birthday").AsDateTime().format(DateTimeForm::DateText), "1958-03-01");

    // Load joins both rows back into one record.
    const auto loaded = registry.Load("20120906001");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "Li");
    EXPECT_EQ(loaded->clinic, "OSA");
    EXPECT_EQ(loaded->patientPath, dir);
    EXPECT_EQ(loaded->weight, "70");
}

TEST_F(Registry, BlankNameIsRefusedAndSurroundingBlanksKept) {
    PatientRecord blank = record("   ");
    EXPECT_FALSE(create(blank));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Please input the patient name!"});
    // The refusal comes before anything is made on disk.
    EXPECT_FALSE(fs::exists(folder.file("Patients")));
    EXPECT_EQ(count("select * from tPatients"), 0);

    PatientRecord padded = record("  Wang  ");
    ASSERT_TRUE(create(padded));
    storage::Query q;
    ASSERT_EQ(dm.ExecSQL(q, "select * from tPatients", storage::kMasterConnection, true), 1);
    // The index keeps the name with its blanks, while the folder uses the trimmed name.
    EXPECT_EQ(q.FieldByName("PatientName").AsString(), "  Wang  ");
    EXPECT_TRUE(fs::is_directory(folder.file("Patients/Wang")));
}

TEST_F(Registry, SameNameGetsNumberedFolderAndNextSequence) {
    PatientRecord first = record("Li");
    ASSERT_TRUE(create(first));
    PatientRecord second = record("Li");
    presenter.answers = {true};  // the same birthday as well: yes, another one
    ASSERT_TRUE(create(second));
    PatientRecord third = record("Li");
    presenter.answers = {true};
    ASSERT_TRUE(create(third));
    // Later patients with the same name get the folder name plus 1, 2 and so on.
    EXPECT_EQ(second.patientPath, folder.file("Patients/Li1"));
    EXPECT_EQ(third.patientPath, folder.file("Patients/Li2"));
    // The second record was built after the first was saved, so it got sequence 002.
    EXPECT_EQ(second.patientID, "20120906002");
    EXPECT_TRUE(FileExists(folder.file("Patients/Li2/20120906003.mdb")));
}

struct SamePatientCase {
    const char* name;
    int year;          // of the second patient's birthday (the first was born 1958-03-01)
    bool asked;
    bool answer;       // Yes creates the second patient
    bool created;
};

// Runs the test once for each case in the table below.
class SamePatient : public Registry, public testing::WithParamInterface<SamePatientCase> {};

TEST_P(SamePatient, ASecondPatientWithNameAndBirthdayIsCreatedOnlyWhenConfirmed) {
    const SamePatientCase& c = GetParam();
    PatientRecord first = record("Anna Schmidt");
    ASSERT_TRUE(create(first));
    presenter.boxes.clear();
    PatientRecord second = record(c.name);
    second.birthday = *DateTime::fromCalendar(c.year, 3, 1, 15, 45);  // a time of day does not make another person
    presenter.answers = {c.answer};
    // Save returns a selection only when it created the patient.
    EXPECT_EQ(create(second).has_value(), c.created);
    const std::string question =
        "A patient with this name and birthday already exists (ID 20120906001). Create another?";
    if (c.asked) {
        ASSERT_FALSE(presenter.boxes.empty());
        EXPECT_EQ(presenter.boxes[0].text, question);
        EXPECT_EQ(presenter.boxes[0].kind, storage::BoxKind::QuestionDefaultNo);
    } else {
        // When no question was due, no box may carry the question text.
        for (const auto& box : presenter.boxes) EXPECT_NE(box.text, question);
    }
    EXPECT_EQ(count("select * from tPatients"), c.created ? 2 : 1);
    // Refused: no folder, no database file, and the first patient stays selected.
    EXPECT_EQ(fs::exists(folder.file("Patients/Anna Schmidt1")), c.created && std::string(c.name) == "Anna Schmidt");
    // A refusal keeps the first patient's database selected.
    if (!c.created) EXPECT_EQ(dm.PatientDBPath, first.patientPath + "/20120906001.mdb");
}

// Same name and birthday declined, same name and birthday confirmed, a year later, and a name one
// letter shorter; only the first two raise the question.
INSTANTIATE_TEST_SUITE_P(Cases, SamePatient,
                         testing::Values(SamePatientCase{"Anna Schmidt", 1958, true, false, false},
                                         SamePatientCase{"Anna Schmidt", 1958, true, true, true},
                                         SamePatientCase{"Anna Schmidt", 1959, false, false, true},
                                         SamePatientCase{"Anna Schmid", 1958, false, false, true}));

TEST_F(Registry, APatientWhoseFileIsGoneDoesNotCountAsTheSame) {
    PatientRecord first = record("Anna Schmidt");
    ASSERT_TRUE(create(first));
    dm.DisconnectDatabase(storage::kPatientConnection);
    // With the first patient's file gone, its index row alone does not count as the same patient,
    // so no question is asked.
    fs::remove(first.patientPath + "/20120906001.mdb");
    presenter.boxes.clear();
    PatientRecord second = record("Anna Schmidt");
    ASSERT_TRUE(create(second));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The new patient data successfully!"});
}

TEST_F(Registry, SequenceAfterNineIsTen) {
    // count returns the rows the insert affected. Sequence 009 is followed by 010, counted as a
    // number, and the 031 row of another day does not raise it.
    ASSERT_EQ(count("insert into tPatients (PatientID,PatientName) values ('20120906009','x')"), 1);
    ASSERT_EQ(count("insert into tPatients (PatientID,PatientName) values ('20120905031','y')"), 1);
    PatientRecord r = record("Li");
    EXPECT_EQ(r.patientID, "20120906010");
}

TEST_F(Registry, NoIdentifierLeftForTheDayIsRefused) {
    // With 999 taken for the day, NewPatientID returns an empty identifier and Save refuses before
    // making anything.
    ASSERT_EQ(count("insert into tPatients (PatientID,PatientName) values ('20120906999','x')"), 1);
    PatientRecord r = record("Li");
    EXPECT_EQ(r.patientID, "");
    EXPECT_FALSE(create(r));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No new patient ID is available today!"});
    EXPECT_FALSE(fs::exists(folder.file("Patients")));
    EXPECT_EQ(count("select * from tPatients"), 1);
}

TEST_F(Registry, HostileNameCannotLeavePatientsFolder) {
    PatientRecord r = record("../../evil");
    const auto selection = create(r);
    ASSERT_TRUE(selection);
    // Each of the six characters of "../../" becomes "_", so the folder stays inside Patients.
    EXPECT_EQ(r.patientPath, folder.file("Patients/______evil"));
    EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path().parent_path() / "evil"));
    storage::Query q;
    ASSERT_EQ(dm.ExecSQL(q, "select * from tPatients", storage::kMasterConnection, true), 1);
    // The name itself is stored unchanged.
    EXPECT_EQ(q.FieldByName("PatientName").AsString(), "../../evil");
}

TEST_F(Registry, MissingTemplateLeavesNoHalfMadePatient) {
    // Without the template the patient database cannot be made.
    fs::remove(folder.file("Patient.mdb"));
    PatientRecord r = record("Li");
    EXPECT_FALSE(create(r));
    ASSERT_EQ(presenter.boxes.size(), 1u);
    // A single Error box, with no folder and no row left behind.
    EXPECT_EQ(presenter.boxes[0].kind, storage::BoxKind::Error);
    EXPECT_EQ(presenter.boxes[0].text, "The patient data file could not be created!");
    EXPECT_FALSE(fs::exists(folder.file("Patients")));
    EXPECT_EQ(count("select * from tPatients"), 0);
}

TEST_F(Registry, FailingIndexRowRemovesFolderAndRestoresSelectedPatient) {
    PatientRecord first = record("Li");
    ASSERT_TRUE(create(first));
    const std::string selectedDB = dm.PatientDBPath;
    presenter.boxes.clear();
    // An identifier already in the index: the index row cannot be written.
    PatientRecord clash = record("Wang");
    // Reusing the first identifier makes the master insert fail after the folder and file were
    // made.
    clash.patientID = first.patientID;
    EXPECT_FALSE(create(clash));
    ASSERT_FALSE(presenter.boxes.empty());
    // The box text starts with the SQL error prefix.
    EXPECT_EQ(presenter.boxes.back().text.rfind("Error executing SQL!", 0), 0u);
    EXPECT_FALSE(fs::exists(folder.file("Patients/Wang")));
    EXPECT_EQ(count("select * from tPatients"), 1);
    // The previously selected patient's database is selected and open again.
    EXPECT_EQ(dm.PatientDBPath, selectedDB);
    EXPECT_TRUE(dm.conn1.isOpen());
}

TEST_F(Registry, FolderThatCannotBeMadeIsReported) {
    // A regular file named Patients blocks the folder, and it stays a regular file.
    std::ofstream(folder.file("Patients")) << "a file where the folder should be";
    PatientRecord r = record("Li");
    EXPECT_FALSE(create(r));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The patient folder could not be created!"});
    EXPECT_TRUE(fs::is_regular_file(folder.file("Patients")));
    EXPECT_EQ(count("select * from tPatients"), 0);
}

TEST_F(Registry, PhotoIsCopiedIntoTheFolderOnce) {
    std::ofstream(folder.file("face.jpg")) << "jpeg bytes";
    PatientRecord r = record("Li");
    // The photo is copied into the patient folder under its own file name, and r.photo points at
    // the copy.
    ASSERT_TRUE(registry.Save(SaveMode::New, r, DefaultSavePath(programDir(), "Li"), folder.file("face.jpg")));
    const std::string stored = folder.file("Patients/Li/face.jpg");
    EXPECT_EQ(r.photo, stored);
    EXPECT_TRUE(FileExists(stored));
    // Saving again with the photo already in the folder keeps it.
    presenter.boxes.clear();
    // Saving again with the copy as the source keeps its bytes intact.
    ASSERT_TRUE(registry.Save(SaveMode::Modify, r, r.patientPath, stored));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"A patient of successful modification of data!"});
    std::ifstream in(stored);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "jpeg bytes");
}

TEST_F(Registry, ModifyUpdatesBothRowsAndNeedsTheFile) {
    PatientRecord r = record("Li");
    ASSERT_TRUE(create(r));
    r.name = "Li Na";
    r.age = "55";
    presenter.boxes.clear();
    // Modify rewrites both rows and returns the new caption.
    const auto selection = registry.Save(SaveMode::Modify, r, r.patientPath, "");
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->caption, "20120906001, Li Na, Male, 55");
    EXPECT_EQ(count("select * from tPatients where PatientName='Li Na' and PatientAge=55"), 1);
    EXPECT_EQ(count("select * from tPatients where PatientName='Li Na'", storage::kPatientConnection), 1);

    presenter.boxes.clear();
    dm.DisconnectDatabase(storage::kPatientConnection);
    // Modify needs the patient file; with the file gone, the save fails with the corrupted-file
    // box.
    fs::remove(r.patientPath + "/20120906001.mdb");
    EXPECT_FALSE(registry.Save(SaveMode::Modify, r, r.patientPath, ""));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The patient data file has been corrupted!"});
}

TEST_F(Registry, LoadReportsMissingRows) {
    // With no master row, Load reports the main index table.
    EXPECT_FALSE(registry.Load("20120906001"));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The main index data in the table is not correct!"});
    PatientRecord r = record("Li");
    ASSERT_TRUE(create(r));
    // Deleting only the patient file's row makes Load report the secondary table instead.
    ASSERT_EQ(count("delete from tPatients", storage::kPatientConnection), 1);
    presenter.boxes.clear();
    EXPECT_FALSE(registry.Load("20120906001"));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Secondary index data in the table is not correct!"});
}

}  // namespace
}  // namespace somnexa::patients
