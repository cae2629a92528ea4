#pragma once
// The charts of a data view for one window, set up without the window: the
// view's chart definitions, the series read for the window and the time
// axis, laid out as the view lays out its panels in a chart area of the
// size given. The command line prints views with it.

#include <QFont>
#include <QSize>

#include <cstdint>

#include "analysis/series_loader.h"
#include "charts/chart_snapshot.h"
#include "records/date_time.h"
#include "report/view_printout.h"
#include "storage/diagram_loader.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::report {

// The chart area of a view on a common screen: the width of its charts and
// the height of its scroll box.
inline constexpr QSize kViewChartArea{1180, 560};

// The window shown by the whole-day button of a therapy day (day at any time).
struct ViewWindow {
    DateTime Start;
    std::int32_t Span = 0;
};
ViewWindow WholeDayViewWindow(storage::Databases& dm, DateTime day);

// The caption of a stretch whose data file was left out as damaged.
inline constexpr const char* kDamagedDataCaption = "Damaged data";

// Sets chart up as the view shows row source over span seconds from start:
// its definition, the series read for it, the legend in the window's
// language, and every stretch whose file was left out as damaged marked with
// its caption. The view and the command line set up their charts alike.
void SetUpViewChart(storage::Databases& dm, const analysis::ChartSource& source, DateTime start, std::int32_t span,
                    analysis::LoadedSeries&& loaded, const TextTranslator& formTexts, charts::Chart& chart);
// The same with the definition read before (once for many windows of a day);
// null when the source has none, and chart keeps what it had.
void SetUpViewChart(const storage::DiagramDefinition* definition, DateTime start, std::int32_t span,
                    analysis::LoadedSeries&& loaded, const TextTranslator& formTexts, charts::Chart& chart);

// Chart i of the view (0 the time axis) over span seconds from start; null
// where the view prints nothing (a chart without a name, a hidden panel).
charts::ChartSnapshotList LoadViewCharts(storage::Databases& dm, PrintedView view, DateTime start, std::int32_t span,
                                         QSize chartArea = kViewChartArea, const TextTranslator& formTexts = {},
                                         const QFont& font = QFont());

}  // namespace somnexa::report
