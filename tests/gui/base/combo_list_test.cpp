// The open list of a drop-down under the program's look: every row, the
// current one included, must show its text (a style fault once drew the
// current row as an empty white box).

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/base/page_look.h"
#include "gui/base/program_style.h"

namespace somnexa::gui {
namespace {

// Pixels of a rectangle noticeably darker or more coloured than the row's
// background: the row's text (on the highlight they are light on dark).
int textPixels(const QImage& image, const QRect& row) {
    const QRgb background = image.pixel(row.left() + 2, row.center().y());
    int n = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qGray(p) - qGray(background)) > 80) ++n;
        }
    return n;
}

TEST(ComboList, EveryRowOfTheOpenListShowsItsText) {
    QWidget page;
    page.setObjectName(QStringLiteral("frmPage"));
    page.setStyleSheet(gui::PageStyleSheet(page.objectName()));
    auto* layout = new QVBoxLayout(&page);
    auto* combo = new QComboBox(&page);
    combo->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    layout->addWidget(combo);
    page.resize(300, 200);
    page.show();
    for (const int current : {0, 1}) {
        SCOPED_TRACE(current);
        combo->setCurrentIndex(current);
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible());
        const QImage shot = list->viewport()->grab().toImage();
        for (int row = 0; row < combo->count(); ++row) {
            // Inside the row's edge: a frame drawn round an empty row is no text.
            const QRect r =
                list->visualRect(list->model()->index(row, 0)).adjusted(4, 4, -4, -4).intersected(shot.rect());
            ASSERT_FALSE(r.isEmpty()) << row;
            EXPECT_GT(textPixels(shot, r), 20) << "row " << row << " shows no text";
        }
        combo->hidePopup();
    }
}

}  // namespace
}  // namespace somnexa::gui

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    somnexa::gui::applyProgramStyle(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
