#pragma once
// Charts made by the tests, and a host panel that records the messages a chart tells its owner.

#include <QImage>

#include <cstdint>
#include <ostream>
#include <vector>

#include "charts/chart.h"
#include "gui_app.h"

namespace somnexa::charts::test {

// One call a chart made on its host's ChartListener part.
struct Message {
    enum class Kind { Hover, HoverLegend, Select, Click, Press };
    Kind kind = Kind::Press;
    int first = 0;   // x, tag, from or tick
    int second = 0;  // to
    QPoint point;    // the screen place of hover and hoverLegend
    bool timeAxis = false;

    static Message hover(int x, QPoint screen) { return {Kind::Hover, x, 0, screen, false}; }
    static Message hoverLegend(int tag, QPoint corner) { return {Kind::HoverLegend, tag, 0, corner, false}; }
    static Message select(int from, int to, bool timeAxis) { return {Kind::Select, from, to, {}, timeAxis}; }
    static Message click(int tick) { return {Kind::Click, tick, 0, {}, false}; }
    static Message press() { return {}; }
    friend bool operator==(const Message&, const Message&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Message& m) {
        static const char* const names[] = {"hover", "hoverLegend", "select", "click", "press"};
        return out << names[static_cast<int>(m.kind)] << "(" << m.first << ", " << m.second << ", " << m.point.x()
                   << ":" << m.point.y() << ", " << m.timeAxis << ")";
    }
};

// The calls the host hands on at once (press) arrive at once; those it hands
// on later when the test lets them (take).
class MessageRecorder {
public:
    std::vector<Message> messages;

    void post(Message m) { posted_.push_back(m); }
    void send(Message m) { messages.push_back(m); }

    // Lets posted calls arrive, then hands back everything received.
    std::vector<Message> take() {
        messages.insert(messages.end(), posted_.begin(), posted_.end());
        posted_.clear();
        std::vector<Message> out;
        out.swap(messages);
        return out;
    }

private:
    std::vector<Message> posted_;
};

class RecordingChartHost : public FixedChartHost {
public:
    explicit RecordingChartHost(MessageRecorder& recorder) : recorder_(recorder) {}
    RecordingChartHost(MessageRecorder& recorder, int width, int height)
        : FixedChartHost(width, height), recorder_(recorder) {}

    void hover(int x, QPoint screen) override { recorder_.post(Message::hover(x, screen)); }
    void hoverLegend(int tag, QPoint corner) override { recorder_.post(Message::hoverLegend(tag, corner)); }
    void select(int from, int to, bool timeAxis) override { recorder_.post(Message::select(from, to, timeAxis)); }
    void click(int tick) override { recorder_.post(Message::click(tick)); }
    void press() override { recorder_.send(Message::press()); }

private:
    MessageRecorder& recorder_;
};

// A 25 Hz realtime pressure chart over one minute on a 750 × 160 image (600
// plot pixels: ten pixels a second).
struct LineChartSetup {
    LineChartSetup() : host(recorder, 750, 160), chart(host) {
        ensureGuiApp();
        host.panelTag = 7;
        host.screen = QRect(100, 200, 750, 160);
        chart.DiagramModel = kLineChart;
        chart.Rows = 4;
        chart.Cols = 60;
        chart.MinY = 0;
        chart.MaxY = 40;
        chart.DigitalMin = 0;
        chart.DigitalMax = 4000;
        chart.TimeLength = 60;
        chart.Rate = 25;
        chart.LineColor = 0xB44600;
        chart.TextFormatY = "0.0";
        chart.ChannleName = "Pressure|(cmH2O)";
    }
    MessageRecorder recorder;
    RecordingChartHost host;
    Chart chart;
};

inline int countPixels(const QImage& image, QRgb color, QRect area = {}) {
    if (area.isNull()) area = image.rect();
    area = area.intersected(image.rect());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == color;
    return n;
}

inline arTPoint ramp(int startSecond, int count, int from, int by) {
    arTPoint out(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) out[static_cast<std::size_t>(j)] = {startSecond, from + j * by};
    return out;
}

}  // namespace somnexa::charts::test
