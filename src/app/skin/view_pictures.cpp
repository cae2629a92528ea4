/*
 * Paints the skin's button pieces and small icons with QPainter into transparent ARGB images and
 * returns them in maps keyed by resource name. drawToolbarPictures cuts one drawn rounded button
 * into left, middle and right slices, for both the plain and the selected look, and adds a
 * two-pixel split line. drawIconPictures draws eleven toolbar icons and eighteen arrow icons, each
 * 16 pixels square, chosen by index in two switch statements.
 */
#include "view_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace somnexa::skin {
namespace {

// Each button slice is kCapWidth wide and kButtonHeight tall; icons are kIconSize square.
constexpr int kCapWidth = 6;
constexpr int kButtonHeight = 26;
constexpr int kIconSize = 16;

// Filled with transparent, so every pixel that is not painted stays see-through.
QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A rounded button face 3 × kCapWidth wide, cut into its left cap, a
// middle tile and its right cap, so that tiles repeat without seams.
QImage buttonSlice(bool selected, int part) {
    QImage whole = blank(3 * kCapWidth, kButtonHeight);
    QPainter p(&whole);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, kButtonHeight);
    if (selected) {
        fill.setColorAt(0, QColor(74, 138, 201));
        fill.setColorAt(1, QColor(34, 95, 160));
    } else {
        fill.setColorAt(0, QColor(250, 252, 255));
        fill.setColorAt(1, QColor(206, 224, 242));
    }
    p.setBrush(fill);
    p.setPen(QPen(selected ? QColor(24, 72, 128) : QColor(120, 160, 204), 1));
    // The rounded rectangle is 20 pixels wider than the 18-pixel image, so its right end is
    // clipped and only the left corners show; the right cap comes from mirroring.
    p.drawRoundedRect(QRectF(0.5, 0.5, 3 * kCapWidth + 20, kButtonHeight - 1), 5, 5);
    p.end();
    QImage mirrored = whole.mirrored(true, false);
    // Part 0 is x 0 to 5. Part 1 is x 12 to 17, a flat stretch past the corners' radius of 5. Any
    // other part, such as 2, is the mirrored left cap.
    if (part == 0) return whole.copy(0, 0, kCapWidth, kButtonHeight);
    if (part == 1) return whole.copy(kCapWidth * 2, 0, kCapWidth, kButtonHeight);
    return mirrored.copy(0, 0, kCapWidth, kButtonHeight);
}

QImage splitLine() {
    // A 2-by-20 strip: a grey left column beside a white right column.
    QImage image = blank(2, 20);
    for (int y = 0; y < 20; ++y) {
        image.setPixelColor(0, y, QColor(150, 170, 190));
        image.setPixelColor(1, y, QColor(255, 255, 255));
    }
    return image;
}

