// A chart taken as shown and drawn again finer: at the screen's own ratio
// the very pixels of the panel, at a finer ratio the same layout with the
// lines and the axes that many device pixels thick.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "charts/chart_snapshot.h"

namespace somnexa::charts {
namespace {

using test::countPixels;
using test::LineChartSetup;
using test::ramp;

const QRgb kLine = toQColor(0xB44600).rgb();

class ChartSnapshotTest : public testing::Test, protected LineChartSetup {
protected:
    ChartSnapshotTest() {
        host.panelColor = QColor(0xD2, 0xDC, 0xE6);
        // Flat at 20.0 cmH2O for 20 seconds from second 10: the row at half height.
        chart.SetData({ramp(10, 500, 2000, 0)});
        chart.ReDrawDiagram();
    }
};

TEST_F(ChartSnapshotTest, AtTheScreensRatioTheSamePixels) {
    const ChartSnapshot s = SnapshotChart(chart);
    EXPECT_EQ(s.Panel, QSize(750, 160));
    EXPECT_DOUBLE_EQ(s.aspect(), 160.0 / 750.0);
    const QImage again = DrawChartSnapshot(s, 1.0);
    EXPECT_EQ(again.convertToFormat(QImage::Format_RGB32), chart.image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(ChartSnapshotTest, FinerRatioKeepsTheLayoutWithThickerStrokes) {
    const QImage fine = DrawChartSnapshot(SnapshotChart(chart), 3.0);
    ASSERT_EQ(fine.size(), QSize(2250, 480));
    EXPECT_EQ(fine.devicePixelRatio(), 1.0);  // plain pixels for the page
    // The 2-pixel Y axis of columns 149 and 150 covers device columns 447 to
    // 452 (on a row between the ticks).
    for (int x = 447; x <= 452; ++x) EXPECT_EQ(fine.pixel(x, 200), qRgb(0, 0, 0)) << x;
    EXPECT_NE(fine.pixel(446, 200), qRgb(0, 0, 0));
    EXPECT_NE(fine.pixel(453, 200), qRgb(0, 0, 0));
    // The flat line spans seconds 10 to 30 (x 250 to 450 on screen) at
    // mid-height, three device pixels thick, and nowhere else.
    EXPECT_EQ(countPixels(fine, kLine, QRect(744, 0, 612, 480)), countPixels(fine, kLine));
    int rows = 0;
    for (int y = 0; y < 480; ++y) rows += fine.pixel(1000, y) == kLine;
    EXPECT_EQ(rows, 3);
}

TEST_F(ChartSnapshotTest, TimeAxisKeepsTheWidthItWasDrawnOn) {
    FixedChartHost axisHost(900, 32);
    Chart axis(axisHost);
    axis.Cols = 60;
    axis.TimeLength = 60;
    axis.StartTime = 45000.5;
    axis.DrawWidth = 750;  // the charts under it are narrower than the axis panel
    axis.DrawCoordinateX(1, "HH:NN:SS", 10);
    const ChartSnapshot s = SnapshotChart(axis, "HH:NN:SS", 10);
    EXPECT_EQ(s.Panel, QSize(750, 32));
    EXPECT_EQ(DrawChartSnapshot(s, 1.0), axis.GetPicture());
    EXPECT_EQ(DrawChartSnapshot(s, 2.0).size(), QSize(1500, 64));
}

TEST_F(ChartSnapshotTest, ASnapshotIsItsOwnCopy) {
    const ChartSnapshot s = SnapshotChart(chart);
    const QImage before = DrawChartSnapshot(s, 1.0);
    chart.MaxY = 80;
    chart.SetData({});
    chart.ReDrawDiagram();
    EXPECT_EQ(DrawChartSnapshot(s, 1.0), before);
    EXPECT_TRUE(DrawChartSnapshot(ChartSnapshot{}, 2.0).isNull());  // a panel without area
}

}  // namespace
}  // namespace somnexa::charts
