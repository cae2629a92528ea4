/*
 * Tests the percentile positions, the four column figures, the mapping of a session's seconds to
 * frames for a day that runs from noon to noon, and the day cache that RefreshColumnCache keeps in
 * tColumnData. Fixture tests build sessions and log files, refresh, and read the rows back per day
 * and code. Code 200 rows name the files and keep their stamps and verdicts. Code 201 rows give
 * the windows. Codes 16 and 17 hold kind=value pairs: 0 maximum, 1 95th percentile, 2 mean, 3 90th
 * percentile. Later tests cut, remove, restore, rewrite or lock files to show when a day is
 * computed again.
 */
#include "analysis/column_cache.h"
#include "analysis/data_file_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>

#include "analysis/column_statistics.h"
#include "analysis/patient_data.h"
#include "patient_fixture.h"

namespace somnexa::analysis {
namespace {

using test::at;

// The expected positions fit floor(n · p / 100) + 1, capped at n − 1. For example, 1000 gives 950
// + 1 = 951, 20 gives 19 + 1 = 20, capped to 19, and 1 gives 0.
TEST(ColumnStatistics, PercentilePositions) {
    struct Case { std::int64_t n; std::int64_t p95; std::int64_t p90; };
    for (const Case c : {Case{100, 96, 91}, Case{20, 19, 19}, Case{1, 0, 0}, Case{2, 1, 1}, Case{10, 9, 9},
                         Case{1000, 951, 901}, Case{43190, 41031, 38872}}) {
        EXPECT_EQ(PercentilePosition(c.n, 95), c.p95) << c.n;
        EXPECT_EQ(PercentilePosition(c.n, 90), c.p90) << c.n;
    }
}

// Values 1 .. 100 in shuffled order, so sorted position k holds k + 1 and the input order cannot
// matter.
TEST(ColumnStatistics, HundredSamples) {
    std::vector<std::int32_t> samples(100);
    std::iota(samples.begin(), samples.end(), 1);
    std::shuffle(samples.begin(), samples.end(), std::mt19937(7));
    const ColumnStatistics s = ComputeColumnStatistics(samples);
    EXPECT_EQ(s.Maximum, 100);
    EXPECT_EQ(s.Percentile95, 97);  // position 96
    EXPECT_EQ(s.Percentile90, 92);  // position 91
    EXPECT_EQ(s.Mean, 50);          // 5050 / 100 truncated
    EXPECT_EQ(s.ByKind(0), 100);
    EXPECT_EQ(s.ByKind(1), 97);
    EXPECT_EQ(s.ByKind(2), 50);
    EXPECT_EQ(s.ByKind(3), 92);
    // Kinds 0 to 3 map to maximum, 95th percentile, mean and 90th percentile; kind 4 gives 0.
    EXPECT_EQ(s.ByKind(4), 0);
}

// With n = 20 both percentiles land on position 19, the last one.
TEST(ColumnStatistics, TwentySamplesGiveTheLargestForBoth) {
    std::vector<std::int32_t> samples = {5, 3, 9, 1, 7, 2, 8, 4, 6, 10, 11, 19, 13, 17, 12, 18, 14, 16, 15, 20};
    const ColumnStatistics s = ComputeColumnStatistics(samples);
    EXPECT_EQ(s.Percentile95, 20);
    EXPECT_EQ(s.Percentile90, 20);
    EXPECT_EQ(s.Maximum, 20);
}

// With n = 1 both percentiles land on position 0, and a negative value passes through unchanged.
TEST(ColumnStatistics, OneSampleIsAllFour) {
    std::vector<std::int32_t> samples = {-7};
    const ColumnStatistics s = ComputeColumnStatistics(samples);
    EXPECT_EQ(s.Maximum, -7);
    EXPECT_EQ(s.Percentile95, -7);
    EXPECT_EQ(s.Percentile90, -7);
    EXPECT_EQ(s.Mean, -7);
}

TEST(ColumnStatistics, SelectionMatchesAFullSort) {
    std::mt19937 random(11);
    for (int n : {1, 2, 3, 19, 20, 21, 99, 100, 101, 997, 4321}) {
        std::vector<std::int32_t> samples(static_cast<std::size_t>(n));
        // Values -5 .. 44 repeat often, which checks that the selection treats equal values as a
        // full sort does.
        for (auto& v : samples) v = static_cast<std::int32_t>(random() % 50) - 5;  // many equal values
        std::vector<std::int32_t> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const ColumnStatistics s = ComputeColumnStatistics(samples);
        EXPECT_EQ(s.Maximum, sorted.back()) << n;
        EXPECT_EQ(s.Percentile95, sorted[static_cast<std::size_t>(PercentilePosition(n, 95))]) << n;
        EXPECT_EQ(s.Percentile90, sorted[static_cast<std::size_t>(PercentilePosition(n, 90))]) << n;
        const std::int64_t sum = std::accumulate(sorted.begin(), sorted.end(), std::int64_t{0});
        // The expected mean is the 64-bit sum divided by n, truncated toward zero.
        EXPECT_EQ(s.Mean, sum / n) << n;
    }
}

TEST(FileWindow, ConvertsSecondsToFrames) {
    const DateTime noon = at("2025-01-06 12:00:00");
    struct Case { const char* start; double seconds; int p; const char* wStart; const char* wEnd; int frame; int frames; };
    // Each case gives the part of a file inside the day that noon opens, its first frame counted
    // from 1, and the frames to read. For example, 14400 s from 10:00 reach noon after 7200 s, so
    // StartFrame is 7201 and 7200 − 10 = 7190 frames are read. With 20 s frames that becomes 7200
    // div 20 + 1 = 361 and 7190 div 20 = 359.
    for (const Case c : {
             // Starts the day before: from noon to the file's end, offset 7200 s.
             Case{"2025-01-06 10:00:00", 14400, 1, "2025-01-06 12:00:00", "2025-01-06 14:00:00", 7201, 7190},
             Case{"2025-01-06 10:00:00", 14400, 20, "2025-01-06 12:00:00", "2025-01-06 14:00:00", 361, 359},
             // Inside the day; ends after the next noon.
             Case{"2025-01-06 22:00:00", 28800, 1, "2025-01-06 22:00:00", "2025-01-07 06:00:00", 1, 28790},
             Case{"2025-01-07 06:00:00", 36000, 20, "2025-01-07 06:00:00", "2025-01-07 12:00:00", 1, 1079},
             // Ten seconds or less: nothing to read.
             Case{"2025-01-06 11:00:00", 3610, 1, "2025-01-06 12:00:00", "2025-01-06 12:00:10", 3601, 0},
             Case{"2025-01-06 11:00:00", 3605, 1, "2025-01-06 12:00:00", "2025-01-06 12:00:05", 3601, 0},
             Case{"2025-01-06 11:00:00", 3611, 1, "2025-01-06 12:00:00", "2025-01-06 12:00:11", 3601, 1},
             Case{"2025-01-06 11:00:00", 3629, 20, "2025-01-06 12:00:00", "2025-01-06 12:00:29", 181, 0},
             // Ends before the day: an empty window.
             Case{"2025-01-05 20:00:00", 3600, 1, "2025-01-06 12:00:00", "2025-01-06 12:00:00", 57601, 0},
         }) {
        const FileWindow w = ComputeFileWindow(at(c.start), c.seconds, noon, c.p);
        EXPECT_EQ(w.Start.format(DateTimeForm::DateTimeText), c.wStart) << c.start;
        EXPECT_EQ(w.End.format(DateTimeForm::DateTimeText), c.wEnd) << c.start;
        // In the last case StartFrame 57601 is the 57600 s from 20:00 to the next noon plus one,
        // and no frame is read.
        EXPECT_EQ(w.StartFrame, c.frame) << c.start;
        EXPECT_EQ(w.MaxFrames, c.frames) << c.start;
    }
}

class ColumnCache : public test::PatientFixture {};

// Frame f holds f (pressure) and 1000 + f (leak): the statistics show which frames were read.
auto frameIndex = [](int f, int code) { return code == 16 ? f : 1000 + f; };

// The 4 h session from 10:00 crosses noon, so one file gives the window 10:00–12:00 to 2025-01-06
// and 12:00–14:00 to 2025-01-07.
TEST_F(ColumnCache, SessionBeginningTheDayBeforeIsSplitByWindow) {
    addSession({"2025-01-07 10:00:00", 14400});
    writeLogFile("2025-01-07 10:00:00", 14400, 1, frameIndex);
    const CacheRefreshResult r = RefreshColumnCache(dm);
    EXPECT_EQ(r.Days, 2);
    EXPECT_EQ(r.Computed, 2);
    // The refresh showed no message box.
    EXPECT_TRUE(presenter.boxes.empty());

    EXPECT_EQ(cacheRows("2025-01-06", 200), (std::vector<std::string>{"0=20250107100000.hidl"}));
    EXPECT_EQ(cacheRows("2025-01-06", 201), (std::vector<std::string>{"0=2025-01-07 10:00:00,2025-01-07 12:00:00"}));
    EXPECT_EQ(cacheRows("2025-01-07", 201), (std::vector<std::string>{"0=2025-01-07 12:00:00,2025-01-07 14:00:00"}));
    // Day before: frames 1 .. 7190; n = 7190, positions 6831 and 6472.
    EXPECT_EQ(cacheRows("2025-01-06", 16), (std::vector<std::string>{"0=7190", "1=6832", "2=3595", "3=6473"}));
    // The day itself: offset 7200 s, frames 7201 .. 14390.
    EXPECT_EQ(cacheRows("2025-01-07", 16), (std::vector<std::string>{"0=14390", "1=14032", "2=10795", "3=13673"}));
    // Leak is 1000 above pressure throughout. For pressure, frames 1 .. 7190 put k + 1 at position
    // k, giving 6832 and 6473, and the mean 3595.5 truncates to 3595; the next day adds 7200 to
    // each.
    EXPECT_EQ(cacheRows("2025-01-07", 17), (std::vector<std::string>{"0=15390", "1=15032", "2=11795", "3=14673"}));
}

TEST_F(ColumnCache, LogFramesOfTwentySecondsAreReadByFrame) {
    addSession({"2025-01-07 10:00:00", 14400});
    writeLogFile("2025-01-07 10:00:00", 720, 20, frameIndex);
    // For 359 values, the 95th percentile sits at floor(341.05) + 1 = 342, value 343, and the 90th
    // at 324, value 325.
    RefreshColumnCache(dm);
    // Day before: 2 h = 360 frames; frames 1 .. 359.
    EXPECT_EQ(cacheRows("2025-01-06", 16), (std::vector<std::string>{"0=359", "1=343", "2=180", "3=325"}));
    // The day: from frame 7200 div 20 + 1 = 361, (7200 - 10) div 20 = 359 frames: 361 .. 719.
    EXPECT_EQ(cacheRows("2025-01-07", 16), (std::vector<std::string>{"0=719", "1=703", "2=540", "3=685"}));
    EXPECT_EQ(cacheRows("2025-01-07", 201), (std::vector<std::string>{"0=2025-01-07 12:00:00,2025-01-07 14:00:00"}));
}

TEST_F(ColumnCache, ShortWindowAddsNoSamples) {
    // Ends five seconds after noon: the second day's window is 5 s long.
    addSession({"2025-01-07 11:00:00", 3605});
    writeLogFile("2025-01-07 11:00:00", 3605, 1, frameIndex);
    RefreshColumnCache(dm);
    EXPECT_EQ(cacheRows("2025-01-06", 16).size(), 4u);
    EXPECT_EQ(cacheRows("2025-01-07", 200), (std::vector<std::string>{"0=20250107110000.hidl"}));
    EXPECT_EQ(cacheRows("2025-01-07", 201), (std::vector<std::string>{"0=2025-01-07 12:00:00,2025-01-07 12:00:05"}));
    // A 5 s window reads no frame, so the day keeps its file and window rows but gets no statistic
    // rows.
    EXPECT_TRUE(cacheRows("2025-01-07", 16).empty());
    EXPECT_TRUE(cacheRows("2025-01-07", 17).empty());
}

TEST_F(ColumnCache, NewYearNight) {
    addSession({"2024-12-31 22:00:00", 28800});
    writeLogFile("2024-12-31 22:00:00", 28800, 1, [](int f, int) { return f % 1000; });
    const CacheRefreshResult r = RefreshColumnCache(dm);
    EXPECT_EQ(r.Days, 1);
    EXPECT_EQ(cacheRows("2024-12-31", 201), (std::vector<std::string>{"0=2024-12-31 22:00:00,2025-01-01 06:00:00"}));
    EXPECT_EQ(cacheRows("2024-12-31", 16).size(), 4u);
    // Values f % 1000 reach 999 long before frame 28790.
    EXPECT_EQ(cacheRows("2024-12-31", 16)[0], "0=999");
    // The session ends at 06:00, before noon of 2025-01-01, so that day gets no file row.
    EXPECT_TRUE(cacheRows("2025-01-01", 200).empty());
}

TEST_F(ColumnCache, WarmRefreshComputesNothingUntilAFileArrives) {
    addSession({"2025-01-06 22:00:00", 28800});
    writeLogFile("2025-01-06 22:00:00", 28800, 1, frameIndex);
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 1);
    // Nothing about the file changed, so the second refresh computes no day.
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);
    EXPECT_EQ(cacheRows("2025-01-06", 16).size(), 4u);

