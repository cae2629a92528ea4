#pragma once
// What the chart engine needs of the panel its image fills: the panel's size,
// colour, font, tag and place on the screen, a way to show the image again
// after the engine has drawn into it, and a way to tell the owning view of
// mouse actions (charts/chart_messages.h). A window implements it on its
// panel and turns the messages into its own window messages; tests and
// picture export use FixedChartHost.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace somnexa::charts {

class ChartHost {
public:
    virtual ~ChartHost() = default;
    virtual QSize clientSize() const = 0;
    virtual QColor color() const = 0;
    virtual QFont font() const = 0;
    virtual int tag() const = 0;
    // The panel's rectangle in screen coordinates.
    virtual QRect screenRect() const = 0;
    // The engine has drawn into its image.
    virtual void imageChanged() {}
    // A mouse action for the owning view, handled after the current event.
    virtual void postMessage(int /*message*/, std::intptr_t /*wParam*/, std::intptr_t /*lParam*/) {}
    // A mouse action the owning view handles at once, before the engine goes on.
    virtual void sendMessage(int /*message*/, std::intptr_t /*wParam*/, std::intptr_t /*lParam*/) {}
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
