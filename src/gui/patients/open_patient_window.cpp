/*
 * Builds the patient table over a PatientIndex, fills it from searches, and turns Select, Delete,
 * Import and Back into index calls and messages posted to the main window. Each model row stores
 * the patient's index fields as a string list on its first cell, and entryAt reads them back, so
 * Select and Delete work from the model without querying the index again. ListMode picks the look
 * and the way out: a page posts WM_CHANGE_PAGE with 2, while a dialog closes itself, which also
 * ends the event loop that ShowModal started. Column widths are restored in FormShow before the
 * first search and saved per mode under gridSection's key on close.
 */
#include "open_patient_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/base/window_helpers.h"
#include "gui/base/window_message.h"
#include "gui/base/page_look.h"
#include "patients/sex_text.h"

namespace somnexa::gui {


namespace {

// One table column: header text, the field name it stands for, cell alignment, default pixel
// width, and a function that picks the row's text. Only the Gender field name is tested, in fill.
struct ColumnDef {
    const char* title;
    const char* field;
    Qt::Alignment alignment;
    int width;
    std::string (*shown)(const patients::PatientListRow& row);
};

// Array order is the model's column order. The constructor reads titles and widths by index, and
// fill builds each row's cells in the same order, so reordering entries moves all three together.
const ColumnDef kColumns[] = {
    {"Patient ID", "PatientID", Qt::AlignCenter, 135, [](const patients::PatientListRow& r) { return r.entry.patientID; }},
    {"Name", "PatientName1", Qt::AlignLeft | Qt::AlignVCenter, 106, [](const patients::PatientListRow& r) { return r.shownName; }},
    {"Age", "PatientAge", Qt::AlignCenter, 59, [](const patients::PatientListRow& r) { return r.entry.age; }},
    {"Sex", "Gender", Qt::AlignCenter, 57, [](const patients::PatientListRow& r) { return r.entry.gender; }},
    {"Patient Path", "PatientPath1", Qt::AlignLeft | Qt::AlignVCenter, 384,
     [](const patients::PatientListRow& r) { return r.shownPath; }},
};

// entryAt expects exactly five strings here, in the order patientID, name, gender, age, path,
// matching what fill stores.
constexpr int kEntryRole = Qt::UserRole + 1;  // on the first cell: the row's index fields
// btnDeleteClick looks this text up in the catalogue and then fills the three %s in order with ID,
// name and path. A translation must therefore keep three %s in that order.
constexpr const char* kDeleteQuestion =
    "Delete patient %s, %s?\nThe patient's folder stays on the disk:\n%s";

}  // namespace

// Dialog mode gets Qt::Dialog flags, a 600x450 size, no Import button and Back relabelled Cancel.
// Only Page mode shows the title label.
OpenPatientWindow::OpenPatientWindow(gui::AppContext& context, ListMode mode, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmOpenPatient"), parent),
      mode_(mode),
      index_(context.dm(), context.presenter(), ss(context.programDir())) {
    setWindowTitle(QStringLiteral("Select Patient"));
    setAttribute(Qt::WA_StyledBackground, true);
    if (mode_ == ListMode::Dialog) setWindowFlags(Qt::Dialog);
    setStyleSheet(gui::PageStyleSheet(objectName()));

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("pnlCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);

    auto* title = new QLabel(QStringLiteral("Select Patient"), card);
    title->setObjectName(QStringLiteral("lblPageTitle"));
    auto* searchLabel = new QLabel(QStringLiteral("PatientID/Name"), card);
    edtSearch = new QLineEdit(card);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setClearButtonEnabled(true);
    btnSearch = new QPushButton(QStringLiteral("&Search"), card);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    auto* searchBar = new QHBoxLayout;
    searchBar->setSpacing(10);
    searchBar->addWidget(searchLabel);
    searchBar->addWidget(edtSearch, 1);
    searchBar->addWidget(btnSearch);

    model_ = new QStandardItemModel(0, static_cast<int>(std::size(kColumns)), this);
    for (int c = 0; c < model_->columnCount(); ++c)
        model_->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kColumns[c].title));
    grdList = new QTableView(card);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setModel(model_);
    // The table is read-only with single whole-row selection, so the current row names exactly one
    // patient for Select and Delete.
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->setAlternatingRowColors(true);
    grdList->verticalHeader()->hide();
    grdList->verticalHeader()->setDefaultSectionSize(26);
    grdList->horizontalHeader()->setHighlightSections(false);
    // The last column, Patient Path, takes up any width left over after the fixed widths.
    grdList->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < model_->columnCount(); ++c) grdList->setColumnWidth(c, kColumns[c].width);

