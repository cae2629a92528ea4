#pragma once
// The month picture of the column chart: one stacked column of use per day,
// coloured by pressure, the hours above, and the axes. Drawn at 728 × 352
// and scaled to any picture size, so the printed report asks for it at
// printer resolution.

#include <QImage>
#include <QString>

#include <vector>

#include "analysis/month_usage.h"

namespace somnexa::gui {

inline constexpr int kMonthPictureWidth = 728;
inline constexpr int kMonthPictureHeight = 352;

struct ColumnChartTitles {
    QString Hours = QStringLiteral("(Hour)");
    QString Days = QStringLiteral("(Day)");
};

// The hours above a column: the day's use to a tenth of an hour, rounded.
QString ColumnHoursText(std::int64_t seconds);

// days: the month's days with use (others are ignored); an empty list draws
// the empty plot with its axes.
QImage DrawColumnChart(const std::vector<analysis::DayUsage>& days, int year, int month, const ColumnChartTitles& titles,
                       QSize size = {kMonthPictureWidth, kMonthPictureHeight});

}  // namespace somnexa::gui
