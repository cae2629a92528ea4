// The panel that hosts a chart of the engine in the data views and in the
// analysis window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <string>
#include <tuple>
#include <vector>

#include "gui/base/chart_panel.h"

namespace somnexa::gui {
namespace {

// Panel colour given to every panel here; the grab test compares the uncovered pixels with it
// exactly.
const QColor kColour(210, 220, 230);

// Keeps the calls of the charts, as text, in order.
class Listener : public charts::ChartListener {
public:
    // Each call is appended as its name and three numbers, unused slots 0, so a whole sequence of
    // calls compares as one vector.
    std::vector<std::string> got;
    void hover(int x, QPoint screen) override { add("hover", x, screen.x(), screen.y()); }
    void hoverLegend(int tag, QPoint corner) override { add("legend", tag, corner.x(), corner.y()); }
    // The bool is written as 1 or 0, so select(9, 10, true) records "select 9 10 1".
    void select(int from, int to, bool timeAxis) override { add("select", from, to, timeAxis ? 1 : 0); }
    void click(int tick) override { add("click", tick, 0, 0); }
    void press() override { add("press", 0, 0, 0); }

private:
    void add(const char* what, int a, int b, int c) {
        got.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
};

TEST(ChartPanel, TellsTheChartItsNameTagAndColour) {
    // The object name is the given prefix with the tag appended: "pnlInfo" and tag 3 give
    // "pnlInfo3".
    gui::ChartPanel panel(nullptr, 3, kColour, QStringLiteral("pnlInfo"));
    EXPECT_EQ(panel.objectName(), QStringLiteral("pnlInfo3"));
    EXPECT_EQ(panel.tag(), 3);
    EXPECT_EQ(panel.color(), kColour);
    panel.resize(320, 90);
    EXPECT_EQ(panel.clientSize(), QSize(320, 90));
    // The chart's host is the panel itself, the same object and not a copy.
    EXPECT_EQ(&panel.chart().host(), &panel);
}

TEST(ChartPanel, ShowsTheChartsPixelsAndFillsWhatTheImageDoesNotReach) {
    gui::ChartPanel panel(nullptr, 1, kColour, QStringLiteral("pnlDiagram"));
    panel.resize(200, 100);
    panel.chart().Rows = 4;
    panel.chart().Cols = 10;
    // Drawn while the panel is 200 by 100, so the chart's image has exactly that size, as asserted
    // next.
    panel.chart().ReDrawDiagram();
    const QImage drawn = panel.chart().image();
    ASSERT_EQ(drawn.size(), QSize(200, 100));
    // Grown before the next drawing: the old image stays, the rest is colour.
    panel.resize(260, 130);
    // No redraw happens between the resize and the grab, so the 200 by 100 image is shown at the
    // top left of a 260 by 130 panel; every 9th column of every 7th row is checked against it.
    const QImage shot = panel.grab().toImage();
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 200; x += 9) ASSERT_EQ(shot.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
    // The three points lie right of the old image, below it, and in the far corner.
    EXPECT_EQ(shot.pixelColor(230, 50), kColour);
    EXPECT_EQ(shot.pixelColor(100, 120), kColour);
    EXPECT_EQ(shot.pixelColor(259, 129), kColour);
}

TEST(ChartPanel, PassesTheChartsCallsToItsListenerThePressAtOnceTheOthersLater) {
    Listener view;
    gui::ChartPanel panel(nullptr, 2, kColour, QStringLiteral("pnlInfo"));
    // The hover from before a listener was set never arrives: the expected list after
    // processEvents has no "hover 1 2 3".
    panel.hover(1, QPoint(2, 3));  // no listener yet: dropped
    panel.Listener = &view;
    panel.hover(4, QPoint(5, 6));
    panel.hoverLegend(2, QPoint(-7, 8));
    panel.select(9, 10, true);
    panel.click(11);
    panel.press();
    // Only the press has been delivered at this point; the other four calls are still queued.
    EXPECT_EQ(view.got, std::vector<std::string>{"press 0 0 0"});
    QCoreApplication::processEvents();
    // The queued calls arrive in the order they were made, after the press that overtook them.
    const std::vector<std::string> expected = {"press 0 0 0", "hover 4 5 6", "legend 2 -7 8", "select 9 10 1",
                                               "click 11 0 0"};
    EXPECT_EQ(view.got, expected);
}

TEST(ChartPanel, CallsOfAPanelGoneBeforeTheyArriveAreDropped) {
    Listener view;
    auto* panel = new ChartPanel(nullptr, 1, kColour, QStringLiteral("pnlInfo"));
    panel->Listener = &view;
    panel->hover(4, QPoint(5, 6));
    // Deleting the panel before the event loop runs means its queued hover is never delivered.
    delete panel;
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.got.empty());
}

}  // namespace
}  // namespace somnexa::gui
