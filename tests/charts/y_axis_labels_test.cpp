// The Y labels as a person reads them off the picture: each label's ink is
// centred on the pixel rows of its grid line's tick, on the screen's image
// (96 dpi), drawn at a page's 600 dpi, and on a PDF page rasterised at
// 600 dpi; labels never run into each other; values below zero keep their
// sign. A long legend stays inside the band left of the labels.

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "charts/chart_canvas.h"
#include "charts/chart_snapshot.h"

namespace somnexa::charts {
namespace {

constexpr double kPageDpi = 600.0;

struct AxisCase {
    const char* name;
    int minY, maxY, rows;
    const char* format;
    int height;           // of the panel
    int shownAtLeast;     // labels that must be written
};

const AxisCase kCases[] = {
    // A CPAP pressure chart of the log view, short: five labels in 60 pixels.
    {"pressure", 0, 20, 4, "0.0", 72, 5},
    // Flow around zero: the labels under the zero line carry their minus sign.
    {"flow", -100, 100, 4, "0", 120, 5},
    // More lines than labels fit: some labels are left out, none overlap.
    {"crowded", 0, 120, 12, "0", 60, 3},
    {"two rows", -60, 60, 2, "0", 40, 3},
};

enum class Device { Screen, PageImage, Pdf };

struct InkRun {
    int first = 0;
    int last = 0;
    double centre() const { return (first + last + 1) / 2.0; }
};

// Grey to black, as the axis and its labels are drawn (not the red legend,
// the grey dotted grid or the light panel).
bool isInk(QRgb p) {
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return std::max({r, g, b}) - std::min({r, g, b}) < 48 && (r + g + b) / 3 < 150;
}

std::vector<InkRun> inkRuns(const QImage& image, int fromX, int toX) {
    std::vector<InkRun> runs;
    bool open = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = fromX; x <= toX && !ink; ++x) ink = isInk(image.pixel(x, y));
        if (ink && !open) runs.push_back({y, y});
        if (ink) runs.back().last = y;
        open = ink;
    }
    return runs;
}

ChartSnapshot snapshotOf(const AxisCase& c) {
    FixedChartHost host(400, c.height);
    Chart chart(host);
    chart.DiagramModel = kLineChart;
    chart.Rows = c.rows;
    chart.Cols = 10;
    chart.MinY = c.minY;
    chart.MaxY = c.maxY;
    chart.DigitalMin = 0;
    chart.DigitalMax = 1000;
    chart.TimeLength = 60;
    chart.TextFormatY = c.format;
    chart.ReDrawDiagram();
    return SnapshotChart(chart);
}

std::string poppler(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput().toStdString();
}

// The chart alone on a page of its own size, written as a PDF.
void writeChartPdf(const ChartSnapshot& s, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(static_cast<int>(kPageDpi));
    const QSizeF inches(s.Panel.width() / 96.0, s.Panel.height() / 96.0);
    writer.setPageSize(QPageSize(inches * 72.0, QPageSize::Point, {}, QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    PaintChartSnapshot(s, painter, QRectF(0, 0, s.Panel.width() * kPageDpi / 96.0, s.Panel.height() * kPageDpi / 96.0));
}

QImage drawOn(const ChartSnapshot& s, Device device, const QTemporaryDir& dir) {
    const double scale = kPageDpi / 96.0;
    switch (device) {
        case Device::Screen: return DrawChartSnapshot(s, 1.0);
        case Device::PageImage: {
            QImage page(static_cast<int>(std::round(s.Panel.width() * scale)),
                        static_cast<int>(std::round(s.Panel.height() * scale)), QImage::Format_RGB32);
            page.setDotsPerMeterX(static_cast<int>(std::round(kPageDpi / 0.0254)));
            page.setDotsPerMeterY(static_cast<int>(std::round(kPageDpi / 0.0254)));
            page.fill(Qt::white);
            QPainter painter(&page);
            PaintChartSnapshot(s, painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
            return page;
        }
        case Device::Pdf: {
            const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
            writeChartPdf(s, pdf);
            poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kPageDpi), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("chart"))});
            return QImage(dir.filePath(QStringLiteral("chart.png"))).convertToFormat(QImage::Format_RGB32);
        }
    }
    return {};
}

