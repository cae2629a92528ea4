// The data views hosted by the analysis window as its pages 2 and 3: the
// right view on each page, the window carried from one to the other, the
// wheel reserved for the page shown.

#include <QApplication>

#include <gtest/gtest.h>

#include "../gui/day_views/night_files.h"
#include "gui/analysis/analysis_window.h"
#include "gui/analysis/day_list_widget.h"
#include "app/analysis_view_pages.h"
#include "charts/chart_colors.h"
#include "gui/base/chart_panel.h"
#include "app_fixture.h"
#include "gui/day_views/view_toolbar.h"

namespace somnexa::app::test {
namespace {


class AnalysisViewPagesTest : public ContextFixture {
protected:
    void SetUp() override {
        ContextFixture::SetUp();
        init(3);
        folder.addPatientDatabase(QStringLiteral("P1.mdb"));
        context->dm().OpenPatientDatabase(folder.file(QStringLiteral("P1.mdb")).toStdString());
        context->CurrentPatientID = "P1";
        const std::string patientFolder = folder.path().toStdString() + "/";
        ASSERT_TRUE(gui::test::addNightSession(context->dm(), patientFolder, "2026-03-01 23:10:00", 3 * 3600));
        ASSERT_TRUE(gui::test::addNightSession(context->dm(), patientFolder, "2026-03-02 02:10:30", 5 * 3600));
        window = std::make_unique<gui::AnalysisWindow>(*context);
        AttachViewPages(*window);
        window->resize(1280, 900);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { window.reset(); }

    gui::DayView* viewOn(int page) {
        window->SelectItem(page);
        QApplication::processEvents();
        return dynamic_cast<gui::DayView*>(window->pageWindow(page));
    }

    std::unique_ptr<gui::AnalysisWindow> window;
};

TEST_F(AnalysisViewPagesTest, PagesTwoAndThreeShowTheRealtimeAndTheLogView) {
    gui::DayView* realtime = viewOn(2);
    ASSERT_NE(realtime, nullptr);
    EXPECT_EQ(realtime->kind(), gui::ViewKind::Realtime);
    EXPECT_TRUE(realtime->isVisible());
    EXPECT_GT(realtime->chartCount(), 1);

    gui::DayView* log = viewOn(3);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->kind(), gui::ViewKind::Log);
    EXPECT_TRUE(log->isVisible());
    EXPECT_FALSE(realtime->isVisible());
    EXPECT_GT(log->chartCount(), realtime->chartCount());  // the log trends and events besides the waveforms

    // Coming back finds the same view, not a new one.
    EXPECT_EQ(viewOn(2), realtime);
}

TEST_F(AnalysisViewPagesTest, TheViewsHandEachOtherTheirWindow) {
    gui::DayView* realtime = viewOn(2);
    ASSERT_NE(realtime, nullptr);
    realtime->SetViewState(0, 3600);
    ASSERT_EQ(realtime->span(), 3600);
    realtime->btnNextClick();
    realtime->btnNextClick();
    const gui::DayView::ViewState shown = realtime->GetViewState();
    ASSERT_GT(shown.Offset, 0);

    gui::DayView* log = viewOn(3);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetViewState().ToolbarIndex, 3600);
    EXPECT_EQ(log->GetViewState().Offset, shown.Offset);
    EXPECT_EQ(log->start(), realtime->start());

    // And back again after paging on the log view.
    log->btnNextClick();
    const gui::DayView::ViewState moved = log->GetViewState();
    ASSERT_NE(moved.Offset, shown.Offset);
    viewOn(2);
    EXPECT_EQ(realtime->GetViewState().Offset, moved.Offset);
    EXPECT_EQ(realtime->GetViewState().ToolbarIndex, 3600);
}

int pixelsOf(const QImage& image, const QColor& colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) n += QColor(rgb.pixel(x, y)) == colour ? 1 : 0;
    return n;
}