    auto* buttons = new QWidget(card);
    buttons->setObjectName(QStringLiteral("pnlButtons"));
    buttons->setAttribute(Qt::WA_StyledBackground, true);
    btnImport = new QPushButton(QStringLiteral("&Import Patient"), buttons);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnSelect = new QPushButton(QStringLiteral("Select &Patient"), buttons);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnDelete = new QPushButton(QStringLiteral("&Delete Patient"), buttons);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnBack = new QPushButton(QStringLiteral("&Back Patient"), buttons);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnSelect->setDefault(true);
    auto* bar = new QHBoxLayout(buttons);
    bar->setContentsMargins(12, 10, 30, 10);  // the back button 30 pixels from the right edge
    bar->setSpacing(10);
    bar->addStretch(1);
    for (QPushButton* b : {btnImport, btnSelect, btnDelete, btnBack}) bar->addWidget(b);

    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 16, 20, 16);
    cardLayout->setSpacing(12);
    if (mode_ == ListMode::Page) cardLayout->addWidget(title);
    else title->hide();
    cardLayout->addLayout(searchBar);
    cardLayout->addWidget(grdList, 1);
    cardLayout->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    // A page stands 8 pixels inside the page area on every side.
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(card);

    if (mode_ == ListMode::Dialog) {
        resize(600, 450);
        btnImport->hide();
        btnBack->setText(QStringLiteral("&Cancel"));
    }

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    connect(grdList, &QTableView::doubleClicked, this, [this] { btnSelectClick(); });
    grdList->installEventFilter(this);  // Enter opens the highlighted patient
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
}

// Page mode saves its widths again on destruction, under the same key that gridSection gives it. A
// dialog saves only in closeEvent.
OpenPatientWindow::~OpenPatientWindow() {
    if (mode_ == ListMode::Page) gui::SaveGridLayout(context(), *grdList, QStringLiteral("OpenPatientList"));
}

QString OpenPatientWindow::gridSection() const {
    // Separate keys keep the page's and the dialog's column widths apart.
    return mode_ == ListMode::Page ? QStringLiteral("OpenPatientList") : QStringLiteral("OpenPatientList2");
}

// Uses the explicit target while it is alive. Otherwise it uses the top-level window when this
// page is embedded in one, and returns null when the window is its own top level.
QObject* OpenPatientWindow::mainWindow() const {
    if (mainWindow_) return mainWindow_;
    return window() != this ? window() : nullptr;
}

void OpenPatientWindow::FormShow() {
    // Widths are restored before the search fills the table. An empty search text lists whatever
    // SearchList returns for it.
    gui::RestoreGridLayout(context(), *grdList, gridSection());
    btnSearchClick();
}

// Runs a local loop until closeEvent quits it. If show() left the window hidden, exec is skipped,
// so the call cannot block with nothing on screen. loop_ is cleared afterwards, so a later close
// never touches the finished stack loop.
void OpenPatientWindow::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    loop_ = &loop;
    if (isVisible()) loop.exec();
    loop_ = nullptr;
}

void OpenPatientWindow::btnSearchClick() {
    // The trimmed text is written back, so "  A12 " is searched and shown as "A12". If SearchList
    // returns no value, the table keeps its old rows.
    const QString text = edtSearch->text().trimmed();
    edtSearch->setText(text);
    if (const auto rows = index_.SearchList(ss(text))) fill(*rows);
    edtSearch->setFocus();
    edtSearch->selectAll();
}

void OpenPatientWindow::fill(const std::vector<patients::PatientListRow>& rows) {
    // Clearing first means each search replaces the rows instead of adding to them.
    model_->removeRows(0, model_->rowCount());
    const patients::SexWordings sex(context().dm(), context().LanguageCode);
    for (const patients::PatientListRow& row : rows) {
        QList<QStandardItem*> items;
        for (const ColumnDef& column : kColumns) {
            const std::string text = column.shown(row);
            // Only the Gender cell goes through SexWordings to get its display wording. Every
            // other column shows the picked text unchanged.
            auto* item = new QStandardItem(qs(std::string_view(column.field) == "Gender" ? sex.shown(text) : text));
            item->setTextAlignment(column.alignment);
            items.push_back(item);
        }
        // The stored entry also carries the display wording for gender, not the value from the
        // index.
        patients::PatientEntry entry = row.entry;
        entry.gender = sex.shown(entry.gender);
        items[0]->setData(QStringList{qs(entry.patientID), qs(entry.name), qs(entry.gender), qs(entry.age),
                                      qs(entry.path)},
                          kEntryRole);
        model_->appendRow(items);
    }
    // An empty result leaves nothing selected.
    if (model_->rowCount() == 0) return;
    // The selected patient stays highlighted; otherwise the first row.
    int current = 0;
    // The last row whose ID matches the current patient wins: if rows 1 and 3 both match, row 3 is
    // selected.
    for (int row = 0; row < model_->rowCount(); ++row)
        if (entryAt(row).patientID == context().CurrentPatientID) current = row;
    selectRow(current);
    grdList->scrollTo(model_->index(current, 0));
}

