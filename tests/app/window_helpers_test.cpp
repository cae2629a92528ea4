// The shared window helpers: embedding pages, the grid layouts in grid.ini,
// the settings listeners and the skin module's pictures.

#include <QFile>
#include <QHeaderView>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>

#include "gui/base/skin.h"
#include "gui/base/window_helpers.h"
#include "app_fixture.h"

namespace somnexa::app::test {
namespace {

// The test expects three behaviours from EmbedPage. With no page, the factory makes one owned by
// the panel. A top-level widget passed in is reparented into the panel, loses its window status
// and fills the panel's rect while the earlier page is hidden. Embedding an already embedded page
// shows it again and hides the other.
TEST(EmbedPage, CreatesWhenAskedFillsThePanelAndBringsThePageToTheFront) {
    QWidget panel;
    panel.resize(400, 300);
    panel.show();
    // The factory is handed the panel as owner, so the page it makes belongs to the panel from the
    // start.
    QWidget* first = gui::EmbedPage(&panel, nullptr, [](QWidget* owner) { return new QWidget(owner); });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentWidget(), &panel);
    auto* second = new QWidget;
    // Making the page a top-level window first shows that embedding turns it back into a child,
    // which isWindow() checks below.
    second->setWindowFlags(Qt::Window);
    EXPECT_EQ(gui::EmbedPage(&panel, second), second);
    EXPECT_EQ(second->parentWidget(), &panel);
    EXPECT_FALSE(second->isWindow());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    // The page must cover the whole panel, which is why the panel is resized and shown before
    // embedding.
    EXPECT_EQ(second->geometry(), panel.rect());
    gui::EmbedPage(&panel, first);  // again: the same widget, to the front
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // Neither a page nor a factory is given, so there is nothing to make and the call must return
    // null.
    EXPECT_EQ(gui::EmbedPage(&panel, nullptr), nullptr);  // nothing to embed
}

// The page's minimum size of 500x400 is larger than the 200x100 box, yet it must become the scroll
// area's widget placed at the origin rather than centred or offset.
TEST(EmbedPage, AtPlacesThePageAtTheScrollBoxOrigin) {
    QScrollArea box;
    box.resize(200, 100);
    auto* page = new QWidget;
    page->setMinimumSize(500, 400);
    EXPECT_EQ(gui::EmbedPageAt(&box, page), page);
    EXPECT_EQ(box.widget(), page);
    EXPECT_EQ(page->pos(), QPoint(0, 0));
}

class GridLayoutTest : public ContextFixture {};

// The layout is written under the section name into grid.ini in the fixture's folder. A second
// view on the same model must get back column 0's width of 140, logical column 2 shown first and
// column 1 hidden, while a section never saved makes the restore report false.
TEST_F(GridLayoutTest, SaveAndRestoreTheColumnLayoutBySection) {
    QStandardItemModel model(2, 3);
    QTableView saved;
    saved.setModel(&model);
    saved.setColumnWidth(0, 140);
    // Moving logical column 2 to visual position 0 is what the later visualIndex(2) == 0 check
    // reads back.
    saved.horizontalHeader()->moveSection(2, 0);
    saved.setColumnHidden(1, true);
    SaveGridLayout(*context, saved, QStringLiteral("frmOpenPatient"));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("grid.ini"))));

    QTableView restored;
    restored.setModel(&model);
    ASSERT_TRUE(RestoreGridLayout(*context, restored, QStringLiteral("frmOpenPatient")));
    EXPECT_EQ(restored.columnWidth(0), 140);
    EXPECT_EQ(restored.horizontalHeader()->visualIndex(2), 0);
    EXPECT_TRUE(restored.isColumnHidden(1));

    QTableView other;
    other.setModel(&model);
    // A view given an unknown section must come back with a false result rather than a default
    // layout counted as restored.
    EXPECT_FALSE(RestoreGridLayout(*context, other, QStringLiteral("NoSuchSection")));
}

// The returned number is the count of registered live listeners. Registering the same object again
// keeps it at 1, a second object makes 2, and once b is deleted the next registration counts only
// a again.
TEST(SettingsListeners, RegisterOnceAndForgetWindowsThatHaveGone) {
    AppContext context(QStringLiteral("/nonexistent"), nullptr);
    QObject a;
    auto* b = new QObject;
    EXPECT_EQ(RegisterSettingsListener(context, &a), 1);
    EXPECT_EQ(RegisterSettingsListener(context, &a), 1);
    EXPECT_EQ(RegisterSettingsListener(context, b), 2);
    delete b;
    EXPECT_EQ(RegisterSettingsListener(context, &a), 1);
}

// The compiled resource module beside the program must load. The three header pieces, and the
// selection pieces, must share one height so they tile into a single strip.
TEST(Skin, TheBuiltModuleHoldsEveryPictureOfTheMainWindow) {
    gui::SkinPictures skin;
    ASSERT_TRUE(gui::LoadSkin(QStringLiteral(SOMNEXA_PROGRAM_DIR "/face.rcc"), skin));
    EXPECT_FALSE(skin.Login.isNull());
    EXPECT_EQ(skin.HeadLeft.height(), skin.HeadMiddle.height());
    EXPECT_EQ(skin.HeadLeft.height(), skin.HeadRight.height());
    EXPECT_EQ(skin.SelectLeft.height(), skin.SelectMiddle.height());
    EXPECT_FALSE(skin.Close.isNull());
    EXPECT_FALSE(skin.Close1.isNull());
    // The header holds the menu bar at (180, 70).
    EXPECT_GE(skin.HeadLeft.height(), 70 + skin.MenuMiddle.height());
}

// A missing module file makes LoadSkin fail. Within an open module, LoadPngResource finds "Login"
// but refuses an unknown name and "Close", which only LoadBitmapResource reads.
TEST(Skin, MissingModulesAndPicturesAreReported) {
    gui::SkinPictures skin;
    EXPECT_FALSE(gui::LoadSkin(QStringLiteral("/nonexistent/face.rcc"), skin));
    gui::ResourceModule module(QStringLiteral(SOMNEXA_PROGRAM_DIR "/face.rcc"));
    ASSERT_TRUE(module.isOpen());
    QPixmap picture;
    EXPECT_TRUE(gui::LoadPngResource(module, QStringLiteral("Login"), picture));
    EXPECT_FALSE(gui::LoadPngResource(module, QStringLiteral("NoSuchPicture"), picture));
    EXPECT_FALSE(gui::LoadPngResource(module, QStringLiteral("Close"), picture));  // a bitmap, not a data resource
    EXPECT_TRUE(gui::LoadBitmapResource(module, QStringLiteral("Close"), picture));
}

}  // namespace
}  // namespace somnexa::app::test
