// The data views on a patient's night: paging, the whole day, zoom, event
// marking, the read-out, the scale buttons, the keys and the report days.

#include <QKeyEvent>
#include <QWheelEvent>

#include <functional>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "analysis/therapy_day.h"
#include "charts/chart_colors.h"
#include "download/event_marks.h"
#include "gui/base/window_message.h"
#include "view_fixture.h"
#include "gui/day_views/scale_buttons.h"
#include "gui/day_views/chart_readout.h"
#include "gui/day_views/view_toolbar.h"
#include "gui/day_views/readout_popups.h"

namespace somnexa::gui::test {
namespace {

class DataViewTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-01 23:10:00", 3 * 3600));
        ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-02 02:10:30", 4 * 3600 + 44 * 60 + 30));
        pickDay("2026-03-01");
    }

    // The chart x of a moment in the shown window.
    int xOf(gui::DayView& v, double secondsAfterStart) {
        int x = 0;
        v.panel(1).chart().timeToX(secondsAfterStart, x);
        return x;
    }

    void key(gui::DayView& v, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&v, &press);
    }
};

TEST_F(DataViewTest, NothingShowsWithoutAPatient) {
    context->CurrentPatientID.clear();
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.toolbar().setIndex(3600);
    EXPECT_EQ(v.scrMove->maximum(), 0);
    EXPECT_TRUE(v.pictures()[1].isNull());
}

TEST_F(DataViewTest, WholeDayOfTheNight) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(0, 0);
    EXPECT_EQ(v.span(), 27960);
    EXPECT_EQ(v.start(), at("2026-03-01 23:10:00"));
    EXPECT_EQ(v.GetViewState().StartOffset, 11 * 3600 + 600);
    EXPECT_EQ(v.GetViewState().ToolbarIndex, 0);
}

TEST_F(DataViewTest, HourSpanPagesTenMinutesAndStopsAtTheEnd) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 3600);
    EXPECT_EQ(v.span(), 3600);
    EXPECT_EQ(v.scrMove->maximum(), 1380);
    EXPECT_EQ(v.position(), 720);
    EXPECT_EQ(v.start(), at("2026-03-02 00:00:00"));
    v.btnNextClick();
    EXPECT_EQ(v.start(), at("2026-03-02 00:10:00"));
    v.btnPreClick();
    v.btnPreClick();
    EXPECT_EQ(v.start(), at("2026-03-01 23:50:00"));
    v.scrMove->setValue(1375);
    v.btnNextClick();
    EXPECT_EQ(v.position(), 1380);
    v.btnNextClick();
    EXPECT_EQ(v.position(), 1380);
    v.scrMove->setValue(4);
    v.btnPreClick();
    EXPECT_EQ(v.position(), 0);
}

TEST_F(DataViewTest, SpanButtonKeepsTheMiddleAndViewStateCarriesIt) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(13 * 3600, 3600);
    v.toolbar().setIndex(300);
    EXPECT_EQ(v.span(), 300);
    // The middle of 01:00 .. 02:00 stays in the middle.
    EXPECT_EQ(v.start(), at("2026-03-02 01:27:30"));
    const gui::DayView::ViewState state = v.GetViewState();
    EXPECT_EQ(state.Offset, 13 * 3600 + 1650);
    EXPECT_EQ(state.ToolbarIndex, 300);
    // The other view takes the window over.
    gui::DayView other(*context, scheduler, selection, gui::ViewKind::Log);
    other.resize(1000, 800);
    other.SetViewState(state.Offset, state.ToolbarIndex);
    EXPECT_EQ(other.start(), v.start());
    EXPECT_EQ(other.span(), 300);
}

TEST_F(DataViewTest, TimeAxisSelectionZoomsToTheFirstFittingSpan) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 3600);
    // 100 seconds from 00:05:00 on: the 5-minute span at that moment.
    const int from = xOf(v, 300);
    const int to = xOf(v, 400) + 1;
    v.select(from, to, true);
    EXPECT_EQ(v.span(), 300);
    EXPECT_EQ(v.toolbar().Index(), 300);
    // Within the seconds of one pixel column of the hour.
    EXPECT_LE(std::abs(analysis::SecondsBetween(v.start(), at("2026-03-02 00:05:00"))), 4);
    // Less than a second: the first span of the toolbar.
    v.select(xOf(v, 60), xOf(v, 60), true);
    EXPECT_EQ(v.span(), 60);
}

