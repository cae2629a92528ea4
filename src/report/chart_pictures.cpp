#include "report/chart_pictures.h"

namespace somnexa::report {

ReportPicture ChartPicture(std::shared_ptr<const charts::ChartSnapshot> chart) {
    if (!chart || chart->aspect() <= 0.0) return {};
    const double aspect = chart->aspect();
    return PictureRenderedAt(aspect, [chart = std::move(chart)](const QSize& pixels, double) {
        return charts::DrawChartSnapshot(*chart, static_cast<double>(pixels.width()) / chart->Panel.width());
    });
}

std::vector<ReportPicture> ChartPictures(const charts::ChartSnapshotList& charts) {
    std::vector<ReportPicture> pictures;
    pictures.reserve(charts.size());
    for (const auto& chart : charts) pictures.push_back(ChartPicture(chart));
    return pictures;
}

}  // namespace somnexa::report
