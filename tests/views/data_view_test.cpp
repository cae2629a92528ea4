// The data views on a patient's night: paging, the whole day, zoom, event
// marking, the read-out, the scale buttons, the keys and the report days.

#include <QKeyEvent>

#include <gtest/gtest.h>

#include "analysis/therapy_day.h"
#include "ui/window_message.h"
#include "view_fixture.h"
#include "views/diagram_button.h"
#include "views/diagram_info.h"
#include "views/qv_toolbar.h"
#include "views/readout_popups.h"

namespace somnexa::views::test {
namespace {

// Two sessions make up one night: 23:10 for three hours, ending 02:10, then a pause, then 02:10:30
// for 4 h 44 min 30 s, ending 06:55. The fixture then picks 2026-03-01 as the shown day.
class DataViewTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // A fatal failure in the base setup stops here, so no sessions are added to a fixture that
        // is not ready.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-01 23:10:00", 3 * 3600));
        ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-02 02:10:30", 4 * 3600 + 44 * 60 + 30));
        pickDay("2026-03-01");
    }

    // The chart x of a moment in the shown window.
    int xOf(DataView& v, double secondsAfterStart) {
        int x = 0;
        // Reads the x through the first chart panel's time scale for the current window.
        v.panel(1).chart().timeToX(secondsAfterStart, x);
        return x;
    }

    void key(DataView& v, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        // Only the key press is sent, without a matching release.
        QApplication::sendEvent(&v, &press);
    }
};

TEST_F(DataViewTest, NothingShowsWithoutAPatient) {
    context->CurrentPatientID.clear();
    DataView& v = open(ViewKind::Realtime);
    v.toolbar().setIndex(3600);
    // Without a current patient nothing is loaded: the scroll bar has no range and the first
    // picture stays null.
    EXPECT_EQ(v.scrMove->maximum(), 0);
    EXPECT_TRUE(v.pictures()[1].isNull());
}

TEST_F(DataViewTest, WholeDayOfTheNight) {
    DataView& v = open(ViewKind::Realtime);
    // Offset and span zero ask for the whole day. The span of 27960 s runs from 23:10 to 06:56,
    // and StartOffset 40200 s puts 23:10 eleven hours and ten minutes after noon.
    v.SetViewState(0, 0);
    EXPECT_EQ(v.span(), 27960);
    EXPECT_EQ(v.start(), at("2026-03-01 23:10:00"));
    EXPECT_EQ(v.GetViewState().StartOffset, 11 * 3600 + 600);
    EXPECT_EQ(v.GetViewState().ToolbarIndex, 0);
}

TEST_F(DataViewTest, HourSpanPagesTenMinutesAndStopsAtTheEnd) {
    DataView& v = open(ViewKind::Realtime);
    // Offset 43200 s after noon is midnight. Positions count minutes after noon, so midnight is
    // 720 and the maximum 1380 leaves the hour-long span inside the 24 hours.
    v.SetViewState(12 * 3600, 3600);
    EXPECT_EQ(v.span(), 3600);
    EXPECT_EQ(v.scrMove->maximum(), 1380);
    EXPECT_EQ(v.position(), 720);
    EXPECT_EQ(v.start(), at("2026-03-02 00:00:00"));
    // One page is ten minutes, as the steps to 00:10 and then to 23:50 show.
    v.btnNextClick();
    EXPECT_EQ(v.start(), at("2026-03-02 00:10:00"));
    v.btnPreClick();
    v.btnPreClick();
    EXPECT_EQ(v.start(), at("2026-03-01 23:50:00"));
    // From 1375, ten minutes on would pass 1380, so the position stops there; from 4 it stops at
    // 0.
    v.scrMove->setValue(1375);
    v.btnNextClick();
    EXPECT_EQ(v.position(), 1380);
    v.btnNextClick();
    EXPECT_EQ(v.position(), 1380);
    v.scrMove->setValue(4);
    v.btnPreClick();
    EXPECT_EQ(v.position(), 0);
}

