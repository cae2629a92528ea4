// The download page and its progress window offscreen, driven through their
// controls against the simulated ventilator on a virtual clock.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "download/device_item.h"
#include "device/hid_protocol.h"
#include "gui/download/device_icons.h"
#include "download_window_fixture.h"

namespace somnexa::gui::test {
namespace {

// Rewrites the duration packets (type 5) in the headers of a session's log sectors.
devsim::FlashImage withDuration(devsim::FlashImage flash, const devsim::GeneratedSession& s, int seconds) {
    // Walks the session's log range one sector at a time and scans the first 60 bytes of each
    // sector as twelve 5-byte packets.
    auto bytes = flash.bytes();
    std::uint32_t address = s.logRange.address;
    for (std::uint32_t done = 0; done < s.logRange.size; done += kSectorSize) {
        for (int p = 0; p + 5 <= 60; p += 5) {
            std::uint8_t* b = &bytes[address + static_cast<std::uint32_t>(p)];
            // A packet header has bit 7 set and its type in bits 2 to 6. Anything else, or any
            // type other than 5, is left alone.
            if ((b[0] & 0x80) == 0 || ((b[0] & 0x7F) >> 2) != 5) continue;
            // The seconds are split over three bytes: bits 14-15 in the header's low two bits,
            // bits 7-13 in b[1] and bits 0-6 in b[2]. For example, 599 gives b[1] = 4 and b[2] =
            // 87, since 4 * 128 + 87 = 599.
            b[0] = static_cast<std::uint8_t>(0x80 | (5 << 2) | ((seconds >> 14) & 3));
            b[1] = static_cast<std::uint8_t>((seconds >> 7) & 0x7F);
            b[2] = static_cast<std::uint8_t>(seconds & 0x7F);
        }
        address += kSectorSize;
        // The log area is a ring, so a range that runs past kRegionBEnd continues at
        // kRegionBStart.
        if (address == kRegionBEnd) address = kRegionBStart;
    }
    return flash;
}

std::vector<std::string> column(const QTreeWidget* list, int c) {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(c).toStdString());
    return out;
}

int checkedRows(const QTreeWidget* list) {
    int n = 0;
    // The bool comparison adds 1 for each ticked row.
    for (int i = 0; i < list->topLevelItemCount(); ++i) n += list->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

bool sameIcon(const QListWidgetItem* item, int icon) {
    // Compares the rendered images at the list's icon size, since QIcon itself cannot be compared
    // for equal pictures.
    return item->icon().pixmap(gui::kDeviceIconWidth, gui::kDeviceIconHeight).toImage() ==
           gui::DeviceIconPicture(icon).toImage();
}

TEST_F(DownloadWindowTest, ShowingThePageListsTheVentilatorAndThePatient) {
    open();
    EXPECT_EQ(page->edtFind->text().toStdString(), kPatientCaption);
    EXPECT_TRUE(page->edtFind->isReadOnly());
    ASSERT_EQ(page->lvList->count(), 1);
    EXPECT_EQ(page->lvList->item(0)->text(), QStringLiteral("Nimbra-C01"));
    // The list shows the caption, which is the product name cut to ten characters, and keeps the
    // full product name as the tooltip.
    EXPECT_EQ(page->lvList->item(0)->toolTip(), QStringLiteral("Nimbra-C0110"));
    EXPECT_TRUE(sameIcon(page->lvList->item(0), download::kIconKnownModel));
    EXPECT_EQ(page->lstLogData->topLevelItemCount(), 0);
    // The defaults of the choices; the lead choice exists but is never shown.
    EXPECT_TRUE(page->chkMin10->isChecked());
    EXPECT_FALSE(page->chkCover->isChecked());
    EXPECT_FALSE(page->grpSelect->isVisible());
    EXPECT_TRUE(page->chkPressure->isChecked());
    EXPECT_TRUE(page->chkFlow->isChecked());
    // English texts through the Languages table.
    EXPECT_EQ(page->btnOK->text(), QStringLiteral("&Download"));
    EXPECT_EQ(page->btnFind->text(), QStringLiteral("&Select"));
    EXPECT_EQ(page->lstLogData->headerItem()->text(1), QStringLiteral("Duration"));
    EXPECT_EQ(page->chkMin10->text(), QStringLiteral("Hide sessions shorter than 10 minutes"));
}

TEST_F(DownloadWindowTest, AnotherModelGetsTheOtherIcon) {
    devsim::VentilatorOptions other;
    // Ten characters long, so the caption is the whole name. Because that caption differs from the
    // known model's, it gets the other icon.
    other.product = "Vendra-X20";
    open(threeNights().flash, other);
    ASSERT_EQ(page->lvList->count(), 1);
    EXPECT_EQ(page->lvList->item(0)->text(), QStringLiteral("Vendra-X20"));
    EXPECT_TRUE(sameIcon(page->lvList->item(0), download::kIconOtherModel));
}

TEST_F(DownloadWindowTest, ChoosingTheVentilatorListsItsSessionsAndMarksIt) {
    open();
    bool progressSeen = false;
    emit page->lvList->itemClicked(page->lvList->item(0));
    // Read right after the click, before the clock moves, which proves the progress window is
    // shown at once, not on a later tick.
    progressSeen = page->progressWindow() != nullptr && page->progressWindow()->isVisible();
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(progressSeen);
    // The progress window is deleted later, so events must be processed before it reads as gone.
    QApplication::processEvents();
    EXPECT_EQ(page->progressWindow(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(sameIcon(page->lvList->item(0), download::kIconDownloaded));

    const auto& rows = page->workflow().rows();
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(page->lstLogData->topLevelItemCount(), static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QTreeWidgetItem* item = page->lstLogData->topLevelItem(static_cast<int>(i));
        EXPECT_EQ(item->text(0).toStdString(), rows[i].startTime);
        EXPECT_EQ(item->text(1).toStdString(), rows[i].timeLength);
        EXPECT_EQ(item->text(2).toStdString(), page->workflow().HasRealtimeData(rows[i].id) ? "Yes" : "No");
        EXPECT_EQ(item->checkState(0), Qt::Unchecked);
    }
}

TEST_F(DownloadWindowTest, TheTenMinuteBoxHidesShortSessionsAndNeverShowsEmptyOnes) {
    const auto& sessions = threeNights().sessions;
    // Only sessions whose log range is complete have the sector headers withDuration rewrites.
    auto first = std::find_if(sessions.begin(), sessions.end(), [](const auto& s) { return s.logRange.complete(); });
    ASSERT_NE(first, sessions.end());
    auto second = std::find_if(first + 1, sessions.end(), [](const auto& s) { return s.logRange.complete(); });
    ASSERT_NE(second, sessions.end());
    // The first session is set to 599 s, one second under ten minutes, and the second to 0 s. With
    // the box ticked, both are hidden.
    open(withDuration(withDuration(threeNights().flash, *first, 599), *second, 0));
    chooseDevice();
    auto lengths = [&] { return column(page->lstLogData, 1); };
    auto listed = [&](std::int32_t id) {
        for (int i = 0; i < page->lstLogData->topLevelItemCount(); ++i)
            if (page->lstLogData->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id) return true;
        return false;
    };
    EXPECT_FALSE(listed(first->id));
    EXPECT_FALSE(listed(second->id));
    const auto ticked = lengths();

    page->chkMin10->click();  // unticked: the 599 s session appears, the empty one does not
    EXPECT_FALSE(page->chkMin10->isChecked());
    EXPECT_TRUE(listed(first->id));
    EXPECT_FALSE(listed(second->id));
    EXPECT_EQ(lengths().size(), ticked.size() + 1);
    const auto all = lengths();
    EXPECT_NE(std::find(all.begin(), all.end(), "00:09:59"), all.end());

    page->chkMin10->click();
    EXPECT_FALSE(listed(first->id));
    // Ticking the box again restores exactly the list of durations shown before it was unticked.
    EXPECT_EQ(lengths(), ticked);
}

TEST_F(DownloadWindowTest, SelectAllAndReSelectTickTheRows) {
    open();
    chooseDevice();
    const int rows = page->lstLogData->topLevelItemCount();
    ASSERT_GE(rows, 2);
    page->lblSelectAll->click();
    EXPECT_EQ(checkedRows(page->lstLogData), rows);
    page->lblSelectReverse->click();
    EXPECT_EQ(checkedRows(page->lstLogData), 0);
    // A tick by hand reaches the download; ReSelect inverts it.
    page->lstLogData->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(page->workflow().rows()[1].checked);
    page->lblSelectReverse->click();
    // Select Reverse flips each row, so the one ticked row becomes the only unticked one.
    EXPECT_EQ(checkedRows(page->lstLogData), rows - 1);
    EXPECT_EQ(page->lstLogData->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(page->workflow().rows()[1].checked);
}

// One reason the Download button refuses. Each flag set to false takes away one thing the download
// needs, and the case expects the named message box.
struct Refusal {
    const char* name;
    bool patient;
    bool leads;
    bool tick;
    const char* text;         // as the program writes it
    const char* translation;  // the English box
};

class DownDataRefusals : public DownloadWindowTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DownDataRefusals, DownDataRefusesWithItsMessageAndStartsNothing) {
    const Refusal& r = GetParam();
    // A caption of spaces only counts as no patient.
    if (!r.patient) context->CurrentPatientCaption = "  ";
    open();
    chooseDevice();
    if (!r.leads) {
        // Both lead boxes start ticked, so one click each leaves no lead chosen.
        page->chkPressure->click();
        page->chkFlow->click();
    }
    if (r.tick) page->lblSelectAll->click();
    // The command count taken here shows later that the refusal sent nothing to the ventilator.
    const auto commandsBefore = vent->commands().size();
    page->btnOK->click();
    // A full virtual second gives any wrongly started transfer time to show itself.
    clock.advance(1000);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Info);
    EXPECT_EQ(boxes.boxes[0].text, r.text);
    EXPECT_EQ(boxes.boxes[0].translatedText, r.translation);
    EXPECT_EQ(page->workflow().state(), download::DownloadState::ChoosingSessions);
    EXPECT_EQ(page->progressWindow(), nullptr);
    EXPECT_EQ(vent->commands().size(), commandsBefore);
    if (!r.patient) {
        EXPECT_EQ(page->focusWidget(), page->btnFind);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DownDataRefusals,
    ::testing::Values(
        Refusal{"NoPatient", false, true, true, "Please open a patient!", "Please select a patient first."},
        Refusal{"NoLead", true, false, true, "请选择需要下载的导联！", "Please select at least one lead to download."},
        Refusal{"NoSession", true, true, false, "Please select your download data!",
                "Please select the sessions to download."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadWindowTest, DownloadingThroughThePageWritesFilesAndRows) {
    open();
    chooseDevice();
    page->lblSelectAll->click();
    const int sessions = page->lstLogData->topLevelItemCount();
    int withRealtime = 0;
    // Counts the chosen sessions that have realtime data, since only those get a .hidr file.
    for (const auto& row : page->workflow().rows()) withRealtime += page->workflow().HasRealtimeData(row.id) ? 1 : 0;
    page->btnOK->click();
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_EQ(page->workflow().state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Download complete.\n" + std::to_string(sessions) +
                                                   " sessions stored"});
    QApplication::processEvents();
    EXPECT_EQ(page->progressWindow(), nullptr);
    EXPECT_EQ(filesEndingIn(".hidl"), sessions);
    EXPECT_EQ(filesEndingIn(".hidr"), withRealtime);
    EXPECT_EQ(count("select count(*) from tSession"), sessions);
    int events = 0;
    for (const auto& d : page->workflow().downloaded()) events += d.store.events;
    EXPECT_EQ(count("select count(*) from tData"), events);
    EXPECT_EQ(std::filesystem::exists(file("images")) ? std::distance(std::filesystem::directory_iterator(file("images")),
                                                                      std::filesystem::directory_iterator())
                                                      : 0,
              0);

    // Again with "Forced overlay data": the same rows under new SessionIDs.
    const int firstId = count("select min(SessionID) from tSession");
    boxes.boxes.clear();
    // Ticking Forced overlay data makes the next Download ask a question first.
    page->chkCover->click();
    // Asked first; No (the default) starts nothing.
    const std::string question =
        "Forced overlay data: the chosen sessions already stored are downloaded again and replace the stored ones. "
        "Continue?";
    page->btnOK->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::QuestionDefaultNo);
    EXPECT_EQ(page->progressWindow(), nullptr);
    EXPECT_EQ(count("select min(SessionID) from tSession"), firstId);
    boxes.boxes.clear();
    // The presenter answers the next question Yes, so the second click runs the download again.
    boxes.answers = {true};
    page->btnOK->click();
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{question, "Download complete.\n0 sessions stored, " +
                                                                   std::to_string(sessions) +
                                                                   " already present and overwritten"}));
    EXPECT_EQ(count("select count(*) from tSession"), sessions);
    // The rows were stored again under new ids, so the smallest id has grown while the count
    // stayed the same.
    EXPECT_GT(count("select min(SessionID) from tSession"), firstId);
}

TEST_F(DownloadWindowTest, ClosingTheProgramDuringATransferCancelsItCleanlyFirst) {
    open();
    chooseDevice();
    page->lblSelectAll->click();
    const int storedBefore = count("select count(*) from tSession");
    devsim::FaultOptions pause;  // the transfer lasts long enough to be interrupted
    // After 300 reports the ventilator goes quiet for a second, long enough for the test to stop
    // the transfer midway.
    pause.silentAfterReports = 300;
    pause.silentForMs = 1000;
    vent->setFaults(pause);
    page->btnOK->click();
    ASSERT_TRUE(runUntil([&] {
        QApplication::processEvents();
        return page->progressWindow() != nullptr;
    }));
    const gui::ExitGuard* guard = nullptr;
    // The page registers an exit guard in the context. Finding the guard whose owner is this page
    // is how the program asks the page to stop before closing.
    for (const auto& g : context->exitGuards)
        if (g.owner == page.get()) guard = &g;
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(guard->busy());
    bool ended = false;
    const auto before = vent->commands().size();
    // stop() is given a callback for when the transfer has wound down; the flag set there ends the
    // wait below.
    guard->stop([&] { ended = true; });
    runUntil([&] {
        QApplication::processEvents();
        return ended;
    }, 60'000);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(guard->busy());
    EXPECT_EQ(page->workflow().state(), download::DownloadState::Failed);
    EXPECT_TRUE(boxes.boxes.empty());
    bool stopped = false;
    const auto commands = vent->commands();
    for (std::size_t i = before; i < commands.size(); ++i) stopped |= commands[i].code == device::kCmdStop;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(filesEndingIn(".part"), 0);
    // Whole sessions only: each stored session has its log file.
    EXPECT_EQ(count("select count(*) from tSession"), storedBefore + filesEndingIn(".hidl"));
}

TEST_F(DownloadWindowTest, ShowingThePageAgainDuringATransferKeepsTheTransfer) {
    open();
    chooseDevice();
    page->lblSelectAll->click();
    const int sessions = page->lstLogData->topLevelItemCount();
    devsim::FaultOptions pause;
    pause.silentAfterReports = 300;
    pause.silentForMs = 1000;
    vent->setFaults(pause);
    page->btnOK->click();
    bool shownAgain = false;
    ASSERT_TRUE(runUntil([&] { return settled(); }, 3'600'000, [&] {
        QApplication::processEvents();
        if (!shownAgain && page->progressWindow() != nullptr) {
            // Hiding and showing the page once, while the progress window is up, must not restart
            // or drop the running download.
            page->hide();  // another page of the menu, then this one again
            page->show();
            shownAgain = true;
        }
    }));
    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(page->workflow().state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Download complete.\n" + std::to_string(sessions) +
                                                   " sessions stored"});
    EXPECT_EQ(count("select count(*) from tSession"), sessions);
}

TEST_F(DownloadWindowTest, TheProgressWindowShowsTransferTimeAndBar) {
    open();
    // The ventilator pauses for a second in the middle of the log index, so
    // the 100 ms ticks show how far it has come.
    devsim::FaultOptions pause;
    // The pause at 600 reports falls inside the log index download. This test never presses
    // Download, so the transfer ends at the session list.
    pause.silentAfterReports = 600;
    pause.silentForMs = 1000;
    vent->setFaults(pause);
    emit page->lvList->itemClicked(page->lvList->item(0));
    gui::DownloadProgressDialog* progress = page->progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Downloading"));
    EXPECT_EQ(progress->btnCancel->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(progress->owner(), page.get());
    std::string text, time;
    int percent = -1;
    runUntil([&] { return settled(); }, 3'600'000, [&] {
        // Takes the labels once, on the first tick where the bar is above 0, so the figures are
        // read partway through the index.
        if (page->progressWindow() && text.empty() && page->progressWindow()->prgDown->value() > 0) {
            text = page->progressWindow()->lblDown->text().toStdString();
            time = page->progressWindow()->lblTime->text().toStdString();
            percent = page->progressWindow()->prgDown->value();
        }
    });
    EXPECT_EQ(text.rfind("Downloading log index:  ( ", 0), 0u) << text;
    // The total shows as 189K, the size of the log index.
    EXPECT_NE(text.find("K / 189K )"), std::string::npos) << text;
    EXPECT_EQ(time.rfind("Time left:  ", 0), 0u) << time;
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 100);
    EXPECT_EQ(page->workflow().state(), download::DownloadState::ChoosingSessions);
}

TEST_F(DownloadWindowTest, CancelDuringTheLogIndexClosesTheProgressAndStopsTheDevice) {
    open();
    emit page->lvList->itemClicked(page->lvList->item(0));
    ASSERT_NE(page->progressWindow(), nullptr);
    const auto before = vent->commands().size();
    // Cancelling during the index must also send the stop command, leave the list empty and show
    // no message.
    page->progressWindow()->btnCancel->click();
    clock.advance(10000);
    QApplication::processEvents();
    EXPECT_EQ(page->progressWindow(), nullptr);
    EXPECT_EQ(page->workflow().state(), download::DownloadState::Failed);
    EXPECT_EQ(page->lstLogData->topLevelItemCount(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    bool stopped = false;
    const auto commands = vent->commands();
    for (std::size_t i = before; i < commands.size(); ++i) stopped |= commands[i].code == device::kCmdStop;
    EXPECT_TRUE(stopped);
    // The device can be chosen again.
    chooseDevice();
    EXPECT_GT(page->lstLogData->topLevelItemCount(), 0);
}

TEST_F(DownloadWindowTest, ClosingTheProgressWindowCancelsTheTransfer) {
    open();
    emit page->lvList->itemClicked(page->lvList->item(0));
    ASSERT_NE(page->progressWindow(), nullptr);
    // Closing the window counts as Cancel: the same Failed state and no message box.
    page->progressWindow()->close();
    clock.advance(10000);
    QApplication::processEvents();
    EXPECT_EQ(page->progressWindow(), nullptr);
    EXPECT_EQ(page->workflow().state(), download::DownloadState::Failed);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DownloadWindowTest, SilenceDuringTheDownloadShowsTheReadError) {
    open();
    chooseDevice();
    page->lblSelectAll->click();
    devsim::FaultOptions silent;
    // The ventilator stops answering after 200 reports and no pause length is set, so the download
    // must end with the read error box.
    silent.silentAfterReports = 200;
    vent->setFaults(silent);
    page->btnOK->click();
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    QApplication::processEvents();
    EXPECT_EQ(page->workflow().state(), download::DownloadState::Failed);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, "An error occurred while reading data!");
    EXPECT_EQ(page->progressWindow(), nullptr);
}

TEST_F(DownloadWindowTest, ABusyVentilatorIsRefusedWithTheIdleMessage) {
    open();
    devsim::FaultOptions busy;
    busy.busy = true;
    // A ventilator reporting busy is refused before any index download, so no progress window or
    // session rows appear.
    vent->setFaults(busy);
    emit page->lvList->itemClicked(page->lvList->item(0));
    runUntil([&] { return settled(); });
    QApplication::processEvents();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Device is not currently idle state!"});
    EXPECT_EQ(page->progressWindow(), nullptr);
    EXPECT_EQ(page->lstLogData->topLevelItemCount(), 0);
}

TEST_F(DownloadWindowTest, SelectShowsTheChosenPatient) {
    context->CurrentPatientID.clear();
    context->CurrentPatientCaption.clear();
    open();
    EXPECT_TRUE(page->edtFind->text().isEmpty());
    int dialogs = 0;
    // Replaces the patient dialog. Select must call it once and then show the patient it chose,
    // both in the edit and in the workflow.
    page->setPatientChooser([&] {
        ++dialogs;
        context->CurrentPatientID = kPatientID;
        context->CurrentPatientCaption = kPatientCaption;
    });
    page->btnFind->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(page->edtFind->text().toStdString(), kPatientCaption);
    EXPECT_EQ(page->workflow().patientCaption(), kPatientCaption);
}

TEST_F(DownloadWindowTest, BackPatientAsksForThePatientPage) {
    open();
    page->btnCancel->click();
    // Back Patient posts the page-change message with wParam 2 to the main window, not to the
    // page.
    EXPECT_EQ(posted(), (std::vector<std::pair<int, std::intptr_t>>{{msg::WM_CHANGE_PAGE, 2}}));
}

TEST_F(DownloadWindowTest, LayingOutFillsTheParentAndPlacesTheButtons) {
    QWidget area;
    area.resize(1200, 760);
    open();
    page->setParent(&area);
    page->move(40, 40);
    page->show();
    // The resize message makes the page fill its parent, whatever position it was moved to.
    gui::SendMessage(page.get(), msg::WM_USER_RESIZE);
    QApplication::processEvents();
    EXPECT_EQ(page->geometry(), area.rect());
    const QWidget* panel = page->btnCancel->parentWidget();
    // geometry().right() is left + width - 1, hence the extra 1 when measuring the 30 px right
    // margin and the 10 px gap between the buttons.
    EXPECT_EQ(panel->width() - page->btnCancel->geometry().right() - 1, 30);
    EXPECT_EQ(page->btnCancel->geometry().left() - page->btnOK->geometry().right() - 1, 10);
    // The session list ends 95 pixels above the bottom of its group, the
    // link labels 10 pixels below the list.
    const QPoint listBottom = page->lstLogData->mapTo(page.get(), QPoint(0, page->lstLogData->height()));
    const QPoint linkTop = page->lblSelectAll->mapTo(page.get(), QPoint(0, 0));
    EXPECT_EQ(linkTop.y() - listBottom.y(), 10);
    // Detaching the page before area goes out of scope keeps area's destructor from deleting the
    // page, which the unique_ptr still owns.
    page->setParent(nullptr);
}

}  // namespace
}  // namespace somnexa::gui::test
