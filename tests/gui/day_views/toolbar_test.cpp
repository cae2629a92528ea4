// The toolbar: button widths, the background tiles, the three looks and
// the selection event.

#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

#include "gui/day_views/view_toolbar.h"
#include "gui/day_views/view_pictures.h"

namespace somnexa::gui {
namespace {

class ToolbarTest : public ::testing::Test {
protected:
    ToolbarTest() : toolbar(&host, pictures) {
        for (int i = 0; i < 3; ++i) icons.emplace_back(16, 16);
        for (int i = 0; i < 3; ++i) {
            QPixmap cap(6, 26);
            cap.fill(Qt::blue);
            (i == 0 ? pictures.Left : i == 1 ? pictures.Middle : pictures.Right) = cap;
            (i == 0 ? pictures.Left1 : i == 1 ? pictures.Middle1 : pictures.Right1) = cap;
        }
        toolbar.ImageList = &icons;
        toolbar.OnSelectItem = [this](gui::ToolBarButton& b) { reported.push_back(b.ItemIndex); };
    }

    QWidget host;
    gui::ViewPictures pictures;
    std::vector<QPixmap> icons;
    gui::ViewToolBar toolbar;
    std::vector<int> reported;
};

TEST_F(ToolbarTest, WidthsFollowCaptionAndIcon) {
    toolbar.AddItem(QString(), -1, 0);
    EXPECT_EQ(toolbar.Items()[0]->width(), 40);
    // Without icon: caption width + 24, whatever the font makes of the caption.
    toolbar.AddItem(QStringLiteral("Next"), -2, -1);
    const int caption = toolbar.Items()[1]->fontMetrics().horizontalAdvance(QStringLiteral("Next"));
    EXPECT_EQ(toolbar.Items()[1]->width(), caption + 24);
    EXPECT_EQ(toolbar.Items()[1]->captionLeft(), 12);
    // With icon and caption: 16 + caption + 30, caption after the icon.
    toolbar.AddItem(QStringLiteral("Next"), -2, 1);
    EXPECT_EQ(toolbar.Items()[2]->width(), 16 + caption + 30);
    EXPECT_EQ(toolbar.Items()[2]->captionLeft(), 34);
    // An icon number outside the list leaves the button without icon.
    toolbar.AddItem(QString(), -1, 7);
    EXPECT_EQ(toolbar.Items()[3]->ImageIndex(), -1);
    EXPECT_EQ(toolbar.Items()[3]->width(), 24);
    EXPECT_EQ(toolbar.ItemCount(), 3);
}

TEST_F(ToolbarTest, SixtyFourPixelButtonTiles) {
    toolbar.AddItem(QString(), 1, -1);
    gui::ToolBarButton& b = *toolbar.Items()[0];
    b.setFixedWidth(64);
    b.setItemState(gui::isSelect);
    // free = 64 − 6 − 6 − 4 = 48: 8 middle tiles, two caps.
    ASSERT_EQ(b.tiles().size(), 10u);
    EXPECT_EQ(b.tiles().front().x, 2);
    EXPECT_EQ(b.tiles()[1].x, 8);
    // The last middle tile and the right cap end 2 pixels before the edge.
    EXPECT_EQ(b.tiles()[8].x, 64 - 6 - 6 - 2);
    EXPECT_EQ(b.tiles().back().x, 64 - 6 - 2);
    b.setItemState(0);
    EXPECT_TRUE(b.tiles().empty());
    EXPECT_EQ(b.ItemState(), gui::isNone);
}

TEST_F(ToolbarTest, IndexWithUnknownValueDoesNothing) {
    toolbar.AddItem(QStringLiteral("a"), 60, -1);
    toolbar.setIndex(61);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(toolbar.Index(), 0);
    EXPECT_EQ(toolbar.Items()[0]->ItemState(), gui::isNone);
}

TEST_F(ToolbarTest, PlainButtonReportsAndKeepsNoBackground) {
    toolbar.AddItem(QStringLiteral("Next"), -2, -1);
    toolbar.setIndex(-2);
    EXPECT_EQ(reported, std::vector<int>{-2});
    EXPECT_EQ(toolbar.Index(), -2);
    EXPECT_EQ(toolbar.Items()[0]->ItemState(), gui::isNone);
    EXPECT_TRUE(toolbar.Items()[0]->tiles().empty());
}

TEST_F(ToolbarTest, TwoButtonsWithOneValueAreBothReportedInOrder) {
    toolbar.AddItem(QStringLiteral("a"), 5, -1);
    toolbar.AddItem(QStringLiteral("b"), 6, -1);
    toolbar.AddItem(QStringLiteral("c"), 5, -1);
    std::vector<gui::ToolBarButton*> order;
    toolbar.OnSelectItem = [&](gui::ToolBarButton& b) { order.push_back(&b); };
    toolbar.setIndex(5);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], toolbar.Items()[0]);
    EXPECT_EQ(order[1], toolbar.Items()[2]);
}

TEST_F(ToolbarTest, LatchingButtonsSelectOneAtATime) {
    toolbar.AddItem(QStringLiteral("1 Min"), 60, -1);
    toolbar.AddItem(QStringLiteral("5 Min"), 300, -1);
    toolbar.AddItem(QStringLiteral("Next"), -2, -1);
    for (int i = 0; i < 2; ++i) toolbar.Items()[static_cast<std::size_t>(i)]->Down = true;
    gui::ToolBarButton& one = *toolbar.Items()[0];
    gui::ToolBarButton& five = *toolbar.Items()[1];
    ToolBarButton& next = *toolbar.Items()[2];
    one.press();
    one.click();
    one.release();
    EXPECT_EQ(one.ItemState(), gui::isSelect);
    five.press();
    five.click();
    five.release();
    EXPECT_EQ(five.ItemState(), gui::isSelect);
    EXPECT_EQ(one.ItemState(), gui::isNone);
    // A plain button pressed meanwhile leaves the latched one selected.
    next.press();
    next.click();
    next.release();
    EXPECT_EQ(five.ItemState(), gui::isSelect);
    EXPECT_EQ(next.ItemState(), gui::isNone);
    // Hovering over and leaving the selected button keeps it selected.
    five.mouseOver();
    EXPECT_TRUE(five.ItemState() & gui::isSelect);
    five.mouseLeft();
    EXPECT_EQ(five.ItemState(), gui::isSelect);
    // Hovering another button gives it the hover look only.
    one.mouseOver();
    EXPECT_EQ(one.ItemState(), gui::isMouse);
    EXPECT_EQ(reported, (std::vector<int>{60, 300, -2}));
}

TEST_F(ToolbarTest, SplitIsImageWidthPlusFour) {
    pictures.SplitLine = QPixmap(2, 20);
    QWidget otherHost;
    gui::ViewToolBar bar(&otherHost, pictures);
    bar.AddSplit();
    EXPECT_EQ(bar.Splits()[0]->width(), 6);
}

}  // namespace
}  // namespace somnexa::gui