TEST_F(DataViewTest, MarkingInsideOneSessionStoresEachTickedKind) {
    gui::DayView& v = open(gui::ViewKind::Log);
    v.SetViewState(12 * 3600, 600);
    markCodes = {9, 19};
    const int from = xOf(v, 120);
    const int to = xOf(v, 150);
    v.select(from, to, false);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].length, 30, 1);
    EXPECT_EQ(rows("select * from tData where DataType in (9, 19) and SessionID=1"), 2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Event marker of success!");
    // The view reloads at the marked stretch and draws the new events.
    QApplication::processEvents();
    EXPECT_LE(v.start(), marks[0].start);
    EXPECT_GT(v.start().addSeconds(10), marks[0].start);
}

// The patient database refuses the second of two marks: the first must not
// stay behind, and the user is told that nothing was marked, not that it was.
TEST_F(DataViewTest, MarkingThatTheDatabaseRefusesHalfwayStoresNothingAndSaysSo) {
    gui::DayView& v = open(gui::ViewKind::Log);
    v.SetViewState(12 * 3600, 600);
    ASSERT_TRUE(dm().ConnectDatabase(storage::kPatientConnection));
    ASSERT_EQ(sqlite3_exec(dm().conn1.handle(),
                           "create trigger refuse before insert on tData when new.DataType = 19 "
                           "begin select raise(abort, 'refused'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    markCodes = {9, 19};
    v.select(xOf(v, 120), xOf(v, 150), false);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(rows("select * from tData where DataType in (9, 19)"), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, download::kEventMarkFailedText);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Warning);
    EXPECT_FALSE(dm().conn1.inTransaction());
}

TEST_F(DataViewTest, MarkingAcrossTwoSessionsStoresNothingAndSaysSo) {
    gui::DayView& v = open(gui::ViewKind::Log);
    v.SetViewState(14 * 3600, 3600);  // 02:00 to 03:00, the pause at 02:10
    markCodes = {9};
    v.select(xOf(v, 500), xOf(v, 700), false);
    EXPECT_EQ(rows("select * from tData"), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, gui::kOutsideSessionText);
    // Still reloads at the stretch.
    QApplication::processEvents();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_LE(std::abs(analysis::SecondsBetween(v.start(), marks[0].start)), 1);
}

TEST_F(DataViewTest, CancelledMarkStoresNothing) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 600);
    markCodes.clear();
    v.select(xOf(v, 100), xOf(v, 200), false);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_EQ(rows("select * from tData"), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DataViewTest, ReadoutListsTimeChartsAndBreathValues) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    v.hover(xOf(v, 10.5), QPoint(700, 400));
    const QStringList& lines = v.readout().Lines;
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Time: 2026-03-02 00:00:10"));
    EXPECT_EQ(lines[1], QStringLiteral("-"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Pressure    "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" cmH2O")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Flow        ")));
    EXPECT_EQ(lines[4], QStringLiteral("-"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Insp. time  ")));
    QApplication::processEvents();
    EXPECT_TRUE(v.readout().isVisible());
}

TEST_F(DataViewTest, LogViewReadoutKeepsOnlyBreathTimesAndVolume) {
    gui::DayView& v = open(gui::ViewKind::Log);
    v.SetViewState(12 * 3600, 300);
    v.hover(xOf(v, 10.5), QPoint(700, 400));
    const QStringList& lines = v.readout().Lines;
    const int separator = static_cast<int>(lines.lastIndexOf(QStringLiteral("-")));
    ASSERT_GT(separator, 1);
    QStringList values = lines.mid(separator + 1);
    ASSERT_EQ(values.size(), 3);
    EXPECT_TRUE(values[0].startsWith(QStringLiteral("Insp. time  "))) << values[0].toStdString();
    EXPECT_TRUE(values[1].startsWith(QStringLiteral("Exp. time   ")));
    EXPECT_TRUE(values[2].startsWith(QStringLiteral("Tidal volume"))) << values[2].toStdString();
}

TEST_F(DataViewTest, LegendBandShowsScaleButtonsAndHidesTheReadout) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    v.hoverLegend(2, QPoint(900, 300));
    EXPECT_EQ(v.selectedChart(), 2);
    QApplication::processEvents();
    EXPECT_TRUE(v.scaleButtons().wanted());
    EXPECT_EQ(v.scaleButtons().pos(), QPoint(900 - 152 - 2, 302));
    EXPECT_FALSE(v.readout().isVisible());
    // From the band onto the buttons: they stay, the read-out does not come back.
    v.hoverLegend(255, QPoint());
    QApplication::processEvents();
    EXPECT_EQ(v.selectedChart(), 2);
    EXPECT_TRUE(v.scaleButtons().wanted());
}