    // A second session on the same day: the day is computed again, with both files.
    addSession({"2025-01-07 07:00:00", 3600});
    writeLogFile("2025-01-07 07:00:00", 3600, 1, [](int, int) { return 50000; });
    // The 07:00 session lies before noon, so it joins 2025-01-06; that day is computed again over
    // both files, and its constant 50000 becomes the maximum.
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 1);
    EXPECT_EQ(cacheRows("2025-01-06", 200).size(), 2u);
    EXPECT_EQ(cacheRows("2025-01-06", 16)[0], "0=50000");
    EXPECT_EQ(cacheRows("2025-01-06", 16).size(), 4u);
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);
}

TEST_F(ColumnCache, TruncatedFileAddsNothingAndTheRefreshGoesOn) {
    addSession({"2025-01-06 22:00:00", 28800});
    addSession({"2025-01-08 22:00:00", 28800});
    writeLogFile("2025-01-06 22:00:00", 28800, 1, frameIndex);
    writeLogFile("2025-01-08 22:00:00", 28800, 1, frameIndex);
    const std::string broken = logFileName("2025-01-06 22:00:00");
    std::filesystem::resize_file(broken, std::filesystem::file_size(broken) / 2);

    const CacheRefreshResult r = RefreshColumnCache(dm);
    // Both days count as computed, although the first one read nothing.
    EXPECT_EQ(r.Computed, 2);
    EXPECT_TRUE(cacheRows("2025-01-06", 16).empty());
    // Its rows still show the session's place in the day.
    EXPECT_EQ(cacheRows("2025-01-06", 201), (std::vector<std::string>{"0=2025-01-06 22:00:00,2025-01-07 06:00:00"}));
    EXPECT_EQ(cacheRows("2025-01-08", 16).size(), 4u);
    EXPECT_TRUE(presenter.boxes.empty());
}

