// Mouse actions told to the owning view through the host, the rubber band of
// a drag selection, and the read-out of the value under a pixel column.

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "charts/chart_canvas.h"
#include "charts/float_format.h"
#include "charts/line_layout.h"
#include "charts/chart.h"

namespace somnexa::charts {

// The band is mixed in with NOT-XOR, so the same call with the same from and to erases it. Every
// draw must therefore be matched by one at the same place. drawFrameRect accepts from greater than
// to.
void Chart::drawRubberBand(int from, int to) {
    if (image_.isNull()) return;
    QPainter painter(&image_);
    resetCanvas(painter);
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    const QColor highlight = toQColor(clHighlight);
    drawFrameRect(painter, from, 1, to, size_.height() - 1, highlight, QBrush(highlight));
    painter.end();
    host_.imageChanged();
}

void Chart::MouseDown(Qt::MouseButton button, QPoint pos) {
    if (button != Qt::LeftButton) return;
    const int h = size_.height();
    // An axis click must fall within the plot's columns and the bottom kAxisClickBand rows of a
    // time-axis chart.
    if (IsTimeAxis && pos.x() >= kPlotLeft && pos.x() <= DrawWidth && pos.y() >= h - kAxisClickBand && pos.y() <= h) {
        axisClick_ = true;
        const int plotWidth = DrawWidth - kPlotLeft;
        // Example: with a plot 600 wide and Cols 8, a press 300 right of the edge gives tick 4.
        // The 64-bit product keeps offset times Cols from overflowing.
        const int tick = plotWidth > 0 ? static_cast<int>(std::int64_t{pos.x() - kPlotLeft} * Cols / plotWidth) : 0;
        host_.click(tick);
    }
    if (DiagramModel == kRectangleChart) {
        host_.press();
        highlightRectangles(pos.x());
    }
    // The selection never starts left of the plot's edge.
    selectStart_ = std::max(pos.x(), kPlotLeft);
    dragX_ = selectStart_;
    pressed_ = true;
}

void Chart::MouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos) {
    const bool selects = DiagramModel == kLineChart || IsTimeAxis;
    if (buttons & Qt::LeftButton) {
        // Only line charts and time axes draw a band, and only after a press that was not an axis
        // click. The band is erased at its old end before it is drawn at the new one.
        if (!selects || axisClick_ || !pressed_) return;
        drawRubberBand(selectStart_, dragX_);
        dragX_ = std::max(pos.x(), kPlotLeft);
        drawRubberBand(selectStart_, dragX_);
        return;
    }
    // Hover reports are sent only when no button is held, and never for a time axis.
    if (buttons != Qt::NoButton || IsTimeAxis) return;
    if (DiagramModel == kLineChart && pos.y() <= kLegendButtonBand) {
        const QRect panel = host_.screenRect();
        host_.hoverLegend(host_.tag(), QPoint(panel.x() + panel.width(), panel.y()));
    } else {
        host_.hover(pos.x(), globalPos);
    }
}

void Chart::MouseUp(Qt::MouseButton button, QPoint pos) {
    if (button != Qt::LeftButton) return;
    const bool wasPressed = pressed_;
    // pressed_ is cleared before the early returns, so later moves draw no band without a new
    // press.
    pressed_ = false;
    if (DiagramModel != kLineChart && !IsTimeAxis) return;
    if (axisClick_) {
        axisClick_ = false;
        return;
    }
    if (!wasPressed) return;
    // Remove the band where it was last drawn, which is where the last move left it.
    drawRubberBand(selectStart_, dragX_);
    selectEnd_ = std::max(pos.x(), kPlotLeft);
    int from = selectStart_;
    int to = selectEnd_;
    if (from > to) std::swap(from, to);
    selectStart_ = from;
    selectEnd_ = to;
    // The selection is reported only when its width covers some time; a zero-width click selects
    // nothing.
    if (GetPointTimeLength(to - from) > 0)
        host_.select(from, to, IsTimeAxis);
}

