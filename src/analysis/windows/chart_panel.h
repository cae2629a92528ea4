#pragma once
// A panel that hosts one chart of the engine: it gives the chart its size,
// colour and font, shows the chart's image and hands it the mouse.

#include <QWidget>

#include <memory>

#include "charts/chart_host.h"
#include "charts/qv_diagrams.h"

namespace somnexa::analysis::windows {

class ChartPanel : public QWidget, public charts::ChartHost {
public:
    ChartPanel(int tag, QWidget* parent);

    charts::TQvDiagrams& chart() { return *chart_; }

    QSize clientSize() const override { return size(); }
    QColor color() const override { return QColor(210, 220, 230); }
    QFont font() const override { return QWidget::font(); }
    int tag() const override { return tag_; }
    QRect screenRect() const override;
    void imageChanged() override { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int tag_;
    std::unique_ptr<charts::TQvDiagrams> chart_;
};

}  // namespace somnexa::analysis::windows
