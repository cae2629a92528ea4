#pragma once
// Chart: one chart of recorded therapy data drawn into a 32-bit image
// that fills its host panel, with the value under the mouse read back, and
// mouse actions turned into window messages for the view that owns it.
// The owning view sets the properties (from a chart definition), hands over
// the point sequences with SetData and asks for a redraw. Drawing is
// immediate: a redraw clears the image and paints everything again; the
// cursor line, the rectangle highlight and the rubber band are drawn onto the
// same image with the NOT-XOR mix, so drawing them twice removes them.

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

#include "charts/chart_colors.h"
#include "charts/chart_host.h"
#include "records/device_records.h"

class QPainter;

namespace somnexa::charts {

// Fixed layout (pixels, origin top-left).
inline constexpr int kPlotLeft = 150;         // every time mapping starts here; the band left of it holds legend and labels
inline constexpr int kTickLength = 5;         // Y-axis ticks run from 150 to 155
inline constexpr int kAxisClickBand = 8;      // rows H − 8 … H of a time axis
inline constexpr int kLegendButtonBand = 40;  // rows 0 … 40 of a line chart

enum DiagramKind : std::uint8_t {
    kLineChart = 1,
    kVerticalBarChart = 2,  // offered by the options page; draws grid, legend and axis only
    kRectangleChart = 3,
    kColumnChart = 4,
};

struct ColorKey {
    TColor Color = 0;
    std::string Text;
};
using arTColorKey = std::vector<ColorKey>;

// A stretch of the window that has no sound data to show (its recording was
// left out as damaged), in seconds after StartTime.
struct MarkedStretch {
    double From = 0.0;
    double To = 0.0;
    friend bool operator==(const MarkedStretch&, const MarkedStretch&) = default;
};

// The hatching and caption of a marked stretch.
inline constexpr TColor clMarkedStretch = 0x2020B4;  // RGB 180, 32, 32

// What a chart shows, set directly by the owning view. Kept apart from the
// engine's drawing state, so that a copy can be drawn again elsewhere (a
// printout at the paper's resolution).
struct ChartProperties {
    std::int32_t Rows = 0;
    std::int32_t Cols = 0;
    std::int32_t MaxY = 0;
    std::int32_t MinY = 0;
    std::int32_t DigitalMax = 0;
    std::int32_t DigitalMin = 0;
    double StartTime = 0.0;       // day count of the moment at x = 150
    std::int32_t TimeLength = 0;  // seconds from x = 150 to the right edge
    std::string Name;
    std::string ChannleName;      // legend; "|" separates lines
    std::uint8_t DiagramModel = kLineChart;
    TColor LineColor = 0;
    std::int32_t Rate = 0;        // samples per second of a line chart; 0 is taken as 1
    std::string TextFormatY;
    std::string Units;
    std::int32_t DrawWidth = 0;
    bool IsTimeAxis = false;
    ar2TPoint Series;
    // A view that hands over only the beginning of a long segment (the part up
    // to just past the right edge) gives here the segment's whole sample count,
    // so that every sample lands on the column it would have with the whole
    // segment. Missing or smaller entries mean the segment is complete.
    std::vector<std::int64_t> SegmentSamples;
    arTColorKey ColorKeys;
    // Hatched over the plot, each headed by MarkCaption, so that a stretch
    // without data never reads as a quiet one.
    std::vector<MarkedStretch> MarkedStretches;
    std::string MarkCaption;

    // Line segments drawn through the per-column reduction (same pixels as
    // one vertex per sample, much faster on long recordings).
    bool reduceLines = true;
};

class Chart : public ChartProperties {
public:
    // The image fills host; mouse actions are told to host as messages.
    explicit Chart(ChartHost& host);

