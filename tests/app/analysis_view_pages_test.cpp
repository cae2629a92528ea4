// The data views hosted by the analysis window as its pages 2 and 3: the
// right view on each page, the window carried from one to the other, the
// wheel reserved for the page shown.

#include <QApplication>

#include <gtest/gtest.h>

#include "../views/night_files.h"
#include "analysis/windows/analysis_window.h"
#include "analysis/windows/day_list_widget.h"
#include "app/analysis_view_pages.h"
#include "charts/chart_colors.h"
#include "app_fixture.h"
#include "views/qv_toolbar.h"

namespace somnexa::app::test {
namespace {

using analysis::windows::TfrmAnalysis;
using views::DataView;
using views::ViewKind;

class AnalysisViewPagesTest : public ContextFixture {
protected:
    void SetUp() override {
        ContextFixture::SetUp();
        init(3);
        folder.addPatientDatabase(QStringLiteral("P1.mdb"));
        context->dm().OpenPatientDatabase(folder.file(QStringLiteral("P1.mdb")).toStdString());
        context->CurrentPatientID = "P1";
        const std::string patientFolder = folder.path().toStdString() + "/";
        ASSERT_TRUE(views::test::addNightSession(context->dm(), patientFolder, "2026-03-01 23:10:00", 3 * 3600));
        ASSERT_TRUE(views::test::addNightSession(context->dm(), patientFolder, "2026-03-02 02:10:30", 5 * 3600));
        window = std::make_unique<TfrmAnalysis>(*context);
        AttachViewPages(*window);
        window->resize(1280, 900);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { window.reset(); }

    DataView* viewOn(int page) {
        window->SelectItem(page);
        QApplication::processEvents();
        return dynamic_cast<DataView*>(window->pageWindow(page));
    }

    std::unique_ptr<TfrmAnalysis> window;
};

TEST_F(AnalysisViewPagesTest, PagesTwoAndThreeShowTheRealtimeAndTheLogView) {
    DataView* realtime = viewOn(2);
    ASSERT_NE(realtime, nullptr);
    EXPECT_EQ(realtime->kind(), ViewKind::Realtime);
    EXPECT_TRUE(realtime->isVisible());
    EXPECT_GT(realtime->chartCount(), 1);

    DataView* log = viewOn(3);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->kind(), ViewKind::Log);
    EXPECT_TRUE(log->isVisible());
    EXPECT_FALSE(realtime->isVisible());
    EXPECT_GT(log->chartCount(), realtime->chartCount());  // the log trends and events besides the waveforms

    // Coming back finds the same view, not a new one.
    EXPECT_EQ(viewOn(2), realtime);
}

TEST_F(AnalysisViewPagesTest, TheViewsHandEachOtherTheirWindow) {
    DataView* realtime = viewOn(2);
    ASSERT_NE(realtime, nullptr);
    realtime->SetViewState(0, 3600);
    ASSERT_EQ(realtime->span(), 3600);
    realtime->btnNextClick();
    realtime->btnNextClick();
    const DataView::ViewState shown = realtime->GetViewState();
    ASSERT_GT(shown.Offset, 0);

    DataView* log = viewOn(3);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetViewState().ToolbarIndex, 3600);
    EXPECT_EQ(log->GetViewState().Offset, shown.Offset);
    EXPECT_EQ(log->start(), realtime->start());

    // And back again after paging on the log view.
    log->btnNextClick();
    const DataView::ViewState moved = log->GetViewState();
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

// A pick in the day list while a view is shown reaches that view, though
// the other view was never opened: its window, its time axis and its
// charts are of the picked day. An older night has a log file only, so the
// realtime charts of its day are empty.
TEST_F(AnalysisViewPagesTest, TheViewShownFollowsThePickedDay) {
    const std::string patientFolder = folder.path().toStdString() + "/";
    ASSERT_TRUE(views::test::addNightSession(context->dm(), patientFolder, "2026-02-20 22:00:00", 2 * 3600, false, true));
    window->hide();
    window->show();  // the day list again, with the new night
    QApplication::processEvents();
    ASSERT_EQ(window->dayList()->days().size(), 2u);

    for (ViewKind kind : {ViewKind::Realtime, ViewKind::Log}) {
        SCOPED_TRACE(kind == ViewKind::Realtime ? "realtime" : "log");
        const int page = kind == ViewKind::Realtime ? 2 : 3;
        window->PickDay(0);
        QApplication::processEvents();
        DataView* view = viewOn(page);
        ASSERT_NE(view, nullptr);
        const QColor pressure = charts::toQColor(view->panel(1).chart().LineColor);
        ASSERT_EQ(view->start(), views::test::at("2026-03-01 23:10:00"));
        ASSERT_GT(pixelsOf(view->panel(1).grab().toImage(), pressure), 200);
        const QImage oldAxis = view->panel(0).grab().toImage();

        window->PickDay(1);
        QApplication::processEvents();
        EXPECT_EQ(window->currentPage(), page);
        EXPECT_EQ(view->start(), views::test::at("2026-02-20 22:00:00"));
        EXPECT_EQ(view->span(), 2 * 3600 + 60);
        EXPECT_EQ(pixelsOf(view->panel(1).grab().toImage(), pressure), 0) << "the pressure of the old day still shows";
        EXPECT_NE(view->panel(0).grab().toImage(), oldAxis) << "the time axis of the old day still shows";

        // And back on the newer day.
        window->PickDay(0);
        QApplication::processEvents();
        EXPECT_EQ(view->start(), views::test::at("2026-03-01 23:10:00"));
        EXPECT_GT(pixelsOf(view->panel(1).grab().toImage(), pressure), 200);
        // Recreate the window for the other kind, so that only one view was ever opened.
        window = std::make_unique<TfrmAnalysis>(*context);
        AttachViewPages(*window);
        window->resize(1280, 900);
        window->show();
        QApplication::processEvents();
    }
}

TEST_F(AnalysisViewPagesTest, OnlyThePageShownTakesTheWheelAndEveryViewHasOptions) {
    DataView* realtime = viewOn(2);
    DataView* log = viewOn(3);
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
