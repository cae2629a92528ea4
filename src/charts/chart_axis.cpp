// The time axis, the cursor line and the picture handed to printouts.

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <cmath>

#include "charts/chart_canvas.h"
#include "charts/chart.h"
#include "records/date_time.h"
#include "storage/jet_dates.h"

namespace somnexa::charts {

// Only kind 1 draws anything; any other kind returns at once and leaves the image and IsTimeAxis
// as they were.
void Chart::DrawCoordinateX(int kind, const std::string& format, int step) {
    if (kind != 1) return;
    fitImage();
    // With no image to draw on, the chart is still marked as a time axis, so mouse handling and
    // GetPicture treat it as one.
    if (image_.isNull()) {
        IsTimeAxis = true;
        return;
    }
    QPainter painter(&image_);
    paintTimeAxis(painter, format, step);
    painter.end();
    IsTimeAxis = true;
    host_.imageChanged();
}

void Chart::paintTimeAxis(QPainter& painter, const std::string& format, int step) {
    const int h = size_.height();
    const int w = DrawWidth;
    clearImage(painter);
    setFont(painter, host_.font());
    const QFontMetrics metrics(painter.font(), painter.device());
    // The axis line sits 5 rows above the bottom, and the labels end 10 rows above the bottom.
    const int axisY = h - 5;
    const int labelTop = h - metrics.height() - 10;
    // The 2-pixel axis line and the short line down from its start.
    if (w > kPlotLeft) painter.fillRect(kPlotLeft, axisY - 1, w - kPlotLeft, 2, Qt::black);
    painter.fillRect(kPlotLeft - 1, axisY, 2, h - axisY, Qt::black);
    if (Cols > 0 && w > kPlotLeft) {
        // A step of zero or less would never advance the loop, so it is read as 1.
        if (step <= 0) step = 1;
        // Example: a plot 600 wide with Cols 8 gives dx 75; with step 2 the ticks fall at offsets
        // 0, 150, 300, 450 and 600. Because k runs up to Cols, the right end gets a tick too.
        const double dx = static_cast<double>(w - kPlotLeft) / Cols;
        painter.setPen(QPen(Qt::black, 1));
        for (int k = 0; k <= Cols; k += step) {
            const int x = kPlotLeft + static_cast<int>(std::trunc(k * dx));
            drawRule(painter, x, axisY, x, h - 1);
            // Each tick's time is its share of TimeLength after StartTime. Example: TimeLength
            // 28800 and Cols 8 put tick 2 at 7200 seconds.
            const double seconds = std::trunc(static_cast<double>(TimeLength) / Cols * k);
            const DateTime moment = DateTime(StartTime).addSeconds(seconds);
            const QString text = QString::fromStdString(storage::formatMoment(moment.days(), format));
            drawTextTopLeft(painter, x - metrics.horizontalAdvance(text) / 2 - 25, labelTop, text);
        }
    }
}

QImage Chart::GetPicture() {
    // A time axis drawn narrower than its panel is cut to DrawWidth. The image is in device
    // pixels, so the width is scaled by ratio_ and rounded up: DrawWidth 500 at ratio 1.5 keeps
    // 750 columns. size_ takes the new width, so a second call does not cut again.
    if (IsTimeAxis && DrawWidth >= 0 && DrawWidth < size_.width()) {
        image_ = image_.copy(0, 0, static_cast<int>(std::ceil(DrawWidth * ratio_)), image_.height());
        size_.setWidth(DrawWidth);
    }
    return image_;
}

void Chart::DrawCursorLine(int x) {
    if (image_.isNull()) return;
    // A position at or left of the plot edge is moved to the edge plus one. The test below then
    // fails, so such a position only erases the old cursor.
    x = std::max(x, kPlotLeft + 1);
    const int h = size_.height();
    // On a time axis the line covers only the rows from the axis line down; on other charts it
    // covers the full height.
    const int top = IsTimeAxis ? h - 5 : 0;
    QPainter painter(&image_);
    resetCanvas(painter);
    // NOT-XOR drawing is its own inverse: filling the old column again restores it before the new
    // line is drawn.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    const QColor blue = toQColor(clBlue);
    if (cursorDrawn_) {
        painter.fillRect(cursorX_, top, 1, h - top, blue);
        cursorDrawn_ = false;
    }
    if (x > kPlotLeft + 1) {
        painter.fillRect(x, top, 1, h - top, blue);
        cursorX_ = x;
        cursorDrawn_ = true;
    }
    painter.end();
    host_.imageChanged();
}

}  // namespace somnexa::charts
