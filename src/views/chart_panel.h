#pragma once
// The panel one chart of a data view lives in: it hands the chart engine its
// size, colour, font and screen place, shows the engine's image and passes
// the mouse on to the engine. The engine draws its cursor line straight
// into the image, so a repaint shows exactly the engine's pixels and never
// leaves a stale line behind.

#include <QWidget>

#include <memory>

#include "charts/chart_host.h"
#include "charts/qv_diagrams.h"

namespace somnexa::views {

class ChartPanel : public QWidget, public charts::ChartHost {
public:
    // tag: the chart's index in its view (0 the time axis).
    ChartPanel(QWidget* parent, int tag, const QColor& colour);

    charts::TQvDiagrams& chart() { return *chart_; }
    const charts::TQvDiagrams& chart() const { return *chart_; }

    QSize clientSize() const override { return size(); }
    QColor color() const override { return colour_; }
    QFont font() const override { return QWidget::font(); }
    int tag() const override { return tag_; }
    QRect screenRect() const override;
    void imageChanged() override { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int tag_;
    QColor colour_;
    std::unique_ptr<charts::TQvDiagrams> chart_;
};

}  // namespace somnexa::views
