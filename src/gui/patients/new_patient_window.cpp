/*
 * Edits a patient's record in a two-tab form with three states. In view state every input is
 * disabled and shows the current patient or nothing. New clears the fields and assigns a fresh ID.
 * Modify keeps the fields and unlocks them. ShowPage returns to view state and loads the current
 * patient through registry_. btnSaveClick gathers the fields with recordFromFields, hands them to
 * registry_ with the save path and photo, and makes the saved patient current. newRecord_ chooses
 * the save mode and decides whether typing a name rewrites the save path. The age comes from the
 * birthday, and the BMI from weight and height.
 */
#include "new_patient_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/base/date_typing.h"
#include "gui/base/window_message.h"
#include "gui/base/page_look.h"
#include "patients/patient_figures.h"
#include "patients/patient_files.h"
#include "patients/sex_text.h"

namespace somnexa::gui {


namespace {

// Length caps on single-line fields: 30 for short fields, and 200 for the address, e-mail and save
// path.
constexpr int kShortText = 30;
constexpr int kLongText = 200;
constexpr int kMemoText = 240;
// Items past this count are stored sex texts that no language recognises, added by showSex.
constexpr int kSexItems = 2;  // "Male", "Female"
// The birthday shown whenever the fields are cleared.
const QDate kDefaultBirthday(1990, 1, 1);

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel* caption(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QStringLiteral("lblCaption"));
    return label;
}

// Keeps a multi-line text within its column's width.
void limitMemo(QPlainTextEdit* memo, int limit) {
    // Text beyond the limit is cut off after each change; pasting 250 characters into an empty
    // memo keeps the first 240. The blocker matters because setPlainText emits textChanged again.
    // Then the cursor is put at the end.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
        const QString text = memo->toPlainText();
        if (text.size() <= limit) return;
        const QSignalBlocker block(memo);
        memo->setPlainText(text.left(limit));
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::End);
        memo->setTextCursor(cursor);
    });
}

std::string memoText(const QPlainTextEdit* memo) { return ss(memo->toPlainText()); }

}  // namespace

