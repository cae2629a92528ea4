/*
 * A ChartSnapshot holds a chart's properties together with its panel's size, colour, font and axis
 * labels. It can be replayed away from the live panel. DrawChartSnapshot builds a fresh Chart on a
 * FixedChartHost and renders it to an image at a given ratio. PaintChartSnapshot instead paints it
 * straight onto any painter, scaled into a target rectangle. A time axis keeps its drawn width as
 * the panel width in both paths.
 */
#include "charts/chart_snapshot.h"

#include <QPainter>

namespace somnexa::charts {

double ChartSnapshot::aspect() const {
    // Returns 0 for a panel without area, and both replay functions use that as their guard.
    if (Panel.width() <= 0 || Panel.height() <= 0) return 0.0;
    return static_cast<double>(Panel.height()) / Panel.width();
}

ChartSnapshot SnapshotChart(const Chart& chart, const std::string& axisFormat, int axisStep) {
    ChartSnapshot s;
    s.Properties = chart;
    const ChartHost& host = chart.host();
    s.Panel = host.clientSize();
    if (chart.IsTimeAxis && chart.DrawWidth > 0 && chart.DrawWidth < s.Panel.width()) s.Panel.setWidth(chart.DrawWidth);
    s.PanelColour = host.color();
    s.PanelFont = host.font();
    s.AxisFormat = axisFormat;
    s.AxisStep = axisStep;
    return s;
}

QImage DrawChartSnapshot(const ChartSnapshot& snapshot, double ratio) {
    if (snapshot.aspect() <= 0.0 || ratio <= 0.0) return {};
    FixedChartHost host(snapshot.Panel.width(), snapshot.Panel.height());
    host.panelColor = snapshot.PanelColour;
    host.panelFont = snapshot.PanelFont;
    host.ratio = ratio;
    Chart chart(host);
    // Only the ChartProperties part is copied; everything tied to the host starts fresh.
    static_cast<ChartProperties&>(chart) = snapshot.Properties;
    if (snapshot.Properties.IsTimeAxis) {
        // DrawWidth is set to the full panel width, so GetPicture does not cut the image again.
        chart.DrawWidth = snapshot.Panel.width();
        chart.DrawCoordinateX(1, snapshot.AxisFormat, snapshot.AxisStep);
    } else {
        chart.ReDrawDiagram();
    }
    QImage image = chart.GetPicture();
    image.setDevicePixelRatio(1.0);
    return image;
}

void PaintChartSnapshot(const ChartSnapshot& snapshot, QPainter& painter, const QRectF& target,
                        const QFont* textFont) {
    if (snapshot.aspect() <= 0.0 || target.width() <= 0.0 || target.height() <= 0.0) return;
    // A host without area: the engine keeps no image of its own here.
    FixedChartHost host(0, 0);
    host.panelColor = snapshot.PanelColour;
    host.panelFont = snapshot.PanelFont;
    if (textFont != nullptr) {
        host.panelFont.setFamily(textFont->family());
        host.panelFont.setStyleStrategy(textFont->styleStrategy());
    }
    Chart chart(host);
    static_cast<ChartProperties&>(chart) = snapshot.Properties;
    // The panel size is given only after the chart is constructed on the empty host.
    host.size = snapshot.Panel;
    if (snapshot.Properties.IsTimeAxis) chart.DrawWidth = snapshot.Panel.width();
    painter.save();
    painter.translate(target.topLeft());
    // Panel pixels are stretched onto the target: a 600×160 panel in a 300×80 target scales by 0.5
    // both ways.
    painter.scale(target.width() / snapshot.Panel.width(), target.height() / snapshot.Panel.height());
    // The clip keeps the drawing inside the panel's area, and so inside target.
    painter.setClipRect(QRect(QPoint(0, 0), snapshot.Panel), Qt::IntersectClip);
    chart.PaintOn(painter, snapshot.AxisFormat, snapshot.AxisStep);
    painter.restore();
}

}  // namespace somnexa::charts
