// The read-out popup's size and place, and the scale-button popup's fade,
// hover frame and clicks.

#include <QApplication>

#include <gtest/gtest.h>

#include "gui/base/window_message.h"
#include "seams/virtual_scheduler.h"
#include "gui/day_views/scale_buttons.h"
#include "gui/day_views/chart_readout.h"
#include "gui/day_views/view_pictures.h"

namespace somnexa::gui {
namespace {

// A list holding only a separator still opens a 20 by 15 window, placed 15 pixels right of and
// below the point (100 + 15 = 115).
TEST(DiagramInfoTest, SeparatorOnlyListStillShowsASmallWindow) {
    gui::ChartReadout info;
    info.screenSize = QSize(1920, 1080);
    info.Lines = {QStringLiteral("-")};
    info.ShowAt(100, 100);
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(info.size(), QSize(20, 15));
    EXPECT_EQ(info.pos(), QPoint(115, 115));
}

TEST(DiagramInfoTest, SizeCountsLinesAndInnerSeparators) {
    gui::ChartReadout info;
    info.screenSize = QSize(1920, 1080);
    info.Lines = {QStringLiteral("Time: 2026-03-02 00:00:10"), QStringLiteral("-"), QStringLiteral("Pressure      12.5"),
                  QStringLiteral("-")};
    info.ShowAt(100, 100);
    const QFontMetrics m(info.font());
    // Two text lines of m.height() + 5 each, plus 10, plus 8 for the separator between them, plus
    // 5; the width is the widest line plus 20.
    EXPECT_EQ(info.height(), 10 + 2 * (m.height() + 5) + 8 + 5);
    EXPECT_EQ(info.width(), m.horizontalAdvance(info.Lines[0]) + 20);
}

TEST(DiagramInfoTest, KeepsInsideTheScreenEdges) {
    gui::ChartReadout info;
    info.screenSize = QSize(1920, 1080);
    info.Lines = {QStringLiteral("-")};
    info.ShowAt(1890, 1050);  // 1890 + 20 + 30 > 1920, 1050 + 15 + 30 > 1080
    // Past the right and bottom edges, the window flips to the other side of the point: x = 1890 -
    // 20 - 15 = 1855, y = 1050 - 15 - 15 = 1020.
    EXPECT_EQ(info.pos(), QPoint(1890 - 20 - 15, 1050 - 15 - 15));
}

TEST(DiagramInfoTest, HidesWhenEmptyOrAtTheOrigin) {
    gui::ChartReadout info;
    info.Lines = {QStringLiteral("a")};
    info.ShowAt(100, 100);
    EXPECT_TRUE(info.isVisible());
    // A posted WM_REFRESH takes effect only once the event loop runs, and it hides the popup.
    gui::PostMessage(&info, msg::WM_REFRESH, 0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(info.isVisible());
    info.ShowAt(100, 100);
    // ShowAt with an empty list hides a popup that is already showing.
    info.Lines.clear();
    info.ShowAt(100, 100);
    EXPECT_FALSE(info.isVisible());
}

class DiagramButtonTest : public ::testing::Test {
protected:
    // The buttons run on the virtual scheduler, so a fade moves only when the test advances it,
    // and they post their messages to the recording target.
    DiagramButtonTest() : buttons(scheduler, pictures) { buttons.Target = &target; }

    struct Target : QObject {
        std::vector<std::pair<int, std::intptr_t>> messages;
        // Records the message id and wParam of every window message and consumes it; other events
        // go to QObject.
        bool event(QEvent* e) override {
            if (gui::isWindowMessage(static_cast<int>(e->type()))) {
                auto* m = static_cast<gui::MessageEvent*>(e);
                messages.push_back({m->message(), m->wParam()});
                return true;
            }
            return QObject::event(e);
        }
    };

    // Steps the scheduler one kFadeMs tick at a time until the fade ends, capped at 1000 ticks,
    // and returns the number of ticks.
    int runFade() {
        int ticks = 0;
        while (buttons.fading() && ticks < 1000) {
            scheduler.advance(gui::ScaleButtons::kFadeMs);
            ++ticks;
        }
        return ticks;
    }

    seams::VirtualScheduler scheduler;
    gui::ViewPictures pictures;
    gui::ScaleButtons buttons;
    Target target;
};

TEST_F(DiagramButtonTest, FadesInAndOutInFortyTicks) {
    buttons.Request(900, 300);
    // Placed 2 pixels below the point and right-aligned 2 pixels short of it: 900 - 152 - 2 = 746.
    EXPECT_EQ(buttons.pos(), QPoint(900 - 152 - 2, 302));
    EXPECT_EQ(runFade(), 40);
    EXPECT_EQ(buttons.alpha(), 200);
    EXPECT_TRUE(buttons.isVisible());
    buttons.Request(-1, 0);
    EXPECT_EQ(runFade(), 40);
    EXPECT_EQ(buttons.alpha(), 0);
    // Hidden for real: without a compositing window manager a see-through
    // window would still be seen.
    EXPECT_FALSE(buttons.isVisible());
}

// Asked to fade out before it ever faded in (the mouse over the toolbar
// first): it is not shown at all, so never at the screen's corner.
TEST_F(DiagramButtonTest, HideRequestFirstShowsNothing) {
    buttons.Request(-1, 0);
    runFade();
    EXPECT_FALSE(buttons.isVisible());
    buttons.Request(900, 300);
    runFade();
    EXPECT_TRUE(buttons.isVisible());
    EXPECT_EQ(buttons.pos(), QPoint(900 - 152 - 2, 302));
}

TEST_F(DiagramButtonTest, SecondShowRequestDoesNotMoveThem) {
    buttons.Request(900, 300);
    // A second show request while shown keeps the first place; only after a hide request does 700
    // - 154 = 546 take effect.
    buttons.Request(700, 100);
    EXPECT_EQ(buttons.pos(), QPoint(746, 302));
    buttons.Request(-1, 0);
    buttons.Request(700, 100);
    EXPECT_EQ(buttons.pos(), QPoint(700 - 154, 102));
}

TEST_F(DiagramButtonTest, HoverFrameAndClicks) {
    // x = 6 + 28 * 3 + 5 = 95 lies inside button 3, after the 6-pixel margin and three 28-pixel
    // buttons.
    buttons.MouseMove(QPoint(6 + 28 * 3 + 5, 20));
    EXPECT_EQ(buttons.hoverButton(), 3);
    EXPECT_TRUE(buttons.wanted());
    buttons.ClickHover();
    QApplication::processEvents();
    ASSERT_EQ(target.messages.size(), 2u);
    EXPECT_EQ(target.messages[0], (std::pair<int, std::intptr_t>{msg::WM_CHART_HOVER, -255}));
    EXPECT_EQ(target.messages[1], (std::pair<int, std::intptr_t>{msg::WM_SCALE_BUTTON, 3}));
    // The 6-pixel margin: no frame, a click sends nothing.
    target.messages.clear();
    // Points in the left, top, bottom and right margins, each followed by a click.
    for (QPoint margin : {QPoint(3, 20), QPoint(60, 5), QPoint(60, 35), QPoint(148, 20)}) {
        buttons.MouseMove(margin);
        EXPECT_EQ(buttons.hoverButton(), -1);
        buttons.ClickHover();
    }
    QApplication::processEvents();
    // Only WM_SCALE_BUTTON is ruled out; other messages may still have been sent.
    for (const auto& m : target.messages) EXPECT_NE(m.first, msg::WM_SCALE_BUTTON);
}

}  // namespace
}  // namespace somnexa::gui