std::string Chart::GetPointData(int x) const {
    switch (DiagramModel) {
        case kLineChart: return readLine(x);
        case kRectangleChart: return readRectangle(x);
        case kColumnChart: return readColumns(x);
        // Charts of any other kind read as "0".
        default: return "0";
    }
}

std::string Chart::readLine(int x) const {
    const int plotWidth = size_.width() - kPlotLeft;
    if (Rate <= 0 || TimeLength <= 0 || plotWidth <= 0) return "0";
    std::int32_t raw = 0;
    for (std::size_t k = 0; k < Series.size(); ++k) {
        const arTPoint& segment = Series[k];
        if (segment.empty()) continue;
        const std::int64_t n = segmentSamples(k);
        // n / Rate is an integer division into whole seconds. The segment's width in columns is
        // its share of TimeLength across the plot.
        const std::int64_t w = static_cast<std::int64_t>(
            std::trunc(static_cast<double>((n / Rate) * plotWidth) / TimeLength));
        if (w <= 0) continue;
        int x0 = 0;
        timeToX(segment.front().x, x0);
        if (x > x0 && x < x0 + w) {
            // Example: n 1000 and w 200 give sample 250 at column offset 50. Index only samples
            // the segment holds, since n may exceed its size. A later segment covering x overrides
            // an earlier one.
            const std::int64_t index = static_cast<std::int64_t>(x - x0) * n / w;
            if (index >= 0 && index < static_cast<std::int64_t>(segment.size())) raw = segment[static_cast<std::size_t>(index)].y;
        }
    }
    // A raw 0 is shown as zero without scaling.
    if (raw == 0) return formatFloat(0.0, TextFormatY);
    if (DigitalMax == DigitalMin) return "0";
    // The raw value is mapped linearly from the digital range to MinY..MaxY. Example: digital
    // 0..1000 and MinY..MaxY 0..100 turn raw 250 into 25.
    const double value = (static_cast<double>(raw) - DigitalMin) / (static_cast<double>(DigitalMax) - DigitalMin) *
                             (static_cast<double>(MaxY) - MinY) +
                         MinY;
    return formatFloat(value, TextFormatY);
}

std::string Chart::readRectangle(int x) const {
    if (Series.empty()) return "0";
    const arTPoint& events = Series.front();
    // Points come in start and end pairs. The value is the end's x minus the start's x for the
    // pair whose columns hold x. A pair that cannot be placed stops the search with "0".
    for (std::size_t i = 0; i + 1 < events.size(); i += 2) {
        int x1 = 0;
        int x2 = 0;
        if (!rectanglePair(i, x1, x2)) return "0";
        if (x >= x1 && x <= x2)
            return formatFloat(static_cast<double>(events[i + 1].x) - events[i].x, TextFormatY);
    }
    return formatFloat(0.0, TextFormatY);
}

std::string Chart::readColumns(int x) const {
    const int plotWidth = DrawWidth - kPlotLeft;
    if (plotWidth <= 0) return "0";
    // The result is rounded to the nearest column. Example: plot 600 wide, Cols 8, offset 110
    // gives 1.47 + 0.5, so column 1.
    const std::int64_t c = static_cast<std::int64_t>(
        std::trunc(static_cast<double>(static_cast<std::int64_t>(x - kPlotLeft) * Cols) / plotWidth + 0.5));
    if (c <= 0) return {};
    // The text is the column number, then "|x|y" for each series long enough to hold that index.
    std::string text = std::to_string(c);
    for (const arTPoint& series : Series) {
        if (static_cast<std::int64_t>(series.size()) - 1 < c) continue;
        const TPoint& p = series[static_cast<std::size_t>(c)];
        text += "|" + std::to_string(p.x) + "|" + std::to_string(p.y);
    }
    return text;
}

}  // namespace somnexa::charts
