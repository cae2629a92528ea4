/*
 * Drives the main window: the constructor initialises the application, loads the skin and builds
 * the chrome, setting created_ only when all of that succeeded, and FormShow fills the menu once
 * and selects item 0. Every selection passes through SelectItem, which checks the index, guards
 * the analysis item, embeds the page and starts the marker's slide; tmrSlideTimer then moves the
 * marker towards markerTarget_ tick by tick. Window messages change the page or refresh the
 * patient caption, and EndProgram waits for busy exit guards before terminating.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QFile>
#include <QUrl>

#include "analysis/day_lists.h"
#include "analysis/therapy_day.h"
#include "app/help_window.h"
#include "app/init_application.h"
#include "gui/base/skin_button.h"
#include "gui/base/skin_strip.h"
#include "gui/base/window_helpers.h"
#include "gui/base/window_message.h"
#include "storage/shared_routines.h"

namespace somnexa::app {

MainWindow::MainWindow(gui::AppContext& context) : gui::TranslatedWindow(context, QStringLiteral("frmMain"), nullptr, false) {
    context.startupSteps.emplace_back("frmMain");
    context.dm().MasterDBPath = context.programFile(QStringLiteral("DBQorvel.mdb")).toStdString();
    // Each early return leaves created_ false, which the caller reads through created().
    if (!InitApplication(context)) return;
    LoadTranslations();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    if (!loadSkin()) {
        ShowInfo("Resource loading failed!");
        return;
    }
    buildChrome();
    const QString title = Translate(gui::qs(context.ProductTitle));
    QApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    lblTitle_->setText(title);
    lblTitle_->adjustSize();
    // Placed after adjustSize so the version sits 10 pixels right of the title's actual text
    // width, on the same line.
    lblVersionHead_->move(lblTitle_->geometry().right() + 1 + 10, lblTitle_->y());
    tmrSlide_.setInterval(kSlideIntervalMs);
    connect(&tmrSlide_, &QTimer::timeout, this, [this] { tmrSlideTimer(); });
    created_ = true;
}

bool MainWindow::loadSkin() { return gui::LoadSkin(context().resourceFile(QStringLiteral("face.rcc")), skin_); }

void MainWindow::setPage(int item, QWidget* page) {
    // Out-of-range items are ignored; pages_ holds guarded pointers, so a page deleted later reads
    // back as null.
    if (item >= 0 && item < kMenuItemCount) pages_[static_cast<std::size_t>(item)] = page;
}

QWidget* MainWindow::page(int item) const {
    if (item < 0 || item >= kMenuItemCount) return nullptr;
    return pages_[static_cast<std::size_t>(item)];
}

QLabel* MainWindow::menuLabel(int index) const {
    if (index < 0 || index >= static_cast<int>(menuLabels_.size())) return nullptr;
    return menuLabels_[static_cast<std::size_t>(index)];
}

void MainWindow::FormShow() {
    if (!menuBuilt_) {
        // The menu is made once; later shows (restoring the window) keep it.
        const char* items[kMenuItemCount] = {"Home Page", "Open Patient", "Patient Info", "Down Data", "Data Analysis"};
        for (int i = 0; i < kMenuItemCount; ++i) AddMenuItem(Translate(QString::fromLatin1(items[i])), i);
        menuBuilt_ = true;
        // Reset so SelectItem(0) is not skipped as the item already current.
        current_ = -1;
        SelectItem(0);
        setWindowState(Qt::WindowMaximized);
    }
}

bool MainWindow::WindowMessage(int message, std::intptr_t wParam, std::intptr_t, std::intptr_t&) {
    switch (message) {
        case msg::WM_CHANGE_PAGE: WMChangePage(wParam); return true;
        case msg::WM_USER_INFO: WMUserInfo(); return true;
        default: return false;
    }
}

void MainWindow::WMChangePage(std::intptr_t item) {
    if (item < 0 || item >= kMenuItemCount) return;
    SelectItem(static_cast<int>(item));
}

void MainWindow::WMUserInfo() {
    const auto& caption = context().CurrentPatientCaption;
    const QString who = caption.empty() ? Translate(QStringLiteral("No Selected")) : gui::qs(caption);
    lblPatient_->setText(QStringLiteral("%1: %2").arg(Translate(QStringLiteral("Selected Patient")), who));
}

bool MainWindow::analysisAllowed() {
    auto& ctx = context();
    if (ctx.CurrentPatientID.empty()) {
        ShowInfo("View data analysis prior to select the current required to operate a patient!");
        return false;
    }
    const int rows = analysis::CountTherapySessions(ctx.dm());
    if (rows <= 0) {
        // A failed query has shown its error box; no rows means no therapy data.
        if (rows == 0) ShowInfo("The current user data!");
        return false;
    }
    return true;
}

void MainWindow::SelectItem(int index) {
    // Reselecting the current item does nothing, so its page is not embedded again.
    if (index < 0 || index >= kMenuItemCount || index == current_) return;
    if (index == kAnalysisItem && !analysisAllowed()) return;
    QWidget* target = page(index);
    // The marker moves only after every check has passed, so a refused item keeps the old
    // selection and marker.
    if (target == nullptr) return;  // no page behind the item in this build
    moveMarkerTo(index);
    gui::EmbedPage(pnlClient_, target);
    // Items 1 to 3 get a resize message posted after they are embedded.
    if (index >= 1 && index <= 3) gui::PostMessage(target, msg::WM_USER_RESIZE);
    current_ = index;
}

void MainWindow::moveMarkerTo(int index) {
    QLabel* label = menuLabel(index);
    if (label == nullptr || skin_.SelectMiddle.width() <= 0) return;
    const int width = label->width();
    // Pieces chosen to cover the label plus 20 pixels: a label 80 wide with 20-wide middle pieces
    // gives k = (80 + 20) / 20 = 5.
    const int k = (width + 20) / skin_.SelectMiddle.width();
    marker_->setPieces(skin_.SelectLeft, skin_.SelectMiddle, skin_.SelectRight, k);
    const int markerWidth = marker_->stripWidth(k);
    // Centres the marker on the label: a marker 120 wide over that 80-wide label starts 20 pixels
    // left of it.
    markerTarget_ = label->x() - (markerWidth - width) / 2;
    marker_->setGeometry(marker_->x(), menuBar_->y() + 1, markerWidth, marker_->pieceHeight());
    marker_->show();
    // Labels and click areas go back on top, so the marker slides beneath the text and clicks
    // still reach the items.
    for (auto* l : menuLabels_) l->raise();
    for (auto* a : menuAreas_) a->raise();
    tmrSlide_.start();
}

int MainWindow::markerLeft() const { return marker_ != nullptr ? marker_->x() : 0; }

void MainWindow::tmrSlideTimer() {
    const int distance = markerTarget_ - marker_->x();
    // Full steps until the gap is at most kSlideStep, then the remainder: a gap of 75 moves 30,
    // 30, 15, and the timer stops once the marker lands exactly on the target.
    const int step = std::abs(distance) <= kSlideStep ? distance : (distance > 0 ? kSlideStep : -kSlideStep);
    marker_->move(marker_->x() + step, marker_->y());
    if (marker_->x() == markerTarget_) tmrSlide_.stop();
}

void MainWindow::btnCloseClick() {
    if (AskQuestion("Sure you want to exit the system?")) EndProgram();
}

void MainWindow::EndProgram() {
    // Running work ends first, cleanly; the program ends once it has.
    for (const gui::ExitGuard& guard : context().exitGuards) {
        // Only the first busy guard is asked to stop; its callback re-enters EndProgram, which
        // checks every guard again, and the QPointer skips that call if the window is gone.
        if (guard.owner && guard.busy && guard.busy()) {
            guard.stop([main = QPointer<MainWindow>(this)] {
                if (main) main->EndProgram();
            });
            return;
        }
    }
    context().terminate(0);
}

void MainWindow::btnMinClick() { showMinimized(); }

void MainWindow::btnHelpClick() {
    const QString file = context().resourceFile(QStringLiteral("help.html"));
    if (!QFile::exists(file)) {
        ShowError("Help file does not exist, please contact the supplier!");
        return;
    }
    if (help_ == nullptr) {
        // Made once and reused; language 1 opens the "zh" section, every other language "en".
        help_ = new HelpWindow(file, context().LanguageCode == 1 ? QStringLiteral("zh") : QStringLiteral("en"),
                               Translate(QStringLiteral("&Close")), this);
        // Given the Window flag, the child dialog becomes its own top-level window rather than
        // being drawn inside the main window.
        help_->setWindowFlag(Qt::Window);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void MainWindow::btnMaxClick() {
    if (isMaximized()) showNormal();
    else showMaximized();
}

}  // namespace somnexa::app
