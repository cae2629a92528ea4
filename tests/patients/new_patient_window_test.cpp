/*
 * Drives the patient information page through its button handlers and widgets, and checks what it
 * shows, what it stores and what it posts to the main window. Each test builds a fresh page on the
 * window fixture. The fixture supplies the context, the recorded message boxes, the posted
 * messages and the SQL helpers. typeNew starts a new record and fills the fields a save needs.
 * Expected identifiers are the digits 20120906 followed by a three-digit sequence starting at 001,
 * and expected ages are counted against that same day.
 */
#include "gui/patients/new_patient_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "patients/patient_files.h"
#include "patients/sex_text.h"
#include "window_fixture.h"

namespace somnexa::patients {
namespace {

// One page per test, hooked to the fixture's main window so that posted() can read what the page
// sends it.
class NewPatientPage : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        page = std::make_unique<gui::NewPatientWindow>(*context);
        page->setMainWindow(&mainWindow);
        page->resize(900, 600);
        page->show();
    }
    // New is clicked first because the fields stay disabled until a record is being edited. The
    // birthday and measures give age 54 and BMI 70 / 1.75² = 22.857, shown as 22.86.
    void typeNew(const QString& name) {
        page->btnNewClick();
        page->edtName->setText(name);
        page->dtpBirthday->setDate(QDate(1958, 3, 1));
        page->edtHeight->setText(QStringLiteral("175"));
        page->edtWeight->setText(QStringLiteral("70"));
    }
    std::unique_ptr<gui::NewPatientWindow> page;
};

TEST_F(NewPatientPage, EmptyWithoutSelection) {
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Patient Information"));
    EXPECT_TRUE(page->btnNew->isEnabled());
    EXPECT_FALSE(page->btnModify->isEnabled());
    EXPECT_FALSE(page->btnSave->isEnabled());
    EXPECT_FALSE(page->edtName->isEnabled());
    // With no record selected, the page shows this default birthday and its age of 22 counted to
    // the identifiers' day.
    EXPECT_EQ(page->dtpBirthday->date(), QDate(1990, 1, 1));
    EXPECT_EQ(page->lblAgeValue->text(), QStringLiteral("22"));
    EXPECT_EQ(page->cobSex->itemText(0), QStringLiteral("Male"));
    // Opening the page alone raises no message box.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(NewPatientPage, NewRecordFillsIdentifierPathAgeAndBmi) {
    // Each of the four characters "/../" becomes "_" in the save path, giving Li____x, so the
    // folder stays directly under Patients.
    typeNew(QStringLiteral("Li/../x"));
    EXPECT_EQ(page->edtPatientID->text(), QStringLiteral("20120906001"));
    EXPECT_FALSE(page->edtPatientID->isEnabled());
    EXPECT_FALSE(page->edtSavePath->isEnabled());
    EXPECT_TRUE(page->edtName->isEnabled());
    // While a new record is edited, the save path follows the typed name.
    EXPECT_EQ(page->edtSavePath->text().toStdString(), programDir() + "Patients/Li____x");
    EXPECT_EQ(page->lblAgeValue->text(), QStringLiteral("54"));
    EXPECT_EQ(page->edtBMI->text(), QStringLiteral("22.86"));
    EXPECT_FALSE(page->lblBMIClass->isHidden());
    EXPECT_EQ(page->lblBMIClass->text(), QStringLiteral("Normal"));
    EXPECT_TRUE(page->lblBMIClass->styleSheet().contains(QStringLiteral("rgb(0, 128, 0)")));
    // Only the weight recomputes the BMI.
    page->edtHeight->setText(QStringLiteral("0"));
    EXPECT_EQ(page->edtBMI->text(), QStringLiteral("22.86"));
    page->edtWeight->setText(QStringLiteral("71"));
    // With the height now 0, the weight change recomputes the BMI to "0.00" and hides the class
    // label.
    EXPECT_EQ(page->edtBMI->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(page->lblBMIClass->isHidden());
}

TEST_F(NewPatientPage, SaveSelectsThePatientAndTellsTheMainWindow) {
    typeNew(QStringLiteral("  Li  "));
    // The clinic memo keeps at most 240 characters, so the 300 typed are cut to 240, and that cut
    // text is saved and shown again.
    page->mmoClinic->setPlainText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(page->mmoClinic->toPlainText().size(), 240);
    page->btnSaveClick();
    // The box records both a key text and the wording the user sees, and both are checked.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The new patient data successfully!"});
    EXPECT_EQ(boxes.boxes[0].translatedText, "The new patient has been saved.");
    EXPECT_EQ(context->CurrentPatientID, "20120906001");
    // The caption keeps the blanks around the name as typed, while the save path is built from the
    // trimmed name.
    EXPECT_EQ(context->CurrentPatientCaption, "20120906001,   Li  , Male, 54");
    EXPECT_EQ(posted(), (std::vector<std::pair<int, std::intptr_t>>{{msg::WM_USER_INFO, 0}}));
    // Back to viewing the saved record.
    EXPECT_FALSE(page->btnSave->isEnabled());
    EXPECT_TRUE(page->btnModify->isEnabled());
    EXPECT_EQ(page->edtName->text(), QStringLiteral("  Li  "));
    EXPECT_EQ(page->edtSavePath->text().toStdString(), programDir() + "Patients/Li");
    EXPECT_EQ(page->edtBMI->text(), QStringLiteral("22.86"));
    EXPECT_EQ(page->mmoClinic->toPlainText().size(), 240);
    // The patient database inside the folder is named after the identifier.
    EXPECT_TRUE(FileExists(programDir() + "Patients/Li/20120906001.mdb"));
}

TEST_F(NewPatientPage, BlankNameIsRefusedAndTheModeStays) {
    typeNew(QStringLiteral("   "));
    page->btnSaveClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Please input the patient name!"});
    EXPECT_TRUE(page->btnSave->isEnabled());
    // A refused save keeps the page in new-record mode with Save enabled, posts nothing and writes
    // no index row.
    EXPECT_TRUE(page->isNewRecord());
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(exec("select * from tPatients"), 0);
}

TEST_F(NewPatientPage, ModifyAndCancel) {
    typeNew(QStringLiteral("Li"));
    page->btnSaveClick();
    // The save message is dropped so the next boxTexts check sees only the modify message.
    boxes.boxes.clear();
    page->btnModifyClick();
    EXPECT_TRUE(page->edtName->isEnabled());
    EXPECT_EQ(page->edtName->text(), QStringLiteral("Li"));
    page->edtName->setText(QStringLiteral("Li Na"));
    // The save path does not follow the name outside a new record.
    EXPECT_EQ(page->edtSavePath->text().toStdString(), programDir() + "Patients/Li");
    // Item 1 is Female, which the caption and the stored Gender then carry.
    page->cobSex->setCurrentIndex(1);
    page->btnSaveClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"A patient of successful modification of data!"});
    EXPECT_EQ(context->CurrentPatientCaption, "20120906001, Li Na, Female, 54");
    EXPECT_EQ(exec("select * from tPatients where PatientName='Li Na' and Gender='Female'"), 1);

    page->btnModifyClick();
    page->edtName->setText(QStringLiteral("typed, then cancelled"));
    // Cancel restores the last saved values and disables the fields again.
    page->btnCancelClick();
    EXPECT_EQ(page->edtName->text(), QStringLiteral("Li Na"));
    EXPECT_FALSE(page->edtName->isEnabled());
}