TEST_F(DataViewTest, SpanButtonKeepsTheStartAndViewStateCarriesIt) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(13 * 3600, 3600);
    // Choosing a span keeps the window's start at 01:00 and changes only its length.
    v.toolbar().setIndex(300);
    EXPECT_EQ(v.span(), 300);
    EXPECT_EQ(v.start(), at("2026-03-02 01:00:00"));
    const DataView::ViewState state = v.GetViewState();
    EXPECT_EQ(state.Offset, 13 * 3600);
    EXPECT_EQ(state.ToolbarIndex, 300);
    // The other view takes the window over.
    DataView other(*context, scheduler, selection, ViewKind::Log);
    other.resize(1000, 800);
    // A view of the other kind given the same offset and toolbar index shows the same window.
    other.SetViewState(state.Offset, state.ToolbarIndex);
    EXPECT_EQ(other.start(), v.start());
    EXPECT_EQ(other.span(), 300);
}

TEST_F(DataViewTest, TimeAxisSelectionZoomsToTheFirstFittingSpan) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 3600);
    // 100 seconds from 00:05:00 on: the 5-minute span at that moment.
    const int from = xOf(v, 300);
    const int to = xOf(v, 400) + 1;
    // The selection packs its left x in the high 16 bits and its right x in the low ones; with 1
    // as the second argument it zooms, while the marking tests pass 0.
    v.Selection(from * 65536 + to, 1);
    // 100 selected seconds lead to 300 s, the first toolbar span that holds them.
    EXPECT_EQ(v.span(), 300);
    EXPECT_EQ(v.toolbar().Index(), 300);
    // Within the seconds of one pixel column of the hour.
    EXPECT_LE(std::abs(analysis::SecondsBetween(v.start(), at("2026-03-02 00:05:00"))), 4);
    // Less than a second: the first span of the toolbar.
    v.Selection(xOf(v, 60) * 65536 + xOf(v, 60), 1);
    EXPECT_EQ(v.span(), 60);
}

TEST_F(DataViewTest, MarkingInsideOneSessionStoresEachTickedKind) {
    DataView& v = open(ViewKind::Log);
    v.SetViewState(12 * 3600, 600);
    // Both ticked kinds are stored for one marked stretch, so the one 30-second mark gives two
    // rows.
    markCodes = {9, 19};
    const int from = xOf(v, 120);
    const int to = xOf(v, 150);
    v.Selection(from * 65536 + to, 0);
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

TEST_F(DataViewTest, MarkingAcrossTwoSessionsStoresNothingAndSaysSo) {
    DataView& v = open(ViewKind::Log);
    v.SetViewState(14 * 3600, 3600);  // 02:00 to 03:00, the pause at 02:10
    markCodes = {9};
    // 02:08:20 to 02:11:40 crosses the pause between the sessions, so no session holds it.
    v.Selection(xOf(v, 500) * 65536 + xOf(v, 700), 0);
    EXPECT_EQ(rows("select * from tData"), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kOutsideSessionText);
    // Still reloads at the stretch.
    QApplication::processEvents();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_LE(std::abs(analysis::SecondsBetween(v.start(), marks[0].start)), 1);
}

TEST_F(DataViewTest, CancelledMarkStoresNothing) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 600);
    // No ticked kind: the mark is still requested once, but nothing is stored and no box appears.
    markCodes.clear();
    v.Selection(xOf(v, 100) * 65536 + xOf(v, 200), 0);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_EQ(rows("select * from tData"), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DataViewTest, ReadoutListsTimeChartsAndBreathValues) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    // The hover point is packed as x times 65536 plus y. The lines run: time, a separator, one
    // padded line per chart, another separator, then the breath values. 10.5 s shows as 00:00:10.
    v.HoverReadout(xOf(v, 10.5), 700 * 65536 + 400);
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
    DataView& v = open(ViewKind::Log);
    v.SetViewState(12 * 3600, 300);
    v.HoverReadout(xOf(v, 10.5), 700 * 65536 + 400);
    const QStringList& lines = v.readout().Lines;
    // The values are the lines after the last separator; the log view keeps exactly three of them.
    const int separator = static_cast<int>(lines.lastIndexOf(QStringLiteral("-")));
    ASSERT_GT(separator, 1);
    QStringList values = lines.mid(separator + 1);
    ASSERT_EQ(values.size(), 3);
    EXPECT_TRUE(values[0].startsWith(QStringLiteral("InspTime")));
    EXPECT_TRUE(values[1].startsWith(QStringLiteral("ExpTime")));
    EXPECT_TRUE(values[2].startsWith(QStringLiteral("TV      "))) << values[2].toStdString();
}

