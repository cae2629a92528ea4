/*
 * Drives the patient list window in its page and dialog modes: listing, searching, opening,
 * deleting, importing and keeping the grid layout. add registers a patient directly through
 * PatientRegistry, so each test starts from real index rows and patient files. open builds a
 * window attached to the fixture's main window. Identifiers count up from 20120906001 in the order
 * add is called, and the list shows the newest patient first.
 */
#include "gui/patients/open_patient_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

#include <filesystem>

#include "patients/patient_files.h"
#include "patients/patient_registry.h"
#include "window_fixture.h"

namespace somnexa::patients {
namespace {

class PatientList : public test::WindowFixture {
protected:
    // Each call takes the next identifier and creates the folder and database under Patients. It
    // then clears the save message so later boxTexts checks see only the window's own boxes.
    void add(const std::string& name) {
        PatientRecord r;
        r.patientID = context->dm().NewPatientID();
        r.name = name;
        r.gender = "Male";
        r.age = "50";
        PatientRegistry registry(context->dm(), boxes, programDir());
        ASSERT_TRUE(registry.Save(SaveMode::New, r, DefaultSavePath(programDir(), name), ""));
        boxes.boxes.clear();
    }
    std::unique_ptr<gui::OpenPatientWindow> open(gui::ListMode mode) {
        auto list = std::make_unique<gui::OpenPatientWindow>(*context, mode);
        list->setMainWindow(&mainWindow);
        list->show();
        return list;
    }
    // Names in row order, read from the entries behind the rows rather than from the displayed
    // cells, which carry a leading blank.
    std::vector<std::string> shownNames(gui::OpenPatientWindow& list) {
        std::vector<std::string> names;
        for (int r = 0; r < list.rowCount(); ++r) names.push_back(list.entryAt(r).name);
        return names;
    }
};

TEST_F(PatientList, ShowsEveryPatientInFiveColumns) {
    add("Li");
    add("Wang");
    auto list = open(gui::ListMode::Page);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Select Patient"));
    // Wang was added last, so Wang is listed first.
    EXPECT_EQ(shownNames(*list), (std::vector<std::string>{"Wang", "Li"}));
    auto* model = list->grdList->model();
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Data folder"));
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("20120906002"));
    // The displayed name has a leading blank, while entryAt gives the bare name.
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral(" Wang"));
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("50"));
    // The identifier column starts 135 pixels wide.
    EXPECT_EQ(list->grdList->columnWidth(0), 135);
    // The import button is visible in page mode; dialog mode hides it.
    EXPECT_FALSE(list->btnImport->isHidden());
}

