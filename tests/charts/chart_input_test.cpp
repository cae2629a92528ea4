// Mouse actions on charts and the calls they make on the owning view.

#include <gtest/gtest.h>

#include "chart_fixture.h"

namespace somnexa::charts {
namespace {

using test::LineChartSetup;
using test::Message;

// A line chart holding one minute of 25 Hz samples. SetUp draws it and takes away any messages
// made while drawing, so each test starts with an empty recorder.
class LineChartMouse : public testing::Test, protected LineChartSetup {
protected:
    void SetUp() override {
        // 1500 points, all tagged second 0, with values rising from 100 to 3098 in steps of 2.
        chart.SetData({test::ramp(0, 1500, 100, 2)});
        chart.ReDrawDiagram();
        recorder.take();
    }
};

TEST_F(LineChartMouse, DragSelectsAndTheBandIsGoneAfterwards) {
    const QImage before = chart.image().copy();
    chart.MouseDown(Qt::LeftButton, {400, 80});
    chart.MouseMove(Qt::LeftButton, {330, 80}, {});
    // Makes sure the band's pixel started out white, so the next check shows an inverted band and
    // not a chance colour.
    ASSERT_EQ(before.pixel(365, 20), QColor(Qt::white).rgb());
    EXPECT_EQ(chart.image().pixel(365, 20), toQColor(clHighlight).rgb());  // NOT-XOR on white
    chart.MouseMove(Qt::LeftButton, {300, 90}, {});
    // The drag runs right to left, yet select reports the lower x first: (300, 400).
    chart.MouseUp(Qt::LeftButton, {300, 90});
    // An equal image means the band was erased on release.
    EXPECT_EQ(chart.image(), before);
    EXPECT_EQ(recorder.take(), (std::vector<Message>{Message::select(300, 400, false)}));
}

TEST_F(LineChartMouse, ReleaseElsewhereThanTheLastMoveStillRemovesTheBand) {
    const QImage before = chart.image().copy();
    chart.MouseDown(Qt::LeftButton, {200, 80});
    chart.MouseMove(Qt::LeftButton, {260, 80}, {});
    // The release x, 280, ends the range, not the last move's 260.
    chart.MouseUp(Qt::LeftButton, {280, 80});
    EXPECT_EQ(chart.image(), before);
    EXPECT_EQ(recorder.take(), (std::vector<Message>{Message::select(200, 280, false)}));
}

TEST_F(LineChartMouse, PressAndReleaseAtOneXPostsNoSelection) {
    // Press and release at one x post nothing.
    chart.MouseDown(Qt::LeftButton, {400, 80});
    chart.MouseUp(Qt::LeftButton, {400, 80});
    // Left of the plot both ends become 150.
    chart.MouseDown(Qt::LeftButton, {20, 80});
    chart.MouseMove(Qt::LeftButton, {100, 80}, {});
    chart.MouseUp(Qt::LeftButton, {100, 80});
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(LineChartMouse, OnlyTheLeftButtonSelects) {
    // The right button neither draws a band nor posts a selection.
    chart.MouseDown(Qt::RightButton, {400, 80});
    chart.MouseUp(Qt::RightButton, {500, 80});
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(LineChartMouse, HoverPostsThePositionOrTheLegendButtonPlace) {
    // y 41 lies below the legend band and posts a hover with the screen point. y 40 lies inside it
    // and posts the panel tag with the corner: screen left plus width, and screen top.
    chart.MouseMove(Qt::NoButton, {300, 41}, {1234, 567});
    chart.MouseMove(Qt::NoButton, {300, 40}, {1234, 566});
    EXPECT_EQ(recorder.take(), (std::vector<Message>{Message::hover(300, {1234, 567}),
                                                     Message::hoverLegend(7, {100 + 750, 200})}));
}

// A rectangle chart sends press at once and posts hovers, and a drag on it never selects.
TEST(RectangleChartMouse, PressSendsResetBeforeHighlightAndNeverSelects) {
    test::ensureGuiApp();
    test::MessageRecorder recorder;
    test::RecordingChartHost host(recorder, 750, 40);
    Chart chart(host);
    chart.DiagramModel = kRectangleChart;
    chart.TimeLength = 60;
    chart.DigitalMax = 1;
    chart.SetData({{{10, 0}, {20, 0}}});
    chart.ReDrawDiagram();
    chart.MouseDown(Qt::LeftButton, {280, 20});
    // Sent, so it is there before any posted message is delivered.
    EXPECT_EQ(recorder.messages, (std::vector<Message>{Message::press()}));
    chart.MouseMove(Qt::LeftButton, {400, 20}, {});
    chart.MouseUp(Qt::LeftButton, {400, 20});
    chart.MouseMove(Qt::NoButton, {300, 10}, {5, 6});  // not a line chart: the position even in the top band
    EXPECT_EQ(recorder.take(), (std::vector<Message>{Message::press(), Message::hover(300, {5, 6})}));
}

class TimeAxisMouse : public testing::Test {
protected:
    // The host is 900 wide, but only 750 pixels are drawn. The plot runs 600 pixels from x 150,
    // covering 60 seconds.
    TimeAxisMouse() : host(recorder, 900, 40), axis(host) {
        test::ensureGuiApp();
        axis.DrawWidth = 750;
        axis.Cols = 60;
        axis.TimeLength = 60;
        axis.DrawCoordinateX(1, "HH:NN:SS", 10);
    }
    test::MessageRecorder recorder;
    test::RecordingChartHost host;
    Chart axis;
};

TEST_F(TimeAxisMouse, PressInTheClickBandPostsTheTickAndNoSelectionFollows) {
    const QImage before = axis.image().copy();
    axis.MouseDown(Qt::LeftButton, {455, 33});  // (455 − 150) · 60 div 600 = 30
    axis.MouseMove(Qt::LeftButton, {600, 33}, {});
    axis.MouseUp(Qt::LeftButton, {600, 33});
    EXPECT_EQ(recorder.take(), (std::vector<Message>{Message::click(30)}));
    // A click in the band draws no selection band, so the image is unchanged.
    EXPECT_EQ(axis.image(), before);
}

TEST_F(TimeAxisMouse, PressAboveTheBandAndDragSelects) {
    // y 31 lies above the click band, which contains y 33, so the drag selects with timeAxis set.
    axis.MouseDown(Qt::LeftButton, {455, 31});
    axis.MouseMove(Qt::LeftButton, {350, 20}, {});
    axis.MouseUp(Qt::LeftButton, {350, 20});
    EXPECT_EQ(recorder.take(), (std::vector<Message>{Message::select(350, 455, true)}));
}

TEST_F(TimeAxisMouse, HoverIsIgnoredAndPressesPastTheDrawWidthAreNotClicks) {
    axis.MouseMove(Qt::NoButton, {300, 20}, {1, 2});
    // x 800 lies beyond DrawWidth 750, so no click is posted; the hover before it is ignored on an
    // axis.
    axis.MouseDown(Qt::LeftButton, {800, 35});
    axis.MouseUp(Qt::LeftButton, {800, 35});
    EXPECT_TRUE(recorder.take().empty());
}

}  // namespace
}  // namespace somnexa::charts
