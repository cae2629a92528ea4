/*
 * Checks the therapy-day helpers: the pressure colour scale, the working pressure by mode, the
 * noon day boundary, rounding, seconds between moments, the split of usage over days, work-mode
 * names, and the day-piece queries on a patient database. The UsageInDays cases run as a
 * parameterised suite, each named by its own name field. DayPieces adds sessions through the
 * patient fixture and reads each query's rows back as text.
 */
#include "analysis/therapy_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "patient_fixture.h"
#include "storage/databases.h"

namespace somnexa::analysis {
namespace {

using test::at;

TEST(PressureColours, ScaleAndClamping) {
    EXPECT_EQ(PressureColours[0], (Rgb{0, 0, 255}));
    EXPECT_EQ(PressureColours[8], (Rgb{0, 255, 0}));
    EXPECT_EQ(PressureColours[9], (Rgb{32, 224, 0}));
    EXPECT_EQ(PressureColours[16], (Rgb{255, 0, 0}));
    struct Case { int tenths; int level; };
    // The level is the tenths divided by ten, clamped to 4..20: 0 and 49 give 4, 125 gives 12, and
    // 400 gives 20. The colour index is the level less 4, so levels 4..20 map to indices 0..16.
    for (const Case c : {Case{0, 4}, Case{39, 4}, Case{49, 4}, Case{50, 5}, Case{125, 12}, Case{209, 20}, Case{400, 20}}) {
        EXPECT_EQ(PressureLevel(c.tenths), c.level) << c.tenths;
        EXPECT_EQ(PressureColour(c.tenths), PressureColours[static_cast<std::size_t>(c.level - 4)]);
    }
}

TEST(WorkingPressure, DependsOnTheMode) {
    TStartEvent s;
    s.Settings.StartPress = 60;
    s.Settings.InspPress = 120;
    s.Settings.MaxPress = 150;
    // Mode 0 uses StartPress and mode 4 uses MaxPress. Modes 1 to 3 and the unknown mode 9 use
    // InspPress.
    for (const auto& [mode, expected] : {std::pair{0, 60}, {1, 120}, {2, 120}, {3, 120}, {4, 150}, {9, 120}}) {
        s.Settings.WorkMode = mode;
        EXPECT_EQ(WorkingPressure(s), expected) << mode;
    }
}

TEST(TherapyDay, NoonIsTheDayBoundary) {
    EXPECT_EQ(TherapyDayText(at("2025-01-01 11:59:59")), "2024-12-31");
    EXPECT_EQ(TherapyDayText(at("2025-01-01 12:00:00")), "2025-01-01");
    // A moment before noon belongs to the previous day, also across a month end and onto the leap
    // day 2024-02-29.
    EXPECT_EQ(TherapyDayText(at("2025-03-01 02:00:00")), "2025-02-28");
    EXPECT_EQ(TherapyDayText(at("2024-03-01 02:00:00")), "2024-02-29");
}

TEST(RoundDigits, HalfAwayFromZero) {
    EXPECT_DOUBLE_EQ(RoundDigits(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(RoundDigits(-2.5, 0), -3.0);
    EXPECT_DOUBLE_EQ(RoundDigits(2.4999, 0), 2.0);
    EXPECT_DOUBLE_EQ(RoundDigits(1.2345, 2), 1.23);
    EXPECT_DOUBLE_EQ(RoundDigits(0.0, 3), 0.0);
}

TEST(SecondsBetween, RoundsTheAbsoluteDifference) {
    EXPECT_EQ(SecondsBetween(at("2025-01-01 22:00:00"), at("2025-01-02 06:00:00")), 28800);
    EXPECT_EQ(SecondsBetween(at("2025-01-02 06:00:00"), at("2025-01-01 22:00:00")), 28800);
    // 1 h 59 min 59.999 s rounds to 7200 seconds.
    EXPECT_EQ(SecondsBetween(at("2025-01-01 12:00:00").addMilliseconds(-1), at("2025-01-01 10:00:00")), 7200);
    // 499 ms rounds down to zero.
    EXPECT_EQ(SecondsBetween(at("2025-01-01 12:00:00").addMilliseconds(499), at("2025-01-01 12:00:00")), 0);
}

// open is the session start, times is its length in seconds, and days are the therapy days
// counted. expected is the number of seconds of the session inside those days.
struct UsageCase {
    const char* name;
    const char* open;
    int times;
    std::vector<const char*> days;
    int expected;
};

class UsageInDaysTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageInDaysTest, SplitsAtEveryNoon) {
    const UsageCase& c = GetParam();
    arTDate days;
    for (const char* d : c.days) days.push_back(at(d));
    EXPECT_EQ(UsageInDays(c.times, days, at(c.open)), c.expected);
}

// Example: a session opened at 10:00 for 3 h gives its 2 h before noon to the previous day and 1 h
// to its own day. The 40 h session from 22:00 gives 14 h, 24 h and 2 h to three days. No days, a
// zero length or a negative length each give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageInDaysTest,
    testing::Values(
        UsageCase{"EveningToMorning", "2025-01-06 22:00:00", 28800, {"2025-01-06"}, 28800},
        UsageCase{"EveningToMorningOtherDay", "2025-01-06 22:00:00", 28800, {"2025-01-07"}, 0},
        UsageCase{"MorningBeforeNoon", "2025-01-07 10:00:00", 10800, {"2025-01-06"}, 7200},
        UsageCase{"MorningAfterNoon", "2025-01-07 10:00:00", 10800, {"2025-01-07"}, 3600},
        UsageCase{"MorningBoth", "2025-01-07 10:00:00", 10800, {"2025-01-07", "2025-01-06"}, 10800},
        UsageCase{"EndsExactlyAtNoon", "2025-01-07 10:00:00", 7200, {"2025-01-06", "2025-01-07"}, 7200},
        UsageCase{"FortyHoursFirstDay", "2025-01-06 22:00:00", 144000, {"2025-01-06"}, 14 * 3600},
        UsageCase{"FortyHoursMiddleDay", "2025-01-06 22:00:00", 144000, {"2025-01-07"}, 24 * 3600},
        UsageCase{"FortyHoursLastDay", "2025-01-06 22:00:00", 144000, {"2025-01-08"}, 2 * 3600},
        UsageCase{"FortyHoursAllDays", "2025-01-06 22:00:00", 144000, {"2025-01-08", "2025-01-07", "2025-01-06"},
                  144000},
        UsageCase{"NewYearNight", "2024-12-31 22:00:00", 28800, {"2024-12-31"}, 28800},
        UsageCase{"NewYearNightNewDay", "2024-12-31 22:00:00", 28800, {"2025-01-01"}, 0},
        UsageCase{"NewYearAcrossNoon", "2024-12-31 20:00:00", 64800, {"2025-01-01"}, 7200},
        UsageCase{"MonthEndAcrossNoon", "2025-02-28 20:00:00", 64800, {"2025-02-28", "2025-03-01"}, 64800},
        UsageCase{"DayAtNoonValue", "2025-01-06 22:00:00", 3600, {"2025-01-06 12:00:00"}, 3600},
        UsageCase{"NoDays", "2025-01-06 22:00:00", 3600, {}, 0},
        UsageCase{"ZeroLength", "2025-01-06 22:00:00", 0, {"2025-01-06"}, 0},
        UsageCase{"NegativeLength", "2025-01-06 22:00:00", -50, {"2025-01-06"}, 0}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST(WorkModeName, NamesAndTranslatedUnknown) {
    storage::MessageCatalogue catalogue;
    // Both 7 and -1 fall to the catalogue's text for "Unknown".
    catalogue.table.add("Unknown", "未知");
    storage::Databases dm(nullptr, &catalogue);
    EXPECT_EQ(WorkModeName(0, dm), "CPAP");
    EXPECT_EQ(WorkModeName(1, dm), "S");
    EXPECT_EQ(WorkModeName(2, dm), "S/T");
    EXPECT_EQ(WorkModeName(3, dm), "T");
    EXPECT_EQ(WorkModeName(4, dm), "AUTO");
    EXPECT_EQ(WorkModeName(7, dm), "未知");
    EXPECT_EQ(WorkModeName(-1, dm), "未知");
}

// The day-piece query on a real patient database.
class DayPieces : public test::PatientFixture {
protected:
    // "date seconds pressure" of each row, in query order.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        // The range query returns only a dates column; times and WorkPress are read only when
        // present.
        EXPECT_GE(dm.ExecSQL(q, sql, storage::kPatientConnection, true), 0);
        for (q.First(); !q.Eof(); q.Next()) {
            std::string row = q.FieldByName("dates").AsDateTime().format(DateTimeForm::DateText);
            if (q.HasField("times"))
                row += " " + q.FieldByName("times").AsString() + " " + q.FieldByName("WorkPress").AsString();
            out.push_back(row);
        }
        // Newest first; the order of pieces of one day is not fixed.
        for (std::size_t i = 1; i < out.size(); ++i) EXPECT_GE(out[i - 1].substr(0, 10), out[i].substr(0, 10));
        // Once the days are known to come newest first, the rows are sorted so that pieces of the
        // same day compare in a fixed order.
        std::sort(out.begin(), out.end(), std::greater<>());
        return out;
    }
};

TEST_F(DayPieces, CutsSessionsAtTheEndOfTheirStartDay) {
    addSession({"2025-01-06 22:00:00", 28800, 0, 80});    // one piece of 8 h
    addSession({"2025-01-08 10:00:00", 10800, 4, 150});   // 2 h on the 7th, 1 h on the 8th
    addSession({"2025-01-09 10:00:00", 7200, 1, 120});    // ends at noon: one piece
    // 14 h run to noon on the 11th, giving 50400 s. The remaining 26 h (93600 s) form one piece on
    // the 11th and are not cut again at the next noon, unlike the UsageInDays split.
    addSession({"2025-01-10 22:00:00", 144000, 2, 200});  // 40 h: 14 h, then 26 h
    EXPECT_EQ(rows(DayPieceQueryAllDays()), (std::vector<std::string>{
                                                "2025-01-11 93600 200",
                                                "2025-01-10 50400 200",
                                                "2025-01-08 7200 120",
                                                "2025-01-08 3600 150",
                                                "2025-01-07 7200 150",
                                                "2025-01-06 28800 80",
                                            }));
    // The range query lists each day with a piece once; the 6th and the 11th fall outside the
    // range.
    EXPECT_EQ(rows(DayPieceQueryRange("2025-01-07", "2025-01-10")),
              (std::vector<std::string>{"2025-01-10", "2025-01-08", "2025-01-07"}));
    // The fixture's presenter recorded no boxes while the queries ran.
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(DayPieces, YearBoundaryInsideASession) {
    addSession({"2024-12-31 22:00:00", 28800, 0, 80});
    // Opened at 09:00 for 4 h, this session gives 3 h (10800 s) to 2024-12-31 and 1 h to
    // 2025-01-01.
    addSession({"2025-01-01 09:00:00", 14400, 0, 80});
    EXPECT_EQ(rows(DayPieceQueryAllDays()),
              (std::vector<std::string>{"2025-01-01 3600 80", "2024-12-31 28800 80", "2024-12-31 10800 80"}));
    EXPECT_EQ(rows(DayPieceQueryRange("2025-01-01", "2025-01-01")), (std::vector<std::string>{"2025-01-01"}));
    // The month tail selects by the session's start day.
    EXPECT_EQ(rows(DayPieceQueryMonth(at("2024-12-15"))),
              (std::vector<std::string>{"2025-01-01 3600 80", "2024-12-31 28800 80", "2024-12-31 10800 80"}));
    // Both sessions start on therapy day 2024-12-31, the 09:00 one included, so January's query
    // returns no rows even though one piece falls on 2025-01-01.
    EXPECT_EQ(rows(DayPieceQueryMonth(at("2025-01-20"))), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace somnexa::analysis
