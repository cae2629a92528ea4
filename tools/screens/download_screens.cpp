/*
 * Drives the download page through one session-index read and the start of a transfer, saving a
 * picture at each stage. pumpUntil runs the Qt event loop until a condition holds or a time limit
 * passes; progressShowing and settled are the conditions it checks on the progress window and the
 * workflow state. The order matters: click the device, wait for the sessions, tick some, start,
 * take the picture, then cancel and wait for the page to go quiet.
 */
#include "download_screens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>

#include "gui/download/download_page.h"
#include "gui/download/download_progress_dialog.h"
#include "devsim/flash_generator.h"

namespace somnexa::device::windows {

namespace {

// Processes events in slices of up to 20 ms and checks done between them; returns false once
// limitMs has passed with done still false.
bool pumpUntil(const std::function<bool()>& done, int limitMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool progressShowing(gui::DownloadPage* page, bool wantText) {
    gui::DownloadProgressDialog* progress = page->progressWindow();
    // Counts as showing only once the bar is past zero and, when wantText is set, the label has
    // text.
    if (!progress || !progress->isVisible() || progress->prgDown->value() <= 0) return false;
    return !wantText || !progress->lblDown->text().isEmpty();
}

bool settled(download::DownloadState s) {
    // States in which the workflow waits for the user or has finished.
    return s == download::DownloadState::ChoosingSessions || s == download::DownloadState::Done || s == download::DownloadState::Failed;
}

}  // namespace

bool WriteDemoFlash(const std::string& path) {
    devsim::GeneratorOptions options;
    // A small, fixed-seed image: four nights with the same content on every run.
    options.nights = 4;
    options.seed = 2026;
    options.maxSessionSeconds = 0;
    std::string error;
    const bool ok = devsim::generateFlash(options).flash.save(path, &error);
    if (!ok) std::fprintf(stderr, "demo flash: %s\n", error.c_str());
    return ok;
}

bool SaveDownloadScreens(QWidget* mainWindow, QWidget* pageWidget, const QString& tag, const SaveScreen& save) {
    auto* page = dynamic_cast<gui::DownloadPage*>(pageWidget);
    if (!page) return false;
    // The simulated device may take a moment to appear; if it is still missing after 5000 ms, the
    // picture is still saved but the function returns false.
    bool ok = pumpUntil([&] { return page->lvList->count() > 0; }, 5000);
    ok = save(mainWindow, tag + QStringLiteral("_main_down_data_devices")) && ok;
    if (!ok) return false;

    // Emitting itemClicked on the first device acts as a user's click on it.
    emit page->lvList->itemClicked(page->lvList->item(0));
    if (pumpUntil([&] { return progressShowing(page, true); }))
        ok = save(page->progressWindow(), tag + QStringLiteral("_downing_index")) && ok;
    // The session list is read only after the workflow has settled.
    ok = pumpUntil([&] { return settled(page->workflow().state()); }) && ok;
    // A few sessions ticked, as a user would before downloading.
    const int rows = page->lstLogData->topLevelItemCount();
    // Ticks every other row from the first: rows 0, 2, 4 and so on.
    for (int i = 0; i < rows; i += 2) page->lstLogData->topLevelItem(i)->setCheckState(0, Qt::Checked);
    page->lstLogData->setCurrentItem(page->lstLogData->topLevelItem(0));
    ok = save(mainWindow, tag + QStringLiteral("_main_down_data_sessions")) && ok;

    if (rows > 0) {
        page->btnOK->click();
        // A little way into the first transfer.
        if (pumpUntil([&] { return progressShowing(page, true) && page->progressWindow()->prgDown->value() >= 5; }))
            ok = save(page->progressWindow(), tag + QStringLiteral("_downing_data")) && ok;
        // Cancelling and then waiting for the progress window to go leaves the page idle for the
        // caller; the result of that wait is not counted.
        if (gui::DownloadProgressDialog* progress = page->progressWindow()) progress->btnCancel->click();
        pumpUntil([&] { return settled(page->workflow().state()) && !page->progressWindow(); }, 10000);
    }
    return ok;
}

}  // namespace somnexa::device::windows
