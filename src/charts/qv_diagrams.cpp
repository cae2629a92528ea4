/*
 * Keeps one off-screen chart image sized to the host's client area times its pixel ratio, and
 * repaints it in full on each ReDrawDiagram. A redraw clears the image, draws the grid and the
 * channel legend (line, bar, rectangle and column models only), then the colour keys, then the
 * series for the line, rectangle or column model, then the Y axis, and finally tells the host the
 * image changed. DrawWidth is set at the start of each redraw and bounds the grid. drawLegend
 * leaves legendBottom_ for drawColorKeys, so the legend must be drawn first. The remaining helpers
 * convert between times, columns and values.
 */
#include "charts/qv_diagrams.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/chart_canvas.h"
#include "charts/float_format.h"

namespace somnexa::charts {
namespace {

// 2^22 = 4194304: timeToX clamps column offsets to ±this so that very large or very negative times
// still convert to an int.
constexpr double kFarAway = 1 << 22;
constexpr int kLegendLeft = 10;
constexpr int kLegendTop = 5;
constexpr int kLegendPointSize = 13;
constexpr int kLegendGap = 6;
constexpr int kKeyGap = 10;
constexpr int kKeySwatch = 12;
constexpr int kKeyTextLeft = 26;
constexpr int kKeyPitch = 20;
constexpr int kLabelGap = 5;

// One pixel on and two off, width 1. The grid uses it for every row line and for the column lines
// that are not solid.
QPen dottedPen(const QColor& color) {
    QPen pen(color, 1);
    pen.setDashPattern({1.0, 2.0});
    return pen;
}

}  // namespace

// Sizing here means image_ already exists before the first ReDrawDiagram.
TQvDiagrams::TQvDiagrams(ChartHost& host) : host_(host) {
    fitImage();
}

// Rebuilds only when the size or ratio has changed or no image exists yet. A negative client size
// is raised to 0 and a non-positive ratio is treated as 1. Example: 300×200 at ratio 1.5 gives a
// 450×300 image.
void TQvDiagrams::fitImage() {
    const QSize size = host_.clientSize().expandedTo(QSize(0, 0));
    const double ratio = host_.pixelRatio() > 0.0 ? host_.pixelRatio() : 1.0;
    if (size_ == size && ratio_ == ratio && !image_.isNull()) return;
    size_ = size;
    ratio_ = ratio;
    image_ = makeChartImage(static_cast<int>(std::ceil(size.width() * ratio)),
                            static_cast<int>(std::ceil(size.height() * ratio)));
    // A new picture shows the panel's colour until the chart draws into it,
    // never the memory it was made in.
    image_.fill(host_.color());
    // Everything is drawn in panel pixels; the painter maps them onto the finer image.
    if (ratio != 1.0) image_.setDevicePixelRatio(ratio);
}

// Places a time as its share of TimeLength across the plot width, truncates toward zero, clamps
// and shifts by kPlotLeft. Example: TimeLength 3600, plot width 600, 900 s gives kPlotLeft + 150.
// When TimeLength or the width is not positive it returns false and x is left unchanged.
bool TQvDiagrams::timeToX(double seconds, int& x) const {
    const int plotWidth = DrawWidth - kPlotLeft;
    if (TimeLength <= 0 || plotWidth <= 0) return false;
    const double offset = std::trunc(seconds / TimeLength * plotWidth);
    x = static_cast<int>(std::clamp(offset, -kFarAway, kFarAway)) + kPlotLeft;
    return true;
}

// Inverse of timeToX: the seconds covered by dx columns, e.g. 3600 / 600 × 10 = 60. It returns 0
// when there is no plot width.
double TQvDiagrams::GetPointTimeLength(int dx) const {
    const int plotWidth = DrawWidth - kPlotLeft;
    if (plotWidth <= 0) return 0.0;
    return static_cast<double>(TimeLength) / plotWidth * dx;
}

// Dividing by 86400 turns seconds into days, so StartTime counts in days.
double TQvDiagrams::GetPointStartTime(int x) const { return StartTime + GetPointTimeLength(x - kPlotLeft) / 86400.0; }

// Linear map from the digital range onto MinY..MaxY, with the two differences widened to 64 bits
// before they are multiplied. Example: digital 0..1000, Y 0..50, raw 200 gives 200 × 50 / 1000 + 0
// = 10. An empty digital range gives 0.
double TQvDiagrams::GetLogicValue(std::int32_t raw) const {
    if (DigitalMax == DigitalMin) return 0.0;
    const std::int64_t product = (static_cast<std::int64_t>(raw) - DigitalMin) * (static_cast<std::int64_t>(MaxY) - MinY);
    return static_cast<double>(product) / (static_cast<double>(DigitalMax) - DigitalMin) + MinY;
}

// The returned count is also the 1-based position of the key just added.
int TQvDiagrams::AddColorKey(TColor color, const std::string& text) {
    ColorKeys.push_back({color, text});
    return static_cast<int>(ColorKeys.size());
}

void TQvDiagrams::post(int message, std::intptr_t wParam, std::intptr_t lParam) const {
    host_.postMessage(message, wParam, lParam);
}

void TQvDiagrams::send(int message, std::intptr_t wParam, std::intptr_t lParam) const {
    host_.sendMessage(message, wParam, lParam);
}

// The fill erases any drawn cursor and highlights, so their records are reset with it.
void TQvDiagrams::clearImage(QPainter& painter) {
    resetCanvas(painter);
    painter.fillRect(QRect(QPoint(0, 0), size_), host_.color());
    cursorDrawn_ = false;
    highlighted_.clear();
}

// redrawing_ turns away a nested call made during the redraw. The host is told of a change even
// when no image could be made.
void TQvDiagrams::ReDrawDiagram() {
    if (redrawing_) return;
    redrawing_ = true;
    fitImage();
    DrawWidth = size_.width();
    if (!image_.isNull()) {
        QPainter painter(&image_);
        clearImage(painter);
        if (DiagramModel == kLineChart || DiagramModel == kVerticalBarChart || DiagramModel == kRectangleChart) {
            // Every tenth column line is solid and the rest dotted.
            drawGrid(painter, 10);
            drawLegend(painter);
        } else if (DiagramModel == kColumnChart) {
            // The column model makes every fifth column line solid.
            drawGrid(painter, 5);
            drawLegend(painter);
        }
        drawColorKeys(painter);
        if (!Series.empty()) {
            // A Rate of 0 is replaced by 1 before any series is drawn.
            if (Rate == 0) Rate = 1;
            switch (DiagramModel) {
                case kLineChart: drawLines(painter); break;
                case kRectangleChart: drawRectangles(painter); break;
                case kColumnChart: drawColumns(painter); break;
                default: break;
            }
        }
        drawYAxis(painter);
    }
    redrawing_ = false;
    host_.imageChanged();
}

// Draws Rows + 1 row lines at trunc(k·h / Rows), e.g. h 200 and Rows 3 give rows 0, 66, 133 and
// 200. Cols + 1 column lines span kPlotLeft..w, and column line k is solid when k is a multiple of
// solidEvery. A zero count skips that direction.
void TQvDiagrams::drawGrid(QPainter& painter, int solidEvery) {
    const int h = size_.height();
    const int w = DrawWidth;
    resetCanvas(painter);
    const QColor gridColor = toQColor(clGridGray);
    painter.setPen(dottedPen(gridColor));
    if (Rows > 0) {
        for (int k = 0; k <= Rows; ++k) {
            const int y = static_cast<int>(std::trunc(static_cast<double>(k) * h / Rows));
            painter.drawLine(kPlotLeft, y, w, y);
        }
    }
    if (Cols > 0 && w > kPlotLeft) {
        for (int k = 0; k <= Cols; ++k) {
            const int x = kPlotLeft + static_cast<int>(std::trunc(static_cast<double>(k) * (w - kPlotLeft) / Cols));
            painter.setPen(k % solidEvery == 0 ? QPen(gridColor, 1) : dottedPen(gridColor));
            painter.drawLine(x, 0, x, h);
        }
    }
}

// Each '|'-separated piece of ChannleName becomes one red line of text. An empty piece still takes
// a line's height, but a trailing '|' adds nothing. legendBottom_ ends one gap below the last
// line.
void TQvDiagrams::drawLegend(QPainter& painter) {
    QFont font = host_.font();
    font.setPointSize(kLegendPointSize);
    painter.setFont(font);
    painter.setPen(toQColor(clRed));
    const QFontMetrics metrics(font);
    int y = kLegendTop;
    QString rest = QString::fromStdString(ChannleName);
    while (!rest.isEmpty()) {
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        const QString line = bar < 0 ? rest : rest.left(bar);
        rest = bar < 0 ? QString() : rest.mid(bar + 1);
        drawTextTopLeft(painter, kLegendLeft, y, line);
        y += metrics.height() + kLegendGap;
    }
    legendBottom_ = y;
}

// Stacks the keys 20 px apart, starting 10 px below legendBottom_. Each 12 px swatch is framed in
// black, and its text is centred vertically against the swatch.
void TQvDiagrams::drawColorKeys(QPainter& painter) {
    resetCanvas(painter);
    painter.setFont(host_.font());
    const QFontMetrics metrics(host_.font());
    int y = legendBottom_ + kKeyGap;
    for (const TColorKey& key : ColorKeys) {
        drawFrameRect(painter, kLegendLeft, y, kLegendLeft + kKeySwatch, y + kKeySwatch, Qt::black,
                      QBrush(toQColor(key.Color)));
        painter.setPen(Qt::black);
        drawTextTopLeft(painter, kKeyTextLeft, y + (kKeySwatch - metrics.height()) / 2, QString::fromStdString(key.Text));
        y += kKeyPitch;
    }
}

std::vector<std::string> TQvDiagrams::yAxisLabels() const {
    std::vector<std::string> labels;
    // With one row or fewer no labels are made, and drawYAxis then draws ticks only.
    if (Rows <= 1) return labels;
    const std::int64_t span = static_cast<std::int64_t>(MaxY) - MinY;
    for (std::int64_t k = 0; k <= Rows; ++k) {
        // Magnitudes: the integer step, then the absolute value.
        const std::int64_t value = std::llabs(MaxY - (k * span) / Rows);
        labels.push_back(formatFloat(static_cast<double>(value), TextFormatY));
    }
    return labels;
}

// Ticks fall on the same rows as the grid lines. Each label is right-aligned kLabelGap pixels left
// of the axis.
void TQvDiagrams::drawYAxis(QPainter& painter) {
    const int h = size_.height();
    resetCanvas(painter);
    // The 2-pixel axis covers columns 149 and 150.
    painter.fillRect(kPlotLeft - 1, 0, 2, h, Qt::black);
    if (Rows <= 0) return;
    painter.setFont(host_.font());
    const QFontMetrics metrics(host_.font());
    painter.setPen(QPen(Qt::black, 1));
    const std::vector<std::string> labels = yAxisLabels();
    for (int k = 0; k <= Rows; ++k) {
        const int y = static_cast<int>(std::trunc(static_cast<double>(k) * h / Rows));
        painter.drawLine(kPlotLeft, y, kPlotLeft + kTickLength - 1, y);
        if (labels.empty()) continue;
        const QString text = QString::fromStdString(labels[static_cast<std::size_t>(k)]);
        // The label's top sits on its tick; the bottom label is lifted into the image.
        const int top = std::max(0, std::min(y, h - metrics.height()));
        drawTextTopLeft(painter, kPlotLeft - metrics.horizontalAdvance(text) - kLabelGap, top, text);
    }
}

}  // namespace somnexa::charts
