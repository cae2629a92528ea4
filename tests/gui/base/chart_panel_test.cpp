// The panel that hosts a chart of the engine in the data views and in the
// analysis window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <tuple>
#include <vector>

#include "gui/base/chart_panel.h"
#include "gui/base/message_event.h"
#include "gui/base/window_messages.h"

namespace somnexa::app {
namespace {

const QColor kColour(210, 220, 230);

class Receiver : public QObject {
public:
    std::vector<std::tuple<int, std::intptr_t, std::intptr_t>> got;
    bool event(QEvent* e) override {
        if (e->type() < QEvent::User) return QObject::event(e);
        auto* m = static_cast<MessageEvent*>(e);
        got.emplace_back(m->message(), m->wParam(), m->lParam());
        return true;
    }
};

TEST(ChartPanel, TellsTheChartItsNameTagAndColour) {
    ChartPanel panel(nullptr, 3, kColour, QStringLiteral("pnlInfo"));
    EXPECT_EQ(panel.objectName(), QStringLiteral("pnlInfo3"));
    EXPECT_EQ(panel.tag(), 3);
    EXPECT_EQ(panel.color(), kColour);
    panel.resize(320, 90);
    EXPECT_EQ(panel.clientSize(), QSize(320, 90));
    EXPECT_EQ(&panel.chart().host(), &panel);
}

TEST(ChartPanel, ShowsTheChartsPixelsAndFillsWhatTheImageDoesNotReach) {
    ChartPanel panel(nullptr, 1, kColour, QStringLiteral("pnlDiagram"));
    panel.resize(200, 100);
    panel.chart().Rows = 4;
    panel.chart().Cols = 10;
    panel.chart().ReDrawDiagram();
    const QImage drawn = panel.chart().image();
    ASSERT_EQ(drawn.size(), QSize(200, 100));
    // Grown before the next drawing: the old image stays, the rest is colour.
    panel.resize(260, 130);
    const QImage shot = panel.grab().toImage();
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 200; x += 9) ASSERT_EQ(shot.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(shot.pixelColor(230, 50), kColour);
    EXPECT_EQ(shot.pixelColor(100, 120), kColour);
    EXPECT_EQ(shot.pixelColor(259, 129), kColour);
}

TEST(ChartPanel, PassesTheChartsMessagesToItsWindow) {
    Receiver window;
    ChartPanel panel(nullptr, 2, kColour, QStringLiteral("pnlInfo"));
    const int first = msg::kUser + 7;
    panel.postMessage(first, 1, 2);  // no window yet: dropped
    panel.MessageWindow = &window;
    panel.sendMessage(first + 1, 3, 4);
    panel.postMessage(first + 2, 5, 6);
    QCoreApplication::processEvents();
    const std::vector<std::tuple<int, std::intptr_t, std::intptr_t>> expected = {{first + 1, 3, 4},
                                                                                   {first + 2, 5, 6}};
    EXPECT_EQ(window.got, expected);
}

}  // namespace
}  // namespace somnexa::app
