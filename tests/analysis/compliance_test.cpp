// Compliance: nights per therapy day, the rule and its evaluation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/compliance.h"
#include "analysis/compliance_rule.h"
#include "analysis/nightly_usage.h"
#include "patient_fixture.h"

namespace somnexa::analysis::test {
namespace {

constexpr int kFourHours = 4 * 3600;

DateTime day(const std::string& text) { return at(text).datePart(); }

// Nights from a first day, one entry of seconds per day.
NightlyUsage nights(const std::string& first, std::vector<std::int32_t> seconds) {
    NightlyUsage u;
    u.FirstDay = day(first).dayNumber();
    u.Seconds = std::move(seconds);
    return u;
}

// A pattern of 'x' (meets the hours), '.' (no use), 's' (one hour short).
std::vector<std::int32_t> pattern(const std::string& p) {
    std::vector<std::int32_t> s;
    for (const char c : p) s.push_back(c == 'x' ? kFourHours + 1800 : c == 's' ? kFourHours - 3600 : 0);
    return s;
}

SessionSpan span(std::int64_t id, const std::string& open, int seconds) {
    SessionSpan s;
    s.SessionID = id;
    s.OpenTime = at(open);
    s.Times = seconds;
    return s;
}

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(ComplianceRule, RequiredNightsRoundUpWithoutBinaryNoise) {
    struct Case {
        double share;
        int window;
        int nights;
    };
    for (const Case c : {Case{70, 30, 21}, Case{70, 10, 7}, Case{50, 7, 4}, Case{100, 30, 30}, Case{66.7, 3, 3},
                         Case{1, 30, 1}}) {
        ComplianceRule rule;
        rule.SharePercent = c.share;
        rule.WindowDays = c.window;
        EXPECT_EQ(RequiredNights(rule), c.nights) << c.share << "% of " << c.window;
    }
    EXPECT_EQ(RequiredSeconds(ComplianceRule{}), kFourHours);
}

TEST(ComplianceRule, RejectsRulesWithoutAnswer) {
    const auto error = [](double hours, double share, int window, int within) {
        return ComplianceRuleError(ComplianceRule{hours, share, window, within});
    };
    EXPECT_EQ(error(4, 70, 30, 90), "");
    EXPECT_NE(error(0, 70, 30, 90), "");
    EXPECT_NE(error(25, 70, 30, 90), "");
    EXPECT_NE(error(4, 0, 30, 90), "");
    EXPECT_NE(error(4, 101, 30, 90), "");
    EXPECT_NE(error(4, 70, 0, 90), "");
    EXPECT_NE(error(4, 70, 30, 29), "");
    EXPECT_EQ(error(4, 70, 30, 30), "");
}

TEST(Compliance, MetAtExactlySeventyPercent) {
    // 21 of the first 30 nights, then nothing more.
    const auto r = EvaluateCompliance(nights("2025-01-01", pattern(repeat('x', 21) + repeat('.', 9))),
                                      ComplianceRule{}, day("2025-06-01"));
    ASSERT_TRUE(r.HasNights);
    EXPECT_TRUE(r.Met);
    EXPECT_FALSE(r.PeriodOpen);
    EXPECT_EQ(r.RequiredNights, 21);
    EXPECT_EQ(r.FirstNight, day("2025-01-01"));
    EXPECT_EQ(r.PeriodEnd, day("2025-03-31"));
    EXPECT_EQ(r.Best.Start, day("2025-01-01"));
    EXPECT_EQ(r.Best.End, day("2025-01-30"));
    EXPECT_EQ(r.Best.Nights, 21);
    EXPECT_DOUBLE_EQ(r.Best.Share, 0.7);
    ASSERT_EQ(r.Nights.size(), 90u);
    EXPECT_EQ(r.Nights[20].State, NightState::Met);
    EXPECT_EQ(r.Nights[21].State, NightState::NoUse);
}

TEST(Compliance, NotMetAtTwentyOfThirty) {
    // 20 nights meet; the other 10 have use but too little of it.
    const auto r = EvaluateCompliance(nights("2025-01-01", pattern(repeat('x', 20) + repeat('s', 10))),
                                      ComplianceRule{}, day("2025-06-01"));
    EXPECT_FALSE(r.Met);
    EXPECT_FALSE(r.PeriodOpen);
    EXPECT_EQ(r.Best.Nights, 20);
    EXPECT_EQ(r.Best.Start, day("2025-01-01"));
    EXPECT_EQ(r.Nights[25].State, NightState::Short);
}

TEST(Compliance, MetInALaterWindow) {
    // The first 30 nights hold 15; days 41..70 hold 21 (and nothing before them counts).
    const std::string p = repeat('x', 15) + repeat('.', 25) + repeat('x', 21) + repeat('.', 29);
    const auto r = EvaluateCompliance(nights("2025-01-01", pattern(p)), ComplianceRule{}, day("2025-06-01"));
    EXPECT_TRUE(r.Met);
    EXPECT_EQ(r.Best.Nights, 21);
    // The earliest window holding all 21 (days 41..61) ends on the 21st of them.
    EXPECT_EQ(r.Best.Start, day("2025-02-01"));
    EXPECT_EQ(r.Best.End, day("2025-03-02"));
}

TEST(Compliance, ALaterWindowOutsideThePeriodDoesNotCount) {
    // 21 nights, but the last of them falls on day 91.
    const std::string p = "x" + repeat('.', 69) + repeat('x', 19) + ".x";
    ASSERT_EQ(p.size(), 91u);
    const auto r = EvaluateCompliance(nights("2025-01-01", pattern(p)), ComplianceRule{}, day("2025-06-01"));
    EXPECT_FALSE(r.Met);
    EXPECT_EQ(r.Best.Nights, 19);
}

TEST(Compliance, ANightOfExactlyTheHoursMeetsThem) {
    std::vector<std::int32_t> exact(30, 0);
    for (int i = 0; i < 21; ++i) exact[static_cast<std::size_t>(i)] = kFourHours;
    EXPECT_TRUE(EvaluateCompliance(nights("2025-01-01", exact), ComplianceRule{}, day("2025-06-01")).Met);

    exact[20] = kFourHours - 1;
    const auto r = EvaluateCompliance(nights("2025-01-01", exact), ComplianceRule{}, day("2025-06-01"));
    EXPECT_FALSE(r.Met);
    EXPECT_EQ(r.Nights[20].State, NightState::Short);
}

TEST(Compliance, MissingNightsCountAsNightsWithoutUse) {
    // Three weeks of use, a gap of 9 nights without any session, then use again.
    NightlyUsage u = nights("2025-01-01", pattern(repeat('x', 11) + repeat('.', 9) + repeat('x', 10)));
    auto r = EvaluateCompliance(u, ComplianceRule{}, day("2025-06-01"));
    EXPECT_TRUE(r.Met);
    EXPECT_EQ(r.Best.Nights, 21);
    EXPECT_EQ(r.Nights[15].State, NightState::NoUse);

    // A gap of 10 leaves 20 in every window.
    u = nights("2025-01-01", pattern(repeat('x', 10) + repeat('.', 10) + repeat('x', 10)));
    r = EvaluateCompliance(u, ComplianceRule{}, day("2025-06-01"));
    EXPECT_FALSE(r.Met);
    EXPECT_EQ(r.Best.Nights, 20);
}

TEST(Compliance, APatientYoungerThanTheWindowStillNeedsNights) {
    // Ten nights so far, eight of them meeting the hours; tonight is the eleventh.
    const auto r = EvaluateCompliance(nights("2025-03-01", pattern("xxxx.xxxx.")), ComplianceRule{}, day("2025-03-11"));
    EXPECT_FALSE(r.Met);
    EXPECT_TRUE(r.PeriodOpen);
    EXPECT_EQ(r.Best.Nights, 8);
    // The first window needs 13 of its 20 nights still to come, and every
    // later window more, so the first window's end is the last day.
    EXPECT_EQ(r.NightsNeeded, 13);
    EXPECT_EQ(r.LastDay, day("2025-03-30"));
    EXPECT_EQ(r.Nights[10].State, NightState::NoUse);  // today, not used yet
    EXPECT_EQ(r.Nights[11].State, NightState::Future);
}

TEST(Compliance, LastDayIsTheLatestWindowNeedingTheFewestNights) {
    // One night so far: every window that holds it needs 20 more; the latest
    // of them ends 29 days after it.
    const auto r = EvaluateCompliance(nights("2025-03-01", pattern("x")), ComplianceRule{}, day("2025-03-02"));
    EXPECT_TRUE(r.PeriodOpen);
    EXPECT_EQ(r.NightsNeeded, 20);
    EXPECT_EQ(r.LastDay, day("2025-03-30"));
}

TEST(Compliance, AnOpenPeriodThatCanNoLongerBeMet) {
    // Day 80 of 90 with only 3 good nights: no window can reach 21 any more.
    const auto r = EvaluateCompliance(nights("2025-01-01", pattern("xxx" + repeat('.', 76))), ComplianceRule{},
                                      day("2025-03-21"));
    EXPECT_TRUE(r.PeriodOpen);
    EXPECT_EQ(r.NightsNeeded, -1);
}

TEST(Compliance, AnotherRule) {
    // 6 hours on 50 % of 10 nights within 20 days.
    const ComplianceRule rule{6.0, 50.0, 10, 20};
    std::vector<std::int32_t> s(20, 0);
    for (int i : {12, 13, 15, 17, 19}) s[static_cast<std::size_t>(i)] = 6 * 3600;
    s[14] = 6 * 3600 - 60;
    const auto r = EvaluateCompliance(nights("2025-01-01", s), rule, day("2025-02-01"));
    EXPECT_TRUE(r.Met);
    EXPECT_EQ(r.RequiredNights, 5);
    EXPECT_EQ(r.Best.Start, day("2025-01-11"));
}

TEST(Compliance, NoSessionsGiveNoNights) {
    const auto r = EvaluateCompliance(NightlyUsage{}, ComplianceRule{}, day("2025-01-01"));
    EXPECT_FALSE(r.HasNights);
    EXPECT_FALSE(r.Met);
    EXPECT_TRUE(r.Nights.empty());
}

TEST(NightlyUsage, ASessionCrossingMidnightAndNoonIsCutAtNoon) {
    // 22:00 to 13:00 the next day: 14 hours on the evening's day, 1 on the next.
    const SessionSpan s = span(1, "2025-01-10 22:00:00", 15 * 3600);
    const auto pieces = SessionDayPieces(s);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Day, day("2025-01-10").dayNumber());
    EXPECT_EQ(pieces[0].Seconds, 14 * 3600);
    EXPECT_EQ(pieces[1].Day, day("2025-01-11").dayNumber());
    EXPECT_EQ(pieces[1].Seconds, 3600);