// Another page shown over the view: its scale buttons and read-out, windows
// of their own, go with it instead of staying over the new page.
TEST_F(DataViewTest, HidingTheViewTakesItsPopupsAlong) {
    gui::DayView& v = open(gui::ViewKind::Log);
    v.SetViewState(12 * 3600, 300);
    v.hover(xOf(v, 10.5), QPoint(700, 400));
    QApplication::processEvents();
    ASSERT_TRUE(v.readout().isVisible());
    v.hoverLegend(2, QPoint(900, 300));
    QApplication::processEvents();
    for (int i = 0; i < 60; ++i) scheduler.advance(gui::ScaleButtons::kFadeMs);
    ASSERT_TRUE(v.scaleButtons().isVisible());
    ASSERT_GT(v.scaleButtons().alpha(), 0);
    v.hide();
    EXPECT_FALSE(v.scaleButtons().isVisible());
    EXPECT_FALSE(v.readout().isVisible());
    EXPECT_EQ(v.scaleButtons().alpha(), 0);
    for (int i = 0; i < 60; ++i) scheduler.advance(gui::ScaleButtons::kFadeMs);
    EXPECT_FALSE(v.scaleButtons().isVisible()) << "no fade brings it back";
}

TEST_F(DataViewTest, ScaleButtonsRescaleTheSelectedChartUntilTheNextLoad) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    v.hoverLegend(1, QPoint());
    const charts::Chart& chart = v.panel(1).chart();
    const QImage before = chart.image();
    v.ScaleButton(gui::kScaleUp);
    EXPECT_EQ(chart.MaxY, 42);
    EXPECT_EQ(chart.MinY, 2);
    EXPECT_EQ(chart.DigitalMax, 4095 + 204);
    EXPECT_FALSE(chart.image() == before);
    v.btnNextClick();
    EXPECT_EQ(chart.MaxY, 40);
}

TEST_F(DataViewTest, HiddenDefinitionTakesNoSpaceAndNoReadout) {
    ASSERT_GE(exec("update tDiagram set Visible=0 where Type=1 and Code=1 and CodePos=1"), 0);
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    EXPECT_EQ(v.panel(2).height(), 0);
    v.hover(xOf(v, 10.5), QPoint(700, 400));
    for (const QString& line : v.readout().Lines) EXPECT_FALSE(line.startsWith(QStringLiteral("Flow")));
}

TEST_F(DataViewTest, KeysPageAndChangeTheSpan) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 3600);
    key(v, Qt::Key_Right);
    EXPECT_EQ(v.start(), at("2026-03-02 00:10:00"));
    key(v, Qt::Key_Left);
    EXPECT_EQ(v.start(), at("2026-03-02 00:00:00"));
    key(v, Qt::Key_Plus);
    EXPECT_EQ(v.span(), 1800);
    key(v, Qt::Key_Minus);
    EXPECT_EQ(v.span(), 3600);
    key(v, Qt::Key_Home);
    EXPECT_EQ(v.start(), at("2026-03-01 23:10:00"));
    key(v, Qt::Key_End);
    // The last window that still shows the end of the night (06:55).
    EXPECT_LE(v.start().addSeconds(3600), at("2026-03-02 06:56:00"));
    EXPECT_GE(v.start().addSeconds(3600), at("2026-03-02 06:55:00"));
}