TEST_F(DataViewTest, LegendBandShowsScaleButtonsAndHidesTheReadout) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    // A negative x points at the legend band. It selects chart 2 and places the scale buttons 154
    // pixels left of the pointer and 2 below it, here at 900 − 152 − 2 and 302.
    v.HoverReadout(-2, 900 * 65536 + 300);
    EXPECT_EQ(v.selectedChart(), 2);
    QApplication::processEvents();
    EXPECT_TRUE(v.scaleButtons().wanted());
    EXPECT_EQ(v.scaleButtons().pos(), QPoint(900 - 152 - 2, 302));
    EXPECT_FALSE(v.readout().isVisible());
    // From the band onto the buttons: they stay, the read-out does not come back.
    v.HoverReadout(-255, 0);
    QApplication::processEvents();
    EXPECT_EQ(v.selectedChart(), 2);
    EXPECT_TRUE(v.scaleButtons().wanted());
}

// Another page shown over the view: its scale buttons and read-out, windows
// of their own, go with it instead of staying over the new page.
TEST_F(DataViewTest, HidingTheViewTakesItsPopupsAlong) {
    DataView& v = open(ViewKind::Log);
    v.SetViewState(12 * 3600, 300);
    v.HoverReadout(xOf(v, 10.5), 700 * 65536 + 400);
    QApplication::processEvents();
    ASSERT_TRUE(v.readout().isVisible());
    v.HoverReadout(-2, 900 * 65536 + 300);
    QApplication::processEvents();
    // Sixty fade steps bring the buttons in and raise their alpha above zero.
    for (int i = 0; i < 60; ++i) scheduler.advance(TfrmDiagramButton::kFadeMs);
    ASSERT_TRUE(v.scaleButtons().isVisible());
    ASSERT_GT(v.scaleButtons().alpha(), 0);
    // Hiding the view must hide both popups and drop the buttons' alpha to zero at once.
    v.hide();
    EXPECT_FALSE(v.scaleButtons().isVisible());
    EXPECT_FALSE(v.readout().isVisible());
    EXPECT_EQ(v.scaleButtons().alpha(), 0);
    // Further fade steps must not show the buttons again after the view is hidden.
    for (int i = 0; i < 60; ++i) scheduler.advance(TfrmDiagramButton::kFadeMs);
    EXPECT_FALSE(v.scaleButtons().isVisible()) << "no fade brings it back";
}

TEST_F(DataViewTest, ScaleButtonsRescaleTheSelectedChartUntilTheNextLoad) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    // Hovering with x −1 selects the first chart, which the scale button then acts on.
    v.HoverReadout(-1, 0);
    const charts::TQvDiagrams& chart = v.panel(1).chart();
    const QImage before = chart.image();
    // One step up moves MaxY from 40 to 42 and DigitalMax up by 204, and redraws the chart.
    v.ScaleButton(kScaleUp);
    EXPECT_EQ(chart.MaxY, 42);
    EXPECT_EQ(chart.MinY, 2);
    EXPECT_EQ(chart.DigitalMax, 4095 + 204);
    EXPECT_FALSE(chart.image() == before);
    v.btnNextClick();
    // The next load restores the stored definition's MaxY.
    EXPECT_EQ(chart.MaxY, 40);
}

TEST_F(DataViewTest, HiddenDefinitionTakesNoSpaceAndNoReadout) {
    // With the Code 1, CodePos 1 realtime definition hidden, its panel gets no height and the Flow
    // line leaves the read-out.
    ASSERT_GE(exec("update tDiagram set Visible=0 where Type=1 and Code=1 and CodePos=1"), 0);
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    EXPECT_EQ(v.panel(2).height(), 0);
    v.HoverReadout(xOf(v, 10.5), 700 * 65536 + 400);
    for (const QString& line : v.readout().Lines) EXPECT_FALSE(line.startsWith(QStringLiteral("Flow")));
}

