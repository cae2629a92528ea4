/*
 * Builds the chart snapshots a view prints for one time window. diagramRows turns the view's
 * diagram definitions into sources with pixel heights, LoadViewCharts loads every source's series
 * in one loader call, then sets up each chart through SetUpViewChart and snapshots it. The result
 * keeps one slot per row after slot 0, which holds the time axis. The database overload of
 * SetUpViewChart loads the diagram definition and passes it to the pointer overload, which does
 * the setup.
 */
#include "report/view_charts.h"

#include <QStringList>

#include <algorithm>
#include <memory>

#include "analysis/patient_data.h"
#include "analysis/series_loader.h"
#include "charts/diagram_definition.h"
#include "storage/databases.h"

namespace somnexa::report {

namespace {

const QColor kPanelColour(0xD2, 0xDC, 0xE6);
// Height of the time-axis chart.
constexpr int kAxisHeight = 32;
constexpr int kFillMinimum = 40;  // as the view: a chart that fills the rest never gets less

// A row's chart source paired with the height it gets in the chart area.
struct Row {
    analysis::ChartSource source;
    int height = 0;
};

// top starts at 1 and grows by each height. A row with height 0 or less fills the rest, with at
// least 40: for an area of 560 after a row of 200, top is 201 and the fill row gets max(40, 359) =
// 359. Rows that are not visible are still pushed with height 0, so indexes stay in step with the
// loaded series.
std::vector<Row> diagramRows(storage::Databases& dm, bool logView, int areaHeight) {
    std::vector<Row> rows;
    int top = 1;
    for (const analysis::ViewDiagramRow& definition : analysis::LoadViewDiagramRows(dm, logView)) {
        Row row;
        row.source = definition.Source;
        int height = definition.Height;
        // The visibility test is on the else branch, so a fill row gets its height even when it is
        // not visible.
        if (height <= 0) height = std::max(kFillMinimum, areaHeight - top);
        else if (!definition.Visible) height = 0;
        row.height = height;
        top += height;
        rows.push_back(row);
    }
    return rows;
}

// The legend is split at '|' and each part is translated on its own. For example, "Flow|Pressure"
// becomes tr("Flow") + "|" + tr("Pressure"). With no translator the legend comes back unchanged.
std::string translatedLegend(const std::string& legend, const TextTranslator& tr) {
    if (!tr) return legend;
    QStringList parts = QString::fromStdString(legend).split(QLatin1Char('|'));
    for (QString& part : parts) part = QString::fromStdString(tr(part.toStdString()));
    return parts.join(QLatin1Char('|')).toStdString();
}

}  // namespace

void SetUpViewChart(storage::Databases& dm, const analysis::ChartSource& source, DateTime start, std::int32_t span,
                    analysis::LoadedSeries&& loaded, const TextTranslator& formTexts, charts::Chart& chart) {
    storage::DiagramDefinition definition;
    // Only a load that returns Status::Ok counts as found; any other status leads to a null
    // definition.
    const bool found = storage::LoadDiagramDefinition(dm, source.Type, source.Code, source.CodePos, definition) == Status::Ok;
    SetUpViewChart(found ? &definition : nullptr, start, span, std::move(loaded), formTexts, chart);
}

void SetUpViewChart(const storage::DiagramDefinition* definition, DateTime start, std::int32_t span,
                    analysis::LoadedSeries&& loaded, const TextTranslator& formTexts, charts::Chart& chart) {
    // The definition is applied first, so the time, rate, data and marks set below replace
    // whatever it set.
    if (definition != nullptr) charts::ApplyDiagramDefinition(*definition, chart);
    chart.TimeLength = span;
    chart.StartTime = start.days();
    chart.ChannleName = translatedLegend(chart.ChannleName, formTexts);
    // A loaded rate of 0 or less keeps the rate the chart already has.
    if (loaded.Rate > 0) chart.Rate = loaded.Rate;
    // The series move into the chart, which leaves loaded's members moved-from.
    chart.SetData(std::move(loaded.Series), std::move(loaded.WholeSamples));
    // The marks are cleared first, so a chart that is set up again does not collect stretches from
    // an earlier window.
    chart.MarkedStretches.clear();
    for (const analysis::LoadedSeries::Stretch& s : loaded.Damaged) chart.MarkedStretches.push_back({s.From, s.To});
    chart.MarkCaption = formTexts ? formTexts(kDamagedDataCaption) : std::string(kDamagedDataCaption);
}

ViewWindow WholeDayViewWindow(storage::Databases& dm, DateTime day) {
    // The day is taken at noon, 43200 seconds after midnight; the window's offset is counted from
    // that noon.
    const DateTime noon = day.datePart().addSeconds(43200);
    DateTime first;
    DateTime last;
    analysis::DaySessionRange(dm, noon, first, last);
    const analysis::DayWindow window = analysis::WholeDayWindow(noon, first, last);
    return {noon.addSeconds(window.Offset), window.Span};
}

charts::ChartSnapshotList LoadViewCharts(storage::Databases& dm, PrintedView view, DateTime start, std::int32_t span,
                                         QSize chartArea, const TextTranslator& formTexts, const QFont& font) {
    // The log view and the realtime view read different sets of rows.
    const std::vector<Row> rows = diagramRows(dm, view == PrintedView::Log, chartArea.height());
    const int width = chartArea.width();
    std::vector<analysis::ChartSource> sources;
    for (const Row& row : rows) sources.push_back(row.source);
    analysis::SeriesLoader loader(dm);
    std::vector<analysis::LoadedSeries> loaded;
    // loaded gets one entry for each source, index for index, so loaded[i] belongs to rows[i]. The
    // last argument is the width less charts::kPlotLeft.
    loader.Load(sources, start, span, width - charts::kPlotLeft, loaded);

    // Slot 0 is the axis and slot i + 1 is row i; slots that are never assigned stay null.
    charts::ChartSnapshotList snapshots(rows.size() + 1);
    // 60 is used for the axis when there are no rows at all.
    std::int32_t firstCols = 60;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        charts::FixedChartHost host(width, rows[i].height);
        host.panelColor = kPanelColour;
        host.panelFont = font;
        charts::Chart chart(host);
        // Every row is set up, even one that is skipped below, so that row 0 can still supply
        // Cols.
        SetUpViewChart(dm, rows[i].source, start, span, std::move(loaded[i]), formTexts, chart);
        if (i == 0) firstCols = chart.Cols;
        // A chart with no name or a zero-height row leaves its slot null.
        if (chart.Name.empty() || rows[i].height == 0) continue;
        snapshots[i + 1] = std::make_shared<const charts::ChartSnapshot>(charts::SnapshotChart(chart));
    }
    charts::FixedChartHost axisHost(width, kAxisHeight);
    axisHost.panelColor = kPanelColour;
    axisHost.panelFont = font;
    charts::Chart axis(axisHost);
    // The axis takes the first chart's Cols so that its columns line up with the charts above it.
    axis.Cols = firstCols;
    axis.TimeLength = span;
    axis.DrawWidth = width;
    axis.StartTime = start.days();
    axis.DrawCoordinateX(1, "HH:NN:SS", 10);
    // The snapshot is given the same time format and step as the DrawCoordinateX call above it.
    snapshots[0] = std::make_shared<const charts::ChartSnapshot>(charts::SnapshotChart(axis, "HH:NN:SS", 10));
    return snapshots;
}

}  // namespace somnexa::report