TEST_F(DataViewTest, WheelTowardsTheUserGoesNext) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 3600);
    QWheelEvent down(QPointF(300, 200), QPointF(300, 200), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.scr1->viewport(), &down);
    EXPECT_EQ(v.position(), 730);
    QWheelEvent up(QPointF(300, 200), QPointF(300, 200), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.scr1->viewport(), &up);
    EXPECT_EQ(v.position(), 720);
}

TEST_F(DataViewTest, ThreeReportDaysLeaveTheChartsOnTheThird) {
    ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-03 22:00:00", 2 * 3600));
    ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-04 23:30:00", 3600));
    selection.PatientData.Dates = {at("2026-03-01"), at("2026-03-03"), at("2026-03-04")};
    selection.ResetReportDays();
    gui::DayView& v = open(gui::ViewKind::Log);
    v.SetViewState(0, 0);
    EXPECT_EQ(selection.CurrentDay, at("2026-03-04 12:00:00"));
    EXPECT_EQ(v.start(), at("2026-03-04 23:30:00"));
    EXPECT_EQ(v.panel(1).chart().TimeLength, 3660);
}

TEST_F(DataViewTest, ReadoutPopupsTakeTheirSlots) {
    gui::DayView& realtime = open(gui::ViewKind::Realtime);
    gui::DayView log(*context, scheduler, selection, gui::ViewKind::Log);
    EXPECT_EQ(gui::ReadoutPopups()[gui::kRealtimeReadout].data(), &realtime.readout());
    EXPECT_EQ(gui::ReadoutPopups()[gui::kLogReadout].data(), &log.readout());
}

TEST_F(DataViewTest, PrintAndOptionsCallTheOwner) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    int printed = 0;
    int options = 0;
    v.onPrint = [&](gui::DayView& view) {
        ++printed;
        // Twice as fine as on screen: the axis as wide as the charts under it.
        const std::vector<QImage> pictures = view.RenderCharts(2.0);
        ASSERT_EQ(pictures.size(), 3u);
        EXPECT_EQ(pictures[0].width(), 2 * view.panel(1).width());
        EXPECT_EQ(pictures[1].width(), 2 * view.panel(1).width());
        EXPECT_EQ(pictures[1].height(), 320);
    };
    v.onOptions = [&](gui::DayView&) { ++options; };
    v.toolbar().setIndex(-4);
    v.toolbar().setIndex(-3);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(options, 1);
}

int pixelsOf(const QImage& image, const QColor& colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) n += QColor(rgb.pixel(x, y)) == colour ? 1 : 0;
    return n;
}

int darkPixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) n += qGray(rgb.pixel(x, y)) < 80 ? 1 : 0;
    return n;
}

// A chart that has not drawn yet shows its panel's colour, not the memory
// its picture was made in.
TEST_F(DataViewTest, UndrawnChartShowsOnlyItsPanelColour) {
    const QColor colour(0xD2, 0xDC, 0xE6);
    gui::ChartPanel panel(nullptr, 1, colour, QStringLiteral("pnlDiagram"));
    const QImage shown = panel.grab().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(pixelsOf(shown, colour), shown.width() * shown.height());
}

