// The event-mark dialog: one box per tEventList row, its height, its texts
// and the ticked codes.

#include <gtest/gtest.h>

#include "../../app/app_fixture.h"
#include "night_files.h"
#include "gui/day_views/event_mark_dialog.h"

namespace somnexa::gui {
namespace {

// Each test builds the base fixture's context and then calls init(3) before any dialog reads
// tEventList, so every test starts from the same set of rows.
class EventMarkTest : public app::test::ContextFixture {
protected:
    void SetUp() override {
        ContextFixture::SetUp();
        init(3);
    }
};

// With five boxes, the fifth box's top is 72 + 24 * 4 = 168, so boxes start 72 pixels down and sit
// 24 apart; the dialog adds 110 below the last box's top, giving 278, and the OK button keeps the
// 41-pixel gap from the bottom that it has in the 299-pixel dialog.
TEST_F(EventMarkTest, FiveKindsMakeA278PixelDialog) {
    ASSERT_EQ(exec("delete from tEventList where [Index]=11"), 1);
    gui::EventMarkDialog dialog(*context, 30, test::at("2026-03-02 00:02:00"));
    ASSERT_EQ(dialog.boxes.size(), 5u);
    EXPECT_EQ(dialog.height(), 72 + 24 * 4 + 110);
    EXPECT_EQ(dialog.boxes[4]->y(), 72 + 24 * 4);
    // The buttons keep to the bottom.
    EXPECT_EQ(dialog.height() - dialog.btnOK->y(), 299 - 258);
}

TEST_F(EventMarkTest, NoKindsLeaveOnlyTheButtons) {
    // ASSERT_GE accepts a delete of zero rows; an empty table gives no boxes and the fixed
    // 299-pixel height.
    ASSERT_GE(exec("delete from tEventList"), 0);
    gui::EventMarkDialog dialog(*context, 30, test::at("2026-03-02 00:02:00"));
    EXPECT_TRUE(dialog.boxes.empty());
    EXPECT_EQ(dialog.height(), 299);
}

TEST_F(EventMarkTest, ShowsTheStretchAndGivesTheTickedCodesInBoxOrder) {
    gui::EventMarkDialog dialog(*context, 30, test::at("2026-03-02 00:02:00"));
    dialog.show();
    EXPECT_EQ(dialog.lblStartTime->text(), QStringLiteral("Start time:  2026-03-02 00:02:00"));
    EXPECT_EQ(dialog.lblTimelength->text(), QStringLiteral("Duration:  30 s"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mark Event"));
    // Ticked out of order (box 2 first), but the codes come back in box order, so box 0 yields 9
    // and box 2 yields 6.
    dialog.boxes[2]->setChecked(true);
    dialog.boxes[0]->setChecked(true);
    dialog.btnOKClick();
    EXPECT_TRUE(dialog.result);
    EXPECT_EQ(dialog.codes, (arByte{9, 6}));
}

TEST_F(EventMarkTest, NothingTickedOrCancelledIsNoMark) {
    gui::EventMarkDialog dialog(*context, 30, test::at("2026-03-02 00:02:00"));
    dialog.show();
    // OK with no box ticked leaves result false, and Cancel leaves it false even with a box
    // ticked.
    dialog.btnOKClick();
    EXPECT_FALSE(dialog.result);
    dialog.show();
    dialog.boxes[1]->setChecked(true);
    dialog.btnCancelClick();
    EXPECT_FALSE(dialog.result);
}

}  // namespace
}  // namespace somnexa::gui
