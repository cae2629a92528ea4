/*
 * Tests for ComputePatientData and its helpers, run against a fresh patient database that each
 * test fills through PatientFixture. Sessions, events and column values belong to a therapy day
 * that runs from noon to noon. A night, or a session that crosses midnight or New Year, is
 * credited to the day whose noon came before it. The tests also check that rows with impossible
 * start times or lengths are listed by FindDamagedSessions and left out of every figure. The
 * lookups of DayFigures and AnalysisSelection are checked without a database.
 */
#include "analysis/patient_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "analysis/column_cache.h"
#include "analysis/period_figures.h"
#include "analysis/pooled_percentiles.h"
#include "analysis/therapy_day.h"
#include "patient_fixture.h"

namespace somnexa::analysis {
namespace {

using test::at;

class PatientData : public test::PatientFixture {
protected:
    // Writes one tColumnData row at CodePos 0, so a day's figures can be given without a log file
    // or a cache refresh.
    void addColumnValue(const std::string& day, int code, int mode, int value) {
        exec("insert into tColumnData (sDate, Code, CodePos, DataMode, [Values]) values ('" + day + "'," +
             std::to_string(code) + ",0," + std::to_string(mode) + ",'" + std::to_string(value) + "')");
    }
    // Each date is parsed by at(), so a bare date such as "2025-01-06" means midnight, which still
    // falls in the therapy day that began at noon before it.
    SelectionFigures compute(std::vector<const char*> days) {
        SelectionFigures data;
        for (const char* d : days) data.Dates.push_back(at(d));
        ComputePatientData(dm, kPatientID, data);
        return data;
    }
};

// The session and event exist, yet no date is selected, so nothing is read and no message box is
// raised.
TEST_F(PatientData, EmptyDatesGiveEmptyFigures) {
    addSession({"2025-01-06 22:00:00", 28800});
    addEvent("2025-01-06 23:00:00", 9);
    const SelectionFigures data = compute({});
    EXPECT_TRUE(data.Sessions.empty());
    EXPECT_TRUE(data.Analysis.empty());
    EXPECT_EQ(data.UseSeconds, 0.0);
    EXPECT_EQ(data.DateCount, 0);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(PatientData, OneDay) {
    // The doubled quote is SQL escaping, and the name reads back with a single apostrophe.
    exec("insert into tPatients (PatientID, PatientName, Age) values ('20250101001', 'Ann O''Neil', 47)");
    addSession({"2025-01-06 22:00:00", 28800, 0, 80});
    addSession({"2025-01-07 07:00:00", 3600, 4, 120});   // same therapy day, newer
    addSession({"2025-01-07 22:00:00", 28800, 0, 80});   // next day
    addEvent("2025-01-06 23:00:00", 9);
    addEvent("2025-01-07 01:00:00", 9);
    addEvent("2025-01-07 02:00:00", 19);
    addEvent("2025-01-07 11:59:59", 6);
    addEvent("2025-01-07 12:00:00", 9);  // next therapy day
    addColumnValue("2025-01-06", 16, 0, 1230);
    addColumnValue("2025-01-06", 16, 2, 950);
    addColumnValue("2025-01-06", 17, 0, 305);
    addColumnValue("2025-01-07", 16, 0, 2000);

    // The 07:00 session on the 7th falls before noon, so it joins the 6th's day and comes first as
    // the newer one. Use is 28800 + 3600 = 32400 seconds. The 11:59:59 event counts here and the
    // 12:00:00 one does not.
    const SelectionFigures data = compute({"2025-01-06 12:00:00"});
    EXPECT_STREQ(data.Info.PatientName, "Ann O'Neil");
    EXPECT_EQ(data.Info.Age, 47);
    ASSERT_EQ(data.Sessions.size(), 2u);
    EXPECT_EQ(data.Sessions[0].Settings.WorkMode, 4);
    EXPECT_EQ(data.Sessions[0].Settings.MaxPress, 120);
    EXPECT_EQ(DateTime(data.Sessions[0].OpenTime), at("2025-01-07 07:00:00"));
    EXPECT_EQ(data.Sessions[1].Settings.StartPress, 80);
    EXPECT_EQ(data.UseSeconds, 32400.0);
    EXPECT_EQ(data.DateCount, 1);
    ASSERT_EQ(data.Analysis.size(), 1u);
    const DayFigures& day = data.Analysis[0];
    EXPECT_EQ(day.EventCount(9), 2);
    EXPECT_EQ(day.EventCount(19), 1);
    EXPECT_EQ(day.EventCount(6), 1);
    EXPECT_EQ(day.EventCount(7), 0);
    EXPECT_EQ(day.Parameter(16, 0), 1230.0);
    EXPECT_EQ(day.Parameter(16, 2), 950.0);
    EXPECT_EQ(day.Parameter(17, 0), 305.0);
    EXPECT_TRUE(presenter.boxes.empty());
}

// Rows no download writes: a start far outside the calendar, no start, a
// negative or absurd length. They are named, and every figure is computed
// from the other rows as if they were not there.
TEST_F(PatientData, DamagedSessionRowsAreSkippedAndNamed) {
    addSession({"2025-01-06 22:00:00", 28800, 0, 80});
    // One frame per second for 8 hours, code 16 reading 900 + f % 7, so its largest value is 906,
    // the figure checked below.
    writeLogFile("2025-01-06 22:00:00", 28800, 1, [](int f, int code) { return code == 16 ? 900 + f % 7 : 40; });
    addEvent("2025-01-06 23:00:00", 9);
    // Session IDs 2 to 7 follow the sound row 1, and all six inserted rows are reported in
    // insertion order.
    exec("insert into tSession (OpenTime, Times, WorkMode) values (1000000000000, 1500, 0)");
    exec("insert into tSession (OpenTime, Times, WorkMode) values (-1e300, 1500, 0)");
    exec("insert into tSession (OpenTime, Times, WorkMode) values (null, 1500, 0)");
    exec("insert into tSession (OpenTime, Times, WorkMode) values (#2025-01-06 23:00:00#, -60, 0)");
    exec("insert into tSession (OpenTime, Times, WorkMode) values (#2025-01-06 23:00:00#, 2000000000, 0)");
    exec("insert into tSession (OpenTime, Times, WorkMode) values (2958465.5, 100, 0)");

    const std::vector<DamagedSession> damaged = FindDamagedSessions(dm);
    ASSERT_EQ(damaged.size(), 6u);
    EXPECT_EQ(damaged[0].SessionID, 2);
    EXPECT_EQ(DamagedSessionText(damaged[0]), "The session 2 (start 1e+12, 1500 seconds) is damaged and was skipped.");
    EXPECT_EQ(damaged[4].Times, 2000000000);

    // The damaged rows add no day to the column cache and do not stop it completing, so both piece
    // queries find the one sound day.
    const CacheRefreshResult cache = RefreshColumnCache(dm);
    EXPECT_EQ(cache.Days, 1);
    EXPECT_TRUE(cache.Complete);
    storage::Query pieces;
    EXPECT_EQ(dm.ExecSQL(pieces, DayPieceQueryAllDays(), storage::kPatientConnection, true), 1);
    EXPECT_EQ(dm.ExecSQL(pieces, DayPieceQueryRange("2025-01-01", "2025-01-31"), storage::kPatientConnection, true), 1);
    const SelectionFigures data = compute({"2025-01-06"});
    EXPECT_EQ(data.Sessions.size(), 1u);
    EXPECT_EQ(data.UseSeconds, 28800.0);
    ASSERT_EQ(data.Analysis.size(), 1u);
    EXPECT_EQ(data.Analysis[0].EventCount(9), 1);
    EXPECT_EQ(data.Analysis[0].Parameter(16, 0), 906.0);
    EXPECT_TRUE(DayHasLogFile(dm, "2025-01-06"));
    DateTime start, end;
    // The range starts at the sound session, since no damaged row widens it.
    DaySessionRange(dm, at("2025-01-06"), start, end);
    EXPECT_EQ(start, at("2025-01-06 22:00:00"));
    EXPECT_TRUE(presenter.boxes.empty()) << presenter.boxes[0].text;
}

// Events count only beside their sound session row: those a lost or damaged
// row left behind are no night's events.
TEST_F(PatientData, EventsWithoutASoundSessionRowCountNowhere) {
    addSession({"2025-01-06 22:00:00", 28800, 0, 80});
    addEvent("2025-01-06 23:00:00", 9);
    // These events point to a missing session, to no session, and to the damaged row 2 with a
    // length of -60. None of them counts.
    exec("insert into tData (SessionID, DataTime, DataType) values (77, #2025-01-07 01:00:00#, 9)");
    exec("insert into tData (SessionID, DataTime, DataType) values (null, #2025-01-07 02:00:00#, 9)");
    exec("insert into tSession (OpenTime, Times, WorkMode) values (#2025-01-07 03:00:00#, -60, 0)");
    exec("insert into tData (SessionID, DataTime, DataType) values (2, #2025-01-07 03:30:00#, 9)");
    EXPECT_EQ(compute({"2025-01-06"}).Analysis[0].EventCount(9), 1);

    // The session's own row lost: none of its events count.
    exec("delete from tSession where SessionID = 1");
    EXPECT_EQ(compute({"2025-01-06"}).Analysis[0].EventCount(9), 0);
}

// A nap that begins before noon and runs past it starts on the therapy day
// before. The day after noon shows its own part of the nap, never the night
// before: a CPAP nap at 6.7 cmH2O read 12.2 from an AUTO night.
TEST_F(PatientData, ADayWhoseOnlySessionBeganTheDayBeforeShowsItsOwnFigures) {
    addSession({"2025-01-06 22:48:02", 28340, 4, 50});
    // The night ends at 06:40:22 on the 7th, before noon, so its samples (largest 1100 + 119 =
    // 1219) stay on the 6th.
    writeLogFile("2025-01-06 22:48:02", 28340, 20, [](int f, int code) { return code == 16 ? 1100 + f % 120 : 300; });
    // 11:35:22 plus 5060 seconds ends at 12:59:42, so the 7th is credited with the 3582 seconds
    // after noon.
    addSession({"2025-01-07 11:35:22", 5060, 0, 67});
    // 253 frames of 600 + f % 71 reach 670 at most, so the nap's own value, 6.7 once scaled, comes
    // out as MaxP.
    writeLogFile("2025-01-07 11:35:22", 253, 20, [](int f, int code) { return code == 16 ? 600 + f % 71 : 150; });
    ASSERT_TRUE(RefreshColumnCache(dm).Complete);

    const SelectionFigures nap = compute({"2025-01-07"});
    ASSERT_EQ(nap.Analysis.size(), 1u);
    EXPECT_EQ(nap.UseSeconds, 3582.0);
    EXPECT_EQ(nap.Analysis[0].Parameter(16, 0), 670.0);
    EXPECT_EQ(nap.Analysis[0].Parameter(17, 0), 150.0);
    const PeriodFigures napFigures = ComputePeriodFigures(dm, nap, FigureRules::ByDayCount);
    EXPECT_DOUBLE_EQ(napFigures.MaxP, 6.7);
    EXPECT_LE(napFigures.P95, 6.7);

    const SelectionFigures night = compute({"2025-01-06"});
    EXPECT_EQ(night.Analysis[0].Parameter(16, 0), 1219.0);
    EXPECT_EQ(night.Analysis[0].Parameter(17, 0), 300.0);

    // A session over two noons: each day its own part.
    addSession({"2025-01-09 22:00:00", 144000});
    addColumnValue("2025-01-09", 16, 0, 1500);
    addColumnValue("2025-01-11", 16, 0, 900);
    // Analysis follows the order of the given dates, so index 0 is the 11th.
    const SelectionFigures both = compute({"2025-01-11", "2025-01-09"});
    ASSERT_EQ(both.Analysis.size(), 2u);
    EXPECT_EQ(both.Analysis[0].Parameter(16, 0), 900.0);
    EXPECT_EQ(both.Analysis[1].Parameter(16, 0), 1500.0);
    EXPECT_EQ(both.UseSeconds, 14 * 3600.0 + 2 * 3600.0);
}

TEST_F(PatientData, DaysWithSessionsStartingOnSeveralDaysKeepTheirOwn) {
    addSession({"2025-01-06 22:00:00", 28800});
    addSession({"2025-01-07 22:00:00", 28800});
    addColumnValue("2025-01-06", 16, 0, 1500);
    addColumnValue("2025-01-07", 16, 0, 900);
    // Days keep the order they are given in, and use adds both 8-hour nights: 57600 seconds.
    const SelectionFigures data = compute({"2025-01-07", "2025-01-06"});
    EXPECT_EQ(data.Analysis[0].Parameter(16, 0), 900.0);
    EXPECT_EQ(data.Analysis[1].Parameter(16, 0), 1500.0);
    EXPECT_EQ(data.UseSeconds, 57600.0);
}

TEST_F(PatientData, NewYearNightInEveryFigure) {
    addSession({"2024-12-31 22:00:00", 28800, 0, 80});
    // Code 16 cycles 800, 801, 802, so the largest value is 802. Code 17 stays at 20 in every
    // stored mode.
    writeLogFile("2024-12-31 22:00:00", 28800, 1, [](int f, int code) { return code == 16 ? 800 + f % 3 : 20; });
    addEvent("2024-12-31 23:30:00", 9);
    addEvent("2025-01-01 02:00:00", 9);
    addEvent("2025-01-01 05:00:00", 19);
    RefreshColumnCache(dm);

    const SelectionFigures data = compute({"2024-12-31 12:00:00"});
    EXPECT_EQ(data.Sessions.size(), 1u);
    EXPECT_EQ(data.UseSeconds, 28800.0);
    // Events on both sides of midnight at the year's end count on the 31st's therapy day.
    EXPECT_EQ(data.Analysis[0].EventCount(9), 2);
    EXPECT_EQ(data.Analysis[0].EventCount(19), 1);
    EXPECT_EQ(data.Analysis[0].Parameter(16, 0), 802.0);
    EXPECT_EQ(data.Analysis[0].Parameter(17, 2), 20.0);

    const PeriodFigures f = ComputePeriodFigures(data);
    EXPECT_EQ(f.AHI.Count, 3);
    // Two events of type 9 and one of type 19 make 3 in the AHI count, spread over 8 hours of use.
    EXPECT_DOUBLE_EQ(f.AHI.Index, 3 / 8.0);
    EXPECT_DOUBLE_EQ(f.MaxP, 8.02);
    EXPECT_EQ(PeriodText(f, " - "), "2024-12-31");

    // New Year's Day itself has nothing.
    const SelectionFigures next = compute({"2025-01-01"});
    EXPECT_TRUE(next.Sessions.empty());
    EXPECT_EQ(next.UseSeconds, 0.0);
    // A date with no session still gets a DayFigures entry, with its counts at zero.
    EXPECT_EQ(next.Analysis[0].EventCount(9), 0);
}

TEST_F(PatientData, OlderDatabaseWithoutStartPress1) {
    addSession({"2025-01-06 22:00:00", 28800, 1, 120});
    exec("update tSession set StartPress1 = 45, ISlop = 3");
    SelectionFigures data = compute({"2025-01-06"});
    ASSERT_EQ(data.Sessions.size(), 1u);
    EXPECT_EQ(data.Sessions[0].StartPress1, 45);
    EXPECT_EQ(data.Sessions[0].ISlop, 3);
    // Without the StartPress1 column both StartPress1 and ISlop read 0, while the mode's pressure
    // column is still read.
    exec("alter table tSession drop column StartPress1");
    data = compute({"2025-01-06"});
    ASSERT_EQ(data.Sessions.size(), 1u);
    EXPECT_EQ(data.Sessions[0].StartPress1, 0);
    EXPECT_EQ(data.Sessions[0].ISlop, 0);
    EXPECT_EQ(data.Sessions[0].Settings.InspPress, 120);
}

TEST_F(PatientData, DayHasLogFile) {
    addSession({"2025-01-07 10:00:00", 3600});
    addSession({"2025-01-08 22:00:00", 3600});
    writeLogFile("2025-01-08 22:00:00", 10, 1, [](int, int) { return 1; });
    // The 10:00 session on the 7th belongs to the 6th's therapy day, and it has no file.
    EXPECT_FALSE(DayHasLogFile(dm, "2025-01-06"));  // session without its file
    EXPECT_TRUE(DayHasLogFile(dm, "2025-01-08"));
    EXPECT_FALSE(DayHasLogFile(dm, "2025-01-09"));
    // A nap from 11:30 to 12:30: its file holds data of both days.
    addSession({"2025-01-11 11:30:00", 3600});
    writeLogFile("2025-01-11 11:30:00", 10, 1, [](int, int) { return 1; });
    // The nap crosses noon, so both therapy days it touches report the file.
    EXPECT_TRUE(DayHasLogFile(dm, "2025-01-10"));
    EXPECT_TRUE(DayHasLogFile(dm, "2025-01-11"));
    EXPECT_FALSE(DayHasLogFile(dm, "2025-01-12"));
}

TEST_F(PatientData, DaySessionRange) {
    addSession({"2025-01-06 10:00:00", 10800});  // ends 13:00 on the 6th
    addSession({"2025-01-06 22:00:00", 28800});
    addSession({"2025-01-07 11:00:00", 7200});   // ends 13:00 on the 7th
    DateTime start, end;
    // The therapy day from noon on the 6th reaches every session that overlaps it, including the
    // 10:00 one that runs past noon and the 11:00 one on the 7th. The range spans their full
    // extents.
    DaySessionRange(dm, at("2025-01-06 12:00:00"), start, end);
    EXPECT_EQ(start, at("2025-01-06 10:00:00"));
    EXPECT_EQ(end, at("2025-01-07 13:00:00"));
    // When no session falls on the day, both ends come back as day zero.
    DaySessionRange(dm, at("2025-02-06 12:00:00"), start, end);
    EXPECT_EQ(start.days(), 0.0);
    EXPECT_EQ(end.days(), 0.0);
}

TEST(TAnalysisOperations, LookupsByValue) {
    DayFigures a;
    EXPECT_EQ(a.FindEventType(9), -1);
    a.SetEventCount(9, 3);
    a.SetEventCount(19, 4);
    // Setting an existing event type again replaces its count, so the list keeps two entries.
    a.SetEventCount(9, 5);
    EXPECT_EQ(a.IndexList.size(), 2u);
    EXPECT_EQ(a.EventCountAt(a.FindEventType(9)), 5);
    // Indexes out of range, such as -1 or past the end, read as 0.
    EXPECT_EQ(a.EventCountAt(-1), 0);
    EXPECT_EQ(a.EventCountAt(2), 0);
    a.IndexList.push_back({9, 7});  // a duplicate: the last one wins
    EXPECT_EQ(a.FindEventType(9), 2);

    a.SetParameter(16, 1, 950);
    // Mode 7 is outside the modes the entry keeps, so the entry is created and every mode reads 0.
    a.SetParameter(17, 7, 1);  // the entry exists, nothing stored
    EXPECT_EQ(a.ParaMeterList.size(), 2u);
    EXPECT_EQ(a.ParameterAt(a.FindParameter(16), 1), 950.0);
    EXPECT_EQ(a.ParameterAt(a.FindParameter(16), 4), 0.0);
    EXPECT_EQ(a.ParameterAt(a.FindParameter(17), 0), 0.0);
    EXPECT_EQ(a.ParameterAt(5, 0), 0.0);
}

TEST(AnalysisSelectionTest, PickDayAndReportDays) {
    AnalysisSelection s;
    EXPECT_EQ(s.ReportDays, (std::vector<std::int32_t>{0}));
    // PickDay moves the time to noon of the same calendar date, even for an hour before noon, and
    // makes that the only selected date.
    s.PickDay(at("2025-01-06 03:00:00"));
    EXPECT_EQ(s.CurrentDay, at("2025-01-06 12:00:00"));
    EXPECT_EQ(s.PatientData.Dates, (arTDate{at("2025-01-06 12:00:00")}));
    s.PatientData.Dates = {at("2025-01-08"), at("2025-01-07"), at("2025-01-06")};
    // ResetReportDays numbers the selected dates from 0 in their stored order.
    s.ResetReportDays();
    EXPECT_EQ(s.ReportDays, (std::vector<std::int32_t>{0, 1, 2}));
}

}  // namespace
}  // namespace somnexa::analysis
