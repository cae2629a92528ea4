#include "report/chart_pictures.h"

#include <QPainter>

namespace somnexa::report {

ReportPicture ChartPicture(std::shared_ptr<const charts::ChartSnapshot> chart) {
    if (!chart || chart->aspect() <= 0.0) return {};
    ReportPicture picture;
    picture.Aspect = chart->aspect();
    picture.Heading = chart->Properties.IsTimeAxis;
    // Drawn by the engine onto the page itself: lines and texts of the page,
    // at whatever resolution the page has.
    // Its texts take the family the page gives the painter, at the sizes the
    // chart had on screen.
    picture.Draw = [chart = std::move(chart)](QPainter& painter, const QRectF& target, double) {
        const QFont pageFont = painter.font();
        charts::PaintChartSnapshot(*chart, painter, target, &pageFont);
    };
    return picture;
}

std::vector<ReportPicture> ChartPictures(const charts::ChartSnapshotList& charts) {
    std::vector<ReportPicture> pictures;
    pictures.reserve(charts.size());
    for (const auto& chart : charts) pictures.push_back(ChartPicture(chart));
    return pictures;
}

}  // namespace somnexa::report