// Each file row keeps the verdict on its file with the stamp of the file it
// was given for; a file that could not be looked at keeps no stamp.
std::string stampOfRow(storage::Databases& dm, const std::string& day) {
    storage::Query q;
    dm.ExecSQL(q, "select Values1 from tColumnData where Code=200 and sDate='" + day + "'",
               storage::kPatientConnection, true);
    // Exactly one code-200 row is expected; any other count comes back as text, so a failing
    // comparison shows it.
    return q.RecordCount() == 1 ? q.Fields(0).AsString() : "rows: " + std::to_string(q.RecordCount());
}

TEST_F(ColumnCache, CorruptAndMissingFiles) {
    addSession({"2025-01-06 22:00:00", 28800});
    addSession({"2025-01-08 22:00:00", 28800});
    {
        std::ofstream garbage(logFileName("2025-01-06 22:00:00"), std::ios::binary);
        // The 2025-01-06 file becomes 9000 bytes of 0xFF, and no file is written for 2025-01-08.
        garbage << std::string(9000, '\xFF');
    }
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 2);
    EXPECT_TRUE(cacheRows("2025-01-06", 16).empty());
    EXPECT_TRUE(cacheRows("2025-01-08", 16).empty());
    EXPECT_EQ(cacheRows("2025-01-08", 200), (std::vector<std::string>{"0=20250108220000.hidl"}));
    // Neither file was read. The damaged one keeps its verdict until it
    // changes; the missing one is looked for again at the next refresh.
    EXPECT_EQ(ParseFileRow(stampOfRow(dm, "2025-01-06")).Reason, "the file is truncated or its header is damaged");
    EXPECT_EQ(ParseFileRow(stampOfRow(dm, "2025-01-08")).Reason, "the file is missing");
    // Only the missing file's day is tried again.
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 1);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(ColumnCache, AFileReadAfterItWasRestoredCountsAtLast) {
    addSession({"2025-01-06 22:00:00", 28800});
    writeLogFile("2025-01-06 22:00:00", 28800, 1, frameIndex);
    const std::string file = logFileName("2025-01-06 22:00:00");
    std::filesystem::copy_file(file, file + ".saved");
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);

    EXPECT_EQ(RefreshColumnCache(dm).Computed, 1);
    EXPECT_TRUE(cacheRows("2025-01-06", 16).empty());
    // The row holds the verdict, the file's stamp and the reason, laid out as shown.
    EXPECT_EQ(stampOfRow(dm, "2025-01-06"),
              "damaged " + FileStamp(file) + " | the file is truncated or its header is damaged");
    // The cut file is not looked at again while it stays as it is.
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);

    // The file comes back, its time of writing kept as a copy would keep it.
    const auto written = std::filesystem::last_write_time(file);
    // The write time is set back after the copy, so the next computation cannot rest on the write
    // time alone.
    std::filesystem::copy_file(file + ".saved", file, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(file, written);
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 1);
    // For 28790 frames, the 95th percentile sits at floor(27350.5) + 1 = 27351, value 27352; the
    // mean 14395.5 truncates to 14395; the 90th sits at 25912, value 25913.
    EXPECT_EQ(cacheRows("2025-01-06", 16), (std::vector<std::string>{"0=28790", "1=27352", "2=14395", "3=25913"}));
    EXPECT_EQ(stampOfRow(dm, "2025-01-06"), "checked " + FileStamp(file));
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);
}

