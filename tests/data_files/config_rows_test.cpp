// The shipped toolbar, event, column-series and option rows, checked against
// what the windows that read them do with each value.

#include "shipped_databases.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace somnexa::testing {
namespace {

// Converts a cell to an integer; a null cell reads as 0, and a cell that is not a number makes
// std::stoll throw, which fails the test.
long long number(const Cell& cell)
{
    return cell ? std::stoll(*cell) : 0;
}

// Returns the item indexes of one toolbar in sortindex order, leaving out the '|' separator rows.
std::vector<long long> itemIndexes(const std::string& toolbar)
{
    std::vector<long long> result;
    for (const auto& row : masterDatabase().rows(
             "select itemindex from tToolBar where ToolBarName = '" + toolbar + "' and caption <> '|' order by sortindex"))
        result.push_back(number(row[0]));
    return result;
}

TEST(ShippedToolbars, DataViewsOfferSpansWholeDayPagingOptionsAndPrint)
{
    // Eight positive spans, then 0, then four negative commands; both data views must offer
    // exactly this list in this order.
    const std::vector<long long> expected = {60, 300, 600, 1800, 3600, 7200, 14400, 28800, 0, -1, -2, -3, -4};
    EXPECT_EQ(itemIndexes("frmTableDetail"), expected);
    EXPECT_EQ(itemIndexes("frmTableEvent"), expected);
    // Spans and the whole day latch; the commands do not.
    for (const std::string toolbar : {"frmTableDetail", "frmTableEvent"})
        for (const auto& row : masterDatabase().rows(
                 "select itemindex, Down from tToolBar where caption <> '|' and ToolBarName = '" + toolbar + "'"))
            EXPECT_EQ(number(row[1]), number(row[0]) >= 0 ? -1 : 0) << toolbar << " " << *row[0];
}

TEST(ShippedToolbars, AnalysisAndColumnListCommands)
{
    // The analysis commands run 1 to 7, then 99 and 98 last; the column list offers -1, -2 and -4
    // but not -3.
    EXPECT_EQ(itemIndexes("frmAnalysis"), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 99, 98}));
    EXPECT_EQ(itemIndexes("frmTableColumnList"), (std::vector<long long>{-1, -2, -4}));
    // Items 1 to 6 must each latch; 7, 98 and 99 are not checked here.
    EXPECT_EQ(masterDatabase().count("select count(*) from tToolBar where ToolBarName = 'frmAnalysis' "
                                     "and itemindex between 1 and 6 and Down = -1"), 6);
}

TEST(ShippedToolbars, SortIndexesAreUniquePerToolbar)
{
    // The inner query lists each (toolbar, sortindex) pair used more than once; none may exist.
    EXPECT_EQ(masterDatabase().count("select count(*) from (select ToolBarName, sortindex from tToolBar "
                                     "group by ToolBarName, sortindex having count(*) > 1)"), 0);
}

// The first definition in sortid order starts a breath's group of values;
// each event packet kind gives two values.
TEST(ShippedEvents, RealtimeEventValuesCoverBothValuesOfEachPacket)
{
    // Exactly six visible definitions are required, and sortid order must put code 5, position 1
    // first, where a breath's group begins.
    const auto rows = masterDatabase().rows(
        "select Code, CodePos, Name, Coeff from realtimeevent where visible = -1 order by sortid");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(number(rows[0][0]), 5);
    EXPECT_EQ(number(rows[0][1]), 1);
    std::set<std::pair<long long, long long>> seen;
    for (const auto& row : rows) {
        seen.insert({number(row[0]), number(row[1])});
        // A null Coeff reads as "0" and fails, so each coefficient must be present and positive.
        EXPECT_GT(std::stod(row[3].value_or("0")), 0.0) << *row[2];
    }
    // Six rows giving six distinct pairs means no pair repeats: codes 5, 6 and 7 each appear at
    // positions 1 and 2.
    EXPECT_EQ(seen, (std::set<std::pair<long long, long long>>{{5, 1}, {5, 2}, {6, 1}, {6, 2}, {7, 1}, {7, 2}}));
    // lower() makes the match ignore case; exactly three display names may contain insptime,
    // insptv or exptime.
    EXPECT_EQ(masterDatabase().count("select count(*) from realtimeevent where lower(DisplayName) like '%insptime%' "
                                     "or lower(DisplayName) like '%insptv%' or lower(DisplayName) like '%exptime%'"), 3);
}

TEST(ShippedEvents, MarkableEventsAreUniqueAndOrdered)
{
    // count(distinct) skips nulls, so equal counts mean every Index and every sortindex is present
    // and unique.
    EXPECT_GE(masterDatabase().count("select count(*) from tEventList"), 4);
    EXPECT_EQ(masterDatabase().count("select count(distinct \"Index\") from tEventList"),
              masterDatabase().count("select count(*) from tEventList"));
    EXPECT_EQ(masterDatabase().count("select count(distinct sortindex) from tEventList"),
              masterDatabase().count("select count(*) from tEventList"));
}

