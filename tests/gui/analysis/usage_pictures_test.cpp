// The geometry of the usage pictures and the month pieces behind them.

#include <gtest/gtest.h>

#include "analysis/column_month.h"
#include "analysis/month_usage.h"
#include "gui/analysis/column_chart_picture.h"
#include "gui/analysis/usage_bars.h"
#include "analysis_window_fixture.h"

namespace somnexa::gui {
namespace {

analysis::DayUsage day(std::vector<std::uint32_t> seconds, int level = 10) {
    analysis::DayUsage d;
    d.Seconds = std::move(seconds);
    d.Press.assign(d.Seconds.size(), static_cast<std::uint8_t>(level));
    return d;
}

TEST(UsageBars, ThreeSixHourPiecesAreCutAtTheCellEdge) {
    const QRect cell = gui::CellRect(2, 3);
    const auto pieces = gui::LayoutBar(day({21600, 21600, 21600}), cell.left() + 4, cell.right() - 3, gui::kCellWidth - 5);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Right - pieces[0].Left, 42);  // 21600 × 85 div 43200
    EXPECT_EQ(pieces[1].Left, pieces[0].Right + 1);
    EXPECT_EQ(pieces[1].Right, cell.right() - 3);  // the second would pass the limit: cut, and the third is never drawn
}

TEST(UsageBars, DayOverTwelveHoursEndsAt160WithAShortenedPiece) {
    const auto pieces = gui::LayoutBar(day({30000, 20000}), 60, 160, 100);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Right, 60 + 69);
    EXPECT_EQ(pieces[1].Left, 130);
    EXPECT_EQ(pieces[1].Right, 160);
}

TEST(UsageBars, LongPieceFillsTheBarWithoutWrapping) {
    // 70000 s does not fit 16 bits; kept whole it fills the bar.
    const auto pieces = gui::LayoutBar(day({70000}), 60, 160, 100);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Right, 160);
}

TEST(ColumnChart, TwoSixHourPiecesStackToTwelveHoursAtThePlotTop) {
    const gui::DayColumn c = gui::LayoutDayColumn(5, day({21600, 21600}));
    ASSERT_EQ(c.Blocks.size(), 2u);
    EXPECT_EQ(c.Blocks[0].Rect, QRect(QPoint(152, 179), QPoint(168, 299)));
    EXPECT_EQ(c.Blocks[1].Rect.bottom(), 178);  // one pixel apart
    EXPECT_EQ(c.Blocks[1].Rect.height(), 121);
    EXPECT_EQ(c.TotalSeconds, 43200);
    EXPECT_EQ(c.Top, 57);  // "12.0" stands on the plot top
}

TEST(ColumnChart, FiveMinutePieceIsNotDrawnButCounted) {
    const gui::DayColumn c = gui::LayoutDayColumn(3, day({300, 3600}));
    ASSERT_EQ(c.Blocks.size(), 1u);
    EXPECT_EQ(c.TotalSeconds, 3900);  // the day's use, as the statistics give it
    EXPECT_EQ(gui::ColumnHoursText(c.TotalSeconds), QStringLiteral("1.1"));
}

TEST(ColumnChart, FebruaryTicksFollowTheMonthLength) {
    const gui::ColumnChartTitles titles;
    const QImage leap = gui::DrawColumnChart({}, 2028, 2, titles);
    const QImage common = DrawColumnChart({}, 2027, 2, titles);
    const int x29 = 29 * 20 + 60;
    EXPECT_EQ(leap.pixelColor(x29, 297), QColor(Qt::black));
    EXPECT_NE(common.pixelColor(x29, 297), QColor(Qt::black));
    // An empty month still has both axes.
    EXPECT_EQ(common.pixelColor(60, 200), QColor(Qt::black));
    EXPECT_EQ(common.pixelColor(400, 300), QColor(Qt::black));
}

TEST(ColumnChart, PictureAtPrinterResolution) {
    const QImage big = gui::DrawColumnChart({}, 2026, 3, {}, QSize(728 * 4, 352 * 4));
    EXPECT_EQ(big.size(), QSize(2912, 1408));
    EXPECT_EQ(big.pixelColor(60 * 4 + 1, 200 * 4), QColor(Qt::black));
}

TEST(CalendarGrid, MonthStartingOnASunday) {
    const gui::CalendarGrid g = gui::MakeCalendarGrid(2026, 3);
    EXPECT_EQ(g.FirstCell, 1);
    EXPECT_EQ(g.LastCell, 31);
    EXPECT_EQ(g.DayNumber[1], 1);
    EXPECT_EQ(g.DayNumber[32], 1);  // April 1st
}

TEST(CalendarGrid, LeadingCellsHoldThePreviousMonth) {
    const gui::CalendarGrid g = gui::MakeCalendarGrid(2026, 4);  // Wednesday
    EXPECT_EQ(g.FirstCell, 4);
    EXPECT_EQ(g.DayNumber[1], 29);
    EXPECT_EQ(g.DayNumber[3], 31);
    EXPECT_FALSE(g.inMonth(3));
    EXPECT_TRUE(g.inMonth(4));
}

