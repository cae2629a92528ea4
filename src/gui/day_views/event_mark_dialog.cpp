/*
 * Builds a fixed-size dialog with start-time and length labels and one check box for each event
 * kind read from storage, and sizes its height to the number of boxes. FormShow fills the labels
 * from the constructor's start and length and clears result. The OK handler collects the ticked
 * boxes' stored kind indexes into codes and sets result only when at least one box was ticked.
 * ShowEventMark runs the dialog application-modal in a local event loop until it is hidden, then
 * copies codes and result out to the caller.
 */
#include "gui/day_views/event_mark_dialog.h"

#include <QEventLoop>
#include <QFrame>

#include "storage/window_lists.h"

namespace somnexa::gui {

namespace {
constexpr int kWidth = 252;
// Height when no kinds load; the buttons' distance from the bottom edge is measured against it.
constexpr int kHeightWithoutBoxes = 299;
}  // namespace

EventMarkDialog::EventMarkDialog(gui::AppContext& context, std::int32_t length, DateTime start, QWidget* parent)
    : gui::TranslatedWindow(context, QStringLiteral("frmEventMark"), parent), length_(length), start_(start) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Event Mark"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xD2, 0xDC, 0xE6));  // $E6DCD2
    setPalette(palette);

    QFont bold = font();
    bold.setBold(true);
    lblStartTime = new QLabel(QStringLiteral("Start Time:"), this);
    lblStartTime->setObjectName(QStringLiteral("lblStartTime"));
    lblStartTime->setFont(bold);
    lblStartTime->move(16, 16);
    lblTimelength = new QLabel(QStringLiteral("Time Length:"), this);
    lblTimelength->setObjectName(QStringLiteral("lblTimelength"));
    lblTimelength->setFont(bold);
    lblTimelength->move(16, 36);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(8, 56, kWidth - 16, 2);

    int height = kHeightWithoutBoxes;
    const std::vector<storage::EventKind> kinds = storage::LoadEventKinds(context.dm());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        auto* box = new QCheckBox(Translate(QString::fromStdString(kinds[i].Name)), this);
        // Object names follow list position, chkEvent0, chkEvent1 and so on, not the kind's index.
        box->setObjectName(QStringLiteral("chkEvent%1").arg(i));
        // The kind's Index rides on the box as a dynamic property, and btnOKClick reads it back,
        // so codes hold kind indexes rather than box positions.
        box->setProperty("tag", kinds[i].Index);
        box->setGeometry(32, kFirstBoxTop + kBoxPitch * static_cast<int>(i), kWidth - 48, 20);
        boxes.push_back(box);
    }
    // With boxes, height is the last box's top plus 110. For example, three kinds put the last box
    // at 72 + 24 × 2 = 120, so the height is 230 and the buttons sit at 230 − 41 = 189. With no
    // kinds, the buttons stay at 258.
    if (!boxes.empty()) height = boxes.back()->y() + 110;
    btnOK = new QPushButton(QStringLiteral("&Enter"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The buttons keep their distance from the bottom edge.
    btnOK->setGeometry(40, height - (kHeightWithoutBoxes - 258), 76, 28);
    btnCancel->setGeometry(144, height - (kHeightWithoutBoxes - 258), 76, 28);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    setFixedSize(kWidth, height);
}

void EventMarkDialog::FormShow() {
    lblStartTime->setText(Translate(QStringLiteral("Start Time")) + QStringLiteral(":  ") +
                          QString::fromStdString(start_.format(DateTimeForm::DateTimeText)));
    lblTimelength->setText(Translate(QStringLiteral("Time Length")) + QStringLiteral(":  ") + QString::number(length_) +
                           QLatin1Char(' ') + Translate(QStringLiteral("sec")));
    lblStartTime->adjustSize();
    lblTimelength->adjustSize();
    // Cleared on each show, so closing through the window frame reports false, like Cancel.
    result = false;
}

void EventMarkDialog::btnOKClick() {
    codes.clear();
    for (QCheckBox* box : boxes)
        if (box->isChecked()) codes.push_back(static_cast<std::uint8_t>(box->property("tag").toInt()));
    // OK with nothing ticked still closes, but it reports false with empty codes, the same as
    // Cancel.
    result = !codes.empty();
    close();
}

void EventMarkDialog::btnCancelClick() {
    result = false;
    close();
}

bool ShowEventMark(gui::AppContext& context, std::int32_t length, DateTime start, arByte& codes, QWidget* parent) {
    EventMarkDialog dialog(context, length, start, parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The dialog lives on the stack, so close only hides it; the wait loop ends on visibility, and
    // result and codes stay readable afterwards.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QEventLoop loop;
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog.show();
    while (dialog.isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    // codes stays empty whenever result is false: Cancel never fills it, and OK with nothing
    // ticked clears it.
    codes = dialog.codes;
    return dialog.result;
}

}  // namespace somnexa::gui
