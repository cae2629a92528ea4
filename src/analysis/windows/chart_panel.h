#pragma once
// A panel that hosts one chart of the engine: it gives the chart its size,
// colour and font, shows the chart's image and hands it the mouse.

#include <QWidget>

#include <memory>

#include "charts/chart_host.h"
#include "charts/qv_diagrams.h"
#include "ui/window_message.h"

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
    void postMessage(int message, std::intptr_t wParam, std::intptr_t lParam) override {
        app::PostMessage(MessageWindow, message, wParam, lParam);
    }
    void sendMessage(int message, std::intptr_t wParam, std::intptr_t lParam) override {
        app::SendMessage(MessageWindow, message, wParam, lParam);
    }

    // The window that receives the chart's mouse messages.
    QObject* MessageWindow = nullptr;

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