NewPatientWindow::NewPatientWindow(gui::AppContext& context, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmNewPatient"), parent),
      registry_(context.dm(), context.presenter(), ss(context.programDir())) {
    setWindowTitle(QStringLiteral("New Patient"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(gui::PageStyleSheet(objectName()) +
                  QStringLiteral("QLabel#lblCaption { color: #4a6178; }"
                                 "QLabel#imgPhoto { background: #f4f8fc; border: 1px dashed #9fb6cc;"
                                 "  border-radius: 6px; color: #6a8199; }"
                                 "QLabel#lblBMIClass { font-weight: 600; }"));

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("pnlCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    auto* title = new QLabel(QStringLiteral("Patient Info"), card);
    title->setObjectName(QStringLiteral("lblPageTitle"));

    pgcInfo = new QTabWidget(card);
    pgcInfo->setObjectName(QStringLiteral("pgcInfo"));
    auto* basic = new QWidget;
    auto* additional = new QWidget;
    buildBasicTab(basic);
    buildAdditionalTab(additional);
    pgcInfo->addTab(basic, QStringLiteral("Basic"));
    pgcInfo->addTab(additional, QStringLiteral("Additional"));

    auto* buttons = new QWidget(card);
    buttons->setObjectName(QStringLiteral("pnlButtons"));
    buttons->setAttribute(Qt::WA_StyledBackground, true);
    btnNew = new QPushButton(QStringLiteral("&New"), buttons);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnModify = new QPushButton(QStringLiteral("&Modify"), buttons);
    btnModify->setObjectName(QStringLiteral("btnModify"));
    btnSave = new QPushButton(QStringLiteral("&Save"), buttons);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), buttons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSave->setDefault(true);
    auto* bar = new QHBoxLayout(buttons);
    bar->setContentsMargins(12, 10, 30, 10);  // "&Cancel" 30 pixels from the right edge
    bar->setSpacing(10);
    bar->addStretch(1);
    for (QPushButton* b : {btnNew, btnModify, btnSave, btnCancel}) bar->addWidget(b);

    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 16, 20, 0);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(title);
    cardLayout->addWidget(pgcInfo, 1);
    cardLayout->addWidget(buttons);
    cardLayout->setContentsMargins(20, 16, 20, 16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(card);

    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // The widgets connected here are created in buildBasicTab, so the tabs must be built before
    // these connects.
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    connect(edtName, &QLineEdit::textChanged, this, [this] { edtNameChange(); });
    connect(dtpBirthday, &QDateEdit::dateChanged, this, [this] { dtpBirthdayChange(); });
    // The BMI is recalculated only when the weight text changes. It uses the height as it stands
    // then.
    connect(edtWeight, &QLineEdit::textChanged, this, [this] { edtWeightChange(); });
    // The photo is a label, so a click on it reaches imgPhotoClick only through eventFilter.
    imgPhoto->installEventFilter(this);
    // The window opens in view state with empty, disabled fields.
    ResetInputs(false, false);
    setButtons(false);
}

void NewPatientWindow::buildBasicTab(QWidget* tab) {
    edtPatientID = lineEdit(tab, "edtPatientID", kShortText);
    edtName = lineEdit(tab, "edtName", kShortText);
    dtpBirthday = new QDateEdit(tab);
    dtpBirthday->setObjectName(QStringLiteral("dtpBirthday"));
    dtpBirthday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpBirthday->setCalendarPopup(true);
    gui::SelectSectionOnClick(dtpBirthday);
    lblAgeValue = new QLabel(tab);
    lblAgeValue->setObjectName(QStringLiteral("lblAgeValue"));
    lblAgeValue->setMinimumWidth(60);
    cobSex = new QComboBox(tab);
    cobSex->setObjectName(QStringLiteral("cobSex"));
    cobSex->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    edtHeight = lineEdit(tab, "edtHeight", kShortText);
    edtWeight = lineEdit(tab, "edtWeight", kShortText);
    edtBMI = lineEdit(tab, "edtBMI", kShortText);
    lblBMIClass = new QLabel(tab);
    lblBMIClass->setObjectName(QStringLiteral("lblBMIClass"));
    lblBMIClass->setMinimumWidth(90);
    edtPhone = lineEdit(tab, "edtPhone", kShortText);
    edtAddress = lineEdit(tab, "edtAddress", kLongText);
    edtEmail = lineEdit(tab, "edtEmail", kLongText);
    edtSavePath = lineEdit(tab, "edtSavePath", kLongText);
    btnBrowse = new QPushButton(QStringLiteral("..."), tab);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setStyleSheet(QStringLiteral("min-width: 20px; padding: 4px 10px;"));
    imgPhoto = new QLabel(QStringLiteral("Chick Add Picture"), tab);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setFixedSize(170, 210);
    imgPhoto->setScaledContents(true);
    imgPhoto->setCursor(Qt::PointingHandCursor);
    // These three fields are never typed in: the ID is generated, the BMI is computed and the save
    // path is set from the name or by "...". ResetInputs also keeps them disabled.
    for (QLineEdit* field : {edtPatientID, edtBMI, edtSavePath}) gui::MarkReadOnly(field);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    int row = 0;
    // The lambda puts a caption at the given column and its field one column to the right. row is
    // captured by reference, so each ++row moves later pairs down. Columns 1 and 3 take the
    // stretch.
    const auto pair = [&](int column, const char* text, QWidget* field) {
        grid->addWidget(caption(tab, text), row, column);
        grid->addWidget(field, row, column + 1);
    };
    pair(0, "PatientID", edtPatientID);
    pair(2, "Name", edtName);
    ++row;
    pair(0, "Birthday", dtpBirthday);
    pair(2, "Age", lblAgeValue);
    ++row;
    pair(0, "Sex", cobSex);
    pair(2, "Phone", edtPhone);
    ++row;
    pair(0, "Height(cm)", edtHeight);
    pair(2, "Weight(kg)", edtWeight);
    ++row;
    auto* bmi = new QHBoxLayout;
    bmi->setSpacing(10);
    bmi->addWidget(edtBMI, 1);
    bmi->addWidget(lblBMIClass);
    grid->addWidget(caption(tab, "BMI"), row, 0);
    grid->addLayout(bmi, row, 1);
    pair(2, "E-Mail", edtEmail);
    ++row;
    grid->addWidget(caption(tab, "Address"), row, 0);
    // Address and save path span columns 1 to 3, the width of both field columns.
    grid->addWidget(edtAddress, row, 1, 1, 3);
    ++row;
    auto* path = new QHBoxLayout;
    path->setSpacing(6);
    path->addWidget(edtSavePath, 1);
    path->addWidget(btnBrowse);
    grid->addWidget(caption(tab, "Save path"), row, 0);
    grid->addLayout(path, row, 1, 1, 3);

    auto* layout = new QHBoxLayout(tab);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(28);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch(1);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(imgPhoto);
    right->addStretch(1);
    layout->addLayout(right);
}

void NewPatientWindow::buildAdditionalTab(QWidget* tab) {
    auto* layout = new QGridLayout(tab);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(12);
    int row = 0;
    // Each tuple holds the address of a member pointer, so the loop stores the memo it creates
    // into that member.
    for (auto [memo, name, text] : {std::tuple{&mmoAllergic, "mmoAllergic", "Allergic"},
                                    std::tuple{&mmoClinic, "mmoClinic", "Medical"},
                                    std::tuple{&mmoReadme, "mmoReadme", "Readme"}}) {
        *memo = new QPlainTextEdit(tab);
        (*memo)->setObjectName(QString::fromLatin1(name));
        limitMemo(*memo, kMemoText);
        auto* label = caption(tab, text);
        layout->addWidget(label, row, 0, Qt::AlignTop);
        layout->addWidget(*memo, row, 1);
        ++row;
    }
    layout->setColumnStretch(1, 1);
}

QObject* NewPatientWindow::mainWindow() const {
    if (mainWindow_) return mainWindow_;
    return window() != this ? window() : nullptr;
}

// enable unlocks the inputs, except the three read-only fields. keep preserves the values.
// Whatever the flags, the photo display is reset, the first tab is shown and newRecord_ is
// cleared, so btnNewClick must set newRecord_ after calling this. photoPath_ survives only when
// keep is true, so Modify can show the photo again.
void NewPatientWindow::ResetInputs(bool enable, bool keep) {
    for (QLineEdit* e : {edtPatientID, edtName, edtHeight, edtWeight, edtBMI, edtPhone, edtAddress, edtEmail,
                         edtSavePath}) {
        if (!keep) e->clear();
        const bool readOnly = e == edtPatientID || e == edtBMI || e == edtSavePath;
        e->setEnabled(enable && !readOnly);
    }
    if (!keep) {
        dtpBirthday->setDate(kDefaultBirthday);
        // An empty text first removes any extra sex item. Index 0 then selects the first fixed
        // item.
        showSex({});
        cobSex->setCurrentIndex(0);
    }
    dtpBirthday->setEnabled(enable);
    cobSex->setEnabled(enable);
    btnBrowse->setEnabled(enable);
    for (QPlainTextEdit* m : {mmoAllergic, mmoClinic, mmoReadme}) {
        if (!keep) m->clear();
        m->setEnabled(enable);
    }
    // The age label follows the birthday as it now stands, whether kept or reset.
    dtpBirthdayChange();
    imgPhoto->setPixmap(QPixmap());
    imgPhoto->setText(Translate(QStringLiteral("Chick Add Picture")));
    if (!keep) photoPath_.clear();
    pgcInfo->setCurrentIndex(0);
    newRecord_ = false;
}

// New and Modify work in view state, Save and Cancel while editing. Modify also needs a current
// patient.
void NewPatientWindow::setButtons(bool editing) {
    btnNew->setEnabled(!editing);
    btnModify->setEnabled(!editing && !context().CurrentPatientID.empty());
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
}

void NewPatientWindow::FormShow() { ShowPage(); }

void NewPatientWindow::ShowPage() {
    TranslateWindow();
    const bool selected = !context().CurrentPatientID.empty();
    // With a patient selected, the fields are kept here and then overwritten by the loaded record.
    // If Load returns nothing, they keep whatever they held.
    ResetInputs(false, selected);
    setButtons(false);
    // Modify stays off until a record has actually loaded.
    btnModify->setEnabled(false);
    if (!selected) return;
    const auto record = registry_.Load(context().CurrentPatientID);
    if (!record) return;
    edtPatientID->setText(qs(record->patientID));
    edtName->setText(qs(record->name));
    showSex(record->gender);
    const CalendarTime day = record->birthday.calendar();
    dtpBirthday->setDate(QDate(day.year, day.month, day.day));
    edtHeight->setText(qs(record->height));
    edtWeight->setText(qs(record->weight));
    edtPhone->setText(qs(record->phone));
    edtAddress->setText(qs(record->address));
    edtEmail->setText(qs(record->email));
    mmoAllergic->setPlainText(qs(record->allergic));
    mmoClinic->setPlainText(qs(record->clinic));
    mmoReadme->setPlainText(qs(record->readme));
    edtSavePath->setText(qs(record->patientPath));
    // The photo path is remembered only if its file exists; otherwise the stored path is dropped
    // from the form.
    if (patients::FileExists(record->photo)) {
        showPhoto(qs(record->photo));
        photoPath_ = qs(record->photo);
    } else {
        photoPath_.clear();
    }
    btnModify->setEnabled(true);
    // dateChanged is not emitted when the loaded date equals the shown one, so the age is
    // refreshed explicitly.
    dtpBirthdayChange();
}

// Selects the item a stored text names in any language. A text no language
// knows stays as an extra item, so saving the record unchanged keeps it.
void NewPatientWindow::showSex(const std::string& stored) {
    while (cobSex->count() > kSexItems) cobSex->removeItem(cobSex->count() - 1);
    // The stored text is matched against the wordings of every language. A match selects the fixed
    // item whatever the language.
    switch (patients::SexWordings(context().dm(), context().LanguageCode).read(stored)) {
        case patients::Sex::Male: cobSex->setCurrentIndex(0); return;
        case patients::Sex::Female: cobSex->setCurrentIndex(1); return;
        case patients::Sex::Unknown: break;
    }
    // Text that is only whitespace counts as empty, and the combo shows no selection.
    if (QString::fromStdString(stored).trimmed().isEmpty()) {
        cobSex->setCurrentIndex(-1);
        return;
    }
    cobSex->addItem(qs(stored));
    // A stored "X" that no language knows gives the items Male, Female, X, with index 2 selected.
    // recordFromFields reads currentText, so "X" is saved back unchanged.
    cobSex->setCurrentIndex(kSexItems);
}

void NewPatientWindow::btnNewClick() {
    ResetInputs(true, false);
    edtName->setFocus();
    setButtons(true);
    // This must follow ResetInputs, which clears newRecord_. It must also come before
    // edtNameChange, which acts only for new records.
    newRecord_ = true;
    edtPatientID->setText(qs(context().dm().NewPatientID()));
    cobSex->setCurrentIndex(0);
    // The name was cleared without a change signal reaching a new record, so the default save path
    // is filled in here.
    edtNameChange();
}

void NewPatientWindow::btnModifyClick() {
    ResetInputs(true, true);
    setButtons(true);
    newRecord_ = false;
    // ResetInputs cleared the picture but kept photoPath_, so the photo is shown again if the file
    // is still there.
    if (!photoPath_.isEmpty() && QFileInfo::exists(photoPath_)) showPhoto(photoPath_);
}

// Cancel discards the edits by reloading the current patient in view state.
void NewPatientWindow::btnCancelClick() { ShowPage(); }

void NewPatientWindow::edtNameChange() {
    // Only a new record's save path follows its name; a modified record keeps its stored path.
    if (!newRecord_) return;
    edtSavePath->setText(qs(patients::DefaultSavePath(registry_.programDir(), ss(edtName->text()))));
}

void NewPatientWindow::dtpBirthdayChange() {
    const QDate d = dtpBirthday->date();
    const auto birthday = DateTime::fromCalendar(d.year(), d.month(), d.day());
    // A date that DateTime cannot represent shows age 0. The reference time comes from dm().now().
    const int age = birthday ? patients::AgeFromBirthday(*birthday, DateTime(context().dm().now())) : 0;
    lblAgeValue->setText(QString::number(age));
}

void NewPatientWindow::edtWeightChange() {
    const auto bmi = patients::ComputeBmi(ss(edtWeight->text()), ss(edtHeight->text()));
    edtBMI->setText(qs(patients::BmiText(bmi)));
    // When no BMI can be computed, the class label is hidden and not left showing an old class.
    if (!bmi) {
        lblBMIClass->hide();
        return;
    }
    const patients::BmiClass c = patients::ClassifyBmi(*bmi);
    lblBMIClass->setText(Translate(QString::fromLatin1(c.text)));
    // Each BMI class carries its own text colour, applied to the label alone.
    lblBMIClass->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(c.red).arg(c.green).arg(c.blue));
    lblBMIClass->show();
}

void NewPatientWindow::showPhoto(const QString& file) {
    QPixmap picture(file);
    // A file Qt cannot read as an image leaves the current display as it is.
    if (picture.isNull()) return;
    imgPhoto->setText(QString());
    imgPhoto->setPixmap(picture);
}

void NewPatientWindow::clearPhoto() {
    imgPhoto->setPixmap(QPixmap());
    imgPhoto->setText(Translate(QStringLiteral("Chick Add Picture")));
}

void NewPatientWindow::imgPhotoClick() {
    // Photos can be chosen only while editing, that is, while Save is enabled.
    if (!btnSave->isEnabled()) return;
    const auto file = context().presenter().ChooseOpenFile(
        "", "Pictures (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png", "");
    // A cancelled dialog, or a file that does not exist, keeps the previous photo.
    if (!file || !patients::FileExists(*file)) return;
    photoPath_ = qs(*file);
    // The placeholder is restored first, so it stays visible if the new file fails to load.
    clearPhoto();
    showPhoto(photoPath_);
}

void NewPatientWindow::btnBrowseClick() {
    const auto folder = context().presenter().ChooseFolder(ss(Translate(QStringLiteral("Select patient data save folder:"))),
                                                           registry_.programDir());
    if (!folder) return;
    std::string chosen = *folder;
    while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
    edtSavePath->setText(qs(chosen + "/" + ss(edtPatientID->text())));
}

// Neither the photo nor the patient path is set here; btnSaveClick passes both to Save separately.
// An invalid date falls back to a default DateTime. With no combo item selected, the gender is
// empty.
patients::PatientRecord NewPatientWindow::recordFromFields() const {
    patients::PatientRecord r;
    r.patientID = ss(edtPatientID->text());
    r.name = ss(edtName->text());
    r.gender = ss(cobSex->currentText());
    const QDate d = dtpBirthday->date();
    r.birthday = DateTime::fromCalendar(d.year(), d.month(), d.day()).value_or(DateTime());
    r.age = ss(lblAgeValue->text());
    r.height = ss(edtHeight->text());
    r.weight = ss(edtWeight->text());
    r.bmi = ss(edtBMI->text());
    r.phone = ss(edtPhone->text());
    r.address = ss(edtAddress->text());
    r.email = ss(edtEmail->text());
    r.allergic = memoText(mmoAllergic);
    r.clinic = memoText(mmoClinic);
    r.readme = memoText(mmoReadme);
    return r;
}

void NewPatientWindow::btnSaveClick() {
    patients::PatientRecord record = recordFromFields();
    // newRecord_ decides between creating and updating. The save path and photo path travel beside
    // the record.
    const auto selection = registry_.Save(newRecord_ ? patients::SaveMode::New : patients::SaveMode::Modify, record,
                                          ss(edtSavePath->text()), ss(photoPath_));
    // A failed save keeps the form in editing state. The cursor goes to the name only when the
    // name is blank.
    if (!selection) {
        if (edtName->text().trimmed().isEmpty()) edtName->setFocus();
        return;
    }
    // recordFromFields leaves patientPath unset, so the field shows whatever the record holds
    // after Save.
    edtSavePath->setText(qs(record.patientPath));
    context().CurrentPatientID = selection->patientID;
    context().CurrentPatientCaption = selection->caption;
    // The main window is told the current patient changed. The form then reloads that patient in
    // view state.
    gui::PostMessage(mainWindow(), msg::WM_USER_INFO);
    ShowPage();
}

bool NewPatientWindow::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    // The resize message is consumed after the corners are re-applied. Other messages go to the
    // base class.
    if (message == msg::WM_USER_RESIZE) {
        gui::RoundCorners(this);
        return true;
    }
    return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
}

void NewPatientWindow::resizeEvent(QResizeEvent* event) {
    TranslatedWindow::resizeEvent(event);
    gui::RoundCorners(this);
}

bool NewPatientWindow::eventFilter(QObject* watched, QEvent* event) {
    // The release is consumed here, so a click on the photo does nothing beyond imgPhotoClick.
    if (watched == imgPhoto && event->type() == QEvent::MouseButtonRelease) {
        imgPhotoClick();
        return true;
    }
    return TranslatedWindow::eventFilter(watched, event);
}

}  // namespace somnexa::gui
