#pragma once
// The geometry of the usage pictures: bars of a day's pieces (day list rows,
// calendar cells), the stacked columns of the column chart and the calendar
// grid of a month. Pure functions, so the rules are tested without a screen.

#include <QColor>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/month_usage.h"

namespace somnexa::gui {

QColor PressureQColor(int level);  // whole cmH2O, 4..20

struct BarPiece {
    int Left = 0;
    int Right = 0;
    int Level = 4;  // whole cmH2O: the colour
};

// Pieces laid left to right from left: width = seconds × fullWidth div 43200
// (12 hours fill the bar), one pixel between them; a piece that would pass
// limit is cut there and ends the bar.
std::vector<BarPiece> LayoutBar(const analysis::DayUsage& day, int left, int limit, int fullWidth);

// One column of the column chart: blocks bottom-up from y = 299, 20 pixels
// an hour; pieces of 2 pixels or less are not drawn, but the total counts
// every piece.
struct ColumnBlock {
    QRect Rect;
    int Level = 4;
};
struct DayColumn {
    std::vector<ColumnBlock> Blocks;
    std::int64_t TotalSeconds = 0;
    int Top = 299;  // where the hours text stands
};
DayColumn LayoutDayColumn(int dayOfMonth, const analysis::DayUsage& day);

// The calendar of a month: 42 cells of six weeks from Sunday.
struct CalendarGrid {
    int Year = 0;
    int Month = 0;
    int FirstCell = 1;  // cell of day 1
    int LastCell = 1;   // cell of the month's last day
    std::array<int, 43> DayNumber{};  // cells 1..42
    bool inMonth(int cell) const { return cell >= FirstCell && cell <= LastCell; }
};
CalendarGrid MakeCalendarGrid(int year, int month);

inline constexpr int kCellWidth = 90;
inline constexpr int kCellHeight = 50;
inline constexpr int kGridLeft = 4;
inline constexpr int kGridTop = 0;
// Cell rectangle (row 1..6, column 1..7 for days; row 0 heads, column 0 weeks).
QRect CellRect(int row, int column);
// Row and column of a point, -1 outside the grid.
void CellAt(QPoint p, int& row, int& column);

}  // namespace somnexa::gui
