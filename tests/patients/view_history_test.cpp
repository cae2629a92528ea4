/*
 * These tests check the viewing history kept in the SeeLog table. log inserts rows built by
 * SeeLogInsertStatement at times measured back from the fixture's fixed clock. ReadViewingHistory
 * is expected to give one item per patient, newest first and at most ten, and to delete rows older
 * than a hundred days. ReopenFromHistory looks the patient up in the index and on disk, then
 * reports Opened, NotInIndex or FileMissing with a box for each failure.
 */
#include "patients/view_history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "patients/patient_files.h"
#include "patients/patient_index.h"
#include "patients/patient_registry.h"
#include "patients_fixture.h"

namespace somnexa::patients {
namespace {

class History : public test::ProgramFolder {
protected:
    // The record fields run ID, name, gender, age and an empty last field. Gender is always Male,
    // and the row is dated daysAgo before the fixture's now; exactly one inserted row is asserted.
    void log(const std::string& id, const std::string& name, const std::string& age, double daysAgo) {
        storage::Query q;
        ASSERT_EQ(dm.ExecSQL(q, SeeLogInsertStatement({id, name, "Male", age, ""}, DateTime(now - daysAgo)),
                             storage::kMasterConnection, true),
                  1);
    }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const auto& item : ReadViewingHistory(dm)) out.push_back(item.caption);
        return out;
    }
};

TEST_F(History, NewestEntryPerPatientNewestFirst) {
    log("20120901001", "Li", "40", 5);
    log("20120901002", "Wang", "50", 4);
    // The later opening of patient 001 under a new name and age replaces the earlier one, and it
    // moves that patient ahead of Wang, who was logged four days ago.
    log("20120901001", "Li Na", "41", 1);
    const auto items = ReadViewingHistory(dm);
    ASSERT_EQ(items.size(), 2u);
    // History captions begin with a space; the selection caption checked on reopening has none.
    EXPECT_EQ(items[0].caption, " 20120901001, Li Na, Male, 41");
    EXPECT_EQ(items[0].patientID, "20120901001");
    EXPECT_EQ(items[1].caption, " 20120901002, Wang, Male, 50");
}

TEST_F(History, TwoOpeningsInOneSecondListThePatientOnce) {
    // The later opening, with the patient's new name, stands for both.
    log("20120901001", "Li", "40", 0.5);
    log("20120901001", "Li Na", "41", 0.5);
    log("20120901002", "Wang", "50", 0.5);
    log("20120901002", "Wang", "50", 0.5);
    log("20120901002", "Wang", "50", 0.5);
    EXPECT_EQ(captions(), (std::vector<std::string>{" 20120901002, Wang, Male, 50", " 20120901001, Li Na, Male, 41"}));
}

TEST_F(History, TenAtMostAndOlderThanHundredDaysGo) {
    // Twelve patients with IDs ending 010 to 021, logged 12 down to 1 days ago, so P11 is newest.
    // The ten kept run from P11 back to P2, and P0 and P1 drop off the list.
    for (int i = 0; i < 12; ++i) log("201209010" + std::to_string(10 + i), "P" + std::to_string(i), "30", 12 - i);
    log("20120801001", "Old", "30", 101);
    const auto list = captions();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), " 20120901021, P11, Male, 30");
    EXPECT_EQ(list.back(), " 20120901012, P2, Male, 30");
    // The 101-day-old row is deleted from SeeLog by the read itself. The twelve recent rows stay,
    // including the two left off the list.
    EXPECT_EQ(count("select * from SeeLog where PatientID='20120801001'"), 0);
    EXPECT_EQ(count("select * from SeeLog"), 12);
}

TEST_F(History, ReopeningChecksIndexAndFile) {
    PatientRecord r;
    // With the fixture clock this gives 20120906001, the ID the caption check below expects.
    r.patientID = dm.NewPatientID();
    r.name = "Li";
    r.gender = "Male";
    r.age = "40";
    PatientRegistry registry(dm, presenter, programDir());
    ASSERT_TRUE(registry.Save(SaveMode::New, r, DefaultSavePath(programDir(), "Li"), ""));
    presenter.boxes.clear();
    // The patient connection is closed here, so the opened conn1 checked below shows that
    // reopening connected it again.
    dm.DisconnectDatabase(storage::kPatientConnection);

    Selection selection;
    EXPECT_EQ(ReopenFromHistory(dm, presenter, r.patientID, selection), ReopenResult::Opened);
    EXPECT_EQ(selection.caption, "20120906001, Li, Male, 40");
    EXPECT_TRUE(dm.conn1.isOpen());
    EXPECT_EQ(count("select * from SeeLog"), 1);
    EXPECT_TRUE(presenter.boxes.empty());

    // Deleted from the index: still listed, but a click says so.
    PatientIndex(dm, presenter, programDir()).Delete(r.patientID);
    EXPECT_EQ(captions().size(), 1u);
    EXPECT_EQ(ReopenFromHistory(dm, presenter, r.patientID, selection), ReopenResult::NotInIndex);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The current patient information does not exist!"});
}

TEST_F(History, ReopeningAPatientWhoseFileIsGoneRemovesItFromTheIndex) {
    // The index row points at a path in the temporary folder where no file was ever made.
    ASSERT_EQ(count("insert into tPatients (PatientID,PatientName,Gender,PatientPath,PatientAge) values "
                    "('20120901001','Li','Male','" + folder.file("gone") + "',40)"),
              1);
    Selection selection;
    EXPECT_EQ(ReopenFromHistory(dm, presenter, "20120901001", selection), ReopenResult::FileMissing);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The patient file does not exist!"});
    EXPECT_EQ(count("select * from tPatients"), 0);
}

}  // namespace
}  // namespace somnexa::patients