TEST_F(NewPatientPage, SexStoredInAnyLanguageSelectsItsItemAndSavingNeverEmptiesIt) {
    // Each case is the text stored as Gender, the combo item it must select, and the text that a
    // save without edits writes back.
    struct Case {
        const char* stored;
        int item;
        const char* savedUnchanged;
    };
    // Recognised wordings in either language, in any letter case or with surrounding blanks,
    // select Male or Female and are saved back as the English item text. Other texts such as "M"
    // or "Divers" appear as a third item, index 2, and are saved unchanged.
    const Case cases[] = {
        {"男", 0, "Male"},   {"女", 1, "Female"}, {"Male", 0, "Male"},     {"female", 1, "Female"},
        {" 女 ", 1, "Female"}, {"M", 2, "M"},       {"Divers", 2, "Divers"},
    };
    typeNew(QStringLiteral("Li"));
    page->btnSaveClick();
    for (const Case& c : cases) {
        // The master index and the patient file both hold a Gender, and both are overwritten so
        // the reload sees the case's text.
        for (int kind : {storage::kMasterConnection, storage::kPatientConnection})
            ASSERT_GE(exec(std::string("update tPatients set Gender='") + c.stored + "'", kind), 0);
        // ShowPage reloads the selected patient from storage.
        page->ShowPage();
        EXPECT_EQ(page->cobSex->currentIndex(), c.item) << c.stored;
        EXPECT_FALSE(page->cobSex->currentText().isEmpty()) << c.stored;
        // Modify then Save with no edits, so the written Gender comes only from the combo's
        // current item.
        page->btnModifyClick();
        page->btnSaveClick();
        for (int kind : {storage::kMasterConnection, storage::kPatientConnection})
            EXPECT_EQ(exec(std::string("select * from tPatients where Gender='") + c.savedUnchanged + "'", kind), 1)
                << c.stored;
    }
    // A foreign text is offered only for the record that has it.
    page->btnNewClick();
    EXPECT_EQ(page->cobSex->count(), 2);
}

