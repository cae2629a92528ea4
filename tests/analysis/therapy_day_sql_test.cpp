// The therapy-day rule in its two forms, C++ and the Jet text the queries use,
// must give the same day for every moment: a query that counts a night and a
// figure computed in memory would otherwise disagree at the edges of a day.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/therapy_day.h"
#include "storage/connection.h"
#include "storage/database_builder.h"
#include "../storage/temp_folder.h"

namespace somnexa::analysis {
namespace {

struct Moment {
    const char* text;  // "YYYY-MM-DD HH:NN:SS"
    int ms;            // added milliseconds
    const char* day;   // its therapy day
};

// Around noon and midnight, at month and year ends, around leap days, and
// near the day count's zero.
const std::vector<Moment> kMoments = {
    {"2025-01-01 11:59:59", 0, "2024-12-31"},   {"2025-01-01 11:59:59", 999, "2024-12-31"},
    {"2025-01-01 12:00:00", 0, "2025-01-01"},   {"2025-01-01 12:00:00", 1, "2025-01-01"},
    {"2025-01-01 00:00:00", 0, "2024-12-31"},   {"2024-12-31 23:59:59", 0, "2024-12-31"},
    {"2024-12-31 11:59:59", 0, "2024-12-30"},   {"2025-01-02 11:59:59", 0, "2025-01-01"},
    {"2025-02-01 06:00:00", 0, "2025-01-31"},   {"2025-02-01 12:00:00", 0, "2025-02-01"},
    {"2025-03-01 02:00:00", 0, "2025-02-28"},   {"2024-03-01 02:00:00", 0, "2024-02-29"},
    {"2024-02-29 11:59:59", 0, "2024-02-28"},   {"2024-02-29 12:00:00", 0, "2024-02-29"},
    {"2000-03-01 11:00:00", 0, "2000-02-29"},   {"2100-03-01 11:00:00", 0, "2100-02-28"},
    {"1899-12-30 06:00:00", 0, "1899-12-29"},   {"1899-12-30 12:00:00", 0, "1899-12-30"},
    {"1899-12-31 11:59:59", 0, "1899-12-30"},
};

DateTime momentOf(const Moment& m) { return DateTime::parse(m.text)->addMilliseconds(m.ms); }

// A day count written so that the database reads back the very same double.
std::string exact(double days) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", days);
    return text;
}

class TherapyDayForms : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(storage::createDatabase(folder.file("p.mdb"), storage::DatabaseKind::Patient, error)) << error;
        ASSERT_TRUE(db.open(folder.file("p.mdb"), error)) << error;
        // The moments sit in a moment column, as the queries meet them.
        for (std::size_t i = 0; i < kMoments.size(); ++i)
            run("insert into tData (DataType, DataTime) values (" + std::to_string(i) + ", " +
                exact(momentOf(kMoments[i]).days()) + ")");
    }

    void run(const std::string& sql) {
        std::string error;
        ASSERT_GE(db.run(sql, &query, error), 0) << sql << ": " << error;
    }

    // One row per moment, in the order of kMoments.
    void select(const std::string& columns) {
        run("select " + columns + " from tData order by DataType");
        ASSERT_EQ(query.RecordCount(), static_cast<int>(kMoments.size()));
        query.First();
    }

    storage::test::TempFolder folder;
    storage::Connection db;
    storage::Query query;
};

TEST_F(TherapyDayForms, DayAndTextAgreeWithTheCxxRule) {
    select(TherapyDaySql("DataTime") + " as d, " + TherapyDayTextSql("DataTime") + " as t, DatePart('d', " +
           TherapyShiftSql("DataTime") + ") as n");
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(std::string(m.text) + " +" + std::to_string(m.ms) + " ms");
        const DateTime day = TherapyDayOf(momentOf(m));
        EXPECT_EQ(day.format(DateTimeForm::DateText), m.day);
        EXPECT_EQ(TherapyDayText(momentOf(m)), m.day);
        EXPECT_EQ(query.FieldByName("d").AsFloat(), day.days());
        EXPECT_EQ(query.FieldByName("t").AsString(), m.day);
        EXPECT_EQ(query.FieldByName("n").AsInteger(), day.calendar().day);
        query.Next();
    }
}

TEST_F(TherapyDayForms, RangeConditionHoldsOnTheMomentsDayOnly) {
    for (const int offset : {-1, 0, 1}) {
        for (std::size_t i = 0; i < kMoments.size(); ++i) {
            const Moment& m = kMoments[i];
            SCOPED_TRACE(std::string(m.text) + " +" + std::to_string(m.ms) + " ms, day offset " +
                         std::to_string(offset));
            const DateTime day(DateTime::parse(m.day)->days() + offset);
            const DateTime moment = momentOf(m);
            const bool inCxx = TherapyDayStart(day) <= moment && moment < TherapyDayEnd(day);
            EXPECT_EQ(inCxx, offset == 0);
            run("select count(*) as c from tData where DataType = " + std::to_string(i) + " and " +
                TherapyDaysConditionSql("DataTime", day, day));
            EXPECT_EQ(query.FieldByName("c").AsInteger(), offset == 0 ? 1 : 0);
        }
    }
}

TEST_F(TherapyDayForms, RangeOfSeveralDaysTakesEveryMomentBetween) {
    const DateTime first = *DateTime::parse("2024-12-31");
    const DateTime last = *DateTime::parse("2025-01-01");
    int expected = 0;
    for (const Moment& m : kMoments) {
        const DateTime day = *DateTime::parse(m.day);
        if (first <= day && day <= last) ++expected;
    }
    run("select count(*) as c from tData where " + TherapyDaysConditionSql("DataTime", first, last));
    EXPECT_EQ(query.FieldByName("c").AsInteger(), expected);
    EXPECT_EQ(expected, 7);
}

TEST_F(TherapyDayForms, DayEndIsTheNextNoonInBothForms) {
    select(TherapyDayEndSql(TherapyDaySql("DataTime")) + " as e");
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.text);
        const DateTime day = TherapyDayOf(momentOf(m));
        EXPECT_EQ(query.FieldByName("e").AsFloat(), TherapyDayEnd(day).days());
        EXPECT_EQ(TherapyDayEnd(day).format(DateTimeForm::DateTimeText),
                  DateTime(day.days() + 1).format(DateTimeForm::DateText) + " 12:00:00");
        // The time of day of the day given does not move its bounds.
        EXPECT_EQ(TherapyDayStart(day.addMilliseconds(23 * 3600 * 1000)), TherapyDayStart(day));
        query.Next();
    }
}

}  // namespace
}  // namespace somnexa::analysis
