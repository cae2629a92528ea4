/*
 * Shows a transfer's progress in a top-level window that stays in front of the program's windows.
 * The constructor builds three labels, a 0 to 100 bar and "&Cancel". showFigures copies each
 * refresh into them. Cancelling, by the button or by the title bar's close, runs the cancel
 * callback once and disables the button. The window then stays open until it is closed again while
 * already cancelled, which the base class then handles.
 */
#include "gui/download/download_progress_dialog.h"

#include <QCloseEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace somnexa::gui {

DownloadProgressDialog::DownloadProgressDialog(gui::AppContext& context, QWidget* owner, std::function<void()> cancel)
    : TranslatedWindow(context, QStringLiteral("frmDowning"), nullptr), owner_(owner), cancel_(std::move(cancel)) {
    // A top-level window of its own, so that it stays in front of the
    // program's windows while the pages go on being used.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Loading"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "QWidget#frmDowning { background: #f6f9fc; }"
        "QLabel#lblDown { color: #1d4f82; font-weight: 600; }"
        "QLabel#lblTime, QLabel#lblSession { color: #4a6076; }"
        "QProgressBar { border: 1px solid #b9c9da; border-radius: 4px; background: white; height: 18px;"
        "  text-align: center; color: #1d4f82; }"
        "QProgressBar::chunk { border-radius: 3px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 #5da4e0, stop:1 #2e80c9); }"));

    lblDown = new QLabel(this);
    lblDown->setObjectName(QStringLiteral("lblDown"));
    lblDown->setMinimumWidth(420);
    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblSession = new QLabel(this);
    lblSession->setObjectName(QStringLiteral("lblSession"));
    prgDown = new QProgressBar(this);
    prgDown->setObjectName(QStringLiteral("prgDown"));
    // This range matches the clamp in showFigures.
    prgDown->setRange(0, 100);
    prgDown->setValue(0);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(lblSession);
    layout->addWidget(lblDown);
    layout->addWidget(lblTime);
    layout->addWidget(prgDown);
    layout->addLayout(buttons);
    // The size is fixed at the layout's preferred size, but never less than 460 by 150.
    setFixedSize(sizeHint().expandedTo(QSize(460, 150)));

    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void DownloadProgressDialog::showFigures(const download::ProgressFigures& figures) {
    lblDown->setText(QString::fromStdString(figures.text));
    lblTime->setText(QString::fromStdString(figures.timeText));
    lblSession->setText(QString::fromStdString(figures.sessionText));
    // Out-of-range figures are pinned to the bar's ends: 120 shows 100, and -5 shows 0.
    prgDown->setValue(std::clamp(figures.percent, 0, 100));
}

void DownloadProgressDialog::btnCancelClick() {
    // cancelled_ is a latch, so a second click, or a title-bar close after one, never runs the
    // callback again.
    if (cancelled_) return;
    cancelled_ = true;
    btnCancel->setEnabled(false);
    if (cancel_) cancel_();
}

bool DownloadProgressDialog::event(QEvent* event) {
    // Back on top whenever another window of the program takes the focus.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        // The window can be deleted before the zero-delay timer fires; the QPointer turns null
        // then, and the lambda does nothing.
        QPointer<DownloadProgressDialog> self(this);
        // Raising is deferred until the pending events have been handled, so the deactivation
        // completes before the window comes back on top.
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible()) self->raise();
        });
    }
    return TranslatedWindow::event(event);
}

void DownloadProgressDialog::closeEvent(QCloseEvent* event) {
    // Closing from the title bar is a cancel: the download window closes the
    // progress window when the device has been told to stop.
    if (!cancelled_ && isVisible()) {
        event->ignore();
        btnCancelClick();
        return;
    }
    TranslatedWindow::closeEvent(event);
}

}  // namespace somnexa::gui
