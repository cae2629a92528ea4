#pragma once
// A chart as it was shown, kept apart from its panel so that the engine can
// draw it again later at another resolution: printouts lay it out in the
// panel's pixels, as on screen, and draw it as fine as the paper allows.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

#include "charts/chart.h"

namespace somnexa::charts {

struct ChartSnapshot {
    ChartProperties Properties;
    QSize Panel;  // the panel the chart filled, in its pixels
    QColor PanelColour;
    QFont PanelFont;
    // A time axis is drawn again with the labels it was drawn with.
    std::string AxisFormat;
    int AxisStep = 1;

    // Height over width of the picture; 0 for a panel without area.
    double aspect() const;
};

// The charts of a window in its order; null where a chart is not printed.
using ChartSnapshotList = std::vector<std::shared_ptr<const ChartSnapshot>>;

// What chart shows in its host now. A time axis, drawn narrower than its
// panel, keeps only the width it was drawn on.
ChartSnapshot SnapshotChart(const Chart& chart, const std::string& axisFormat = {}, int axisStep = 1);

// The snapshot drawn by the engine with ratio image pixels per panel pixel,
// as a plain image (no pixel ratio attached). Null for an empty panel.
QImage DrawChartSnapshot(const ChartSnapshot& snapshot, double ratio);

// The snapshot painted by the engine into target (in the painter's
// coordinates), stretched from the panel's layout: on a page this is
// drawing, not a picture, so its lines stay sharp at any zoom and its texts
// are texts of the page. Given a text font, the texts take its family and
// style at the sizes the panel had. Nothing for an empty panel or target.
void PaintChartSnapshot(const ChartSnapshot& snapshot, QPainter& painter, const QRectF& target,
                        const QFont* textFont = nullptr);

}  // namespace somnexa::charts
