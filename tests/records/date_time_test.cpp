/*
 * DateTime holds a moment as a day count from 1899-12-30, with the fraction of a day as the time
 * of day. fromCalendar and parse return empty results for fields or text they reject. calendar and
 * format split the count back into fields and fixed text forms. Millisecond arithmetic goes
 * through toMilliseconds and fromMilliseconds. Counts outside the supported calendar, including
 * NaN and infinities, give year 0 and the text "0000-00-00". Adding time to such a moment leaves
 * its value unchanged.
 */
#include "records/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace somnexa {
namespace {

TEST(DateTime, EpochAndKnownDays) {
    EXPECT_EQ(DateTime::fromCalendar(1899, 12, 30)->days(), 0.0);
    // 1900-01-01 is two days after day 0.
    EXPECT_EQ(DateTime::fromCalendar(1900, 1, 1)->days(), 2.0);
    EXPECT_EQ(DateTime::fromCalendar(2019, 10, 31)->days(), 43769.0);
    // 2000 is a leap year, so February 29 exists; the next test uses 2019-02-29 as an invalid
    // date.
    EXPECT_EQ(DateTime::fromCalendar(2000, 2, 29)->days(), 36585.0);
    EXPECT_DOUBLE_EQ(DateTime::fromCalendar(2019, 10, 31, 12)->days(), 43769.5);
}

TEST(DateTime, CalendarRoundTripsEverySecondOfADay) {
    // The cases include 2100-03-01, in a year divisible by 100 that is not a leap year, and
    // 1899-12-29, a negative day count.
    const int fields[][6] = {{2019, 10, 31, 23, 59, 59}, {2020, 2, 29, 0, 0, 1}, {1999, 12, 31, 12, 0, 0},
                             {2038, 1, 19, 3, 14, 7},    {2100, 3, 1, 6, 30, 30}, {1899, 12, 29, 6, 0, 0}};
    for (const auto& f : fields) {
        const auto t = DateTime::fromCalendar(f[0], f[1], f[2], f[3], f[4], f[5]);
        ASSERT_TRUE(t);
        const CalendarTime c = t->calendar();
        EXPECT_EQ(c.year, f[0]);
        EXPECT_EQ(c.month, f[1]);
        EXPECT_EQ(c.day, f[2]);
        EXPECT_EQ(c.hour, f[3]);
        EXPECT_EQ(c.minute, f[4]);
        EXPECT_EQ(c.second, f[5]);
    }
    // Every second of one day survives the trip through the double.
    for (int s = 0; s < 86400; ++s) {
        const auto t = DateTime::fromCalendar(2024, 6, 15, s / 3600, (s / 60) % 60, s % 60);
        const CalendarTime c = t->calendar();
        ASSERT_EQ(c.hour * 3600 + c.minute * 60 + c.second, s);
        // A zero millisecond field shows that no rounding error crept in on the way through the
        // double.
        ASSERT_EQ(c.millisecond, 0);
    }
}

TEST(DateTime, NegativeValuesKeepTheTimeAsAPositiveFraction) {
    const auto t = DateTime::fromCalendar(1899, 12, 29, 6, 0, 0);
    // The whole part -1 names 1899-12-29, and the .25 after the point is 06:00. The time comes
    // from the fraction's size, not by subtracting it from the day.
    EXPECT_DOUBLE_EQ(t->days(), -1.25);
}

TEST(DateTime, RejectsInvalidFields) {
    EXPECT_FALSE(DateTime::fromCalendar(2019, 2, 29));
    EXPECT_FALSE(DateTime::fromCalendar(2019, 13, 1));
    EXPECT_FALSE(DateTime::fromCalendar(2019, 0, 1));
    // Year 0 is rejected as a field; the calendar uses it only to mark a moment that has no date.
    EXPECT_FALSE(DateTime::fromCalendar(0, 1, 1));
    EXPECT_FALSE(DateTime::fromCalendar(2019, 1, 1, 24));
    EXPECT_FALSE(DateTime::fromCalendar(2019, 1, 1, 0, 60));
    EXPECT_FALSE(DateTime::fromCalendar(2019, 1, 1, 0, 0, 60));
}

TEST(DateTime, FixedTextForms) {
    const auto t = *DateTime::fromCalendar(2019, 10, 31, 22, 15, 3);
    EXPECT_EQ(t.format(DateTimeForm::DateTimeText), "2019-10-31 22:15:03");
    EXPECT_EQ(t.format(DateTimeForm::DateText), "2019-10-31");
    EXPECT_EQ(t.format(DateTimeForm::FileStamp), "20191031221503");
    EXPECT_EQ(DateTime::parse("2019-10-31 22:15:03"), t);
    EXPECT_EQ(DateTime::parse("20191031221503"), t);
    // A date with no time parses to midnight, equal to datePart of the full moment.
    EXPECT_EQ(DateTime::parse("2019-10-31"), t.datePart());
    EXPECT_FALSE(DateTime::parse("2019-10-32"));
    EXPECT_FALSE(DateTime::parse("2019/10/31"));
    EXPECT_FALSE(DateTime::parse("2019-10-31 22:15"));
    EXPECT_FALSE(DateTime::parse(""));
}

TEST(DateTime, RoundingNearMidnightMovesToTheNextDay) {
    // 1e-10 of a day is about 8.64 microseconds before midnight. Rounding to whole seconds carries
    // into the next day and month.
    const DateTime almost(43769.0 + 0.9999999999);
    EXPECT_EQ(almost.format(DateTimeForm::DateTimeText), "2019-11-01 00:00:00");
}

TEST(DateTime, MillisecondArithmeticIsExact) {
    const auto start = *DateTime::fromCalendar(2019, 10, 31, 23, 59, 59);
    // 23:59:59 plus 1.040 seconds is 00:00:00.040 on November 1.
    const DateTime later = start.addMilliseconds(1040);
    const CalendarTime c = later.calendar();
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.month, 11);
    EXPECT_EQ(c.second, 0);
    EXPECT_EQ(c.millisecond, 40);
    EXPECT_EQ(toMilliseconds(later) - toMilliseconds(start), 1040);
    EXPECT_EQ(fromMilliseconds(toMilliseconds(start)), start);
}

// A day count read from a damaged row or file can be anything; a moment
// outside the calendar has no date (year 0) rather than one made up from an
// overflowing conversion, and adding time leaves it as it is.
TEST(DateTime, MomentsOutsideTheCalendarHaveNoDate) {
    const double outside[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300, 7.11923e+306,
                              kCalendarEndDay, kCalendarFirstDay - 1.0};
    for (const double days : outside) {
        SCOPED_TRACE(days);
        const DateTime t(days);
        const CalendarTime c = t.calendar();
        EXPECT_EQ(c.year, 0);
        EXPECT_EQ(c.month, 0);
        EXPECT_EQ(c.day, 0);
        EXPECT_EQ(c.hour * 3600 + c.minute * 60 + c.second + c.millisecond, 0);
        EXPECT_EQ(t.format(DateTimeForm::DateText), "0000-00-00");
        const DateTime later = t.addMilliseconds(1000);
        // NaN never equals itself, so it is checked with isnan on both sides.
        EXPECT_TRUE(later.days() == days || (std::isnan(days) && std::isnan(later.days())));
    }
    // The calendar's last millisecond still has its date.
    EXPECT_EQ(DateTime(kCalendarEndDay - 1.0 / 86400000.0).calendar().year, 9999);
}

}  // namespace
}  // namespace somnexa