TEST_F(ColumnCache, AFileThatChangesHasItsDayComputedAgain) {
    addSession({"2025-01-06 22:00:00", 28800});
    writeLogFile("2025-01-06 22:00:00", 28800, 1, frameIndex);
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 1);
    EXPECT_EQ(cacheRows("2025-01-06", 16)[0], "0=28790");
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);

    // Downloaded again with other samples: same name, same size.
    const std::string file = logFileName("2025-01-06 22:00:00");
    const auto written = std::filesystem::last_write_time(file);
    writeLogFile("2025-01-06 22:00:00", 28800, 1, [](int, int) { return 777; });
    // Name and size stay the same while the write time moves 5 s on; the day is computed again and
    // all four figures become 777.
    std::filesystem::last_write_time(file, written + std::chrono::seconds(5));
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 1);
    EXPECT_EQ(cacheRows("2025-01-06", 16), (std::vector<std::string>{"0=777", "1=777", "2=777", "3=777"}));
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);
}

TEST_F(ColumnCache, ACacheWithoutStampsIsComputedOnceMore) {
    addSession({"2025-01-06 22:00:00", 28800});
    writeLogFile("2025-01-06 22:00:00", 28800, 1, frameIndex);
    RefreshColumnCache(dm);
    // As a cache written before stamps were kept holds it.
    exec("update tColumnData set Values1 = null where Code = 200");
    // A file row without Values1 brings its day back once, and the day is then stamped again.
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 1);
    EXPECT_EQ(cacheRows("2025-01-06", 16).size(), 4u);
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);
}