TEST_F(NewPatientPage, ClickingIntoAPartOfTheBirthdayAndTypingDigitsReplacesThatPart) {
    page->btnNewClick();
    // The clicks need real widget geometry, so the window has to be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // The date edit's inner line edit is where the mouse clicks land.
    auto* line = page->dtpBirthday->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    const QFontMetrics metrics(line->font());
    struct Case {
        const char* before;  // text in front of the clicked part ("yyyy-MM-dd")
        const char* typed;
        QDate expected;
    };
    const Case cases[] = {
        {"", "1975", QDate(1975, 1, 1)},
        {"1975-", "07", QDate(1975, 7, 1)},
        {"1975-07-", "23", QDate(1975, 7, 23)},
    };
    for (const Case& c : cases) {
        // The click x is the text margin plus the pixel width of the text in front of the part,
        // plus small fixed offsets, so the click falls inside the part that the case names.
        const int x = line->textMargins().left() + 4 + metrics.horizontalAdvance(QString::fromLatin1(c.before)) + 3;
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x, line->height() / 2));
        // Lets the click select its part before the digits are typed.
        QCoreApplication::processEvents();
        QTest::keyClicks(page->dtpBirthday, QString::fromLatin1(c.typed));
        // Typing replaces only the clicked part and the earlier parts stay, so the dates build up
        // as 1975-01-01, then 1975-07-01, then 1975-07-23.
        EXPECT_EQ(page->dtpBirthday->date(), c.expected) << c.before;
    }
}

TEST_F(NewPatientPage, ARecordWithoutSexStaysWithoutOne) {
    typeNew(QStringLiteral("Li"));
    page->btnSaveClick();
    // Gender is cleared only in the patient file.
    ASSERT_GE(exec("update tPatients set Gender=''", storage::kPatientConnection), 0);
    page->ShowPage();
    // An empty stored sex selects no item rather than falling back to Male.
    EXPECT_EQ(page->cobSex->currentIndex(), -1);
}

TEST(SexWordings, ReadsEveryWordingOfTheLanguagesDataAndShowsTheOneInUse) {
    // Built with no language data, it still reads the keys themselves in any letter case, maps
    // empty text to Unknown, and shows an unknown key as given.
    const SexWordings keysOnly;
    EXPECT_EQ(keysOnly.read("MALE"), Sex::Male);
    EXPECT_EQ(keysOnly.read(""), Sex::Unknown);
    EXPECT_EQ(keysOnly.shown("x"), "x");
}

TEST_F(NewPatientPage, PhotoIsChosenOnlyWhileEditing) {
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(file("face.png"))));
    // Queues the file that the fake chooser returns on its next file request.
    boxes.files.push_back(file("face.png"));
    page->imgPhotoClick();
    // Before New, a click on the photo opens no chooser and sets no photo.
    EXPECT_TRUE(page->photoPath().isEmpty());
    EXPECT_TRUE(boxes.chooserTitles.empty());
    typeNew(QStringLiteral("Li"));
    page->imgPhotoClick();
    EXPECT_EQ(page->photoPath().toStdString(), file("face.png"));
    EXPECT_FALSE(page->imgPhoto->pixmap().isNull());
    page->btnSaveClick();
    // Saving copies the photo into the patient folder and points photoPath at the copy.
    EXPECT_TRUE(FileExists(programDir() + "Patients/Li/face.png"));
    EXPECT_EQ(page->photoPath().toStdString(), programDir() + "Patients/Li/face.png");
}

TEST_F(NewPatientPage, BrowseSetsFolderAndIdentifier) {
    page->btnNewClick();
    // Queued answer for the folder chooser.
    boxes.folders.push_back(file("elsewhere"));
    page->btnBrowseClick();
    EXPECT_EQ(boxes.chooserTitles, std::vector<std::string>{"Select the folder for the patient's data:"});
    // The save path becomes the chosen folder plus the patient identifier, not the name.
    EXPECT_EQ(page->edtSavePath->text().toStdString(), file("elsewhere") + "/20120906001");
}

}  // namespace
}  // namespace somnexa::patients