// The first view of a page, before any button is pressed: the charts of the
// picked day (its whole day), with their lines and the time axis's labels.
TEST_F(DataViewTest, FirstShowDrawsThePickedDaysCharts) {
    for (gui::ViewKind kind : {gui::ViewKind::Realtime, gui::ViewKind::Log}) {
        SCOPED_TRACE(kind == gui::ViewKind::Realtime ? "realtime" : "log");
        gui::DayView& v = open(kind);
        EXPECT_EQ(v.span(), 27960);
        EXPECT_EQ(v.start(), at("2026-03-01 23:10:00"));
        const QImage chart = v.panel(1).grab().toImage();
        EXPECT_GT(pixelsOf(chart, charts::toQColor(v.panel(1).chart().LineColor)), 200);
        EXPECT_GT(darkPixels(v.panel(0).grab().toImage()), 50) << "the time axis has its labels";
        // Shown again on the same day: nothing moves.
        v.SetViewState(13 * 3600, 3600);
        v.hide();
        v.show();
        QApplication::processEvents();
        EXPECT_EQ(v.start(), at("2026-03-02 01:00:00"));
        // Shown again after another day was picked: that day's charts.
        ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-03 22:30:00", 3600));
        v.hide();
        pickDay("2026-03-03");
        v.show();
        QApplication::processEvents();
        EXPECT_EQ(v.start(), at("2026-03-03 22:30:00"));
        EXPECT_EQ(v.span(), 3600);
        ASSERT_TRUE(gui::test::exec(dm(), "delete from tSession where OpenTime = #2026-03-03 22:30:00#"));
        pickDay("2026-03-01");
    }
}

// A new span keeps the middle of what was shown, so the night stays in
// view; with nothing of the day shown it starts at the first session.
TEST_F(DataViewTest, SpanButtonKeepsTheMiddleOfTheWindow) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    ASSERT_EQ(v.span(), 27960);
    const DateTime middle = v.start().addSeconds(27960 / 2);
    for (std::int32_t span : {60, 300, 3600, 28800}) {
        SCOPED_TRACE(span);
        v.toolbar().setIndex(0);
        v.toolbar().setIndex(span);
        EXPECT_EQ(v.span(), span);
        EXPECT_LE(std::abs(analysis::SecondsBetween(middle, v.start().addSeconds(span / 2))), gui::ScrollStep(span));
    }
    gui::DayView other(*context, scheduler, selection, gui::ViewKind::Log);
    other.resize(1000, 800);
    other.toolbar().setIndex(28800);
    EXPECT_EQ(other.start(), at("2026-03-01 23:10:00"));
    EXPECT_EQ(other.span(), 28800);
}

// The options window's broadcast after saving redraws the charts with the
// saved settings where they were.
TEST_F(DataViewTest, SavedChartOptionsKeepTheWindow) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(13 * 3600 + 300, 3600);
    ASSERT_EQ(v.start(), at("2026-03-02 01:05:00"));
    ASSERT_GE(exec("update tDiagram set LineColor=255 where Type=1 and Code=1 and CodePos=0"), 1);
    gui::PostMessage(&v, msg::WM_REFRESH, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(v.panel(1).chart().LineColor, 255);
    EXPECT_EQ(v.start(), at("2026-03-02 01:05:00"));
    EXPECT_EQ(v.span(), 3600);
}

// Each way of paging moves by its own step: Next, the arrows and the wheel a
// sixth of the window, PageUp and PageDown the whole window.
TEST_F(DataViewTest, PagingStepsOfKeysWheelAndButtons) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(300, 200), QPointF(300, 200), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(v.scr1->viewport(), &e);
    };
    const struct {
        const char* name;
        std::function<void()> act;
        std::int32_t moved;  // seconds
    } cases[] = {
        {"PageDown", [&] { key(v, Qt::Key_PageDown); }, 3600},
        {"PageUp", [&] { key(v, Qt::Key_PageUp); }, -3600},
        {"Right", [&] { key(v, Qt::Key_Right); }, 600},
        {"Left", [&] { key(v, Qt::Key_Left); }, -600},
        {"wheel towards the user", [&] { wheel(-120); }, 600},
        {"wheel away", [&] { wheel(120); }, -600},
        {"Next", [&] { v.toolbar().setIndex(-2); }, 600},
        {"Previous", [&] { v.toolbar().setIndex(-1); }, -600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v.SetViewState(13 * 3600, 3600);
        ASSERT_EQ(v.start(), at("2026-03-02 01:00:00"));
        c.act();
        EXPECT_EQ(std::lround((v.start().days() - at("2026-03-02 01:00:00").days()) * 86400.0), c.moved);
    }
}