    // With a morning nap on the 11th the next day has 1 h + 2 h.
    const NightlyUsage u = ComputeNightlyUsage({s, span(2, "2025-01-12 09:00:00", 2 * 3600)});
    EXPECT_EQ(u.FirstDay, day("2025-01-10").dayNumber());
    EXPECT_EQ(u.Seconds, (std::vector<std::int32_t>{14 * 3600, 3 * 3600}));
}

TEST(NightlyUsage, PiecesFollowTheTherapyDayRule) {
    struct Case {
        const char* open;
        int seconds;
        std::vector<std::pair<const char*, int>> pieces;
    };
    const Case cases[] = {
        {"2025-01-10 22:00:00", 28800, {{"2025-01-10", 28800}}},
        {"2025-01-10 10:00:00", 10800, {{"2025-01-09", 7200}, {"2025-01-10", 3600}}},
        {"2025-01-10 22:00:00", 14 * 3600, {{"2025-01-10", 14 * 3600}}},  // ends at noon exactly
        {"2025-01-10 22:00:00", 40 * 3600, {{"2025-01-10", 14 * 3600}, {"2025-01-11", 24 * 3600}, {"2025-01-12", 7200}}},
        {"2025-01-10 22:00:00", 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::int64_t, std::int32_t>> expected;
        for (const auto& [d, s] : c.pieces) expected.emplace_back(day(d).dayNumber(), s);
        std::vector<std::pair<std::int64_t, std::int32_t>> got;
        for (const DayPiece& p : SessionDayPieces(span(1, c.open, c.seconds))) got.emplace_back(p.Day, p.Seconds);
        EXPECT_EQ(got, expected) << c.open << " + " << c.seconds;
    }
}

TEST(NightlyUsage, SessionsOfDaysTakeEverySessionGivingTheDaysUse) {
    const std::vector<SessionSpan> all = {
        span(1, "2025-01-09 22:00:00", 8 * 3600),   // day 9
        span(2, "2025-01-11 10:00:00", 3600),       // day 10 (before noon)
        span(3, "2025-01-11 22:00:00", 40 * 3600),  // days 11, 12, 13
        span(4, "2025-01-14 22:00:00", 3600),       // day 14
    };
    std::vector<std::int64_t> ids;
    for (const SessionSpan& s : SessionsOfDays(all, day("2025-01-10").dayNumber(), day("2025-01-12").dayNumber()))
        ids.push_back(s.SessionID);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3}));
}

