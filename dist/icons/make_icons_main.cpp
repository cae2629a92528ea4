// somnexa_make_icons OUTDIR: draws the program's desktop icon, a night-blue
// tile with a crescent moon over one breath of a flow curve, as PNG files in
// the sizes the icon theme asks for (OUTDIR/<n>x<n>/somnexa.png) and as the
// scalable OUTDIR/scalable/somnexa.svg. Both come from one geometry on a
// 256-unit square, so the pictures agree at every size.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
const QColor kTileTop(0x1d, 0x3b, 0x6e);
const QColor kTileBottom(0x0e, 0x1f, 0x3d);
const QColor kMoon(0xf4, 0xd9, 0x7a);
const QColor kWave(0x7f, 0xd6, 0xe8);

// The crescent: the moon disc minus a second disc shifted to its upper right.
constexpr double kMoonX = 104, kMoonY = 92, kMoonR = 52, kCutX = 128, kCutY = 74, kCutR = 46;

// One breath: up over the inspiration, down through the expiration.
QPainterPath wave() {
    QPainterPath path(QPointF(36, 184));
    path.cubicTo(QPointF(72, 184), QPointF(84, 136), QPointF(116, 136));
    path.cubicTo(QPointF(148, 136), QPointF(152, 214), QPointF(184, 214));
    path.cubicTo(QPointF(204, 214), QPointF(210, 184), QPointF(220, 184));
    return path;
}

QImage drawPng(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0, kTileTop);
    tile.setColorAt(1, kTileBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    QPainterPath moon, cut;
    moon.addEllipse(QPointF(kMoonX, kMoonY), kMoonR, kMoonR);
    cut.addEllipse(QPointF(kCutX, kCutY), kCutR, kCutR);
    p.setBrush(kMoon);
    p.drawPath(moon.subtracted(cut));
    // Thin lines vanish at the smallest sizes: the stroke grows as the icon shrinks.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kWave, size <= 32 ? 22 : 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(wave());
    return image;
}

QString svgText() {
    const auto hex = [](const QColor& c) { return c.name(); };
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
               "  <defs>\n"
               "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
               "      <stop offset=\"0\" stop-color=\"%1\"/>\n"
               "      <stop offset=\"1\" stop-color=\"%2\"/>\n"
               "    </linearGradient>\n"
               "    <mask id=\"crescent\">\n"
               "      <circle cx=\"%4\" cy=\"%5\" r=\"%6\" fill=\"white\"/>\n"
               "      <circle cx=\"%7\" cy=\"%8\" r=\"%9\" fill=\"black\"/>\n"
               "    </mask>\n"
               "  </defs>\n"
               "  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"48\" fill=\"url(#tile)\"/>\n"
               "  <circle cx=\"%4\" cy=\"%5\" r=\"%6\" fill=\"%3\" mask=\"url(#crescent)\"/>\n"
               "  <path d=\"M36 184 C72 184 84 136 116 136 C148 136 152 214 184 214 C204 214 210 184 220 184\"\n"
               "        fill=\"none\" stroke=\"%10\" stroke-width=\"14\" stroke-linecap=\"round\"/>\n"
               "</svg>\n")
        .arg(hex(kTileTop), hex(kTileBottom), hex(kMoon))
        .arg(kMoonX).arg(kMoonY).arg(kMoonR)
        .arg(kCutX).arg(kCutY).arg(kCutR)
        .arg(hex(kWave));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: somnexa_make_icons OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : kSizes) {
        const QString dir = out.filePath(QStringLiteral("%1x%1").arg(size));
        if (!QDir().mkpath(dir) || !drawPng(size).save(QDir(dir).filePath(QStringLiteral("somnexa.png")))) {
            std::fprintf(stderr, "somnexa_make_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    const QString scalable = out.filePath(QStringLiteral("scalable"));
    QFile svg(QDir(scalable).filePath(QStringLiteral("somnexa.svg")));
    if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(svgText().toUtf8()) < 0) {
        std::fprintf(stderr, "somnexa_make_icons: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}
