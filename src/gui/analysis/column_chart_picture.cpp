/*
 * Renders a month's stacked usage columns into an image of any requested size by drawing in the
 * fixed kMonthPictureWidth by kMonthPictureHeight coordinates and scaling them. The columns come
 * from LayoutDayColumn, and each one is labelled with its total hours. The axes, ticks and titles
 * are drawn last, over the columns.
 */
#include "gui/analysis/column_chart_picture.h"

#include <QPainter>

#include "analysis/number_text.h"
#include "gui/analysis/usage_bars.h"

namespace somnexa::gui {

namespace {

const QColor kInfoBackground(255, 255, 225);
const QColor kShadow(160, 160, 160);

void drawAxes(QPainter& p, int year, int month, const ColumnChartTitles& titles) {
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPointSize(10);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 2));
    // Plot area runs from x 60 to 700 and from y 60 (top) to y 300 (zero hours).
    p.drawLine(60, 60, 60, 300);
    p.drawLine(60, 300, 700, 300);
    p.setPen(QPen(Qt::black, 1));
    // Ticks every 60 px, labelled 3, 6, 9 and 12 hours, which gives 20 px per hour.
    const int ys[] = {240, 180, 120, 60};
    for (int i = 0; i < 4; ++i) {
        p.drawLine(60, ys[i], 65, ys[i]);
        p.drawText(QRect(0, ys[i] - 10, 52, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number((i + 1) * 3));
    }
    p.drawText(QPoint(40, 30 + p.fontMetrics().ascent()), titles.Hours);
    const int days = analysis::DaysInMonth(year, month);
    for (int d = 1; d <= days; ++d) {
        // Day d sits at x = 20·d + 60, so day 1 is at 80 and day 31 at 680.
        const int x = d * 20 + 60;
        p.drawLine(x, 300, x, 295);
        p.drawText(QRect(x - 10, 308, 20, p.fontMetrics().height()), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(d));
    }
    // The day title starts 20 px left of the last day's tick, below the numbers.
    p.drawText(QPoint(days * 20 + 40, 330 + p.fontMetrics().ascent()), titles.Days);
}

}  // namespace

QString ColumnHoursText(std::int64_t seconds) {
    // Seconds as hours with one decimal, so 27000 s gives 7.5.
    return QString::fromStdString(analysis::FormatFixed(static_cast<double>(seconds) / 3600.0, 1));
}

QImage DrawColumnChart(const std::vector<analysis::DayUsage>& days, int year, int month, const ColumnChartTitles& titles,
                       QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Antialiasing is turned on only when the image is scaled away from the on-screen size.
    p.setRenderHint(QPainter::Antialiasing, size != QSize(kMonthPictureWidth, kMonthPictureHeight));
    p.scale(static_cast<double>(size.width()) / kMonthPictureWidth,
            static_cast<double>(size.height()) / kMonthPictureHeight);
    p.fillRect(QRect(QPoint(60, 60), QPoint(700, 300)), kInfoBackground);
    QFont small = p.font();
    small.setPointSize(9);
    p.setFont(small);
    for (const analysis::DayUsage& day : days) {
        const CalendarTime c = day.Date.calendar();
        // Days of other months in the list are skipped.
        if (c.year != year || c.month != month) continue;
        const DayColumn column = LayoutDayColumn(c.day, day);
        p.setPen(kShadow);
        for (const ColumnBlock& b : column.Blocks) {
            p.setBrush(PressureQColor(b.Level));
            p.drawRoundedRect(b.Rect, 2.5, 2.5);
        }
        // The total is centred above the column's top in a 40 px box; a day with no time gets no
        // label.
        if (column.TotalSeconds > 0) {
            p.setPen(Qt::black);
            const QString text = ColumnHoursText(column.TotalSeconds);
            const int h = p.fontMetrics().height();
            p.drawText(QRect(c.day * 20 + 60 - 20, column.Top - h, 40, h), Qt::AlignHCenter | Qt::AlignBottom, text);
        }
    }
    p.setBrush(Qt::NoBrush);
    // The axes come last so they lie over the columns.
    drawAxes(p, year, month, titles);
    return image;
}

}  // namespace somnexa::gui
