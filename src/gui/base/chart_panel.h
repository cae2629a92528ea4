#pragma once
// The panel one chart of the engine lives in, wherever a window shows charts:
// it hands the chart its size, colour, font and screen place, shows the
// chart's image and passes the mouse on to it. The engine draws its cursor
// line straight into the image, so a repaint shows exactly the engine's
// pixels and never leaves a stale line behind.

#include <QString>
#include <QWidget>

#include <memory>

#include "charts/chart_host.h"
#include "charts/chart.h"
#include "gui/base/window_message.h"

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
    void postMessage(int message, std::intptr_t wParam, std::intptr_t lParam) override {
        PostMessage(MessageWindow, message, wParam, lParam);
    }
    void sendMessage(int message, std::intptr_t wParam, std::intptr_t lParam) override {
        SendMessage(MessageWindow, message, wParam, lParam);
    }

    // The window that receives the chart's mouse messages.
    QObject* MessageWindow = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int tag_;
    QColor colour_;
    std::unique_ptr<charts::Chart> chart_;
};

}  // namespace somnexa::gui