TEST_F(PatientList, SearchTrimsTheTextAndTakesItLiterallyOrAsPattern) {
    add("O'Brien");
    add("Li");
    add("Lu");
    auto list = open(gui::ListMode::Page);
    // A lone apostrophe inside blanks: the search trims the field itself and matches the
    // apostrophe literally, with no error box.
    list->edtSearch->setText(QStringLiteral("  '  "));
    list->btnSearchClick();
    EXPECT_EQ(list->edtSearch->text(), QStringLiteral("'"));
    EXPECT_EQ(shownNames(*list), std::vector<std::string>{"O'Brien"});
    // "_" stands for any one character, so both Lu and Li match, newest first.
    list->edtSearch->setText(QStringLiteral("L_"));
    list->btnSearchClick();
    EXPECT_EQ(shownNames(*list), (std::vector<std::string>{"Lu", "Li"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PatientList, OpeningSelectsWritesHistoryAndShowsPatientInfo) {
    add("Li");
    add("Wang");
    // The patient database is disconnected so that opening has to connect to the chosen patient's
    // file.
    context->dm().DisconnectDatabase(storage::kPatientConnection);
    auto list = open(gui::ListMode::Page);
    // Row 1 is Li, the older patient.
    list->selectRow(1);
    list->btnSelectClick();
    EXPECT_EQ(context->CurrentPatientID, "20120906001");
    EXPECT_EQ(context->CurrentPatientCaption, "20120906001, Li, Male, 50");
    // Opening appends one SeeLog history row for the patient.
    EXPECT_EQ(exec("select * from SeeLog where PatientID='20120906001'"), 1);
    // Page mode posts the info update and then asks the main window to change to page 2.
    EXPECT_EQ(posted(), (std::vector<std::pair<int, std::intptr_t>>{{msg::WM_USER_INFO, 0}, {msg::WM_CHANGE_PAGE, 2}}));
}

TEST_F(PatientList, TheListHighlightsTheSelectedPatientAndEnterOpensTheHighlightedOne) {
    add("Li");
    add("Wang");
    add("Zhao");
    context->CurrentPatientID = "20120906001";  // Li, the last row
    // In both modes the list opens with the current patient's row highlighted.
    for (gui::ListMode mode : {gui::ListMode::Dialog, gui::ListMode::Page}) {
        auto list = open(mode);
        ASSERT_TRUE(list->grdList->currentIndex().isValid());
        EXPECT_EQ(list->entryAt(list->grdList->currentIndex().row()).name, "Li");
    }
    context->CurrentPatientID.clear();
    auto list = open(gui::ListMode::Page);
    // With no current patient, the first row is highlighted.
    EXPECT_EQ(list->grdList->currentIndex().row(), 0);
    list->selectRow(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return sent to the grid opens the highlighted row, here Wang at row 1.
    QCoreApplication::sendEvent(list->grdList, &enter);
    EXPECT_EQ(context->CurrentPatientID, "20120906002");
}

TEST_F(PatientList, TheSexReadsInTheLanguageInUseWhateverLanguageStoredIt) {
    add("Li");
    // Gender is stored in the other language's wording.
    ASSERT_GE(exec("update tPatients set Gender='女'"), 0);
    auto list = open(gui::ListMode::Page);
    // Column 3 shows the wording of the language in use, and so does the caption after opening.
    EXPECT_EQ(list->grdList->model()->index(0, 3).data().toString(), QStringLiteral("Female"));
    list->selectRow(0);
    list->btnSelectClick();
    EXPECT_EQ(context->CurrentPatientCaption, "20120906001, Li, Female, 50");
    EXPECT_EQ(exec("select * from tPatients where Gender='女'"), 1);  // the stored text stays
}

TEST_F(PatientList, OpeningAPatientWhoseFileIsGoneRemovesTheRow) {
    add("Li");
    add("Wang");
    // Wang's folder and database are removed while his index row remains.
    std::filesystem::remove_all(programDir() + "Patients/Wang");
    auto list = open(gui::ListMode::Page);
    list->selectRow(0);
    // Row 0 is Wang.
    list->btnSelectClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The patient file does not exist!"});
    // The row leaves both the list and the index, nothing becomes selected, and nothing is posted.
    EXPECT_EQ(shownNames(*list), std::vector<std::string>{"Li"});
    EXPECT_EQ(exec("select * from tPatients"), 1);
    EXPECT_TRUE(posted().empty());
}

TEST_F(PatientList, EmptyListAsksForASelection) {
    auto list = open(gui::ListMode::Page);
    // With no rows, Select asks for a selection.
    list->btnSelectClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Please select the need to open the patient!"});
}

TEST_F(PatientList, DeletingTheSelectedPatientClearsTheFooter) {
    add("Li");
    add("Wang");
    // Li is made the current patient before the list opens.
    context->CurrentPatientID = "20120906001";
    context->CurrentPatientCaption = "20120906001, Li, Male, 50";
    auto list = open(gui::ListMode::Page);
    // No: nothing happens.
    list->selectRow(0);
    // The answers queue is empty here, so the question gets No.
    list->btnDeleteClick();
    EXPECT_EQ(list->rowCount(), 2);
    // Another patient: the selection stays.
    boxes.answers = {true};
    list->btnDeleteClick();
    EXPECT_EQ(shownNames(*list), std::vector<std::string>{"Li"});
    // Deleting another patient keeps the current selection and posts nothing.
    EXPECT_EQ(context->CurrentPatientID, "20120906001");
    EXPECT_TRUE(posted().empty());
    // The selected patient: the selection is cleared.
    boxes.answers = {true};
    list->selectRow(0);
    list->btnDeleteClick();
    EXPECT_EQ(list->rowCount(), 0);
    // Deleting the current patient clears the identifier and caption and posts one info update.
    EXPECT_TRUE(context->CurrentPatientID.empty());
    EXPECT_TRUE(context->CurrentPatientCaption.empty());
    EXPECT_EQ(posted(), (std::vector<std::pair<int, std::intptr_t>>{{msg::WM_USER_INFO, 0}}));
    const std::string folder = programDir() + "Patients/";
    // Every attempt asks first, including the declined one, and names the folder that stays on
    // disk.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Delete patient 20120906002, Wang?\nThe patient's folder stays on the disk:\n" + folder + "Wang",
                              "Delete patient 20120906002, Wang?\nThe patient's folder stays on the disk:\n" + folder + "Wang",
                              "Delete patient 20120906001, Li?\nThe patient's folder stays on the disk:\n" + folder + "Li"}));
    // Each delete question defaults to No.
    for (const auto& box : boxes.boxes) EXPECT_EQ(box.kind, storage::BoxKind::QuestionDefaultNo);
    // Delete removes only the index row; the patient database stays.
    EXPECT_TRUE(FileExists(programDir() + "Patients/Li/20120906001.mdb"));
}

TEST_F(PatientList, ImportAddsTheFileUnderANewIdentifier) {
    // Builds an outside database from the Patient.mdb template, named after an identifier and
    // holding a row for it.
    std::filesystem::create_directories(file("usb"));
    const std::string imported = file("usb/20110101004.mdb");
    std::filesystem::copy_file(file("Patient.mdb"), imported);
    {
        storage::Connection c;
        std::string error;
        ASSERT_TRUE(c.open(imported, error));
        ASSERT_EQ(c.run("insert into tPatients (PatientID,PatientName,Gender,Age) values ('20110101004','Chen','Male',47)",
                        nullptr, error),
                  1);
    }
    auto list = open(gui::ListMode::Page);
    boxes.files.push_back(imported);
    list->btnImportClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Patient data into success!"});
    EXPECT_EQ(shownNames(*list), std::vector<std::string>{"Chen"});
    // The imported patient gets the next free identifier, and the file is renamed to it where it
    // lies.
    EXPECT_EQ(list->entryAt(0).patientID, "20120906001");
    EXPECT_TRUE(FileExists(file("usb/20120906001.mdb")));
}

TEST_F(PatientList, DialogModeHasItsOwnLayoutSectionAndCloses) {
    add("Li");
    auto list = open(gui::ListMode::Dialog);
    // Dialog mode keeps its column layout under its own settings section.
    EXPECT_EQ(list->gridSection(), QStringLiteral("OpenPatientList2"));
    EXPECT_TRUE(list->btnImport->isHidden());
    EXPECT_EQ(list->btnBack->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(list->size(), QSize(600, 450));
    // A width changed before selecting is written to grid.ini when the dialog closes, and a new
    // dialog reads it back.
    list->grdList->setColumnWidth(1, 222);
    list->btnSelectClick();
    // Selecting hides the dialog and posts only the info update, with no page change.
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(context->CurrentPatientID, "20120906001");
    EXPECT_EQ(posted(), (std::vector<std::pair<int, std::intptr_t>>{{msg::WM_USER_INFO, 0}}));
    QSettings ini(QString::fromStdString(file("grid.ini")), QSettings::IniFormat);
    EXPECT_TRUE(ini.childGroups().contains(QStringLiteral("OpenPatientList2")));
    auto again = open(gui::ListMode::Dialog);
    EXPECT_EQ(again->grdList->columnWidth(1), 222);
}

}  // namespace
}  // namespace somnexa::patients
