#pragma once
// The panel one chart of the engine lives in, wherever a window shows charts:
// it hands the chart its size, colour, font and screen place, shows the
// chart's image and passes the mouse on to it, and the chart's mouse actions
// on to the view that owns it (Listener). The engine draws its cursor
// line straight into the image, so a repaint shows exactly the engine's
// pixels and never leaves a stale line behind.

#include <QString>
#include <QWidget>

#include <memory>

#include "charts/chart_host.h"
#include "charts/chart.h"

namespace somnexa::gui {

class ChartPanel : public QWidget, public charts::ChartHost {
public:
    // tag: the chart's index in its window (0 the time axis); the panel is
    // named name followed by the tag.
    ChartPanel(QWidget* parent, int tag, const QColor& colour, const QString& name);

    charts::Chart& chart() { return *chart_; }
    const charts::Chart& chart() const { return *chart_; }

    QSize clientSize() const override { return size(); }
    QColor color() const override { return colour_; }
    QFont font() const override { return QWidget::font(); }
    int tag() const override { return tag_; }
    QRect screenRect() const override;
    void imageChanged() override { update(); }
    // Passed on to Listener: press at once, the others from the event loop
    // (dropped when there is no Listener when the chart tells them).
    void hover(int x, QPoint screen) override;
    void hoverLegend(int tag, QPoint corner) override;
    void select(int from, int to, bool timeAxis) override;
    void click(int tick) override;
    void press() override;

    // The view told of the chart's mouse actions; it must outlive the panel.
    charts::ChartListener* Listener = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Calls tell(*Listener) after the current event, while the panel lives.
    template <typename Call>
    void later(Call tell);

    int tag_;
    QColor colour_;
    std::unique_ptr<charts::Chart> chart_;
};

}  // namespace somnexa::gui