    void SetData(ar2TPoint series) {
        Series = std::move(series);
        SegmentSamples.clear();
    }
    void SetData(ar2TPoint series, std::vector<std::int64_t> wholeSamples) {
        Series = std::move(series);
        SegmentSamples = std::move(wholeSamples);
    }
    // The layout size of segment k: its whole sample count.
    std::int64_t segmentSamples(std::size_t k) const;
    void ReDrawDiagram();
    // Kind 1: the time axis along the bottom, labels in format every step columns.
    void DrawCoordinateX(int kind, const std::string& format, int step);
    // The image; a time axis is first cut to DrawWidth. Drawn for a host with
    // a pixel ratio, it is that much finer and carries the ratio.
    QImage GetPicture();
    // Draws the chart as ReDrawDiagram would (a time axis as DrawCoordinateX
    // with format and step) onto any painter whose coordinates are the
    // panel's pixels, e.g. a page scaled to the chart's place: lines stay
    // lines and texts stay texts, at the device's own resolution. Font sizes
    // keep their size relative to the panel whatever the device's dots per inch.
    void PaintOn(QPainter& painter, const std::string& axisFormat = {}, int axisStep = 1);
    // The vertical cursor line at x, removing the previous one; x ≤ 151 only removes it.
    void DrawCursorLine(int x);
    std::string GetPointData(int x) const;
    // Whether column x lies in one of the marked stretches.
    bool IsMarkedAt(int x) const;
    double GetLogicValue(std::int32_t raw) const;
    double GetPointStartTime(int x) const;
    double GetPointTimeLength(int dx) const;
    void ClearSelectRect();
    int AddColorKey(TColor color, const std::string& text);
    void ClearColorKey() { ColorKeys.clear(); }

    // Mouse events of the image, in image coordinates; globalPos is the
    // screen position of the cursor.
    void MouseDown(Qt::MouseButton button, QPoint pos);
    void MouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos);
    void MouseUp(Qt::MouseButton button, QPoint pos);

    // The Y-axis label texts from top to bottom (none when Rows is 1 or less),
    // negative values with their sign.
    std::vector<std::string> yAxisLabels() const;
    // The pixel row of horizontal grid line k (0 at the top, Rows at the
    // bottom). With labels, the lines keep half a label's height off the top
    // and bottom edges, so that every label is centred on its line.
    int gridRow(int k) const;
    // The rows that the value range spans: MaxY on the first, MinY on the last.
    int plotTop() const { return plotTop_; }
    int plotBottom() const { return plotBottom_; }

    const QImage& image() const { return image_; }
    ChartHost& host() const { return host_; }
    // In panel pixels, as the chart is laid out.
    int imageHeight() const { return size_.height(); }

    // Time in seconds after StartTime to pixel column; nullopt-like false when
    // the time span or the plot width is empty.
    bool timeToX(double seconds, int& x) const;

private:
    void fitImage();
    void clearImage(QPainter& painter);
    void paintChart(QPainter& painter);
    void paintTimeAxis(QPainter& painter, const std::string& format, int step);
    void layOutPlot();
    void setFont(QPainter& painter, QFont font, int pointSize = 0) const;
    void drawRule(QPainter& painter, int x1, int y1, int x2, int y2) const;
    void drawGrid(QPainter& painter, int solidEvery);
    void drawLegend(QPainter& painter);
    void drawColorKeys(QPainter& painter);
    void drawYAxis(QPainter& painter);
    void drawLines(QPainter& painter);
    void drawPolylineFine(QPainter& painter, const std::vector<QPoint>& vertices) const;
    void drawRectangles(QPainter& painter);
    void drawColumns(QPainter& painter);
    void drawMarkedStretches(QPainter& painter);
    bool markedColumns(const MarkedStretch& stretch, int& x1, int& x2) const;
    void highlightRectangles(int column);
    void drawRubberBand(int from, int to);
    bool rectanglePair(std::size_t i, int& x1, int& x2) const;
    std::string readLine(int x) const;
    std::string readRectangle(int x) const;
    std::string readColumns(int x) const;

    ChartHost& host_;
    QImage image_;
    QSize size_;          // the panel's size, in which everything is laid out
    double ratio_ = 1.0;  // image pixels per panel pixel
    int legendBottom_ = 0;
    int plotTop_ = 0;
    int plotBottom_ = 0;
    bool vector_ = false;  // painting on a device other than the image
    bool redrawing_ = false;
    int cursorX_ = 0;
    bool cursorDrawn_ = false;
    int selectStart_ = 0;
    int selectEnd_ = 0;
    int dragX_ = 0;
    bool pressed_ = false;
    bool axisClick_ = false;
    std::vector<char> highlighted_;  // per event pair of a rectangle chart
    std::vector<QPoint> vertices_;   // scratch of the line drawing
};

}  // namespace somnexa::charts