TEST_F(DataViewTest, KeysPageAndChangeTheSpan) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 3600);
    // Right and PageUp move by the ten-minute page; Plus halves the span to 1800 and Minus
    // restores 3600.
    key(v, Qt::Key_Right);
    EXPECT_EQ(v.start(), at("2026-03-02 00:10:00"));
    key(v, Qt::Key_PageUp);
    EXPECT_EQ(v.start(), at("2026-03-02 00:00:00"));
    key(v, Qt::Key_Plus);
    EXPECT_EQ(v.span(), 1800);
    key(v, Qt::Key_Minus);
    EXPECT_EQ(v.span(), 3600);
    // Home goes to the night's first start and End to the last window that still holds the 06:55
    // end.
    key(v, Qt::Key_Home);
    EXPECT_EQ(v.start(), at("2026-03-01 23:10:00"));
    key(v, Qt::Key_End);
    // The last window that still shows the end of the night (06:55).
    EXPECT_LE(v.start().addSeconds(3600), at("2026-03-02 06:56:00"));
    EXPECT_GE(v.start().addSeconds(3600), at("2026-03-02 06:55:00"));
}

TEST_F(DataViewTest, WheelTowardsTheUserGoesNext) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 3600);
    // A negative vertical angle delta, the wheel turned towards the user, moves one page on, from
    // 720 to 730 minutes; the opposite turn moves back.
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
    // Three report days chosen out of the four nights; ResetReportDays prepares a picture set for
    // each of them.
    selection.PatientData.Dates = {at("2026-03-01"), at("2026-03-03"), at("2026-03-04")};
    selection.ResetReportDays();
    DataView& v = open(ViewKind::Log);
    v.SetViewState(0, 0);
    ASSERT_EQ(selection.ReportPictures.size(), 3u);
    for (const analysis::TPatientData& day : selection.ReportPictures) {
        EXPECT_TRUE(day.LogPictures[0].exists());
        EXPECT_TRUE(day.LogPictures[1].exists());
    }
    // The charts stay on the last report day, whose noon-to-noon day ends at 2026-03-04 12:00 and
    // whose night starts at 23:30.
    EXPECT_EQ(selection.CurrentDay, at("2026-03-04 12:00:00"));
    EXPECT_EQ(v.start(), at("2026-03-04 23:30:00"));
    // 3660 s is the one-hour session plus one minute, like the whole-day span of the first night.
    EXPECT_EQ(v.panel(1).chart().TimeLength, 3660);
    // Different days draw different pixels, not one shared picture.
    EXPECT_NE(selection.ReportPictures[0].LogPictures[1].Pixels, selection.ReportPictures[2].LogPictures[1].Pixels);
}

TEST_F(DataViewTest, ReadoutPopupsTakeTheirSlots) {
    DataView& realtime = open(ViewKind::Realtime);
    DataView log(*context, scheduler, selection, ViewKind::Log);
    // Each view registers its read-out in the slot for its kind, so the realtime and log popups
    // can be looked up apart.
    EXPECT_EQ(ReadoutPopups()[kRealtimeReadout].data(), &realtime.readout());
    EXPECT_EQ(ReadoutPopups()[kLogReadout].data(), &log.readout());
}

TEST_F(DataViewTest, PrintAndOptionsCallTheOwner) {
    DataView& v = open(ViewKind::Realtime);
    v.SetViewState(12 * 3600, 300);
    int printed = 0;
    int options = 0;
    // The print handler renders at twice the screen scale: three pictures, the axis and the first
    // chart both twice the first panel's width.
    v.onPrint = [&](DataView& view) {
        ++printed;
        // Twice as fine as on screen: the axis as wide as the charts under it.
        const std::vector<QImage> pictures = view.RenderCharts(2.0);
        ASSERT_EQ(pictures.size(), 3u);
        EXPECT_EQ(pictures[0].width(), 2 * view.panel(1).width());
        EXPECT_EQ(pictures[1].width(), 2 * view.panel(1).width());
        EXPECT_EQ(pictures[1].height(), 320);
    };
    v.onOptions = [&](DataView&) { ++options; };
    // Toolbar index −4 runs the print handler and −3 the options handler, each once.
    v.toolbar().setIndex(-4);
    v.toolbar().setIndex(-3);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(options, 1);
}

}  // namespace
}  // namespace somnexa::views::test
