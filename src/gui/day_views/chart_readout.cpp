/*
 * Draws the read-out popup off screen and shows it beside the cursor. ShowAt measures the lines,
 * picks the side of the cursor that keeps the box on the screen, paints the rounded frame, the
 * text and the separators into image_, then moves, masks and shows the window; paintEvent only
 * copies image_. A posted 1325 message carrying the position in wParam and lParam reaches ShowAt
 * through event.
 */
#include "gui/day_views/chart_readout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "gui/base/message_event.h"
#include "gui/base/page_look.h"
#include "gui/base/window_messages.h"

namespace somnexa::gui {

namespace {
const QColor kFrame(0xD1, 0xB0, 0x7C);       // $7CB0D1
const QColor kBackground(0xFF, 0xFF, 0xDA);  // $DAFFFF
const QString kSeparator = QStringLiteral("-");
}  // namespace

ChartReadout::ChartReadout(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("frmDiagramInfo"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The popup lets mouse events through and takes no focus or activation, so the view under it
    // keeps the cursor and the keyboard.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The whole window is drawn at 200 of 255, about 78% opaque.
    setWindowOpacity(200.0 / 255.0);
    QFont font;
    // The values are padded with spaces into columns, so the font has fixed-width Latin letters.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    setFont(font);
}

QSize ChartReadout::screen() const {
    if (screenSize) return *screenSize;
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed 1920 by 1080 is assumed.
    return s != nullptr ? s->geometry().size() : QSize(1920, 1080);
}

void ChartReadout::ShowAt(int x, int y) {
    // A position of (0, 0) is the owner's way of hiding the popup.
    if (Lines.isEmpty() || (x == 0 && y == 0)) {
        hide();
        return;
    }
    const QFontMetrics metrics(font());
    int w = 0;
    // The height starts with a 10 pixel top margin, adds text height plus 5 per line and 8 per
    // separator that is not last, then 5 more. With a text height of 14, two lines around one
    // separator give 10 + 19 + 8 + 19 + 5 = 61.
    int h = 10;
    for (int i = 0; i < Lines.size(); ++i) {
        if (Lines[i] == kSeparator) {
            if (i + 1 < Lines.size()) h += 8;
            continue;
        }
        w = std::max(w, metrics.horizontalAdvance(Lines[i]));
        h += metrics.height() + 5;
    }
    const int height = h + 5;
    const int width = w + 20;
    const QSize screenSize = screen();
    // The popup goes left of or above the cursor when it would come within 30 pixels of that
    // screen edge. Example: on a 1920 wide screen, x 1800 and width 150 give 1980 > 1920, so left
    // is 1800 - 150 - 15 = 1635.
    const int left = screenSize.width() < x + width + 30 ? x - width - 15 : x + 15;
    const int top = screenSize.height() < y + height + 30 ? y - height - 15 : y + 15;

    image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);  // the see-through colour of the window
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kFrame, 1));
    p.setBrush(kBackground);
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 10, 10);
    // Text and separator lines are drawn without antialiasing; only the rounded frame is smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());
    p.setPen(Qt::black);
    int lineY = 10;
    for (int i = 0; i < Lines.size(); ++i) {
        if (Lines[i] == kSeparator) {
            if (i + 1 < Lines.size()) {
                p.setPen(kFrame);
                p.drawLine(5, lineY, width - 5, lineY);
                p.setPen(Qt::black);
                lineY += 8;
            }
            continue;
        }
        p.drawText(QRect(10, lineY, width - 10, metrics.height()), Qt::AlignLeft | Qt::AlignTop, Lines[i]);
        lineY += metrics.height() + 5;
    }
    p.end();
    setGeometry(left, top, width, height);
    // Without a compositing window manager the see-through corners would
    // come out black: the mask cuts them away on any desktop. It follows the
    // size, which changes far less often than the mouse moves.
    if (maskSize_ != size()) {
        gui::RoundCorners(this, 10);
        maskSize_ = size();
    }
    update();
    show();
}

bool ChartReadout::event(QEvent* e) {
    if (static_cast<int>(e->type()) == msg::WM_REFRESH) {
        auto* m = static_cast<MessageEvent*>(e);
        ShowAt(static_cast<int>(m->wParam()), static_cast<int>(m->lParam()));
        return true;
    }
    return QWidget::event(e);
}

void ChartReadout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode copies the image's alpha as it is, so the transparent corners stay transparent
    // instead of being blended with what was there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image_);
}

}  // namespace somnexa::gui
