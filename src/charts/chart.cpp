#include "charts/chart.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/chart_canvas.h"
#include "charts/float_format.h"

namespace somnexa::charts {
namespace {

constexpr double kFarAway = 1 << 22;
constexpr int kLegendLeft = 10;
constexpr int kLegendTop = 5;
constexpr int kLegendPointSize = 13;
constexpr int kLegendLeastPointSize = 10;
constexpr int kLegendGap = 6;
constexpr int kKeyGap = 10;
constexpr int kKeySwatch = 12;
constexpr int kKeyTextLeft = 26;
constexpr int kKeyPitch = 20;
constexpr int kLabelGap = 5;
constexpr double kLabelAir = 3.0;  // least space between two Y labels
constexpr int kEdgeAir = 3;        // below the bottom label and above the top one

// Text metrics in the panel's pixels (96 dots per inch), the same on every
// device, for the layout.
const QImage& panelDevice() {
    static const QImage panel = makeChartImage(1, 1);
    return panel;
}

QFontMetricsF panelMetrics(const QFont& font) { return QFontMetricsF(font, &panelDevice()); }

// The height of the ink of the digits, signs and point of a Y label.
double labelInkHeight(const QFont& font) { return panelMetrics(font).tightBoundingRect(QStringLiteral("-0123456789.")).height(); }

// Lines of at most width: words as long as they fit, a word wider than a
// whole line elided.
QStringList wrapText(const QString& text, const QFontMetricsF& metrics, double width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line = metrics.horizontalAdvance(word) <= width ? word : metrics.elidedText(word, Qt::ElideRight, width);
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

QPen dottedPen(const QColor& color) {
    QPen pen(color, 1);
    pen.setDashPattern({1.0, 2.0});
    return pen;
}

}  // namespace

Chart::Chart(ChartHost& host) : host_(host) {
    fitImage();
}

void Chart::fitImage() {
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

bool Chart::timeToX(double seconds, int& x) const {
    const int plotWidth = DrawWidth - kPlotLeft;
    if (TimeLength <= 0 || plotWidth <= 0) return false;
    const double offset = std::trunc(seconds / TimeLength * plotWidth);
    x = static_cast<int>(std::clamp(offset, -kFarAway, kFarAway)) + kPlotLeft;
    return true;
}

double Chart::GetPointTimeLength(int dx) const {
    const int plotWidth = DrawWidth - kPlotLeft;
    if (plotWidth <= 0) return 0.0;
    return static_cast<double>(TimeLength) / plotWidth * dx;
}

double Chart::GetPointStartTime(int x) const { return StartTime + GetPointTimeLength(x - kPlotLeft) / 86400.0; }

double Chart::GetLogicValue(std::int32_t raw) const {
    if (DigitalMax == DigitalMin) return 0.0;
    const std::int64_t product = (static_cast<std::int64_t>(raw) - DigitalMin) * (static_cast<std::int64_t>(MaxY) - MinY);
    return static_cast<double>(product) / (static_cast<double>(DigitalMax) - DigitalMin) + MinY;
}

int Chart::AddColorKey(TColor color, const std::string& text) {
    ColorKeys.push_back({color, text});
    return static_cast<int>(ColorKeys.size());
}

void Chart::clearImage(QPainter& painter) {
    resetCanvas(painter);
    painter.fillRect(QRect(QPoint(0, 0), size_), host_.color());
    cursorDrawn_ = false;
    highlighted_.clear();
}

void Chart::ReDrawDiagram() {
    if (redrawing_) return;
    redrawing_ = true;
    fitImage();
    DrawWidth = size_.width();
    if (!image_.isNull()) {
        QPainter painter(&image_);
        paintChart(painter);
    }
    redrawing_ = false;
    host_.imageChanged();
}

void Chart::PaintOn(QPainter& painter, const std::string& axisFormat, int axisStep) {
    // Laid out in the host panel as it is now; the image keeps its own size
    // and the marks drawn onto it (cursor line, highlights).
    const QSize imageSize = size_;
    const bool cursorDrawn = cursorDrawn_;
    const std::vector<char> highlighted = highlighted_;
    size_ = host_.clientSize().expandedTo(QSize(0, 0));
    vector_ = true;
    painter.save();
    if (IsTimeAxis) {
        paintTimeAxis(painter, axisFormat, axisStep);
    } else {
        DrawWidth = size_.width();
        paintChart(painter);
    }
    painter.restore();
    vector_ = false;
    size_ = imageSize;
    cursorDrawn_ = cursorDrawn;
    highlighted_ = highlighted;
}

void Chart::setFont(QPainter& painter, QFont font, int pointSize) const {
    if (pointSize > 0) font.setPointSize(pointSize);
    // The panel's texts are sized for 96 dots per inch; a device of another
    // resolution (a page) gets them at the same size relative to the panel.
    const int dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 96;
    if (dpi > 0 && dpi != 96 && font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 96.0 / dpi);
    painter.setFont(font);
}

void Chart::drawRule(QPainter& painter, int x1, int y1, int x2, int y2) const {
    // A one-pixel line covers the pixels from (x1, y1) to (x2, y2); drawn as
    // a line on a page it runs through their centres, so that it covers the
    // same place at any resolution.
    if (vector_) painter.drawLine(QLineF(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5));
    else painter.drawLine(x1, y1, x2, y2);
}

void Chart::paintChart(QPainter& painter) {
    clearImage(painter);
    layOutPlot();
    if (DiagramModel == kLineChart || DiagramModel == kVerticalBarChart || DiagramModel == kRectangleChart) {
        drawGrid(painter, 10);
        drawLegend(painter);
    } else if (DiagramModel == kColumnChart) {
        drawGrid(painter, 5);
        drawLegend(painter);
    }
    drawColorKeys(painter);
    if (!Series.empty()) {
        if (Rate == 0) Rate = 1;
        switch (DiagramModel) {
            case kLineChart: drawLines(painter); break;
            case kRectangleChart: drawRectangles(painter); break;
            case kColumnChart: drawColumns(painter); break;
            default: break;
        }
    }
    drawMarkedStretches(painter);
    drawYAxis(painter);
}

bool Chart::markedColumns(const MarkedStretch& stretch, int& x1, int& x2) const {
    const int right = DrawWidth - 1;
    if (!timeToX(stretch.From, x1) || !timeToX(stretch.To, x2)) return false;
    x1 = std::max(x1, kPlotLeft + 1);
    x2 = std::min(x2, right);
    if (x1 > right || x2 < kPlotLeft + 1) return false;
    // However short, a stretch in the window is at least three columns wide.
    if (x2 < x1 + 2) x2 = std::min(right, x1 + 2);
    return x2 > x1;
}

bool Chart::IsMarkedAt(int x) const {
    for (const MarkedStretch& stretch : MarkedStretches) {
        int x1 = 0;
        int x2 = 0;
        if (markedColumns(stretch, x1, x2) && x >= x1 && x <= x2) return true;
    }
    return false;
}

void Chart::drawMarkedStretches(QPainter& painter) {
    constexpr int kHatchPitch = 8;
    constexpr int kCaptionPad = 3;
    const int h = size_.height();
    if (h <= 0) return;
    resetCanvas(painter);
    const QColor colour = toQColor(clMarkedStretch);
    for (const MarkedStretch& stretch : MarkedStretches) {
        int x1 = 0;
        int x2 = 0;
        if (!markedColumns(stretch, x1, x2)) continue;
        painter.save();
        painter.setClipRect(QRect(x1, 0, x2 - x1 + 1, h), Qt::IntersectClip);
        painter.setPen(QPen(colour, 1));
        // Rising diagonals across the band, whatever lies under them, and its edges.
        // The first diagonal starts left of the band, on a multiple of the pitch.
        int first = x1 - h;
        first -= ((first % kHatchPitch) + kHatchPitch) % kHatchPitch;
        for (int x = first; x <= x2; x += kHatchPitch) drawRule(painter, x, h - 1, x + h - 1, 0);
        drawRule(painter, x1, 0, x1, h - 1);
        drawRule(painter, x2, 0, x2, h - 1);
        // The caption on the panel's colour at the band's top, where it fits.
        if (!MarkCaption.empty()) {
            setFont(painter, host_.font());
            const QFontMetrics metrics(host_.font(), &panelDevice());
            const QString caption = metrics.elidedText(QString::fromStdString(MarkCaption), Qt::ElideRight,
                                                       x2 - x1 - 2 * kCaptionPad);
            if (!caption.isEmpty() && metrics.height() + 2 * kCaptionPad <= h) {
                const int width = metrics.horizontalAdvance(caption);
                painter.fillRect(QRect(x1 + 1, 1, width + 2 * kCaptionPad - 1, metrics.height() + kCaptionPad),
                                 host_.color());
                painter.setPen(colour);
                drawTextTopLeft(painter, x1 + kCaptionPad, 2, caption);
            }
        }
        painter.restore();
    }
}

void Chart::layOutPlot() {
    const int h = size_.height();
    plotTop_ = 0;
    plotBottom_ = h;
    if (Rows <= 1) return;
    // Half the ink of a label above the top line and below the bottom one,
    // and some air, when the chart is tall enough to keep a plot. Charts are
    // stacked without a gap, so the air keeps the bottom label of one chart
    // clear of the top label of the next, also on paper, where the text is
    // set at the page's resolution and its ink comes out a little taller.
    const int half = static_cast<int>(std::ceil(labelInkHeight(host_.font()) / 2.0)) + kEdgeAir;
    if (h - 2 * half < Rows) return;
    plotTop_ = half;
    plotBottom_ = h - half;
}

int Chart::gridRow(int k) const {
    if (Rows <= 0) return plotTop_;
    return plotTop_ + static_cast<int>(std::trunc(static_cast<double>(k) * (plotBottom_ - plotTop_) / Rows));
}

void Chart::drawGrid(QPainter& painter, int solidEvery) {
    const int h = size_.height();
    const int w = DrawWidth;
    resetCanvas(painter);
    const QColor gridColor = toQColor(clGridGray);
    painter.setPen(dottedPen(gridColor));
    if (Rows > 0) {
        for (int k = 0; k <= Rows; ++k) {
            const int y = gridRow(k);
            drawRule(painter, kPlotLeft, y, w, y);
        }
    }
    if (Cols > 0 && w > kPlotLeft) {
        for (int k = 0; k <= Cols; ++k) {
            const int x = kPlotLeft + static_cast<int>(std::trunc(static_cast<double>(k) * (w - kPlotLeft) / Cols));
            painter.setPen(k % solidEvery == 0 ? QPen(gridColor, 1) : dottedPen(gridColor));
            drawRule(painter, x, 0, x, h);
        }
    }
}

void Chart::drawLegend(QPainter& painter) {
    // The legend keeps left of the widest Y label, so that a long name is
    // wrapped and, where even a word is too wide, elided inside its band.
    const QFontMetricsF labelMetrics = panelMetrics(host_.font());
    double widest = 0.0;
    for (const std::string& label : yAxisLabels())
        widest = std::max(widest, labelMetrics.horizontalAdvance(QString::fromStdString(label)));
    const double room = std::max(1.0, kPlotLeft - kLabelGap - widest - kLegendGap - kLegendLeft);
    // A word that has no place to break (a Chinese name is one word) takes a
    // smaller size, down to a least one, before it is elided.
    QFont font = host_.font();
    font.setPointSize(kLegendPointSize);
    const QStringList words =
        QString::fromStdString(ChannleName).split(QRegularExpression(QStringLiteral("[| ]")), Qt::SkipEmptyParts);
    const auto fits = [&words, room](const QFontMetricsF& m) {
        return std::all_of(words.begin(), words.end(), [&](const QString& w) { return m.horizontalAdvance(w) <= room; });
    };
    while (font.pointSize() > kLegendLeastPointSize && !fits(panelMetrics(font))) font.setPointSize(font.pointSize() - 1);
    setFont(painter, font);
    painter.setPen(toQColor(clRed));
    // Laid out in the panel's pixels, so that a page wraps as the screen does.
    const QFontMetricsF metrics = panelMetrics(font);
    const int lineHeight = QFontMetrics(font, &panelDevice()).height();
    int y = kLegendTop;
    QString rest = QString::fromStdString(ChannleName);
    while (!rest.isEmpty()) {
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        const QString part = bar < 0 ? rest : rest.left(bar);
        rest = bar < 0 ? QString() : rest.mid(bar + 1);
        for (const QString& line : wrapText(part, metrics, room)) {
            drawTextTopLeft(painter, kLegendLeft, y, line);
            y += lineHeight;
        }
        y += kLegendGap;
    }
    legendBottom_ = y;
}

void Chart::drawColorKeys(QPainter& painter) {
    resetCanvas(painter);
    setFont(painter, host_.font());
    const QFontMetrics metrics(host_.font(), &panelDevice());
    int y = legendBottom_ + kKeyGap;
    for (const ColorKey& key : ColorKeys) {
        drawFrameRect(painter, kLegendLeft, y, kLegendLeft + kKeySwatch, y + kKeySwatch, Qt::black,
                      QBrush(toQColor(key.Color)));
        painter.setPen(Qt::black);
        drawTextTopLeft(painter, kKeyTextLeft, y + (kKeySwatch - metrics.height()) / 2, QString::fromStdString(key.Text));
        y += kKeyPitch;
    }
}

std::vector<std::string> Chart::yAxisLabels() const {
    std::vector<std::string> labels;
    if (Rows <= 1) return labels;
    const std::int64_t span = static_cast<std::int64_t>(MaxY) - MinY;
    for (std::int64_t k = 0; k <= Rows; ++k) {
        // The integer step from the top, sign kept: a range below zero reads as one.
        const std::int64_t value = MaxY - (k * span) / Rows;
        labels.push_back(formatFloat(static_cast<double>(value), TextFormatY));
    }
    return labels;
}

void Chart::drawYAxis(QPainter& painter) {
    const int h = size_.height();
    resetCanvas(painter);
    // The 2-pixel axis covers columns 149 and 150.
    painter.fillRect(kPlotLeft - 1, 0, 2, h, Qt::black);
    if (Rows <= 0) return;
    setFont(painter, host_.font());
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.setPen(QPen(Qt::black, 1));
    const std::vector<std::string> labels = yAxisLabels();
    double lastBottom = -1e9;
    for (int k = 0; k <= Rows; ++k) {
        const int y = gridRow(k);
        drawRule(painter, kPlotLeft, y, kPlotLeft + kTickLength - 1, y);
        if (labels.empty()) continue;
        const QString text = QString::fromStdString(labels[static_cast<std::size_t>(k)]);
        // The label's ink is centred on its line (the middle of its pixel
        // row); a label that would touch the one above it is left out rather
        // than written over it.
        const QRectF ink = metrics.tightBoundingRect(text);
        const double baseline = y + 0.5 - (ink.top() + ink.bottom()) / 2.0;
        const double top = baseline + ink.top();
        const double bottom = baseline + ink.bottom();
        if (top < lastBottom + kLabelAir || top < 0.0 || bottom > h) continue;
        lastBottom = bottom;
        painter.drawText(QPointF(kPlotLeft - kLabelGap - metrics.horizontalAdvance(text), baseline), text);
    }
}

}  // namespace somnexa::charts
