#pragma once
// ChartReadout, the read-out popup: a borderless, always-on-top,
// translucent window next to the mouse cursor listing the time and the
// values under it. The owning view fills Lines and posts 1325 with the
// cursor's screen position; a line that is exactly "-" is a separator.

#include <QImage>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace somnexa::gui {

class ChartReadout : public QWidget {
public:
    explicit ChartReadout(QWidget* owner = nullptr);

    QStringList Lines;

    // The screen the popup keeps inside; tests give a fixed size.
    std::optional<QSize> screenSize;

    // Lays out and shows the lines near the screen point (x, y); hides when
    // there are no lines or both are 0.
    void ShowAt(int x, int y);

    const QImage& image() const { return image_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize screen() const;

    QImage image_;
    QSize maskSize_;  // the size the window mask was cut for
};

}  // namespace somnexa::gui
