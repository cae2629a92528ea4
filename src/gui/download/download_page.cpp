/*
 * Builds the "Down Data" page and ties it to a download::DownloadWorkflow. User actions (patient
 * choice, device click, check boxes, row checks, select links, start and back) are forwarded to
 * the workflow. The workflow calls back devicesChanged, sessionsChanged and the progress methods
 * so the page can redraw. The page either owns a DownloadDevices or borrows a backend and
 * scheduler, and build must run before makeWorkflow because the workflow is seeded from the check
 * boxes. The progress dialog is a separate top-level window made on demand, and exit requests
 * queued during a transfer run after it closes.
 */
#include "gui/download/download_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/base/window_message.h"
#include "gui/download/device_icons.h"
#include "gui/download/download_devices.h"
#include "gui/download/download_page_style.h"
#include "gui/download/download_progress_dialog.h"
#include "gui/base/page_look.h"

namespace somnexa::gui {


namespace {

// This is the page number that btnCancelClick posts with WM_CHANGE_PAGE.
constexpr int kPatientPage = 2;
// The column count must match the three header labels set below.
constexpr int kSessionColumns = 3;
// Below the session list: the link labels 10 pixels under it, then the
// check boxes; the list ends 95 pixels above the button panel.
constexpr int kBelowListHeight = 95;
// Used as the top margin of the panel under the list.
constexpr int kLinksGap = 10;
// This question is asked only when overwriting is checked and the patient field is not blank, and
// it defaults to No.
constexpr const char* kOverwriteQuestion =
    "Forced overlay data: the chosen sessions already stored are downloaded again and replace the stored ones. "
    "Continue?";

}  // namespace

// Owning form: workflow_ is reset in the destructor body, before any member is destroyed, so the
// backend and scheduler it references outlive it.
DownloadPage::DownloadPage(gui::AppContext& context, std::unique_ptr<DownloadDevices> devices, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmDownData"), parent), devices_(std::move(devices)) {
    build();
    makeWorkflow(devices_->backend(), devices_->scheduler(), {});
}

// Borrowing form: the caller must keep backend and scheduler alive for the page's whole life.
DownloadPage::DownloadPage(gui::AppContext& context, device::HidBackend& backend, seams::Scheduler& scheduler, QWidget* parent,
                           const std::string& imageFolder)
    : TranslatedWindow(context, QStringLiteral("frmDownData"), parent) {
    build();
    makeWorkflow(backend, scheduler, imageFolder);
}

DownloadPage::~DownloadPage() {
    // The page is detached as the workflow's view before the dialog and the workflow go away.
    workflow_->setView(nullptr);
    // Deleting through data() is harmless when no dialog exists, because delete of a null pointer
    // does nothing.
    delete progress_.data();  // a top-level window of its own
    workflow_.reset();
}

DownloadProgressDialog* DownloadPage::progressWindow() const { return progress_; }

void DownloadPage::makeWorkflow(device::HidBackend& backend, seams::Scheduler& scheduler, const std::string& imageFolder) {
    // Closing the program during a transfer cancels it as "&Cancel" does.
    context().exitGuards.push_back({this, [this] { return workflow_ && workflow_->progressVisible(); },
                                    [this](std::function<void()> done) {
                                        afterStop_.push_back(std::move(done));
                                        workflow_->Cancel();
                                    }});
    download::DownloadSettings settings;
    settings.dm = &context().dm();
    settings.presenter = &context().presenter();
    // Adapts the workflow's std::string text to Translate, which takes a string_view.
    settings.translate = [this](const std::string& text) { return Translate(std::string_view(text)); };
    settings.imageFolder = imageFolder;
    workflow_ = std::make_unique<download::DownloadWorkflow>(backend, scheduler, std::move(settings));
    workflow_->setView(this);
    // Seeds the workflow with the defaults build just set: minimum 10 on, overwrite off, both
    // leads on.
    workflow_->setMin10(chkMin10->isChecked());
    workflow_->setOverwrite(chkCover->isChecked());
    workflow_->setLeads(chkPressure->isChecked(), chkFlow->isChecked());
}

void DownloadPage::build() {
    setWindowTitle(QStringLiteral("Down Data"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(gui::PageStyleSheet(objectName()) + DownDataStyleSheet());

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("pnlCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);

    auto* title = new QLabel(QStringLiteral("Down Data"), card);
    title->setObjectName(QStringLiteral("lblPageTitle"));

    // The patient the data go to.
    auto* patientLabel = new QLabel(QStringLiteral("Selected Patient"), card);
    patientLabel->setObjectName(QStringLiteral("lblPatient"));
    edtFind = new QLineEdit(card);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    // The field can't be typed into or focused, so the patient changes only through btnFindClick
    // and showPatient.
    edtFind->setReadOnly(true);
    edtFind->setFocusPolicy(Qt::NoFocus);
    gui::MarkReadOnly(edtFind);
    btnFind = new QPushButton(QStringLiteral("&Select"), card);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    auto* patientBar = new QHBoxLayout;
    patientBar->setSpacing(10);
    patientBar->addWidget(patientLabel);
    patientBar->addWidget(edtFind, 1);
    patientBar->addWidget(btnFind);

    // The ventilators.
    auto* devices = new QGroupBox(QStringLiteral("Select Device"), card);
    devices->setObjectName(QStringLiteral("grpDevice"));
    lvList = new QListWidget(devices);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setViewMode(QListView::IconMode);
    lvList->setIconSize(QSize(kDeviceIconWidth, kDeviceIconHeight));
    // The 112 by 76 grid cell leaves room under the 48 by 32 icon for a wrapped caption.
    lvList->setGridSize(QSize(112, 76));
    lvList->setMovement(QListView::Static);
    lvList->setResizeMode(QListView::Adjust);
    lvList->setWordWrap(true);
    lvList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* devicesLayout = new QVBoxLayout(devices);
    devicesLayout->setContentsMargins(10, 14, 10, 10);
    devicesLayout->addWidget(lvList);
    devices->setFixedWidth(260);

    // The sessions and the choices of the download.
    auto* sessions = new QGroupBox(QStringLiteral("Select Data"), card);
    sessions->setObjectName(QStringLiteral("grpData"));
    lstLogData = new QTreeWidget(sessions);
    lstLogData->setObjectName(QStringLiteral("lstLogData"));
    lstLogData->setColumnCount(kSessionColumns);
    lstLogData->setHeaderLabels({QStringLiteral("Start Time"), QStringLiteral("Time Length"),
                                 QStringLiteral("Realtime Data")});
    lstLogData->setRootIsDecorated(false);
    lstLogData->setUniformRowHeights(true);
    lstLogData->setAlternatingRowColors(true);
    lstLogData->setSelectionMode(QAbstractItemView::SingleSelection);
    lstLogData->header()->setStretchLastSection(true);
    lstLogData->header()->setSectionsMovable(false);
    // The first two columns get fixed widths, and the last one stretches over the rest of the
    // header.
    lstLogData->setColumnWidth(0, 230);
    lstLogData->setColumnWidth(1, 150);

    auto* below = new QWidget(sessions);
    below->setObjectName(QStringLiteral("pnlChoices"));
    // The fixed height keeps the list ending kBelowListHeight above the button panel whatever the
    // page size.
    below->setFixedHeight(kBelowListHeight);
    lblSelectAll = new QPushButton(QStringLiteral("Select All"), below);
    lblSelectAll->setObjectName(QStringLiteral("lblSelectAll"));
    lblSelectReverse = new QPushButton(QStringLiteral("ReSelect"), below);
    lblSelectReverse->setObjectName(QStringLiteral("lblSelectReverse"));
    for (QPushButton* link : {lblSelectAll, lblSelectReverse}) {
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setFocusPolicy(Qt::NoFocus);
        link->setProperty("link", true);
    }
    chkMin10 = new QCheckBox(QStringLiteral("Less than 10 minutes."), below);
    chkMin10->setObjectName(QStringLiteral("chkMin10"));
    chkMin10->setChecked(true);
    chkCover = new QCheckBox(QStringLiteral("Forced overlay data"), below);
    chkCover->setObjectName(QStringLiteral("chkCover"));
    chkCover->setChecked(false);
    // The lead choice: kept, never shown (both leads are always fetched).
    grpSelect = new QGroupBox(QStringLiteral("导联选择"), below);
    grpSelect->setObjectName(QStringLiteral("grpSelect"));
    chkPressure = new QCheckBox(QStringLiteral("压力"), grpSelect);
    chkPressure->setObjectName(QStringLiteral("chkPressure"));
    chkPressure->setChecked(true);
    chkFlow = new QCheckBox(QStringLiteral("流量"), grpSelect);
    chkFlow->setObjectName(QStringLiteral("chkFlow"));
    chkFlow->setChecked(true);
    auto* leads = new QHBoxLayout(grpSelect);
    leads->addWidget(chkPressure);
    leads->addWidget(chkFlow);
    // The group stays hidden, but its boxes still feed setLeads in makeWorkflow and
    // grpSelectClick.
    grpSelect->setVisible(false);

    auto* links = new QHBoxLayout;
    links->setSpacing(16);
    links->addWidget(lblSelectAll);
    links->addWidget(lblSelectReverse);
    links->addStretch(1);
    auto* checks = new QHBoxLayout;
    checks->setSpacing(24);
    checks->addWidget(chkMin10);
    checks->addWidget(chkCover);
    checks->addWidget(grpSelect);
    checks->addStretch(1);
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, kLinksGap, 0, 0);
    belowLayout->setSpacing(12);
    belowLayout->addLayout(links);
    belowLayout->addLayout(checks);
    belowLayout->addStretch(1);

    auto* sessionsLayout = new QVBoxLayout(sessions);
    sessionsLayout->setContentsMargins(10, 14, 10, 0);
    sessionsLayout->setSpacing(0);
    sessionsLayout->addWidget(lstLogData, 1);
    sessionsLayout->addWidget(below);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(14);
    middle->addWidget(devices);
    middle->addWidget(sessions, 1);

    // The button panel: "&Back Patient" 30 pixels from the right edge,
    // "&Down Data" 10 pixels left of it.
    auto* buttons = new QWidget(card);
    buttons->setObjectName(QStringLiteral("pnlButtons"));
    buttons->setAttribute(Qt::WA_StyledBackground, true);
    btnOK = new QPushButton(QStringLiteral("&Down Data"), buttons);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Back Patient"), buttons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* bar = new QHBoxLayout(buttons);
    bar->setContentsMargins(12, 10, 30, 10);
    bar->setSpacing(10);
    // The leading stretch pushes both buttons to the right edge.
    bar->addStretch(1);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);

    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 16, 20, 16);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(title);
    cardLayout->addLayout(patientBar);
    cardLayout->addLayout(middle, 1);
    cardLayout->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(card);

    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    // row is -1 for an item not in the list, which lvListClick ignores.
    connect(lvList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { lvListClick(lvList->row(item)); });
    connect(chkMin10, &QCheckBox::clicked, this, [this] { chkMin10Click(); });
    connect(chkCover, &QCheckBox::clicked, this, [this] { chkCoverClick(); });
    connect(chkPressure, &QCheckBox::clicked, this, [this] { grpSelectClick(); });
    connect(chkFlow, &QCheckBox::clicked, this, [this] { grpSelectClick(); });
    connect(lblSelectAll, &QPushButton::clicked, this, [this] { lblSelectAllClick(); });
    connect(lblSelectReverse, &QPushButton::clicked, this, [this] { lblSelectReverseClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(lstLogData, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Only user toggles of the column-0 check box reach the workflow. While sessionsChanged
        // refills the list, filling_ stops each setCheckState from echoing back. The top-level
        // index equals the row's position in workflow_->rows() because rows are added in that
        // order.
        if (filling_ || column != 0) return;
        workflow_->setRowChecked(lstLogData->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
}

// ---- showing ---------------------------------------------------------------------

void DownloadPage::FormShow() {
    // Shown again while a transfer runs (the menu stays usable): the transfer
    // keeps its link and its patient; a new link would drop it without a word
    // to the device.
    if (workflow_->progressVisible()) {
        // The running transfer keeps its dialog, which is brought back to the front instead.
        if (progress_) progress_->raise();
        return;
    }
    // The patient is refreshed before Show, so the new link starts with the current patient.
    showPatient();
    // A new link: the device list fills at once.
    workflow_->Show();
}

void DownloadPage::showPatient() {
    edtFind->setText(qs(context().CurrentPatientCaption));
    workflow_->setPatient(context().CurrentPatientID, context().CurrentPatientCaption);
}

QObject* DownloadPage::mainWindow() const {
    // An explicit mainWindow_ wins. Otherwise the top-level window is used, or null when the page
    // is itself the window, leaving nothing to post to.
    if (mainWindow_) return mainWindow_;
    return window() != this ? window() : nullptr;
}

// ---- the user's actions ------------------------------------------------------------

void DownloadPage::btnFindClick() {
    if (choosePatient_) choosePatient_();
    else runPatientDialog();
    // Whichever way the patient was chosen, the field and the workflow are reread from the context
    // afterwards.
    showPatient();
}

void DownloadPage::runPatientDialog() {
    if (context().ChoosePatient) context().ChoosePatient(this, mainWindow());
}

void DownloadPage::lvListClick(int row) {
    // Clicks that resolve to no row are dropped.
    if (row < 0) return;
    workflow_->ChooseDevice(row);
}

void DownloadPage::chkMin10Click() { workflow_->setMin10(chkMin10->isChecked()); }

void DownloadPage::chkCoverClick() { workflow_->setOverwrite(chkCover->isChecked()); }

void DownloadPage::grpSelectClick() { workflow_->setLeads(chkPressure->isChecked(), chkFlow->isChecked()); }

void DownloadPage::lblSelectAllClick() { workflow_->SelectAll(); }

void DownloadPage::lblSelectReverseClick() { workflow_->ReSelect(); }

void DownloadPage::btnOKClick() {
    // The workflow reads the patient from the field as it is now.
    workflow_->setPatient(context().CurrentPatientID, ss(edtFind->text()));
    // Overwriting replaces stored nights with the device's copy: only on purpose.
    if (chkCover->isChecked() && !edtFind->text().trimmed().isEmpty() &&
        !context().presenter().AskQuestionDefaultNo(kOverwriteQuestion))
        return;
    // When the start fails and no patient is shown, focus goes to the Select button.
    if (!workflow_->StartDownload() && edtFind->text().trimmed().isEmpty()) btnFind->setFocus();
}

// Posted, not called, so the page change happens from the event loop; mainWindow() may be null.
void DownloadPage::btnCancelClick() { gui::PostMessage(mainWindow(), msg::WM_CHANGE_PAGE, kPatientPage); }

// ---- what the workflow shows ---------------------------------------------------------

void DownloadPage::devicesChanged() {
    const auto& list = workflow_->devices();
    // The same devices: only their pictures and the selection change (the
    // items stay, as this may run from a click on one of them).
    bool same = lvList->count() == static_cast<int>(list.size());
    // Devices are compared in order by tooltip against ProductName. For example, shown [A, B]
    // against [A, B] counts as the same, while [A, B] against [B, A] or a changed count rebuilds
    // the list.
    for (std::size_t i = 0; same && i < list.size(); ++i)
        same = lvList->item(static_cast<int>(i))->toolTip() == qs(list[i].data.ProductName);
    if (same) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            QListWidgetItem* item = lvList->item(static_cast<int>(i));
            item->setIcon(QIcon(DeviceIconPicture(list[i].icon)));
            // Mirrors the workflow's selection on every item, so a selectedDevice matching no row
            // leaves all items deselected.
            item->setSelected(static_cast<int>(i) == workflow_->selectedDevice());
        }
        return;
    }
    filling_ = true;
    lvList->clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* item = new QListWidgetItem(QIcon(DeviceIconPicture(list[i].icon)), qs(list[i].caption), lvList);
        item->setToolTip(qs(list[i].data.ProductName));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (static_cast<int>(i) == workflow_->selectedDevice()) item->setSelected(true);
    }
    filling_ = false;
}

void DownloadPage::sessionsChanged() {
    filling_ = true;
    // The list is cleared and refilled in one addTopLevelItems call from the workflow's current
    // rows.
    lstLogData->clear();
    QList<QTreeWidgetItem*> items;
    for (const download::SessionRow& row : workflow_->rows()) {
        auto* item = new QTreeWidgetItem({qs(row.startTime), qs(row.timeLength), qs(row.realtime)});
        // The flags omit ItemIsEditable, so the texts are fixed and only the check box can change.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        // Keeps the row's id with the item under Qt::UserRole.
        item->setData(0, Qt::UserRole, row.id);
        items.push_back(item);
    }
    lstLogData->addTopLevelItems(items);
    filling_ = false;
}

void DownloadPage::progressShown() {
    if (!progress_) {
        // Made on first show only; its cancel goes to workflow_->Cancel, as the exit guard's does.
        progress_ = new DownloadProgressDialog(context(), this, [this] { workflow_->Cancel(); });
        // Centred over the page's window once, at creation. The check keeps it from centring on
        // itself when the page has no other window.
        if (QWidget* top = window(); top && top != progress_)
            progress_->move(top->geometry().center() - progress_->rect().center());
    }
    progress_->show();
    progress_->raise();
}

void DownloadPage::progressChanged(const download::ProgressFigures& figures) {
    // Figures that arrive with no dialog shown are dropped.
    if (progress_) progress_->showFigures(figures);
}

void DownloadPage::progressClosed() {
    if (progress_) {
        DownloadProgressDialog* window = progress_;
        // The pointer is cleared before hiding, so a later progressShown makes a new dialog.
        // deleteLater lets any event the dialog is handling finish first.
        progress_ = nullptr;
        window->hide();
        window->deleteLater();
    }
    if (afterStop_.empty()) return;
    // After the workflow has finished with its own cleanup.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The waiting list is moved out and cleared first, so continuations that queue new
            // entries add them to an empty afterStop_ rather than to the list being run.
            auto waiting = std::move(afterStop_);
            afterStop_.clear();
            for (auto& done : waiting) done();
        },
        Qt::QueuedConnection);
}

// ---- messages and layout ---------------------------------------------------------------

void DownloadPage::WMUserReSize() {
    // Fills the parent only when embedded as a child, not when shown as its own window.
    if (QWidget* parent = parentWidget(); parent && !isWindow()) setGeometry(parent->rect());
    gui::RoundCorners(this, gui::kPageCornerRadius);
}

bool DownloadPage::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    switch (message) {
        case msg::WM_USER_RESIZE:
            WMUserReSize();
            return true;
        default:
            return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
    }
}

void DownloadPage::resizeEvent(QResizeEvent* event) {
    // The rounded corners depend on the size, so they are reapplied after every resize.
    TranslatedWindow::resizeEvent(event);
    gui::RoundCorners(this, gui::kPageCornerRadius);
}

QWidget* CreateDownDataPage(gui::AppContext& context, QWidget* owner) {
    // Each page made here owns a new DownloadDevices built from context.DeviceSource, and a null
    // source means the USB bus.
    return new DownloadPage(context, std::make_unique<DownloadDevices>(context.DeviceSource), owner);
}

}  // namespace somnexa::gui
