/*
 * Drives gui::HomePage through the shared window fixture. Each test seeds the SeeLog visit history
 * or the patient registry, shows the page, calls its handlers directly, and checks the history
 * list, message boxes, current-patient context and posted window messages. SetUp builds the page
 * on the fixture's context and attaches the fixture's main window. It also replaces showOptions
 * with a counter, so the options tile can be observed.
 */
#include "gui/patients/home_page.h"

#include <QLabel>
#include <QListWidget>

#include "patients/patient_files.h"
#include "patients/patient_index.h"
#include "patients/patient_registry.h"
#include "window_fixture.h"

namespace somnexa::patients {
namespace {

class HomePageTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        page = std::make_unique<gui::HomePage>(*context);
        page->setMainWindow(&mainWindow);
        page->showOptions = [this] { ++optionsShown; };
        page->resize(1200, 700);
    }
    void log(const std::string& id, const std::string& name, double daysAgo) {
        // Inserts one SeeLog row dated daysAgo days before the fixture's now, always as a
        // 40-year-old male. The insert must affect exactly one row.
        ASSERT_EQ(exec(SeeLogInsertStatement({id, name, "Male", "40", ""}, DateTime(now - daysAgo))), 1);
    }
    std::vector<std::string> items() {
        std::vector<std::string> out;
        // Reads the list texts in display order.
        for (int i = 0; i < page->historyList()->count(); ++i)
            out.push_back(page->historyList()->item(i)->text().toStdString());
        return out;
    }
    std::unique_ptr<gui::HomePage> page;
    int optionsShown = 0;
};

TEST_F(HomePageTest, HistoryShowsEachPatientOnceAndTenAtMost) {
    log("20120901001", "Li", 3);
    log("20120901001", "Li Na", 2);
    // Thirteen rows for twelve patients. Li appears once, under the newer name from 2 days ago,
    // and sorts first. The P rows are 20 down to 10 days old, and only ten entries fit, so P10
    // through P2 follow and P1 and P0 drop out.
    for (int i = 0; i < 11; ++i) log("201209020" + std::to_string(10 + i), "P" + std::to_string(i), 20 - i);
    page->show();
    const auto list = items();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], " 20120901001, Li Na, Male, 40");
    EXPECT_EQ(list[1], " 20120902020, P10, Male, 40");
    // The entry text is formatted, but the item keeps the bare patient ID under Qt::UserRole.
    EXPECT_EQ(page->historyList()->item(0)->data(Qt::UserRole).toString(), QStringLiteral("20120901001"));
}

TEST_F(HomePageTest, ClickingAPatientThatLeftTheIndexSaysSo) {
    // Logged but never saved to the registry, so the click finds no patient. It shows one box,
    // leaves the current patient empty and posts nothing.
    log("20120901001", "Li", 1);
    page->show();
    page->HistoryItemClick(0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The current patient information does not exist!"});
    EXPECT_TRUE(context->CurrentPatientID.empty());
    EXPECT_TRUE(posted().empty());
}

TEST_F(HomePageTest, ClickingAPatientReopensIt) {
    PatientRecord r;
    r.patientID = context->dm().NewPatientID();
    r.name = "Li";
    r.gender = "Male";
    r.age = "40";
    ASSERT_TRUE(PatientRegistry(context->dm(), boxes, programDir())
                    .Save(SaveMode::New, r, DefaultSavePath(programDir(), "Li"), ""));
    // Clears the boxes from Save, so only boxes caused by the click are checked.
    boxes.boxes.clear();
    log(r.patientID, "Li", 1);
    page->show();
    page->HistoryItemClick(0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(context->CurrentPatientCaption, "20120906001, Li, Male, 40");
    // The reopen writes a second SeeLog row next to the one from log(). It then posts WM_USER_INFO
    // before switching to page 2.
    EXPECT_EQ(exec("select * from SeeLog"), 2);
    EXPECT_EQ(posted(), (std::vector<std::pair<int, std::intptr_t>>{{msg::WM_USER_INFO, 0}, {msg::WM_CHANGE_PAGE, 2}}));
}

TEST_F(HomePageTest, TilesLeadToThePagesAndTheSettings) {
    page->show();
    // Tags 1 to 4 each post WM_CHANGE_PAGE with the tag as its parameter. Tag 5 only calls
    // showOptions.
    for (int tag = 1; tag <= 4; ++tag) page->TileClick(tag);
    page->TileClick(5);
    EXPECT_EQ(optionsShown, 1);
    EXPECT_EQ(posted(), (std::vector<std::pair<int, std::intptr_t>>{
                            {msg::WM_CHANGE_PAGE, 1}, {msg::WM_CHANGE_PAGE, 2}, {msg::WM_CHANGE_PAGE, 3},
                            {msg::WM_CHANGE_PAGE, 4}}));
}

TEST_F(HomePageTest, TilesFollowTheLayoutAndTheHoverFrame) {
    page->show();
    // Lets the resize and layout take effect before any sizes are read.
    QApplication::processEvents();
    const int PW = page->tileArea()->width();
    const int PH = page->tileArea()->height();
    EXPECT_EQ(PW, 1200 - gui::kHistoryWidth);
    const int W = page->tile(1)->width();
    const int H = page->tile(1)->height();
    const int top1 = (PH - 3 * H) / 3;
    // Example: with PW 900 and tile width 300, left1 is (900 - 600) / 2.5 = 120, and tiles 2 and 4
    // sit at 900 - 120 - 300 = 480, mirrored about the centre.
    const int left1 = static_cast<int>((PW - 2 * W) / 2.5);
    EXPECT_EQ(page->tile(1)->pos(), QPoint(left1, top1));
    EXPECT_EQ(page->tile(2)->pos(), QPoint(PW - left1 - W, top1));
    // The second row starts half a gap lower than a full top gap would place it, truncated to int.
    // Tile 5 is bottom-aligned with the same gap.
    EXPECT_EQ(page->tile(3)->pos(), QPoint(left1, static_cast<int>(top1 * 1.5) + H));
    EXPECT_EQ(page->tile(4)->pos(), QPoint(PW - left1 - W, static_cast<int>(top1 * 1.5) + H));
    EXPECT_EQ(page->tile(5)->pos(), QPoint(left1, PH - top1 - H));
    page->HoverTile(3);
    EXPECT_TRUE(page->hoverFrame()->isVisible());
    EXPECT_EQ(page->hoverFrame()->pos(), page->tile(3)->pos());
    // Hover tag 0 hides the frame. A click also hides it, even right after hovering a tile.
    page->HoverTile(0);
    EXPECT_FALSE(page->hoverFrame()->isVisible());
    page->HoverTile(2);
    page->TileClick(2);
    EXPECT_FALSE(page->hoverFrame()->isVisible());
}

}  // namespace
}  // namespace somnexa::patients