int OpenPatientWindow::rowCount() const { return model_->rowCount(); }

patients::PatientEntry OpenPatientWindow::entryAt(int row) const {
    const QStringList f = model_->index(row, 0).data(kEntryRole).toStringList();
    // A missing or malformed list gives an empty entry rather than a partial one.
    if (f.size() != 5) return {};
    return {ss(f[0]), ss(f[1]), ss(f[2]), ss(f[3]), ss(f[4])};
}

void OpenPatientWindow::selectRow(int row) { grdList->selectRow(row); }

// With no current index this falls back to row 0, so Select and Delete act on the first row when
// nothing is highlighted.
int OpenPatientWindow::currentRow() const {
    const QModelIndex current = grdList->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void OpenPatientWindow::btnSelectClick() {
    if (model_->rowCount() == 0) {
        ShowInfo("Please select the need to open the patient!");
        return;
    }
    const int row = currentRow();
    patients::Selection selection;
    // When the patient's file is missing, the stale row is dropped and the current patient stays
    // as it was.
    if (index_.Open(entryAt(row), selection) == patients::OpenResult::FileMissing) {
        model_->removeRow(row);
        return;
    }
    // The context holds the new patient before WM_USER_INFO is posted, so the receiver reads the
    // new ID and caption.
    context().CurrentPatientID = selection.patientID;
    context().CurrentPatientCaption = selection.caption;
    gui::PostMessage(mainWindow(), msg::WM_USER_INFO);
    if (mode_ == ListMode::Dialog) close();
    else gui::PostMessage(mainWindow(), msg::WM_CHANGE_PAGE, 2);
}

void OpenPatientWindow::btnBackClick() {
    if (mode_ == ListMode::Dialog) close();
    else gui::PostMessage(mainWindow(), msg::WM_CHANGE_PAGE, 2);
}

void OpenPatientWindow::btnImportClick() {
    // Import works only as a page, which matches the button being hidden in dialog mode. The
    // filter string is description|pattern.
    if (mode_ != ListMode::Page) return;
    const auto file = context().presenter().ChooseOpenFile("", "(*.mdb)|*.mdb", "");
    if (!file) return;
    // A successful import repeats the search with the current text, so the new patient shows if it
    // matches.
    if (index_.Import(*file)) btnSearchClick();
}

void OpenPatientWindow::btnDeleteClick() {
    if (model_->rowCount() == 0) return;
    const int row = currentRow();
    const patients::PatientEntry entry = entryAt(row);
    // Names the patient, so the wrong row is noticed; No is the default, as
    // the step cannot be undone from the program.
    std::string question = context().CatalogueText(kDeleteQuestion);
    // Each pass replaces the first remaining %s. For ID P1, name Ann and path D:\P1 the question
    // reads "Delete patient P1, Ann?" followed by the folder line.
    for (const std::string& value : {entry.patientID, entry.name, entry.path}) {
        const auto at = question.find("%s");
        if (at != std::string::npos) question.replace(at, 2, value);
    }
    if (!context().presenter().AskQuestionDefaultNo(question)) return;
    // The caption is taken from the row's entry and compared with the context's caption, not the
    // ID. On a match, both context fields are cleared and WM_USER_INFO is posted.
    const std::string caption = patients::PatientCaption(entry);
    if (!index_.Delete(entry.patientID)) return;
    model_->removeRow(row);
    if (caption == context().CurrentPatientCaption) {
        context().CurrentPatientCaption.clear();
        context().CurrentPatientID.clear();
        gui::PostMessage(mainWindow(), msg::WM_USER_INFO);
    }
}

bool OpenPatientWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter select. Returning true keeps the key from
        // going any further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSelectClick();
            return true;
        }
    }
    return TranslatedWindow::eventFilter(watched, event);
}

void OpenPatientWindow::layoutPage() {
    // Rounded corners apply only to the borderless page, both on WM_USER_RESIZE and on each
    // resizeEvent.
    if (mode_ == ListMode::Page) gui::RoundCorners(this);
}

bool OpenPatientWindow::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    // WM_USER_RESIZE is consumed here. Every other message goes to the base class.
    if (message == msg::WM_USER_RESIZE) {
        layoutPage();
        return true;
    }
    return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
}

void OpenPatientWindow::resizeEvent(QResizeEvent* event) {
    TranslatedWindow::resizeEvent(event);
    layoutPage();
}

void OpenPatientWindow::closeEvent(QCloseEvent* event) {
    // Widths are saved before the base close handling. Quitting the loop afterwards lets ShowModal
    // return.
    gui::SaveGridLayout(context(), *grdList, gridSection());
    TranslatedWindow::closeEvent(event);
    if (loop_) loop_->quit();
}

}  // namespace somnexa::gui