// The read-out names a moment and its values: it goes when the window moves
// away under it, and over the labels left of the plot there is no moment.
TEST_F(DataViewTest, ReadoutGoesWhenTheWindowMovesAndLeftOfThePlot) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    for (int k : {Qt::Key_PageDown, Qt::Key_Right}) {
        v.hover(xOf(v, 10.5), QPoint(700, 400));
        QApplication::processEvents();
        ASSERT_TRUE(v.readout().isVisible());
        key(v, k);
        QApplication::processEvents();
        EXPECT_FALSE(v.readout().isVisible()) << k;
    }
    v.hover(xOf(v, 10.5), QPoint(700, 400));
    QApplication::processEvents();
    ASSERT_TRUE(v.readout().isVisible());
    v.hover(charts::kPlotLeft - 40, QPoint(600, 400));
    QApplication::processEvents();
    EXPECT_TRUE(v.readout().Lines.isEmpty());
    EXPECT_FALSE(v.readout().isVisible());
}

// The scale buttons: never shown by a request to hide them (the mouse over
// the toolbar first), shown at the chart's top-right corner from its legend
// band, really hidden once faded out, and acting on that chart.
TEST_F(DataViewTest, ScaleButtonsComeAtTheChartCornerAndGoForReal) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    const auto fade = [&] {
        QApplication::processEvents();
        for (int i = 0; i < 60; ++i) scheduler.advance(gui::ScaleButtons::kFadeMs);
    };
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(v.pnlTool, &enter);
    fade();
    EXPECT_FALSE(v.scaleButtons().isVisible());
    const QRect panel = v.panel(1).screenRect();
    v.hoverLegend(1, QPoint(panel.right() + 1, panel.top()));
    fade();
    EXPECT_TRUE(v.scaleButtons().isVisible());
    EXPECT_EQ(v.scaleButtons().pos(), QPoint(panel.right() + 1 - 152 - 2, panel.top() + 2));
    gui::PostMessage(&v, msg::WM_SCALE_BUTTON, gui::kScaleUp, 0);
    QApplication::processEvents();
    EXPECT_EQ(v.panel(1).chart().MaxY, 42);
    v.hover(xOf(v, 10.5), QPoint(700, 400));
    fade();
    EXPECT_FALSE(v.scaleButtons().isVisible());
}

class ChineseDataViewTest : public DataViewTest {
protected:
    int language() const override { return 1; }
};

// The log view's read-out in Chinese: breath values under their Chinese
// names, and no name cut short.
TEST_F(ChineseDataViewTest, LogViewReadoutNamesAreTranslatedAndWhole) {
    gui::DayView& v = open(gui::ViewKind::Log);
    v.SetViewState(12 * 3600, 300);
    v.hover(xOf(v, 10.5), QPoint(700, 400));
    const QStringList& lines = v.readout().Lines;
    const int separator = static_cast<int>(lines.lastIndexOf(QStringLiteral("-")));
    ASSERT_GT(separator, 1);
    const QStringList values = lines.mid(separator + 1);
    ASSERT_EQ(values.size(), 3);
    EXPECT_TRUE(values[0].startsWith(QStringLiteral("吸气时间"))) << values[0].toStdString();
    EXPECT_TRUE(values[1].startsWith(QStringLiteral("呼气时间")));
    EXPECT_TRUE(values[2].startsWith(QStringLiteral("潮气量")));
    EXPECT_TRUE(lines.filter(QStringLiteral("呼吸努力相关觉醒")).size() == 1) << lines.join(QLatin1Char('\n')).toStdString();
    // Every value starts in the same column.
    int column = -1;
    for (const QString& line : lines.mid(2)) {
        if (line == QStringLiteral("-")) continue;
        // name and value, without the units
        const int at = gui::ReadoutColumns(line.left(static_cast<int>(line.lastIndexOf(QLatin1Char(' ')))));
        if (column < 0) column = at;
        EXPECT_EQ(at, column) << line.toStdString();
    }
}

}  // namespace
}  // namespace somnexa::gui::test
