#pragma once
// ScaleButtons, the scale-button popup: five small buttons (up, reset,
// down, zoom in, zoom out) that fade in at the top-right corner of a chart
// when the mouse enters its legend band, and fade out again. Driven by 1325
// (WParam ≥ 0: show at the panel's screen right and top; < 0: hide); sends
// its target 1429 with −255 while the mouse is over it and 1344 with the
// button number on a click. The fade runs on the scheduler, 5 alpha steps
// of 20 ms, so a whole fade takes 40 ticks.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "seams/scheduler.h"

namespace somnexa::gui {

struct ViewPictures;

class ScaleButtons : public QWidget {
public:
    static constexpr int kWidth = 152;
    static constexpr int kHeight = 40;
    static constexpr int kMaxAlpha = 200;
    static constexpr int kFadeMs = 20;

    ScaleButtons(seams::Scheduler& scheduler, const ViewPictures& pictures, QWidget* owner = nullptr);
    ~ScaleButtons() override;

    // The window that receives 1429 and 1344 (the owning view, once shown).
    QPointer<QObject> Target;

    void Request(int right, int top);
    // Gone at once, without fading: its view is no longer on screen.
    void HideNow();
    int alpha() const { return alpha_; }
    bool wanted() const { return wanted_; }
    bool fading() const { return timer_ != 0; }
    // The button under the hover frame, -1 when it is hidden.
    int hoverButton() const { return hover_; }

    // Mouse steps in window coordinates.
    void MouseMove(QPoint pos);
    void ClickHover();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void tick();

    seams::Scheduler& scheduler_;
    const ViewPictures& pictures_;
    QImage face_;
    bool wanted_ = false;
    bool wasVisible_ = false;
    int alpha_ = 0;
    seams::Scheduler::TimerId timer_ = 0;
    int hover_ = -1;
};

}  // namespace somnexa::gui
