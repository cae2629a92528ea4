/*
 * Provides a frameless, always-on-top tool window that paints a pre-rendered rounded face with
 * five icons and fades its opacity in and out on a scheduler timer. Request, also reached through
 * the refresh message, records whether the window is wanted and starts the timer. tick moves alpha
 * by 5 toward 0 or kMaxAlpha, shows the window on a fade-in, hides it at zero and stops the timer
 * at either end. Mouse moves pick the hovered button from the x position and post a hover message
 * to Target; a left click posts the hovered button's number.
 */
#include "gui/day_views/scale_buttons.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "gui/base/window_message.h"
#include "gui/day_views/view_pictures.h"

namespace somnexa::gui {

namespace {
// These are indexes into ViewPictures::Arrows in button order 0 to 4, the same numbers hover_ and
// ScaleButton use. An index past the list's end is not drawn.
constexpr int kIcons[5] = {10, 12, 11, 16, 17};  // up, reset, down, zoom in, zoom out
const QColor kFace(0x62, 0x8C, 0xD1);         // $D18C62
const QColor kHoverFrame(0xAB, 0xAB, 0xAB);   // the application-workspace colour
constexpr int kMargin = 6;
constexpr int kPitch = 28;
}  // namespace

ScaleButtons::ScaleButtons(seams::Scheduler& scheduler, const ViewPictures& pictures, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      scheduler_(scheduler),
      pictures_(pictures) {
    setObjectName(QStringLiteral("frmDiagramButton"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setFixedSize(kWidth, kHeight);
    // The window starts fully transparent, matching alpha_ 0, so the first fade-in starts from
    // nothing.
    setWindowOpacity(0.0);
    // The face is rendered once here; paintEvent only copies it and adds the hover frame.
    face_ = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    face_.fill(Qt::transparent);
    QPainter p(&face_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kFace);
    p.setBrush(kFace);
    p.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 2.5, 2.5);
    for (int i = 0; i < 5; ++i) {
        const auto icon = static_cast<std::size_t>(kIcons[i]);
        // Icons start at 12 with a 28-pixel pitch, which is 6 pixels inside each button cell
        // beginning at kMargin. paintEvent uses the same offset, so the hovered icon lands in
        // place.
        if (icon < pictures_.Arrows.size()) p.drawPixmap(12 + kPitch * i, 12, pictures_.Arrows[icon]);
    }
}

ScaleButtons::~ScaleButtons() {
    if (timer_ != 0) scheduler_.stopTimer(timer_);
}

void ScaleButtons::Request(int right, int top) {
    wanted_ = right >= 0;
    // The window is placed only on the change from unwanted to wanted, so repeated requests while
    // it is shown don't move it. Its right edge sits 2 pixels left of right: x = right − 152 − 2.
    if (wanted_ && !wasVisible_) move(right - width() - 2, top + 2);
    wasVisible_ = wanted_;
    // The timer starts even when alpha is already at its target; the first tick then finds an end
    // value and stops it.
    if (timer_ == 0) timer_ = scheduler_.startTimer(kFadeMs, [this] { tick(); });
    // The hover frame is dropped on a hide request, so it isn't drawn during the fade-out.
    if (!wanted_ && hover_ >= 0) {
        hover_ = -1;
        update();
    }
}

void ScaleButtons::HideNow() {
    wanted_ = false;
    wasVisible_ = false;
    hover_ = -1;
    alpha_ = 0;
    if (timer_ != 0) scheduler_.stopTimer(timer_);
    timer_ = 0;
    setWindowOpacity(0.0);
    hide();
}

void ScaleButtons::tick() {
    // Only a fade-in shows the window; a fade-out of a window that was never
    // shown (the mouse over the toolbar first) must not put it at the screen's
    // corner.
    if (wanted_ && !isVisible()) show();
    // A full fade from 0 to 200 in steps of 5 takes 40 ticks, which is 800 ms at 20 ms each.
    alpha_ = std::clamp(alpha_ + (wanted_ ? 5 : -5), 0, kMaxAlpha);
    // At full strength the opacity is 200 / 255, about 0.78, so the window never becomes fully
    // opaque.
    setWindowOpacity(alpha_ / 255.0);
    // Without a compositing window manager the opacity does nothing, so a
    // faded-out window goes for real.
    if (alpha_ == 0 && isVisible()) hide();
    // The timer stops only at an end value, so a request that reverses the direction mid-fade
    // continues from the current alpha.
    if ((alpha_ == 0 || alpha_ == kMaxAlpha) && timer_ != 0) {
        scheduler_.stopTimer(timer_);
        timer_ = 0;
    }
}

void ScaleButtons::MouseMove(QPoint pos) {
    // While the pointer is over the popup it stays wanted, and any fade-out still running turns
    // into a fade-in on its next tick.
    wanted_ = true;
    gui::PostMessage(Target, msg::WM_CHART_HOVER, -255, 0);
    const int before = hover_;
    // A border kMargin wide shows no hover. Inside it, the button is (x − 6) / 28, capped at 4.
    // For example, x = 62 gives 56 / 28 = 2, the down button. The 140-pixel interior holds exactly
    // 5 × 28.
    if (pos.y() <= kMargin || pos.y() >= kHeight - kMargin || pos.x() <= kMargin || width() - pos.x() <= kMargin)
        hover_ = -1;
    else
        hover_ = std::min(4, (pos.x() - kMargin) / kPitch);
    if (before != hover_) update();
}

void ScaleButtons::ClickHover() {
    if (hover_ >= 0) gui::PostMessage(Target, msg::WM_SCALE_BUTTON, hover_, 0);
}

bool ScaleButtons::event(QEvent* e) {
    if (static_cast<int>(e->type()) == msg::WM_REFRESH) {
        auto* m = static_cast<MessageEvent*>(e);
        // wParam carries the right edge and lParam the top; a negative right edge means the window
        // should be hidden.
        Request(static_cast<int>(m->wParam()), static_cast<int>(m->lParam()));
        return true;
    }
    return QWidget::event(e);
}

void ScaleButtons::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode copies the face with its transparency unchanged, so the rounded corners stay
    // clear on each repaint; SourceOver then blends the hover frame on top.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, face_);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (hover_ < 0) return;
    const QRect frame(kMargin + kPitch * hover_, kMargin, kPitch, kPitch);
    p.setPen(kHoverFrame);
    p.setBrush(kFace.lighter(125));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    const auto icon = static_cast<std::size_t>(kIcons[hover_]);
    // The icon is redrawn over the lighter fill at the same 6-pixel offset it has on the face.
    if (icon < pictures_.Arrows.size()) p.drawPixmap(frame.left() + 6, frame.top() + 6, pictures_.Arrows[icon]);
}

void ScaleButtons::mouseMoveEvent(QMouseEvent* event) { MouseMove(event->position().toPoint()); }

void ScaleButtons::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ClickHover();
}

void ScaleButtons::leaveEvent(QEvent*) {
    if (hover_ >= 0) {
        hover_ = -1;
        update();
    }
}

}  // namespace somnexa::gui
