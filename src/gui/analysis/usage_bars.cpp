/*
 * Turns a day's usage pieces into pixel geometry: horizontal bars, stacked chart columns and a
 * month calendar grid, plus hit-testing of grid cells. Each piece's pressure level chooses its
 * colour from the shared pressure palette. The functions keep no state between calls, so callers
 * lay out first and paint afterwards.
 */
#include "gui/analysis/usage_bars.h"

#include <QDate>

#include <algorithm>

#include "analysis/therapy_day.h"

namespace somnexa::gui {

QColor PressureQColor(int level) {
    // Levels are clamped to 4..20, so the index runs from 0 to 16; a level of 25 gets the same
    // colour as 20.
    const analysis::Rgb c = analysis::PressureColours[static_cast<std::size_t>(std::clamp(level, 4, 20) - 4)];
    return QColor(c.r, c.g, c.b);
}

std::vector<BarPiece> LayoutBar(const analysis::DayUsage& day, int left, int limit, int fullWidth) {
    std::vector<BarPiece> pieces;
    int x = left;
    for (std::size_t i = 0; i < day.Seconds.size(); ++i) {
        // The 64-bit product keeps large seconds times widths from overflowing before the
        // division; 21600 s with fullWidth 400 gives 200 px.
        const std::int64_t width = static_cast<std::int64_t>(day.Seconds[i]) * fullWidth / 43200;
        // A piece with no pressure entry is coloured as level 4.
        const int level = i < day.Press.size() ? day.Press[i] : 4;
        if (x + width > limit) {
            pieces.push_back({x, limit, level});
            break;
        }
        pieces.push_back({x, static_cast<int>(x + width), level});
        // A zero-width piece is still recorded but takes no room, so no gap follows it.
        if (width > 0) x += static_cast<int>(width) + 1;
    }
    return pieces;
}

DayColumn LayoutDayColumn(int dayOfMonth, const analysis::DayUsage& day) {
    DayColumn column;
    int y = 299;
    for (std::size_t i = 0; i < day.Seconds.size(); ++i) {
        // 240 px over 12 hours is 20 px an hour, so 3600 s gives 20 px.
        const std::int64_t h = static_cast<std::int64_t>(day.Seconds[i]) * 240 / 43200;
        if (h <= 2) continue;
        const int level = i < day.Press.size() ? day.Press[i] : 4;
        column.Blocks.push_back({QRect(QPoint(dayOfMonth * 20 + 52, static_cast<int>(y - h)),
                                       QPoint(dayOfMonth * 20 + 68, y)),
                                 level});
        // The extra pixel leaves a gap between blocks, and y ends up above the last drawn block.
        y -= static_cast<int>(h) + 1;
    }
    // Pieces too short to draw still count: the figure is the day's whole use.
    column.TotalSeconds = analysis::DayUsageSeconds(day);
    column.Top = y;
    return column;
}

CalendarGrid MakeCalendarGrid(int year, int month) {
    CalendarGrid g;
    g.Year = year;
    g.Month = month;
    const QDate first(year, month, 1);
    // Monday (1) lands in cell 2 and Saturday (6) in cell 7.
    g.FirstCell = first.dayOfWeek() % 7 + 1;  // Sunday is 7 in Qt, cell 1 here
    const int days = first.daysInMonth();
    g.LastCell = g.FirstCell + days - 1;
    const int previousDays = first.addMonths(-1).daysInMonth();
    for (int cell = 1; cell <= 42; ++cell) {
        if (cell < g.FirstCell)
            g.DayNumber[static_cast<std::size_t>(cell)] = previousDays - (g.FirstCell - cell) + 1;
        else if (cell <= g.LastCell)
            g.DayNumber[static_cast<std::size_t>(cell)] = cell - g.FirstCell + 1;
        else
            g.DayNumber[static_cast<std::size_t>(cell)] = cell - g.LastCell;
    }
    return g;
}

QRect CellRect(int row, int column) {
    return QRect(kGridLeft + column * kCellWidth, kGridTop + row * kCellHeight, kCellWidth, kCellHeight);
}

void CellAt(QPoint p, int& row, int& column) {
    row = -1;
    column = -1;
    if (p.x() < kGridLeft || p.y() < kGridTop) return;
    const int r = (p.y() - kGridTop) / kCellHeight;
    const int c = (p.x() - kGridLeft) / kCellWidth;
    // Rows 0..6 and columns 0..7 are accepted, which includes the header row and the week column.
    if (r > 6 || c > 7) return;
    row = r;
    column = c;
}

}  // namespace somnexa::gui
