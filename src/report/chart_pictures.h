#pragma once
// Charts of the chart engine as report pictures: each keeps the layout it
// had on screen and is drawn again by the engine onto every page as lines
// and texts (no bitmap), at the resolution of the device the page goes to.
// A time axis heads its charts on every page they run on to.

#include <vector>

#include "charts/chart_snapshot.h"
#include "report/report_template.h"

namespace somnexa::report {

// A null snapshot, or one of a panel without area, gives a picture that does not exist.
ReportPicture ChartPicture(std::shared_ptr<const charts::ChartSnapshot> chart);
std::vector<ReportPicture> ChartPictures(const charts::ChartSnapshotList& charts);

}  // namespace somnexa::report
