#pragma once
// What the chart engine needs of the panel its image fills: the panel's size,
// colour, font, tag and place on the screen, a way to show the image again
// after the engine has drawn into it, and the calls that tell the owning view
// of mouse actions (ChartListener). A window implements it on its panel and
// passes the calls on to the view; tests and picture export use
// FixedChartHost.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace somnexa::charts {

// What a chart tells the view that owns it about the mouse. The host hands
// the calls marked "later" on after the current event, press at once,
// before the engine goes on.
class ChartListener {
public:
    virtual ~ChartListener() = default;
    // Later: the mouse moved over column x of the panel; screen: where it is on the screen.
    virtual void hover(int /*x*/, QPoint /*screen*/) {}
    // Later: the mouse moved over the legend band of a line chart; tag: the
    // chart's tag, corner: the panel's top right corner on the screen.
    virtual void hoverLegend(int /*tag*/, QPoint /*corner*/) {}
    // Later: a drag over the columns from..to (from <= to); timeAxis: on the time axis.
    virtual void select(int /*from*/, int /*to*/, bool /*timeAxis*/) {}
    // Later: a click on the time axis, tick columns of the chart right of the plot's left edge.
    virtual void click(int /*tick*/) {}
    // At once: a press on a rectangle chart.
    virtual void press() {}
};

class ChartHost : public ChartListener {
public:
    virtual QSize clientSize() const = 0;
    virtual QColor color() const = 0;
    virtual QFont font() const = 0;
    virtual int tag() const = 0;
    // The panel's rectangle in screen coordinates.
    virtual QRect screenRect() const = 0;
    // The engine has drawn into its image.
    virtual void imageChanged() {}
    // Device pixels per panel pixel. The engine lays a chart out in panel
    // pixels and draws it this many times finer, so that a printout gets the
    // screen's layout with lines and texts at the paper's resolution.
    virtual double pixelRatio() const { return 1.0; }
};

// A host panel given by plain values.
class FixedChartHost : public ChartHost {
public:
    FixedChartHost() = default;
    FixedChartHost(int width, int height) : size(width, height) {}

    QSize size{600, 160};
    QColor panelColor{Qt::white};
    QFont panelFont;
    int panelTag = 0;
    QRect screen;
    double ratio = 1.0;

    QSize clientSize() const override { return size; }
    double pixelRatio() const override { return ratio; }
    QColor color() const override { return panelColor; }
    QFont font() const override { return panelFont; }
    int tag() const override { return panelTag; }
    QRect screenRect() const override { return screen.isNull() ? QRect(QPoint(0, 0), size) : screen; }
};

}  // namespace somnexa::charts
