/*
 * Hosts one TQvDiagrams chart in a Qt widget: the panel answers the chart's questions through its
 * ChartHost overrides, repaints whenever the chart reports a new image, and forwards mouse moves,
 * presses and releases in widget coordinates.
 */
#include "analysis/windows/chart_panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace somnexa::analysis::windows {

ChartPanel::ChartPanel(int tag, QWidget* parent) : QWidget(parent), tag_(tag) {
    setObjectName(QStringLiteral("pnlInfo%1").arg(tag));
    setMouseTracking(true);
    chart_ = std::make_unique<charts::TQvDiagrams>(*this);
}

QRect ChartPanel::screenRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

void ChartPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The panel colour covers whatever the image leaves bare, and is all that shows while the
    // image is still null.
    p.fillRect(rect(), color());
    const QImage& image = chart_->image();
    if (!image.isNull()) p.drawImage(0, 0, image);
}

void ChartPanel::mouseMoveEvent(QMouseEvent* event) {
    chart_->MouseMove(event->buttons(), event->position().toPoint(), event->globalPosition().toPoint());
}

void ChartPanel::mousePressEvent(QMouseEvent* event) {
    chart_->MouseDown(event->button(), event->position().toPoint());
}

void ChartPanel::mouseReleaseEvent(QMouseEvent* event) {
    chart_->MouseUp(event->button(), event->position().toPoint());
}

}  // namespace somnexa::analysis::windows