TEST(ColumnSeries, AddIndexThreeAddsSlotsZeroAndOne) {
    ar2TPoint series(3, arTPoint(analysis::kMonthPoints));
    series[0][4].x = 5;
    series[1][4].x = 7;
    series[2][4].x = 1;
    analysis::ApplyAddIndex(series, {analysis::ColumnSeriesRow{9, 0, 2, 0, 0, ""}});
    EXPECT_EQ(series[2][4].x, 1);
    analysis::ApplyAddIndex(series, {analysis::ColumnSeriesRow{9, 0, 2, 3, 0, ""}});
    EXPECT_EQ(series[2][4].x, 13);
}

TEST(ColumnSeries, SessionWindowAcrossNoonSplitsIntoTwoColumns) {
    ar2TPoint bars;
    // 22:00 on the 3rd to 14:00 on the 4th: cut at noon of the 4th.
    analysis::AddSessionWindow(bars, *DateTime::parse("2026-03-03 22:00:00"), *DateTime::parse("2026-03-04 14:00:00"));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0][3], (TPoint{79200, 129600}));
    EXPECT_EQ(bars[0][4], (TPoint{43200, 50400}));
}

TEST(ColumnSeries, NightWindowIsOneBarInTheEveningsColumn) {
    ar2TPoint bars;
    analysis::AddSessionWindow(bars, *DateTime::parse("2026-03-03 23:00:00"), *DateTime::parse("2026-03-04 07:00:00"));
    analysis::AddSessionWindow(bars, *DateTime::parse("2026-03-04 08:00:00"), *DateTime::parse("2026-03-04 09:00:00"));
    ASSERT_EQ(bars.size(), 2u);  // the morning window is the 3rd's second
    EXPECT_EQ(bars[0][3], (TPoint{82800, 111600}));
    EXPECT_EQ(bars[1][3], (TPoint{115200, 118800}));
}

using MonthUsage = test::AnalysisWindowFixture;

TEST_F(MonthUsage, NightFromTheMonthsLastDayIsOneRowOfThatMonth) {
    addSession("2026-01-31 22:00:00", 36000);
    const auto all = analysis::AllDayInfos(context->dm());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Date.format(DateTimeForm::DateText), "2026-01-31");
    EXPECT_EQ(all[0].Seconds, (std::vector<std::uint32_t>{36000}));
}

TEST_F(MonthUsage, PiecesCountOnTheDayTheyBelongTo) {
    // 22:00 on the 31st for 40 h: 14 h on the 31st, 24 h on 1 February, 2 h on the 2nd.
    addSession("2026-01-31 22:00:00", 144000);
    const auto january = analysis::MonthDayInfos(context->dm(), *DateTime::parse("2026-01-15"));
    EXPECT_EQ(analysis::FindDay(january, 1), nullptr);
    ASSERT_NE(analysis::FindDay(january, 31), nullptr);
    EXPECT_EQ(analysis::FindDay(january, 31)->Seconds, (std::vector<std::uint32_t>{50400}));
    // February shows the pieces of the night begun in January.
    const auto february = analysis::MonthDayInfos(context->dm(), *DateTime::parse("2026-02-20"));
    ASSERT_NE(analysis::FindDay(february, 1), nullptr);
    EXPECT_EQ(analysis::FindDay(february, 1)->Seconds, (std::vector<std::uint32_t>{86400}));  // 32 bits: no wrap at 65536
    ASSERT_NE(analysis::FindDay(february, 2), nullptr);
    EXPECT_EQ(analysis::FindDay(february, 2)->Seconds, (std::vector<std::uint32_t>{7200}));
    const auto all = analysis::AllDayInfos(context->dm());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Date.format(DateTimeForm::DateText), "2026-02-02");  // newest first
}

TEST_F(MonthUsage, EventIndexOfADayCountsPerHourOfItsSessionBars) {
    exec("insert into tColumnData (sDate, Code, CodePos, DataMode, [Values], Values1) values "
         "('2026-03-03', 201, 0, 0, '2026-03-03 22:00:00', '2026-03-04 02:00:00')");
    addSession("2026-03-03 22:00:00", 14400);  // the events' session
    addEvent("2026-03-03 23:00:00", 9);
    addEvent("2026-03-04 01:00:00", 9);
    addEvent("2026-03-04 01:30:00", 19);
    // An event whose session row is gone is no night's event.
    exec("insert into tData (SessionID, DataTime, DataType) values (99, #2026-03-03 23:30:00#, 9)");
    const analysis::ColumnMonth m = analysis::BuildColumnMonth(context->dm(), 100, analysis::kDailyEventCounts, *DateTime::parse("2026-03-10"));
    ASSERT_EQ(m.Rows.size(), 3u);
    EXPECT_EQ(m.Series[2][3].x, 50);  // apnea: 2 in 4 h, × 100
    EXPECT_EQ(m.Series[1][3].x, 25);  // hypopnea
    EXPECT_EQ(m.Series[0][3].x, 75);  // the AHI row adds slot 1 into slot 0
}

}  // namespace
}  // namespace somnexa::gui
