/*
 * Paints the compliance period as a row of equal cells, one per entry of result.Nights, each
 * filled with its state's colour and edged in grey. It then frames the best window's run of cells
 * in thicker black and, when a legend is given, draws three coloured boxes with captions
 * underneath. StripCell is the one geometry rule for both painting and finding a night, so a
 * cell's place depends only on the strip rectangle, the night count and the index. The painter's
 * state is saved first and restored last.
 */
#include "report/compliance_strip.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace somnexa::report {

using analysis::NightState;

// The switch covers each enumerator; the white after it is reached only by a value outside the
// enumeration.
QColor NightStateColour(NightState state) {
    switch (state) {
        case NightState::Met: return QColor(46, 160, 67);
        case NightState::Short: return QColor(230, 150, 30);
        case NightState::NoUse: return QColor(200, 200, 200);
        case NightState::Future: return QColor(255, 255, 255);
    }
    return Qt::white;
}

// The width is split evenly with no gaps: a 140-wide strip of 28 nights gives 5-wide cells, with
// night 3 starting at left + 15. Zero or negative nights give an empty rectangle instead of a
// division by zero.
QRectF StripCell(const QRectF& strip, int nights, int i) {
    if (nights <= 0) return {};
    const double w = strip.width() / nights;
    return QRectF(strip.left() + i * w, strip.top(), w, strip.height());
}

void DrawComplianceStrip(QPainter& painter, const QRectF& target, const analysis::ComplianceResult& result,
                         const StripLegend* legend, double lineWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRectF strip = target;
    // With a legend the strip keeps the top 60% of target. The legend boxes start 12% lower and
    // are 22% high, so they end at 94%.
    if (legend) strip.setHeight(target.height() * 0.6);
    const int nights = static_cast<int>(result.Nights.size());
    const QPen grid(QColor(120, 120, 120), lineWidth * 0.4);
    for (int i = 0; i < nights; ++i) {
        const QRectF cell = StripCell(strip, nights, i);
        painter.fillRect(cell, NightStateColour(result.Nights[static_cast<std::size_t>(i)].State));
        painter.setPen(grid);
        painter.drawRect(cell);
    }
    if (result.HasNights && nights > 0 && result.Best.Days > 0) {
        // The window is counted from the first night; its cells run contiguously.
        const int first = static_cast<int>(result.Best.Start.dayNumber() - result.FirstNight.dayNumber());
        const int last = std::min(nights - 1, first + result.Best.Days - 1);
        // A window starting before the period or after its last night gets no frame.
        if (first >= 0 && first < nights) {
            const QRectF a = StripCell(strip, nights, first);
            const QRectF b = StripCell(strip, nights, last);
            painter.setPen(QPen(Qt::black, lineWidth * 2.0));
            // No brush, so the frame leaves the cell colours visible.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(a.topLeft(), b.bottomRight()));
        }
    }
    if (legend) {
        const double top = strip.bottom() + target.height() * 0.12;
        const double size = target.height() * 0.22;
        QFont font = painter.font();
        font.setPixelSize(std::max(1, static_cast<int>(size)));
        painter.setFont(font);
        double x = target.left();
        // Only three states get legend entries; Future has none.
        const std::pair<NightState, const std::string*> items[] = {
            {NightState::Met, &legend->Met}, {NightState::Short, &legend->Short}, {NightState::NoUse, &legend->NoUse}};
        for (const auto& [state, text] : items) {
            const QRectF box(x, top, size, size);
            painter.fillRect(box, NightStateColour(state));
            painter.setPen(grid);
            painter.drawRect(box);
            painter.setPen(Qt::black);
            const QString caption = QString::fromStdString(*text);
            const QRectF textBox(x + size * 1.4, top - size * 0.2, size * 14, size * 1.4);
            painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, caption);
            // Each entry advances by its box, a gap, the caption's measured width and a two-box
            // gap, so captions of any length do not overlap.
            x += size * 1.4 + painter.fontMetrics().horizontalAdvance(caption) + size * 2;
        }
    }
    painter.restore();
}

}  // namespace somnexa::report