class YAxisLabelPlacement : public testing::TestWithParam<std::tuple<AxisCase, Device>> {};

TEST_P(YAxisLabelPlacement, EachLabelIsCentredOnItsLineAndNoneOverlap) {
    const auto [c, device] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ChartSnapshot s = snapshotOf(c);
    const QImage image = drawOn(s, device, dir);
    ASSERT_FALSE(image.isNull());
    const double scale = static_cast<double>(image.width()) / s.Panel.width();
    // The ticks right of the axis: one run of rows per grid line.
    const int tickColumn = static_cast<int>((kPlotLeft + 2.5) * scale);
    const std::vector<InkRun> ticks = inkRuns(image, tickColumn, tickColumn);
    ASSERT_EQ(static_cast<int>(ticks.size()), c.rows + 1) << c.name;
    // The labels left of the axis, with a little air before it.
    const std::vector<InkRun> labels = inkRuns(image, 0, static_cast<int>((kPlotLeft - 3) * scale));
    EXPECT_GE(static_cast<int>(labels.size()), c.shownAtLeast) << c.name;
    const double labelHeight = 6.0 * scale;  // digits are taller than this
    for (const InkRun& label : labels) {
        EXPECT_GE(label.last - label.first + 1, labelHeight) << c.name << ": two labels ran into one at row " << label.first;
        const auto nearest = std::min_element(ticks.begin(), ticks.end(), [&](const InkRun& a, const InkRun& b) {
            return std::abs(a.centre() - label.centre()) < std::abs(b.centre() - label.centre());
        });
        EXPECT_LE(std::abs(nearest->centre() - label.centre()), 1.0)
            << c.name << ": label rows " << label.first << "-" << label.last << ", tick rows " << nearest->first << "-"
            << nearest->last;
    }
}

std::string deviceName(Device d) {
    switch (d) {
        case Device::Screen: return "Screen96";
        case Device::PageImage: return "Page600";
        case Device::Pdf: return "Pdf600";
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(ChartsAndDevices, YAxisLabelPlacement,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(Device::Screen, Device::PageImage, Device::Pdf)),
                         [](const testing::TestParamInfo<std::tuple<AxisCase, Device>>& info) {
                             std::string name = std::get<0>(info.param).name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name + "_" + deviceName(std::get<1>(info.param));
                         });

// Charts are stacked without a gap on the screen and on paper: the bottom
// label of one chart and the top label of the next keep clear of each other.
TEST(YAxisLabelPlacement, StackedChartsKeepTheirEdgeLabelsApartOnPaper) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ChartSnapshot upper = snapshotOf(kCases[0]);
    const ChartSnapshot lower = snapshotOf(kCases[1]);
    const QString pdf = dir.filePath(QStringLiteral("stack.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(static_cast<int>(kPageDpi));
        const double panelHeight = upper.Panel.height() + lower.Panel.height();
        const QSizeF inches(upper.Panel.width() / 96.0, panelHeight / 96.0);
        writer.setPageSize(QPageSize(inches * 72.0, QPageSize::Point, {}, QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double scale = kPageDpi / 96.0;
        PaintChartSnapshot(upper, painter, QRectF(0, 0, upper.Panel.width() * scale, upper.Panel.height() * scale));
        PaintChartSnapshot(lower, painter, QRectF(0, upper.Panel.height() * scale, lower.Panel.width() * scale,
                                                  lower.Panel.height() * scale));
    }
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kPageDpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("stack"))});
    const QImage image = QImage(dir.filePath(QStringLiteral("stack.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const double scale = static_cast<double>(image.width()) / upper.Panel.width();
    const std::vector<InkRun> labels = inkRuns(image, 0, static_cast<int>((kPlotLeft - 3) * scale));
    // Every label a run of its own, with at least four panel pixels of blank
    // rows between (about a millimetre on a printed page): five labels per chart.
    ASSERT_EQ(labels.size(), 10u);
    const int seam = static_cast<int>(std::round(upper.Panel.height() * scale));
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i].first - labels[i - 1].last, 4 * scale)
            << "labels at rows " << labels[i - 1].first << "-" << labels[i - 1].last << " and " << labels[i].first
            << "-" << labels[i].last << " (charts meet at row " << seam << ")";
}

TEST(YAxisLabelText, PdfCarriesTheLabelsWithTheirSigns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("flow.pdf"));
    writeChartPdf(snapshotOf(kCases[1]), pdf);
    const std::string text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                   QStringLiteral("-")});
    std::string lines;
    for (char ch : text) lines += ch == '\n' ? ' ' : ch;
    EXPECT_NE(lines.find("100 50 0 -50 -100"), std::string::npos) << text;
}

