// Speed of the printed reports to PDF: the analysis report of 1 day and of
// 30 days (each day with four log charts of a whole night, drawn as vector
// lines at the PDF's resolution), and a realtime printout of a whole night
// (eight charts, one min/max pair per device pixel column). The PDF size is
// reported as a counter.
//
//   ./build/bench/report_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

#include "report/analysis_report.h"
#include "report/printout_fill.h"
#include "report/report_painter.h"
#include "report/report_templates.h"
#include "storage/databases.h"

namespace {

using namespace somnexa;

// A night's trace: one value per sample, smooth with some noise.
std::vector<double> night(int samples, int seed) {
    // Values stay between 0.05 and 0.95, inside the 0-to-1 range the chart maps onto its height.
    std::vector<double> v(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        v[static_cast<std::size_t>(i)] = 0.5 + 0.3 * std::sin(i * 0.01 + seed) + 0.15 * std::sin(i * 0.37 * seed);
    return v;
}

// A chart drawn as a polyline at the device's resolution: at most one
// min/max pair per pixel column, as a chart engine reduces its lines.
report::ReportPicture lineChart(std::shared_ptr<const std::vector<double>> values, double aspect) {
    // The lambda holds the shared_ptr, so the trace lives as long as any copy of the picture.
    return {aspect, [values](QPainter& painter, const QRectF& r, double dpi) {
                // The pen is one device unit wide at 300 dpi and widens in step with dpi.
                painter.setPen(QPen(Qt::black, dpi / 300.0));
                painter.drawRect(r);
                // One column per device unit of width, and at least one, so a narrow rectangle
                // never divides by zero.
                const int columns = std::max(1, static_cast<int>(r.width()));
                const std::size_t n = values->size();
                QPolygonF line;
                line.reserve(columns * 2);
                for (int c = 0; c < columns; ++c) {
                    // For 1440 values over 500 columns, column 0 covers [0, 2) and column 1 covers
                    // [2, 5). When columns outnumber values, `to` is raised to from + 1 so each
                    // column still reads one value.
                    const std::size_t from = n * static_cast<std::size_t>(c) / static_cast<std::size_t>(columns);
                    const std::size_t to = std::max(from + 1, n * static_cast<std::size_t>(c + 1) / static_cast<std::size_t>(columns));
                    double lo = 1e9, hi = -1e9;
                    for (std::size_t i = from; i < to && i < n; ++i) {
                        lo = std::min(lo, (*values)[i]);
                        hi = std::max(hi, (*values)[i]);
                    }
                    // Each column adds two points at the same x, the low one then the high one,
                    // with value 0 at the bottom and 1 at the top.
                    line << QPointF(r.left() + c, r.bottom() - lo * r.height())
                         << QPointF(r.left() + c, r.bottom() - hi * r.height());
                }
                painter.drawPolyline(line);
            }};
}

class BenchPictures : public report::ReportPictureSource {
public:
    BenchPictures() {
        // Four traces of 1440 samples with seeds 1 to 4. The charts below share them instead of
        // copying.
        for (int k = 0; k < 4; ++k) traces_.push_back(std::make_shared<const std::vector<double>>(night(1440, k + 1)));
    }
    report::ReportPicture ColumnChartMonth() override { return lineChart(traces_[0], 0.35); }
    std::vector<report::ReportPicture> ColumnListMonths() override {
        return {lineChart(traces_[1], 0.2), lineChart(traces_[2], 0.2)};
    }
    // Both arguments are ignored, so every reported day draws the same four charts.
    std::vector<report::ReportPicture> DayLogCharts(std::int32_t, DateTime) override {
        return {lineChart(traces_[0], 0.04), lineChart(traces_[1], 0.12), lineChart(traces_[2], 0.12),
                lineChart(traces_[3], 0.08)};
    }

private:
    std::vector<std::shared_ptr<const std::vector<double>>> traces_;
};

analysis::SelectionFigures selection(int days) {
    analysis::SelectionFigures data;
    for (int d = 0; d < days; ++d) {
        // The dates count back one day at a time from the first, with one figure set per date.
        data.Dates.push_back(DateTime(45000.5 - d));
        analysis::DayFigures a;
        a.SetEventCount(9, 10 + d);
        a.SetParameter(16, analysis::kMaximum, 1500);
        // The mean grows by one each day, so the days' figures differ.
        a.SetParameter(16, analysis::kMean, 900 + d);
        a.SetParameter(17, analysis::kMaximum, 500);
        data.Analysis.push_back(a);
    }
    data.DateCount = days;
    TStartEvent s;
    s.Settings.WorkMode = 2;
    data.Sessions = {s};
    // 8 hours of use per day.
    data.UseSeconds = 28800.0 * days;
    return data;
}

void AnalysisReportToPdf(benchmark::State& state) {
    const int days = static_cast<int>(state.range(0));
    const analysis::SelectionFigures data = selection(days);
    storage::Databases dm;
    BenchPictures pictures;
    QTemporaryDir dir;
    const std::string pdf = (dir.path() + QStringLiteral("/report.pdf")).toStdString();
    int pages = 0;
    for (auto _ : state) {
        // A fresh template each iteration, so every fill starts from the same empty report.
        report::ReportTemplate t = report::AnalysisReportTemplate();
        report::AnalysisReportInput input;
        input.Data = &data;
        // Every selected day is reported, from 0 to days − 1.
        for (int d = 0; d < days; ++d) input.ReportDays.push_back(d);
        input.Dm = &dm;
        input.Pictures = &pictures;
        report::FillAnalysisReport(t, input);
        pages = report::WriteReportPdf(t, pdf);
    }
    state.counters["pages"] = pages;
    // The size of the PDF left by the last iteration, in kilobytes.
    state.counters["pdf_kB"] = QFileInfo(QString::fromStdString(pdf)).size() / 1024.0;
}
BENCHMARK(AnalysisReportToPdf)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void RealtimePrintoutOfANight(benchmark::State& state) {
    // 8 hours at 25 samples a second, eight charts.
    std::vector<report::ReportPicture> charts;
    // 720000 samples a chart, many more than a page has device columns, so lineChart reduces each
    // chart to min/max pairs.
    for (int k = 0; k < 8; ++k)
        charts.push_back(lineChart(std::make_shared<const std::vector<double>>(night(8 * 3600 * 25, k + 1)), 0.09));
    QTemporaryDir dir;
    const std::string pdf = (dir.path() + QStringLiteral("/realtime.pdf")).toStdString();
    int pages = 0;
    for (auto _ : state) {
        report::ReportTemplate t = report::RealtimePrintoutTemplate();
        report::FillPrintout(t, {"20250101001", "Li Wei", DateTime(45000.0), "2023-03-15 22:00:00", "8 hrs 0 min"},
                             charts);
        pages = report::WriteReportPdf(t, pdf);
    }
    state.counters["pages"] = pages;
    state.counters["pdf_kB"] = QFileInfo(QString::fromStdString(pdf)).size() / 1024.0;
}
BENCHMARK(RealtimePrintoutOfANight)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller has set a platform already.
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, so benchmark flags reach benchmark::Initialize untouched.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