TEST(ShippedColumns, DailyStatisticsAreComputedForPressureAndLeak)
{
    // Codes 16 and 17 at position 0 must each have mode-1 rows with Index 0, 1, 2 and 3, no more
    // and no fewer.
    for (long long code : {16, 17}) {
        std::set<long long> kinds;
        for (const auto& row : masterDatabase().rows(
                 "select \"Index\" from tColumnList where Mode = 1 and CodePos = 0 and Code = " + std::to_string(code)))
            kinds.insert(number(row[0]));
        EXPECT_EQ(kinds, (std::set<long long>{0, 1, 2, 3})) << code;
    }
    // No other code/position pair may have mode-1 rows, so daily statistics exist only for these
    // two.
    EXPECT_EQ(masterDatabase().count("select count(*) from (select code, codepos from tColumnList where Mode=1 "
                                     "group by code, codepos)"), 2);
}

// A chart's series fill slots 0..n-1 in sortindex order (the read-out walks
// them in that order), belong to an existing column chart, and add only
// other existing slots.
TEST(ShippedColumns, DisplaySeriesFillTheSlotsOfTheirChart)
{
    std::set<long long> chartCodes;
    for (const auto& row : masterDatabase().rows("select Code from tDiagram where Type = 3"))
        chartCodes.insert(number(row[0]));
    // Holds the series of each chart in sortindex order, each as (Index, AddIndex).
    std::map<long long, std::vector<std::pair<long long, long long>>> slots;  // chart -> (Index, AddIndex)
    for (const auto& row : masterDatabase().rows(
             "select DiagramCode, \"Index\", AddIndex from tColumnList where Visible = 1 order by sortindex"))
        slots[number(row[0])].push_back({number(row[1]), number(row[2])});
    // Together with the membership check below, this makes the charts with visible series exactly
    // the column charts.
    EXPECT_EQ(slots.size(), chartCodes.size()) << "every column chart has series";
    for (const auto& [chart, series] : slots) {
        EXPECT_TRUE(chartCodes.count(chart)) << chart;
        for (size_t i = 0; i < series.size(); ++i) {
            // Example: in a chart of three series, slot 2 may have AddIndex 3 (slots 0 and 1).
            // AddIndex 4 would add slot 2 itself, and 8 would add slot 3, which does not exist.
            EXPECT_EQ(series[i].first, static_cast<long long>(i)) << "chart " << chart;
            const long long addMask = series[i].second;
            EXPECT_EQ(addMask & (1LL << i), 0) << "chart " << chart << " adds itself";
            EXPECT_EQ(addMask >> series.size(), 0) << "chart " << chart << " adds a missing slot";
        }
    }
    // The AHI series is apnea plus hypopnea.
    const auto ahi = masterDatabase().rows(
        "select Code, AddIndex from tColumnList where Name = 'AHI' and Visible = 1");
    ASSERT_EQ(ahi.size(), 1u);
    EXPECT_EQ(number(ahi[0][0]), 9);
    // The lowest set bit of the AHI AddIndex is the slot it adds, e.g. AddIndex 4 names slot 2;
    // that slot in chart 100 must hold code 19.
    const auto added = masterDatabase().rows(
        "select Code from tColumnList where Visible = 1 and DiagramCode = 100 and \"Index\" = " +
        std::to_string(std::countr_zero(static_cast<unsigned long long>(number(ahi[0][1])))));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(number(added[0][0]), 19);
}

TEST(ShippedOptions, NewInstallationStartsInEnglish)
{
    const auto rows = masterDatabase().rows("select optName, value from sysOption where optName = 'Language'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "Language");
    // 3 is the code whose column, at position code + 2 in the Languages rows, holds the English
    // texts.
    EXPECT_EQ(rows[0][1], "3");
    // Option names are unique and match without regard to case.
    EXPECT_EQ(masterDatabase().count("select count(*) from sysOption where optName = 'LANGUAGE'"), 1);
}

TEST(ShippedOptions, ComplianceRuleIsTheCommonPayerRule)
{
    const auto rows = masterDatabase().rows(
        "select optName, value from sysOption where optName like 'Compliance%' order by optName");
    ASSERT_EQ(rows.size(), 4u);
    // The rows come back sorted by name, so the four values are checked in alphabetical order.
    EXPECT_EQ(rows[0], (Row{"ComplianceHours", "4"}));
    EXPECT_EQ(rows[1], (Row{"ComplianceShare", "70"}));
    EXPECT_EQ(rows[2], (Row{"ComplianceWindow", "30"}));
    EXPECT_EQ(rows[3], (Row{"ComplianceWithin", "90"}));
    // Only the rows above, the language and the private exports: nothing else is shipped.
    EXPECT_EQ(masterDatabase().rows("select value from sysOption where optName = 'SharedExports'"), (std::vector<Row>{{"0"}}));
    // Four compliance rows, Language and SharedExports make six.
    EXPECT_EQ(masterDatabase().count("select count(*) from sysOption"), 6);
}

}  // namespace
}  // namespace somnexa::testing