QImage icon(const std::function<void(QPainter&)>& draw) {
    QImage image = blank(kIconSize, kIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

const QColor kInk(30, 80, 140);
const QColor kAccent(40, 150, 90);

// Round caps and joins keep the thin strokes smooth at icon size.
QPen ink(double width = 1.6) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A triangle pointing in the direction (dx, dy) around the centre.
void arrow(QPainter& p, int dx, int dy, const QColor& colour) {
    // Example: arrow(p, 1, 0) gives tip (14, 8), base (4, 8) and side (0, 5.5), so the corners are
    // (4, 13.5) and (4, 2.5), a triangle pointing right.
    QPainterPath path;
    const QPointF c(8, 8);
    const QPointF tip = c + QPointF(dx * 6, dy * 6);
    const QPointF side(-dy * 5.5, dx * 5.5);
    const QPointF base = c - QPointF(dx * 4, dy * 4);
    path.moveTo(tip);
    path.lineTo(base + side);
    path.lineTo(base - side);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// The lens spans 1.5 to 11, with its handle running to the lower right. The minus bar crosses the
// lens centre at 6.25, and plus adds the vertical bar.
void magnifier(QPainter& p, bool plus) {
    p.setPen(ink(1.8));
    p.setBrush(QColor(230, 242, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9.5, 9.5));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.setPen(ink(1.5));
    p.drawLine(QPointF(4, 6.25), QPointF(8.5, 6.25));
    if (plus) p.drawLine(QPointF(6.25, 4), QPointF(6.25, 8.5));
}

// Indexes 0 to 9 have their own drawings; any other index draws the three-column chart, which
// drawIconPictures uses for index 10.
QImage toolbarIcon(int index) {
    return icon([index](QPainter& p) {
        switch (index) {
            case 0:  // whole day: a sun over the horizon
                p.setPen(ink());
                p.setBrush(QColor(255, 206, 84));
                p.drawEllipse(QRectF(4, 4, 8, 8));
                p.drawLine(QPointF(1, 14), QPointF(15, 14));
                break;
            case 1: arrow(p, -1, 0, kInk); break;
            case 2: arrow(p, 1, 0, kInk); break;
            case 3:  // options: a gear wheel
                p.setPen(ink(2.4));
                // Eight teeth, one every 45 degrees, are drawn as radial strokes from radius 5 to
                // 7 around (8, 8). save and restore keep each rotation from adding to the next.
                for (int k = 0; k < 8; ++k) {
                    p.save();
                    p.translate(8, 8);
                    p.rotate(45.0 * k);
                    p.drawLine(QPointF(0, -5), QPointF(0, -7));
                    p.restore();
                }
                p.setPen(ink(1.6));
                p.setBrush(QColor(220, 232, 246));
                p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
                p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
                break;
            case 4:  // print: a printer with a sheet
                p.setPen(ink(1.2));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(4.5, 1.5, 7, 5));
                p.setBrush(QColor(160, 190, 220));
                p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
                p.setBrush(Qt::white);
                p.drawRect(QRectF(4.5, 10.5, 7, 4));
                break;
            case 5:  // statistics table: a grid
                p.setPen(ink(1.2));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(1.5, 2.5, 13, 11));
                for (int y : {6, 10}) p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
                p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
                break;
            case 6:  // realtime data: a waveform
            case 7: {  // log data: a trend with an event bar
                // Index 7 paints its translucent red event bar first, so the trend line lies over
                // it.
                if (index == 7) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(220, 60, 60, 160));
                    p.drawRect(QRectF(9, 2, 3, 12));
                }
                p.setPen(QPen(index == 6 ? kAccent : kInk, 1.6));
                QPainterPath wave;
                wave.moveTo(1, 9);
                if (index == 6) {
                    wave.cubicTo(3, 2, 5, 2, 7, 9);
                    wave.cubicTo(9, 15, 11, 15, 15, 8);
                } else {
                    wave.lineTo(5, 7);
                    wave.lineTo(9, 10);
                    wave.lineTo(15, 5);
                }
                p.setBrush(Qt::NoBrush);
                p.drawPath(wave);
                break;
            }
            case 8:  // column list: a list with bullets
                p.setPen(ink(1.4));
                for (int y : {4, 8, 12}) {
                    p.drawPoint(QPointF(2.5, y));
                    p.drawLine(QPointF(5, y), QPointF(14, y));
                }
                break;
            case 9:  // calendar
                p.setPen(ink(1.2));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(1.5, 3.5, 13, 11));
                p.setBrush(QColor(220, 70, 70));
                p.drawRect(QRectF(1.5, 3.5, 13, 3));
                p.drawLine(QPointF(5, 1.5), QPointF(5, 4.5));
                p.drawLine(QPointF(11, 1.5), QPointF(11, 4.5));
                break;
            default:  // column chart
                p.setPen(Qt::NoPen);
                p.setBrush(kInk);
                p.drawRect(QRectF(2, 8, 3, 7));
                p.setBrush(kAccent);
                p.drawRect(QRectF(6.5, 3, 3, 12));
                p.setBrush(QColor(230, 140, 40));
                p.drawRect(QRectF(11, 6, 3, 9));
                break;
        }
    });
}

QImage arrowIcon(int index) {
    return icon([index](QPainter& p) {
        switch (index) {
            case 10: arrow(p, 0, -1, QColor(255, 255, 255)); break;
            case 11: arrow(p, 0, 1, QColor(255, 255, 255)); break;
            case 12:  // reset: a circular arrow
                p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
                // Angles are in sixteenths of a degree: the arc covers 290 degrees from 60. That
                // leaves a 70-degree gap at the upper right, where the arrowhead is drawn.
                p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 290 * 16);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(13.5, 3.5), QPointF(9, 6.5)}));
                break;
            case 16:
            case 17: {
                // Index 16 draws a plus and 17 a minus. The magnifier is painted into a separate
                // image so that its colours can be inverted before it is copied in.
                QImage glass = icon([index](QPainter& q) { magnifier(q, index == 16); });
                // Light strokes on the popup's dark background.
                glass.invertPixels(QImage::InvertRgb);
                p.drawImage(0, 0, glass);
                break;
            }
            default: {
                // The other entries of the list: small chevrons in the four directions.
                static const int directions[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                // index % 4 picks the direction: 13 points right, 14 down, 15 left, and indexes 0
                // to 9 cycle the same way, starting with 0 pointing up.
                arrow(p, directions[index % 4][0], directions[index % 4][1], QColor(240, 240, 240));
                break;
            }
        }
    });
}

}  // namespace

std::map<QString, QImage> drawToolbarPictures() {
    std::map<QString, QImage> pictures;
    const QString names[3] = {QStringLiteral("Left"), QStringLiteral("Middle"), QStringLiteral("Right")};
    for (int part = 0; part < 3; ++part) {
        // Plain slices are named Left, Middle and Right; the selected ones get a trailing 1, as in
        // Middle1.
        pictures[names[part]] = buttonSlice(false, part);
        pictures[names[part] + QLatin1Char('1')] = buttonSlice(true, part);
    }
    pictures[QStringLiteral("SplitLine")] = splitLine();
    return pictures;
}

std::map<QString, QImage> drawIconPictures() {
    std::map<QString, QImage> pictures;
    // The loop runs to 10 inclusive, so ToolBar10 is the column chart icon.
    for (int i = 0; i <= 10; ++i) pictures[QStringLiteral("ToolBar%1").arg(i)] = toolbarIcon(i);
    for (int i = 0; i < 18; ++i) pictures[QStringLiteral("Arrow%1").arg(i)] = arrowIcon(i);
    return pictures;
}

}  // namespace somnexa::skin
