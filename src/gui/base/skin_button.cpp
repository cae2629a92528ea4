/*
 * SkinButton paints one of its two pictures, depending on hover and press. ClickArea is a
 * transparent widget that calls its callback with its tag on a left press.
 */
#include "gui/base/skin_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace somnexa::gui {

SkinButton::SkinButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // NoFocus keeps the window buttons from taking keyboard focus away from the page.
    setFocusPolicy(Qt::NoFocus);
}

void SkinButton::setPictures(const QPixmap& normal, const QPixmap& hot) {
    normal_ = normal;
    hot_ = hot;
    // The button takes the size of the normal picture; the hot one is drawn from the same origin.
    resize(normal_.size());
    update();
}

void SkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The hot picture shows while the mouse is over the button or while it is held down.
    painter.drawPixmap(0, 0, hot_on_ || isDown() ? hot_ : normal_);
}

void SkinButton::enterEvent(QEnterEvent* event) {
    hot_on_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent* event) {
    hot_on_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

ClickArea::ClickArea(int tag, std::function<void(int)> onClick, QWidget* parent)
    : QWidget(parent), tag_(tag), onClick_(std::move(onClick)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void ClickArea::mousePressEvent(QMouseEvent* event) {
    // Fires on the press, not on the release; other mouse buttons are ignored.
    if (event->button() == Qt::LeftButton) click();
}

}  // namespace somnexa::gui