// A pick in the day list while a view is shown reaches that view: its
// window, its time axis and its charts are of the picked day, from the
// day's first session with the span it shows. The other view's window,
// still of the old day, is not handed over; the other view takes the new
// one when it is shown next.
TEST_F(AnalysisViewPagesTest, TheViewShownFollowsThePickedDay) {
    const std::string patientFolder = folder.path().toStdString() + "/";
    ASSERT_TRUE(gui::test::addNightSession(context->dm(), patientFolder, "2026-02-20 22:00:00", 2 * 3600));
    window->hide();
    window->show();  // the day list again, with the new night
    QApplication::processEvents();
    ASSERT_EQ(window->dayList()->days().size(), 2u);
    const auto reopen = [this] {
        window = std::make_unique<gui::AnalysisWindow>(*context);
        AttachViewPages(*window);
        window->resize(1280, 900);
        window->show();
        QApplication::processEvents();
    };
    const auto pick = [this](int day) {
        window->PickDay(day);
        QApplication::processEvents();
    };
    const auto linePixels = [](gui::DayView* view) {
        return pixelsOf(view->panel(1).grab().toImage(), charts::toQColor(view->panel(1).chart().LineColor));
    };

    // Only one view ever opened, each in turn.
    for (int page : {2, 3}) {
        SCOPED_TRACE(page);
        reopen();
        gui::DayView* view = viewOn(page);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->start(), gui::test::at("2026-03-01 23:10:00"));
        const QImage oldAxis = view->panel(0).grab().toImage();
        pick(1);
        EXPECT_EQ(window->currentPage(), page);
        EXPECT_EQ(view->start(), gui::test::at("2026-02-20 22:00:00"));
        EXPECT_EQ(view->span(), 2 * 3600 + 60);
        EXPECT_GT(linePixels(view), 200);
        EXPECT_NE(view->panel(0).grab().toImage(), oldAxis) << "the time axis of the old day still shows";
    }

    // Both views opened, an hour after 01:00 of the newer night.
    reopen();
    gui::DayView* log = viewOn(3);
    ASSERT_NE(log, nullptr);
    log->SetViewState(13 * 3600, 3600);
    gui::DayView* realtime = viewOn(2);
    ASSERT_NE(realtime, nullptr);
    ASSERT_EQ(realtime->start(), gui::test::at("2026-03-02 01:00:00"));
    pick(1);  // the older night, 22:00 to midnight
    EXPECT_EQ(realtime->start(), gui::test::at("2026-02-20 22:00:00"));
    EXPECT_EQ(realtime->span(), 3600);
    EXPECT_GT(linePixels(realtime), 200) << "the picked night's pressure is not drawn";
    // The log view takes that window when it is shown.
    viewOn(3);
    EXPECT_EQ(log->start(), gui::test::at("2026-02-20 22:00:00"));
    EXPECT_EQ(log->span(), 3600);
    // And the other way round.
    pick(0);
    EXPECT_EQ(log->start(), gui::test::at("2026-03-01 23:10:00"));
    viewOn(2);
    EXPECT_EQ(realtime->start(), gui::test::at("2026-03-01 23:10:00"));
    EXPECT_EQ(realtime->span(), 3600);
}

TEST_F(AnalysisViewPagesTest, OnlyThePageShownTakesTheWheelAndEveryViewHasOptions) {
    gui::DayView* realtime = viewOn(2);
    gui::DayView* log = viewOn(3);
    ASSERT_NE(realtime, nullptr);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(realtime->isShownPage && log->isShownPage);
    EXPECT_TRUE(log->isShownPage());
    EXPECT_FALSE(realtime->isShownPage());
    viewOn(2);
    EXPECT_TRUE(realtime->isShownPage());
    EXPECT_FALSE(log->isShownPage());
    viewOn(5);
    EXPECT_FALSE(realtime->isShownPage());
    EXPECT_TRUE(realtime->onOptions && log->onOptions);
}

}  // namespace
}  // namespace somnexa::app::test