class ComplianceDatabase : public PatientFixture {};

TEST_F(ComplianceDatabase, EvaluatesTheStoredSessions) {
    // 21 nights of 4 h from 2025-01-01 at 23:00 (each ends at 03:00).
    for (int i = 0; i < 21; ++i)
        addSession({DateTime::fromCalendar(2025, 1, 1 + i, 23)->format(DateTimeForm::DateTimeText), kFourHours});
    dm.setClock([] { return at("2025-02-15 09:00:00").days(); });
    const auto r = EvaluatePatientCompliance(dm, ComplianceRule{});
    EXPECT_TRUE(r.Met);
    EXPECT_EQ(r.FirstNight, day("2025-01-01"));
    EXPECT_EQ(r.Best.Nights, 21);
    EXPECT_EQ(LoadSessionSpans(dm).size(), 21u);
}

TEST_F(ComplianceDatabase, RuleComesFromTheOptionsAndFallsBackToTheDefault) {
    EXPECT_EQ(LoadComplianceRule(dm), ComplianceRule{});  // no rows: the default

    ASSERT_TRUE(SaveComplianceRule(dm, ComplianceRule{6.5, 80, 14, 60}));
    EXPECT_EQ(LoadComplianceRule(dm), (ComplianceRule{6.5, 80, 14, 60}));
    EXPECT_EQ(dm.GetOption(kComplianceHoursOption, ""), "6.5");

    // A row that is not a number keeps that value's default.
    ASSERT_TRUE(dm.SetOption(kComplianceShareOption, "lots"));
    EXPECT_EQ(LoadComplianceRule(dm), (ComplianceRule{6.5, 70, 14, 60}));

    // A rule that contradicts itself (window longer than the period) is not used at all.
    ASSERT_TRUE(dm.SetOption(kComplianceWindowOption, "100"));
    EXPECT_EQ(LoadComplianceRule(dm), ComplianceRule{});
    EXPECT_FALSE(SaveComplianceRule(dm, ComplianceRule{4, 70, 100, 90}));
}

}  // namespace
}  // namespace somnexa::analysis::test