// Another program holds the patient database for writing: the figures are
// computed from the files all the same and kept on the connection, the file
// is left as it was, and the result says that nothing was stored.
TEST_F(ColumnCache, ADatabaseThatCannotBeWrittenStillGivesTheFigures) {
    addSession({"2025-01-06 22:00:00", 28800});
    addSession({"2025-01-08 22:00:00", 28800});
    writeLogFile("2025-01-06 22:00:00", 28800, 1, frameIndex);
    writeLogFile("2025-01-08 22:00:00", 28800, 1, frameIndex);
    // One day is in the cache already.
    const std::string day8 = "2025-01-08";
    // With the 2025-01-06 file away, only 2025-01-08 gets figures, and the missing day stays due
    // for the next refresh.
    std::filesystem::rename(logFileName("2025-01-06 22:00:00"), logFileName("2025-01-06 22:00:00") + ".away");
    RefreshColumnCache(dm);
    std::filesystem::rename(logFileName("2025-01-06 22:00:00") + ".away", logFileName("2025-01-06 22:00:00"));
    ASSERT_EQ(cacheRows(day8, 16).size(), 4u);

    // A 10 ms busy timeout makes the blocked write give up quickly.
    dm.conn1.setBusyTimeout(10);
    ASSERT_TRUE(dm.ConnectDatabase(storage::kPatientConnection));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dm.PatientDBPath.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE on a second SQLite connection takes the write lock until the ROLLBACK at the
    // end.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const CacheRefreshResult r = RefreshColumnCache(dm);
    EXPECT_EQ(r.Computed, 1);
    EXPECT_FALSE(r.Stored);
    EXPECT_TRUE(r.Complete);
    EXPECT_NE(r.StoreError.find("in use by another program"), std::string::npos) << r.StoreError;
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_EQ(cacheRows("2025-01-06", 16), (std::vector<std::string>{"0=28790", "1=27352", "2=14395", "3=25913"}));
    EXPECT_EQ(cacheRows(day8, 16).size(), 4u);
    // Figures held on the connection count as present, so nothing is computed again.
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);
    // Reconnected, as the pages and the patient block reading do, the
    // figures are still there.
    ASSERT_TRUE(dm.ConnectDatabase(storage::kPatientConnection));
    EXPECT_EQ(cacheRows("2025-01-06", 16), (std::vector<std::string>{"0=28790", "1=27352", "2=14395", "3=25913"}));
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);
    SelectionFigures data;
    data.Dates = {at("2025-01-06")};
    ComputePatientData(dm, kPatientID, data);
    // Kind 0 of code 16, the maximum 28790, reaches the patient figures from the kept data.
    EXPECT_EQ(data.Analysis[0].Parameter(16, 0), 28790.0);

    // The file itself holds the day of before only.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "select count(*) from tColumnData where sDate = '2025-01-06' and Code = 16", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The second connection sees no such row, so the file itself was left unchanged.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
    sqlite3_finalize(stmt);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(ColumnCache, FileWithAForeignStartTimeIsNotRead) {
    for (const double start : {std::nan(""), 1e300, -5e9, 40000.0}) {
        exec("delete from tSession");
        exec("delete from tColumnData");
        addSession({"2025-01-06 22:00:00", 28800});
        writeLogFile("2025-01-06 22:00:00", 28800, 1, frameIndex);
        {
            std::fstream f(logFileName("2025-01-06 22:00:00"), std::ios::in | std::ios::out | std::ios::binary);
            // Each pass writes its double over the 8 bytes at offset 24 of a freshly written file.
            f.seekp(24);
            f.write(reinterpret_cast<const char*>(&start), sizeof start);
        }
        // The day still counts as computed and keeps its window row, but gets no statistics from
        // the file.
        EXPECT_EQ(RefreshColumnCache(dm).Computed, 1) << start;
        EXPECT_TRUE(cacheRows("2025-01-06", 16).empty()) << start;
        EXPECT_EQ(cacheRows("2025-01-06", 201),
                  (std::vector<std::string>{"0=2025-01-06 22:00:00,2025-01-07 06:00:00"}))
            << start;
    }
}

TEST_F(ColumnCache, DayWithoutSessionsIsLeftAlone) {
    EXPECT_EQ(RefreshColumnCache(dm).Days, 0);
    exec("insert into tColumnData (sDate, Code, CodePos, DataMode, [Values]) values ('2025-01-01',16,0,0,'5')");
    RefreshColumnCache(dm);
    // A refresh leaves alone the hand-written row of a day without sessions.
    EXPECT_EQ(cacheRows("2025-01-01", 16), (std::vector<std::string>{"0=5"}));
}

}  // namespace
}  // namespace somnexa::analysis
