/*
 * Draws sample charts with the chart engine into fixed-size hosts and saves each one as a PNG,
 * then stacks four of them into a single view picture. breathing and pressure make synthetic raw
 * samples at the same breath rate. fill gives every chart the same start and a span of kMinutes at
 * kRate samples a second. Each save result is folded into ok, so one failed file does not stop the
 * rest.
 */
#include "chart_gallery.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <random>

#include "charts/chart.h"
#include "records/date_time.h"

namespace somnexa::charts {
namespace {

// Every picture is this wide; the click position on the events and the width of the stacked view
// depend on it.
constexpr int kWidth = 1100;
constexpr int kMinutes = 5;
constexpr int kRate = 25;

// A fixed start time, so the time axis reads the same on every run.
double startOfNight() { return DateTime::fromCalendar(2026, 12, 10, 23, 42, 0)->days(); }

// Copies the layout, scale, colour and legend into chart, and gives every chart the same start, a
// span of kMinutes*60 = 300 seconds and kRate samples per second.
void fill(Chart& chart, int rows, int cols, int minY, int maxY, int dmin, int dmax, TColor color,
          const char* legend, const char* format) {
    chart.Rows = rows;
    chart.Cols = cols;
    chart.MinY = minY;
    chart.MaxY = maxY;
    chart.DigitalMin = dmin;
    chart.DigitalMax = dmax;
    chart.LineColor = color;
    chart.ChannleName = legend;
    chart.TextFormatY = format;
    chart.StartTime = startOfNight();
    chart.TimeLength = kMinutes * 60;
    chart.Rate = kRate;
}

// Flow of quiet breathing (about 14 breaths a minute) with a pause, raw 0 … 4095
// for −100 … 100 l/min; two sessions with a mask-off gap between them.
ar2TPoint breathing() {
    // A fixed seed, so the jitter, and with it the picture, repeats from run to run.
    std::mt19937 random(11);
    std::normal_distribution<double> jitter(0.0, 6.0);
    ar2TPoint out;
    const auto session = [&](int startSecond, int seconds) {
        // Each session holds seconds*kRate samples; for example, 205 s gives 5125.
        arTPoint samples(static_cast<std::size_t>(seconds * kRate));
        double phase = 0;
        for (std::size_t j = 0; j < samples.size(); ++j) {
            // t counts from the start of the night, so the pause from 150 to 162 s falls only in
            // the first session (0–205 s).
            const double t = static_cast<double>(j) / kRate + startSecond;
            const bool pause = t > 150 && t < 162;  // a short apnoea
            // 14 breaths a minute: 2π·14/60 radians per second, split over kRate samples.
            phase += 2 * M_PI * (14.0 / 60.0) / kRate;
            const double inspiration = std::sin(phase);
            // Inspiration peaks at 38. Expiration is shaped by a second harmonic, up to about
            // 30·1.3 = 39 in size. During the pause the flow is zero apart from the jitter.
            const double flow = pause ? 0.0 : (inspiration > 0 ? 38 * inspiration : 30 * inspiration * (1 + 0.3 * std::sin(2 * phase)));
            // Maps −100…100 onto raw values around 2048; for example, flow 38 gives 2048 + 777 =
            // 2825 before jitter. Every sample carries its session's start second in the first
            // field.
            samples[j] = {startSecond, 2048 + static_cast<int>((flow + jitter(random) * 0.3) * 2047 / 100)};
        }
        out.push_back(std::move(samples));
    };
    session(0, 205);
    // The second session starts at 222 s, leaving a gap after 205 s, and its 78 s end at 300, the
    // chart's span.
    session(222, 78);
    return out;
}

// Mask pressure following the breaths, raw 0 … 4095 for 0 … 40 cmH2O.
ar2TPoint pressure() {
    ar2TPoint out;
    // One session covering the whole span: 300 s × 25 = 7500 samples.
    arTPoint samples(static_cast<std::size_t>(kMinutes * 60 * kRate));
    double phase = 0;
    for (std::size_t j = 0; j < samples.size(); ++j) {
        phase += 2 * M_PI * (14.0 / 60.0) / kRate;
        // This level drifts slowly by ±0.8 around 14 cmH2O; the rising half of each breath uses
        // it, and the falling half sits near 8.
        const double ipap = 14.0 + 0.8 * std::sin(static_cast<double>(j) / 2500.0);
        const double cm = std::sin(phase) > 0 ? ipap : 8.0 + 0.3 * std::sin(phase * 3);
        // Scales 0…40 cmH2O to raw 0…4095; for example, 14 gives 1433.
        samples[j] = {0, static_cast<int>(cm * 4095 / 40)};
    }
    out.push_back(std::move(samples));
    return out;
}

// Writes prefix_chart_name.png into folder, prints wrote or FAILED with the path, and returns the
// save result.
bool save(const QImage& image, const QString& folder, const QString& prefix, const char* name) {
    const QString file = QDir(folder).filePath(prefix + QStringLiteral("_chart_") + QLatin1String(name) + QStringLiteral(".png"));
    const bool ok = image.save(file, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

}  // namespace

bool writeChartGallery(const QString& folder, const QString& prefix, const QFont& font) {
    bool ok = true;
    // Each chart gets its own host, kWidth wide, at the given height and with the caller's font.
    const auto host = [&](int height) {
        FixedChartHost h(kWidth, height);
        h.panelFont = font;
        return h;
    };

    // Pressure with a drag selection in progress.
    FixedChartHost pressureHost = host(150);
    Chart pressureChart(pressureHost);
    fill(pressureChart, 4, 60, 0, 40, 0, 4095, 0xB44600, "Pressure|(cmH2O)", "0");
    pressureChart.SetData(pressure());
    pressureChart.ReDrawDiagram();
    // A left-button press and a move with no release leave the drag selection unfinished in the
    // picture.
    pressureChart.MouseDown(Qt::LeftButton, {520, 60});
    pressureChart.MouseMove(Qt::LeftButton, {690, 70}, {});
    ok = save(pressureChart.image(), folder, prefix, "rubber_band") && ok;

    // Flow with legend, colour keys and the cursor line.
    FixedChartHost flowHost = host(170);
    Chart flowChart(flowHost);
    fill(flowChart, 4, 60, -100, 100, 0, 4095, 0x3C8C00, "Flow|(l/min)", "0");
    flowChart.AddColorKey(0x3C8C00, "Flow");
    flowChart.AddColorKey(0xFF0000, "Cursor");
    flowChart.SetData(breathing());
    flowChart.ReDrawDiagram();
    // The cursor line at x = 610 is drawn on the axis too, so the stacked view shows one line
    // across both.
    flowChart.DrawCursorLine(610);
    ok = save(flowChart.image(), folder, prefix, "line") && ok;

    // Apnoea events with the second one highlighted.
    FixedChartHost eventHost = host(44);
    Chart events(eventHost);
    fill(events, 1, 60, 0, 1, 0, 1, 0x1E1EDC, "Apnea", "0");
    events.DiagramModel = kRectangleChart;
    // Six event points; 150 and 162 match the pause in the flow.
    events.SetData({{{38, 0}, {51, 0}, {150, 0}, {162, 0}, {262, 0}, {275, 0}}});
    events.ReDrawDiagram();
    // Clicks at second 155 of the 300-second span: the plot's left edge plus 155/300 of the width
    // to its right, which lies between 150 and 162.
    events.MouseDown(Qt::LeftButton, {kPlotLeft + (155 * (kWidth - kPlotLeft)) / 300, 20});
    ok = save(events.image(), folder, prefix, "rectangles") && ok;

    // The time axis under them.
    FixedChartHost axisHost = host(36);
    Chart axis(axisHost);
    fill(axis, 0, 60, 0, 0, 0, 0, 0, "", "");
    // The axis chart has no rows and no data; DrawWidth makes the axis span the whole picture.
    axis.DrawWidth = kWidth;
    axis.DrawCoordinateX(1, "HH:NN:SS", 10);
    axis.DrawCursorLine(610);
    ok = save(axis.GetPicture(), folder, prefix, "time_axis") && ok;

    // A month of daily pressure figures: maximum, 95th percentile and mean.
    FixedChartHost columnHost = host(190);
    Chart columns(columnHost);
    fill(columns, 6, 32, 0, 30, 0, 3000, 0x404040, "Pressure|(cmH2O)", "0");
    columns.DiagramModel = kColumnChart;
    // The span becomes 32 days in seconds, matching the 32 columns for 31 days.
    columns.TimeLength = 32 * 86400;
    // Three series. Each starts with an entry holding its colour, the same colour given to its key
    // below, followed by one value per day.
    ar2TPoint month(3);
    month[0].push_back({0x2E7D32, 0});
    month[1].push_back({0xB47A1E, 0});
    month[2].push_back({0xC8C8C8, 0});
    for (int day = 1; day <= 31; ++day) {
        // Days 4, 13, 22 and 31 (day % 9 == 4) are unused and get zeros in all three series.
        const bool used = day % 9 != 4;
        const int mean = used ? 980 + static_cast<int>(90 * std::sin(day / 3.0)) : 0;
        // Day 1 as an example: mean 980 + int(90·sin(1/3)) = 1009, maximum 1009 + 420 + 37 = 1466,
        // and the 95% value 1009 + 260 + 23 = 1292.
        month[0].push_back({used ? mean + 420 + (day * 37) % 180 : 0, 0});
        month[1].push_back({used ? mean + 260 + (day * 23) % 90 : 0, 0});
        month[2].push_back({mean, 0});
    }
    columns.SetData(month);
    columns.AddColorKey(0x2E7D32, "Maximum");
    columns.AddColorKey(0xB47A1E, "95%");
    columns.AddColorKey(0xC8C8C8, "Mean");
    columns.ReDrawDiagram();
    ok = save(columns.image(), folder, prefix, "columns") && ok;

    // Stacked as the realtime view shows them.
    const QImage parts[] = {pressureChart.image(), flowChart.image(), events.image(), axis.GetPicture()};
    int height = 0;
    // One grey pixel row separates the parts. If each image is as tall as its host, the total is
    // 150 + 170 + 44 + 36 + 4 = 404.
    for (const QImage& part : parts) height += part.height() + 1;
    QImage view(kWidth, height, QImage::Format_RGB32);
    view.fill(QColor(0xA0, 0xA0, 0xA0));
    QPainter painter(&view);
    int y = 0;
    for (const QImage& part : parts) {
        painter.drawImage(0, y, part);
        y += part.height() + 1;
    }
    painter.end();
    ok = save(view, folder, prefix, "view") && ok;
    return ok;
}

}  // namespace somnexa::charts
