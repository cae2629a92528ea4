#pragma once
// Charts made by the tests, and a host panel that records the messages a chart tells its owner.

#include <QImage>

#include <cstdint>
#include <vector>

#include "charts/chart.h"
#include "gui_app.h"

namespace somnexa::charts::test {

struct Message {
    int number;
    std::intptr_t wParam;
    std::intptr_t lParam;
    friend bool operator==(const Message&, const Message&) = default;
};

// Sent messages arrive at once; posted ones when the test lets them (take).
class MessageRecorder {
public:
    std::vector<Message> messages;

    void post(Message m) { posted_.push_back(m); }
    void send(Message m) { messages.push_back(m); }

    // Lets posted messages arrive, then hands back everything received.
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

    void postMessage(int message, std::intptr_t wParam, std::intptr_t lParam) override {
        recorder_.post({message, wParam, lParam});
    }
    void sendMessage(int message, std::intptr_t wParam, std::intptr_t lParam) override {
        recorder_.send({message, wParam, lParam});
    }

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
