/*
 * Checks that period percentiles are taken from the samples of every selected night pooled and
 * sorted together, against a brute-force reference. The fixture adds two sessions, writes their
 * log files from nightOne and nightTwo, and refreshes the column cache. select then builds
 * SelectionFigures, which ComputePeriodFigures turns into the figures under test. The cases cover
 * the multi-day rule, agreement of report and table texts, a single day keeping its stored values,
 * days without sessions, and a deleted log file.
 */
#include "analysis/pooled_percentiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/column_cache.h"
#include "analysis/column_statistics.h"
#include "analysis/patient_data.h"
#include "patient_fixture.h"

namespace somnexa::analysis {
namespace {

using test::at;

// Distinct shapes per night, so that the pooled percentile lies apart from
// either night's own and from shares of the maximum.
int nightOne(int f, int code) { return code == 16 ? 600 + (f * 7) % 400 : 10 + f % 50; }
int nightTwo(int f, int code) { return code == 16 ? 900 + (f * 13) % 900 : 200 + (f * 3) % 300; }

class PooledPercentilesTest : public test::PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        // 22:00 for 5 h: frames 1 .. 17990 fall in the evening's day.
        addSession({"2025-03-03 22:00:00", 18000, 0, 80});
        writeLogFile("2025-03-03 22:00:00", 18000, 1, nightOne);
        // Second night: 2 h from 23:00, two days after the first night and with no session on the
        // day between.
        addSession({"2025-03-05 23:00:00", 7200, 0, 80});
        writeLogFile("2025-03-05 23:00:00", 7200, 1, nightTwo);
        // The refresh runs after both log files are written, so the cache can take in their
        // samples.
        RefreshColumnCache(dm);
    }

    // The samples the cache reads, sorted in full, by the position rule.
    static std::int32_t bruteForce(int code, int percent) {
        std::vector<std::int32_t> all;
        // Each night gives its frame count less ten samples: 17990 and 7190, for 25180 in all.
        // MissingFileAddsNothing expects the same 18000 - 10.
        for (int f = 1; f <= 18000 - 10; ++f) all.push_back(nightOne(f, code));
        for (int f = 1; f <= 7200 - 10; ++f) all.push_back(nightTwo(f, code));
        std::sort(all.begin(), all.end());
        // The index comes from the same PercentilePosition rule the code under test uses, applied
        // to the full sorted list.
        return all[static_cast<std::size_t>(PercentilePosition(static_cast<std::int64_t>(all.size()), percent))];
    }

    SelectionFigures select(std::vector<const char*> days) {
        SelectionFigures data;
        for (const char* d : days) data.Dates.push_back(at(d));
        ComputePatientData(dm, kPatientID, data);
        return data;
    }
};

TEST_F(PooledPercentilesTest, PeriodPercentilesAreThoseOfAllSamplesSorted) {
    // The dates are given newest first and include 2025-03-04, which has no session; the pooled
    // result must still match the two nights sorted together.
    const SelectionFigures data = select({"2025-03-05", "2025-03-04", "2025-03-03"});
    const PeriodFigures f = ComputePeriodFigures(dm, data, FigureRules::Period);
    // Code 16 samples are scaled by 1/100 in the figures and code 17 samples by 1/10.
    EXPECT_DOUBLE_EQ(f.P95, bruteForce(16, 95) / 100.0);
    EXPECT_DOUBLE_EQ(f.P90, bruteForce(16, 90) / 100.0);
    EXPECT_DOUBLE_EQ(f.F95, bruteForce(17, 95) / 10.0);
    EXPECT_DOUBLE_EQ(f.F90, bruteForce(17, 90) / 10.0);
    // Not the old share of the maximum.
    EXPECT_NE(f.P95, f.MaxP * 0.95);
}

TEST_F(PooledPercentilesTest, ReportAndTableShowTheSameFigure) {
    const SelectionFigures data = select({"2025-03-05", "2025-03-03"});
    // With two days, ByDayCount gives the same pooled P95 as the Period rule in the test above.
    const PeriodFigures f = ComputePeriodFigures(dm, data, FigureRules::ByDayCount);
    EXPECT_FALSE(f.SingleDay);
    // The report text keyed mmo95thP and the table text keyed lbl95thP must be the same string.
    EXPECT_EQ(TextOf(ReportFigureTexts(f), "mmo95thP"), TextOf(TableFigureTexts(f), "lbl95thP"));
    EXPECT_DOUBLE_EQ(f.P95, bruteForce(16, 95) / 100.0);
}

TEST_F(PooledPercentilesTest, SingleDayKeepsItsStoredValues) {
    // A noon time of day still selects the evening's day, so Analysis holds exactly one entry.
    const SelectionFigures data = select({"2025-03-03 12:00:00"});
    const PeriodFigures f = ComputePeriodFigures(dm, data);
    EXPECT_TRUE(f.SingleDay);
    // A single day uses the stored kPercentile95 parameter of that day, not a value recomputed
    // from samples.
    EXPECT_DOUBLE_EQ(f.P95, data.Analysis[0].Parameter(16, kPercentile95) / 100.0);
}

TEST_F(PooledPercentilesTest, DaysWithoutFilesGiveZero) {
    // Neither day has a session, so the figures come out as zero.
    const SelectionFigures data = select({"2025-03-10", "2025-03-09"});
    const PeriodFigures f = ComputePeriodFigures(dm, data);
    EXPECT_EQ(f.P95, 0.0);
    EXPECT_EQ(f.F90, 0.0);
}

TEST_F(PooledPercentilesTest, MissingFileAddsNothing) {
    // Deleting the second night's file leaves only the first night's 17990 samples of each kind.
    std::filesystem::remove(logFileName("2025-03-05 23:00:00"));
    PeriodSamples samples = CollectPeriodSamples(dm, {at("2025-03-05"), at("2025-03-03")});
    EXPECT_EQ(samples.Pressure.size(), 18000u - 10u);
    EXPECT_EQ(samples.Leak.size(), 18000u - 10u);
}

}  // namespace
}  // namespace somnexa::analysis