TEST(Legend, ALongNameStaysLeftOfTheLabels) {
    FixedChartHost host(400, 120);
    Chart chart(host);
    chart.DiagramModel = kLineChart;
    chart.Rows = 4;
    chart.MinY = -100;
    chart.MaxY = 100;
    chart.DigitalMax = 1000;
    chart.TextFormatY = "0";
    chart.ChannleName = "Unintentional leak of the mask and mouth|(L/min)|Supercalifragilisticexpialidocious";
    chart.ReDrawDiagram();
    const QImage& image = chart.image();
    // The legend's red ink: none right of the widest label's left edge.
    const std::vector<InkRun> labels = inkRuns(image, 0, kPlotLeft - 3);
    ASSERT_FALSE(labels.empty());
    int labelLeft = kPlotLeft;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < kPlotLeft - 2; ++x)
            if (isInk(image.pixel(x, y))) labelLeft = std::min(labelLeft, x);
    int redRight = -1;
    int redLines = 0;  // runs of rows with red ink
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool red = false;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100) {
                redRight = std::max(redRight, x);
                red = true;
            }
        }
        redLines += red && !inLine;
        inLine = red;
    }
    ASSERT_GE(redRight, 0);
    EXPECT_LT(redRight, labelLeft);
    // The long name wraps onto more lines than its two "|" breaks give.
    EXPECT_GT(redLines, 3);
}

}  // namespace
}  // namespace somnexa::charts

namespace somnexa::charts {
namespace {

// A name with no place to break (a Chinese chart name is one word) is drawn
// whole in a smaller size rather than cut short, on screen and on paper,
// and still keeps left of the plot.
TEST(Legend, AnUnbreakableNameIsDrawnWholeInASmallerSize) {
    const std::string name = "呼吸努力相关觉醒";
    FixedChartHost host(400, 40);
    Chart chart(host);
    chart.DiagramModel = kRectangleChart;
    chart.Rows = 1;
    chart.Cols = 10;
    chart.TimeLength = 60;
    chart.ChannleName = name;
    chart.ReDrawDiagram();
    int redRight = -1;
    for (int y = 0; y < chart.image().height(); ++y)
        for (int x = 0; x < chart.image().width(); ++x) {
            const QRgb p = chart.image().pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100) redRight = std::max(redRight, x);
        }
    ASSERT_GE(redRight, 0);
    EXPECT_LT(redRight, kPlotLeft);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("rera.pdf"));
    writeChartPdf(SnapshotChart(chart), pdf);
    // Folded as a reader sees it: the font may map a character to its radical form.
    const std::string text = QString::fromStdString(poppler(QStringLiteral("pdftotext"),
                                                            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                             QStringLiteral("-")}))
                                 .normalized(QString::NormalizationForm_KC)
                                 .toStdString();
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_EQ(text.find("…"), std::string::npos) << text;
}

}  // namespace
}  // namespace somnexa::charts
