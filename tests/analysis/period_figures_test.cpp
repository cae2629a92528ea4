/*
 * Tests ComputePeriodFigures over hand-built SelectionFigures, together with the texts it feeds to
 * the report (mmo names) and the table (lbl names), and the number formatting they use. A single
 * day takes its stored daily percentiles. A range takes pooled percentiles passed in, and averages
 * over the days that have pressure. Indexes are event counts per hour of use.
 */
#include "analysis/period_figures.h"

#include <gtest/gtest.h>

#include "analysis/number_text.h"
#include "patient_fixture.h"

namespace somnexa::analysis {
namespace {

using test::at;

// Zero in any field means the value is not stored at all, not that it is stored as zero.
struct Day {
    const char* date;
    int apnea = 0, hypopnea = 0, snore = 0, flow = 0;
    // raw units: pressure hundredths, leak tenths; DataMode 0, 1, 2, 3
    std::array<double, 4> pressure{};
    std::array<double, 4> leak{};
};

// Only nonzero values are set, so absent days can be modelled. Sessions holds sessions default
// rows, which only their count matters for.
SelectionFigures selection(const std::vector<Day>& days, double useSeconds, int sessions = 1) {
    SelectionFigures data;
    for (const Day& d : days) {
        data.Dates.push_back(at(d.date));
        DayFigures a;
        if (d.apnea) a.SetEventCount(9, d.apnea);
        if (d.hypopnea) a.SetEventCount(19, d.hypopnea);
        if (d.snore) a.SetEventCount(6, d.snore);
        if (d.flow) a.SetEventCount(7, d.flow);
        for (int m = 0; m < 4; ++m) {
            if (d.pressure[static_cast<std::size_t>(m)] != 0) a.SetParameter(16, m, d.pressure[static_cast<std::size_t>(m)]);
            if (d.leak[static_cast<std::size_t>(m)] != 0) a.SetParameter(17, m, d.leak[static_cast<std::size_t>(m)]);
        }
        data.Analysis.push_back(a);
    }
    data.DateCount = static_cast<std::int32_t>(days.size());
    data.UseSeconds = useSeconds;
    data.Sessions.resize(static_cast<std::size_t>(sessions));
    return data;
}

TEST(NumberText, FixedDecimalsRoundHalfAwayFromZero) {
    // Halves round away from zero even when the double lies just below the half, as 8.15 and 1.005
    // do. A result that rounds to zero drops its minus sign.
    EXPECT_EQ(FormatFixed(8.15, 1), "8.2");
    EXPECT_EQ(FormatFixed(0.05, 1), "0.1");
    EXPECT_EQ(FormatFixed(0.25, 1), "0.3");
    EXPECT_EQ(FormatFixed(-0.25, 1), "-0.3");
    EXPECT_EQ(FormatFixed(-0.04, 1), "0.0");
    EXPECT_EQ(FormatFixed(9.0, 1), "9.0");
    EXPECT_EQ(FormatFixed(1.005, 2), "1.01");
    EXPECT_EQ(FormatFixed(2.0 / 3.0, 2), "0.67");
    EXPECT_EQ(FormatGeneral(4.5), "4.5");
    EXPECT_EQ(FormatGeneral(5.0), "5");
    EXPECT_EQ(FormatGeneral(0.1 * 3), "0.3");
    EXPECT_EQ(FormatGeneral(12.35), "12.35");
}

TEST(PeriodFigures, OneDayUsesItsOwnStatistics) {
    // 7200 seconds is 2 hours, so 4 apneas give AI 2.0, and 4 + 2 give AHI 3.0. Pressure in
    // hundredths gives 1230 → 12.3, and leak in tenths gives 305 → 30.5.
    const SelectionFigures data = selection({{"2025-01-06", 4, 2, 1, 3, {1230, 1180, 950, 1100}, {305, 290, 120, 250}}},
                                        7200, 2);
    const PeriodFigures f = ComputePeriodFigures(data);
    EXPECT_TRUE(f.SingleDay);
    EXPECT_EQ(f.AI.Count, 4);
    EXPECT_DOUBLE_EQ(f.AI.Index, 2.0);
    EXPECT_DOUBLE_EQ(f.AHI.Index, 3.0);

    const auto report = ReportFigureTexts(f);
    EXPECT_EQ(TextOf(report, "mmoDate"), "2025-01-06");
    EXPECT_EQ(TextOf(report, "mmoNumber"), "2");
    EXPECT_EQ(TextOf(report, "mmoTotal"), "02:00:00");
    EXPECT_EQ(TextOf(report, "mmoCountAI"), "4");
    EXPECT_EQ(TextOf(report, "mmoAI"), "2.00");
    EXPECT_EQ(TextOf(report, "mmoCountAHI"), "6");
    EXPECT_EQ(TextOf(report, "mmoAHI"), "3.00");
    EXPECT_EQ(TextOf(report, "mmoSI"), "0.50");
    EXPECT_EQ(TextOf(report, "mmoFI"), "1.50");
    // The stored daily percentiles, not shares of the maximum.
    EXPECT_EQ(TextOf(report, "mmoMaxP"), "12.3");
    EXPECT_EQ(TextOf(report, "mmo95thP"), "11.8");
    EXPECT_EQ(TextOf(report, "mmo90thP"), "11.0");
    EXPECT_EQ(TextOf(report, "mmoAvgP"), "9.5");
    EXPECT_EQ(TextOf(report, "mmoMaxF"), "30.5");
    EXPECT_EQ(TextOf(report, "mmo95thF"), "29.0");
    EXPECT_EQ(TextOf(report, "mmo90thF"), "25.0");
    EXPECT_EQ(TextOf(report, "mmoAvgF"), "12.0");

    const auto table = TableFigureTexts(f);
    EXPECT_EQ(TextOf(table, "lblUsingDate"), "2025-01-06");
    EXPECT_EQ(TextOf(table, "lblDays"), "1");
    // On one day the table shows the index to two decimals, with the count in parentheses.
    EXPECT_EQ(TextOf(table, "lblAI"), "2.00(4)");
    EXPECT_EQ(TextOf(table, "lblAHI"), "3.00(6)");
    EXPECT_EQ(TextOf(table, "lblFI"), "1.50(3)");
    EXPECT_EQ(TextOf(table, "lbl95thP"), "11.8");
    EXPECT_EQ(TextOf(table, "lblAvgF"), "12.0");
}

TEST(PeriodFigures, DayWithoutEventsReadsZero) {
    // With no events every index reads 0.00 with a count of 0.
    const auto table = TableFigureTexts(ComputePeriodFigures(selection({{"2025-01-06"}}, 3600)));
    EXPECT_EQ(TextOf(table, "lblAI"), "0.00(0)");
    EXPECT_EQ(TextOf(table, "lblHI"), "0.00(0)");
    EXPECT_EQ(TextOf(table, "lblAHI"), "0.00(0)");
}

TEST(PeriodFigures, SeveralDaysMeansCountOnlyDaysWithPressure) {
    const SelectionFigures data = selection(
        {
            {"2025-01-08", 1, 0, 0, 0, {1000, 900, 800, 850}, {400, 0, 100, 0}},
            {"2025-01-07", 0, 0, 0, 0, {0, 0, 0, 0}, {200, 0, 60, 0}},
            {"2025-01-06", 2, 3, 0, 1, {1500, 1400, 1000, 1300}, {300, 0, 140, 0}},
        },
        36000, 3);
    // Percentiles of the pooled samples, not shares of the period's maximum.
    const PeriodFigures f = ComputePeriodFigures(data, FigureRules::ByDayCount, {1420, 1350, 390, 360});
    EXPECT_FALSE(f.SingleDay);
    EXPECT_EQ(f.DaysWithPressure, 2);
    // MaxP is the largest daily maximum, 1500 → 15.0.
    EXPECT_DOUBLE_EQ(f.MaxP, 15.0);
    EXPECT_DOUBLE_EQ(f.AvgP, 9.0);  // (8.0 + 10.0) / 2, the day without pressure left out
    EXPECT_DOUBLE_EQ(f.MaxF, 40.0);
    EXPECT_DOUBLE_EQ(f.AvgF, 15.0);  // (10 + 6 + 14) / 2: leak adds every day
    const auto report = ReportFigureTexts(f);
    EXPECT_EQ(TextOf(report, "mmoDate"), "2025-01-06 - 2025-01-08");
    EXPECT_EQ(TextOf(report, "mmoAvgP"), "9.0");
    EXPECT_EQ(TextOf(report, "mmo95thP"), "14.2");
    EXPECT_EQ(TextOf(report, "mmo90thP"), "13.5");
    EXPECT_EQ(TextOf(report, "mmo95thF"), "39.0");
    EXPECT_EQ(TextOf(report, "mmo90thF"), "36.0");
    EXPECT_EQ(TextOf(report, "mmoCountAHI"), "6");
    EXPECT_EQ(TextOf(report, "mmoAHI"), "0.60");
    EXPECT_EQ(TextOf(report, "mmoTotal"), "10:00:00");

    const auto table = TableFigureTexts(f);
    EXPECT_EQ(TextOf(table, "lblUsingDate"), "2025-01-06  -  2025-01-08");
    EXPECT_EQ(TextOf(table, "lblDays"), "3");
    // Over several days the table shows one decimal: 3 events in 10 hours → 0.3. FI shows no count
    // here.
    EXPECT_EQ(TextOf(table, "lblAI"), "0.3(3)");
    EXPECT_EQ(TextOf(table, "lblAHI"), "0.6(6)");
    EXPECT_EQ(TextOf(table, "lblFI"), "0.1");
    EXPECT_EQ(TextOf(table, "lbl95thP"), "14.2");
    EXPECT_EQ(TextOf(table, "lbl95thF"), "39.0");
}

TEST(PeriodFigures, NoPressureMeansReadZero) {
    // With no day holding pressure, both means fall back to 0, yet the maximum leak of 100 still
    // shows as 10.0.
    const PeriodFigures f = ComputePeriodFigures(
        selection({{"2025-01-07", 0, 0, 0, 0, {}, {100, 0, 50, 0}}, {"2025-01-06"}}, 3600));
    EXPECT_EQ(f.AvgP, 0.0);
    EXPECT_EQ(f.AvgF, 0.0);
    EXPECT_EQ(TextOf(ReportFigureTexts(f), "mmoMaxF"), "10.0");
}

TEST(PeriodFigures, NoUseCountsPerSecond) {
    // Zero use is taken as one second, so 2 events read as 2 × 3600 = 7200 per hour.
    const PeriodFigures f = ComputePeriodFigures(selection({{"2025-01-06", 2}}, 0));
    EXPECT_DOUBLE_EQ(f.AI.Index, 7200.0);
    EXPECT_EQ(TextOf(TableFigureTexts(f), "lblAI"), "7200.00(2)");
}

TEST(PeriodFigures, RangeOfOneDayTakesThePeriodRules) {
    const SelectionFigures data = selection({{"2025-01-06", 1, 0, 0, 0, {1000, 980, 800, 950}, {}}}, 3600);
    // FigureRules::Period treats even one day as a range. Percentiles come from the pooled values
    // (985 → 9.85), and the table uses the range's date form with one decimal.
    const PeriodFigures f = ComputePeriodFigures(data, FigureRules::Period, {985, 970, 0, 0});
    EXPECT_FALSE(f.SingleDay);
    EXPECT_DOUBLE_EQ(f.P95, 9.85);
    EXPECT_DOUBLE_EQ(f.P90, 9.7);
    EXPECT_DOUBLE_EQ(f.AvgP, 8.0);
    const auto table = TableFigureTexts(f);
    EXPECT_EQ(TextOf(table, "lblUsingDate"), "2025-01-06  -  2025-01-06");
    EXPECT_EQ(TextOf(table, "lblAI"), "1.0(1)");
}

TEST(PeriodFigures, EmptySelection) {
    // An empty selection gives no date text and zero figures, formatted as usual.
    const PeriodFigures f = ComputePeriodFigures(SelectionFigures{});
    EXPECT_EQ(f.DayCount, 0);
    EXPECT_EQ(TextOf(ReportFigureTexts(f), "mmoDate"), "");
    EXPECT_EQ(TextOf(ReportFigureTexts(f), "mmoMaxP"), "0.0");
}

}  // namespace
}  // namespace somnexa::analysis
