/*
 * Hosts one chart engine in a widget. Mouse events go straight to the chart, the chart's image is
 * painted as it is, and the chart's reported actions reach the owning view through Listener. All
 * actions except press are queued, so the listener runs only after the chart has finished with the
 * current mouse event.
 */
#include "gui/base/chart_panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace somnexa::gui {

ChartPanel::ChartPanel(QWidget* parent, int tag, const QColor& colour, const QString& name)
    : QWidget(parent), tag_(tag), colour_(colour), chart_(std::make_unique<charts::Chart>(*this)) {
    // The paint handler covers every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves with no button held still reach the chart, which needs them for hovering.
    setMouseTracking(true);
    setObjectName(name + QString::number(tag));
}

QRect ChartPanel::screenRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

void ChartPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage& image = chart_->image();
    if (image.isNull()) {
        // Until the chart has drawn anything, the panel shows only its plain colour.
        painter.fillRect(event->rect(), colour_);
        return;
    }
    painter.drawImage(event->rect().topLeft(), image, event->rect());
    // The part of the panel the image does not reach yet (a resize before the next load).
    if (image.width() < width()) painter.fillRect(image.width(), 0, width() - image.width(), height(), colour_);
    if (image.height() < height()) painter.fillRect(0, image.height(), width(), height() - image.height(), colour_);
}

template <typename Call>
void ChartPanel::later(Call tell) {
    if (!Listener) return;
    QMetaObject::invokeMethod(
        this,
        [this, tell] {
            // Listener is checked again because it may have been cleared before the queued call
            // runs. Using this as the context drops the call if the panel is destroyed first.
            if (Listener) tell(*Listener);
        },
        Qt::QueuedConnection);
}

void ChartPanel::hover(int x, QPoint screen) {
    later([x, screen](charts::ChartListener& l) { l.hover(x, screen); });
}

void ChartPanel::hoverLegend(int tag, QPoint corner) {
    later([tag, corner](charts::ChartListener& l) { l.hoverLegend(tag, corner); });
}

void ChartPanel::select(int from, int to, bool timeAxis) {
    later([from, to, timeAxis](charts::ChartListener& l) { l.select(from, to, timeAxis); });
}

void ChartPanel::click(int tick) {
    later([tick](charts::ChartListener& l) { l.click(tick); });
}

void ChartPanel::press() {
    if (Listener) Listener->press();
}

void ChartPanel::mousePressEvent(QMouseEvent* event) { chart_->MouseDown(event->button(), event->position().toPoint()); }

void ChartPanel::mouseMoveEvent(QMouseEvent* event) {
    chart_->MouseMove(event->buttons(), event->position().toPoint(), event->globalPosition().toPoint());
}

void ChartPanel::mouseReleaseEvent(QMouseEvent* event) { chart_->MouseUp(event->button(), event->position().toPoint()); }

}  // namespace somnexa::gui
