// The windowed reading of the views: the same pictures as reading every
// file to its end, chart by chart, with each file opened once per load.

#include <gtest/gtest.h>

#include "view_fixture.h"
#include "gui/day_views/view_toolbar.h"
#include "analysis/series_loader.h"

namespace somnexa::gui::test {
namespace {

using namespace somnexa::analysis;

class SeriesLoaderTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure()) return;
        // Two sessions of one night with a pause, and a short nap the next afternoon.
        ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-01 23:10:00", 3 * 3600 + 17));
        ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-02 02:20:30", 4 * 3600 + 35 * 60));
        ASSERT_TRUE(addEvent(dm(), 1, "2026-03-01 23:30:00", 9, 14));
        ASSERT_TRUE(addEvent(dm(), 2, "2026-03-02 03:00:05", 19, 22));
        pickDay("2026-03-01");
    }

    // Pictures of both ways at the shown window.
    void expectSamePictures(gui::DayView& v, const char* what) {
        v.loader().readWholeFiles = false;
        v.Refresh(v.GetViewState().Offset);
        const std::vector<QImage> windowed = v.pictures();
        const int windowedReads = v.loader().fileReads();
        v.loader().readWholeFiles = true;
        v.Refresh(v.GetViewState().Offset);
        const std::vector<QImage> whole = v.pictures();
        ASSERT_EQ(windowed.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(windowed[i] == whole[i]) << what << ", chart " << i;
        EXPECT_LE(windowedReads, v.loader().fileReads()) << what;
        v.loader().readWholeFiles = false;
    }
};

TEST_F(SeriesLoaderTest, WindowedReadDrawsTheSamePixelsAsReadingToTheEnd) {
    for (int width : {1200, 3840}) {
        gui::DayView& v = open(gui::ViewKind::Log, width, 1000);
        v.toolbar().setIndex(0);  // whole day
        expectSamePictures(v, "whole day");
        for (std::int32_t span : {60, 300, 3600, 28800}) {
            v.toolbar().setIndex(span);
            for (std::int32_t offset : {11 * 3600, 11 * 3600 + 1234, 14 * 3600 + 1000, 14 * 3600 + 1937, 20 * 3600}) {
                v.Refresh(offset);
                expectSamePictures(v, ("span " + std::to_string(span) + " offset " + std::to_string(offset)).c_str());
            }
        }
    }
}

TEST_F(SeriesLoaderTest, EachSessionFileIsOpenedOncePerLoad) {
    gui::DayView& v = open(gui::ViewKind::Log);
    v.toolbar().setIndex(0);
    // Two sessions, each with a realtime and a log file.
    EXPECT_EQ(v.loader().fileReads(), 4);
    v.loader().readWholeFiles = true;
    v.Refresh(v.GetViewState().Offset);
    // Two realtime and two log charts, each reading both sessions.
    EXPECT_EQ(v.loader().fileReads(), 8);
}

TEST_F(SeriesLoaderTest, WindowReadStopsShortOfTheFileEnd) {
    SeriesLoader loader(dm());
    std::vector<LoadedSeries> out;
    loader.Load({{kRealtimeChart, 1, 0, 1}}, at("2026-03-01 23:20:00"), 300, 1000, out);
    ASSERT_EQ(out[0].Series.size(), 1u);
    // 300 seconds and a few more at 25 per second, out of a session of over three hours.
    EXPECT_GE(out[0].Series[0].size(), 300u * 25);
    EXPECT_LE(out[0].Series[0].size(), 310u * 25);
    EXPECT_EQ(out[0].WholeSamples[0], (3 * 3600 + 17 - 600) * 25);
    EXPECT_EQ(out[0].Rate, 25);
    EXPECT_EQ(out[0].Series[0].front().x, 0);
}

// The distance is rounded, not cut, and taken without sign.
TEST_F(SeriesLoaderTest, EventJustBeforeTheWindowStartsAtOneSecond) {
    ASSERT_TRUE(addEvent(dm(), 1, "2026-03-01 23:40:00", 6, 10));
    SeriesLoader loader(dm());
    std::vector<LoadedSeries> out;
    loader.Load({{kLogChart, 6, 0, kEventSeriesMode}}, at("2026-03-01 23:40:00").addMilliseconds(600), 300, 1000, out);
    ASSERT_EQ(out[0].Series.size(), 1u);
    ASSERT_EQ(out[0].Series[0].size(), 2u);
    EXPECT_EQ(out[0].Series[0][0].x, 1);
    EXPECT_EQ(out[0].Series[0][1].x, 11);
}

TEST_F(SeriesLoaderTest, EventsOutsideTheDurationTypesDrawNothing) {
    ASSERT_TRUE(addEvent(dm(), 1, "2026-03-01 23:45:00", 8, 10));
    SeriesLoader loader(dm());
    std::vector<LoadedSeries> out;
    loader.Load({{kLogChart, 8, 0, kEventSeriesMode}}, at("2026-03-01 23:40:00"), 600, 1000, out);
    EXPECT_TRUE(out[0].Series[0].empty());
}

TEST_F(SeriesLoaderTest, MissingFileLeavesOnlyThatSessionEmpty) {
    std::remove((patientFolder + "20260301231000.hidr").c_str());
    SeriesLoader loader(dm());
    std::vector<LoadedSeries> out;
    loader.Load({{kRealtimeChart, 1, 0, 1}}, at("2026-03-01 23:00:00"), 28800, 1000, out);
    ASSERT_EQ(out[0].Series.size(), 2u);
    EXPECT_TRUE(out[0].Series[0].empty());
    EXPECT_FALSE(out[0].Series[1].empty());
}

// A session longer than a day at 25 per second, shown whole on a 4K
// screen: offsets and point counts stay exact.
TEST_F(SeriesLoaderTest, SessionLongerThanADayOnAWideScreen) {
    ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-05 11:00:00", 26 * 3600, true, false));
    pickDay("2026-03-05");
    gui::DayView& v = open(gui::ViewKind::Realtime, 3840, 800);
    for (std::int32_t offset : {0, 16 * 3600}) {
        v.SetViewState(offset, 28800);
        expectSamePictures(v, "day one");
    }
    pickDay("2026-03-06");
    v.SetViewState(0, 28800);
    expectSamePictures(v, "day two");
    SeriesLoader loader(dm());
    std::vector<LoadedSeries> out;
    loader.Load({{kRealtimeChart, 1, 0, 1}}, at("2026-03-06 12:00:00"), 86400, 3690, out);
    ASSERT_EQ(out[0].Series.size(), 1u);
    EXPECT_EQ(out[0].WholeSamples[0], std::int64_t{26 * 3600 - 25 * 3600} * 25);
    EXPECT_EQ(out[0].Series[0].front().x, 0);
}

}  // namespace
}  // namespace somnexa::gui::test
