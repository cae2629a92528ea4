/*
 * Draws skin pieces either across, as a left piece, a tiled middle run and a right piece, or down,
 * as one piece repeated. setPieces and setVerticalPiece choose the mode and repaint.
 */
#include "gui/base/skin_strip.h"

#include <QPainter>

namespace somnexa::gui {

SkinStrip::SkinStrip(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void SkinStrip::setPieces(const QPixmap& left, const QPixmap& middle, const QPixmap& right, int middleCount) {
    left_ = left;
    middle_ = middle;
    right_ = right;
    count_ = middleCount;
    vertical_ = false;
    update();
}

void SkinStrip::setVerticalPiece(const QPixmap& piece) {
    middle_ = piece;
    vertical_ = true;
    update();
}

int SkinStrip::middleCount() const {
    // A fixed count (0 or more) is returned as given, and a zero-width middle gives 0. When
    // filling, width 500, left 20, right 30 and middle 40 give (500 - 50) / 40 + 1 = 12 pieces:
    // 480 pixels, one piece more than fits, so no gap is left before the right piece.
    if (count_ >= 0 || middle_.width() <= 0) return std::max(count_, 0);
    return std::max(0, (width() - left_.width() - right_.width()) / middle_.width() + 1);
}

void SkinStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (vertical_) {
        if (middle_.height() <= 0) return;
        // The extra piece covers the remainder. For example, height 250 with a 60-pixel piece
        // gives 4 + 1 = 5 pieces.
        const int pieces = height() / middle_.height() + 1;
        for (int i = 0; i < pieces; ++i) painter.drawPixmap(0, i * middle_.height(), middle_);
        return;
    }
    painter.drawPixmap(0, 0, left_);
    int x = left_.width();
    const int count = middleCount();
    // Stretching the run in one call keeps the strip smooth at any width.
    if (count > 0 && middle_.width() > 0) {
        painter.drawTiledPixmap(x, 0, count * middle_.width(), middle_.height(), middle_);
        x += count * middle_.width();
    }
    // In the example above x would be 500, so the right piece moves to 470 and covers the overrun
    // of the run.
    if (count_ < 0) x = width() - right_.width();  // a filling strip ends at the right edge
    painter.drawPixmap(x, 0, right_);
}

}  // namespace somnexa::gui
