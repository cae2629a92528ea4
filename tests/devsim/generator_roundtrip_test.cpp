// What the generator writes, the decoder must read back: the session indexes of
// both regions from their header images, and a session's settings, events,
// samples and duration from its data image.

#include <gtest/gtest.h>

#include <filesystem>

#include "devsim/flash_generator.h"
#include "devsim_test_support.h"
#include "records/channel_info.h"
#include "records/data_file.h"
#include "records/device_time.h"
#include "records/fixed_text.h"

namespace somnexa::devsim {
namespace {

// Compares the six calendar fields one by one.
bool sameTime(const TDeviceTime& a, const TDeviceTime& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
           a.Second == b.Second;
}

// Passes name, channel code, code position, rate and points per sample straight to
// MakeChannelInfo.
TChannleInfo channel(const char* name, int code, int codePos, int rate, int pointsPerSample) {
    return MakeChannelInfo(name, code, codePos, rate, pointsPerSample);
}

// Parameterised by product string, so each test runs once per model and with that model's log
// step.
class GeneratorRoundTrip : public ::testing::TestWithParam<std::string> {
protected:
    // Fixed options (five nights, seed 21, sessions up to 900 s) give the same flash on each call,
    // so every test regenerates it rather than sharing state.
    static GeneratedFlash make(const std::string& product) {
        GeneratorOptions o;
        o.nights = 5;
        o.seed = 21;
        o.maxSessionSeconds = 900;
        o.product = product;
        return generateFlash(o);
    }
    // Holds the header and range images and the files the decoder writes.
    testing::TempDir dir_;
};

// The region B header image must decode to one index entry per generated session, in reverse order
// of the generated list.
TEST_P(GeneratorRoundTrip, LogHeaderImageGivesTheSessions) {
    const GeneratedFlash g = make(GetParam());
    const std::string image = testing::writeFile(dir_.file("b.img"), testing::headerImage(g.flash, kRegionB));
    DataFile decoder;
    arTLogData index;
    // Counted::of(n) is the result that reports n decoded entries.
    ASSERT_EQ(decoder.DecodeLogImage(image, kLogHeaders, index), Counted::of(static_cast<int>(g.sessions.size())));
    // Newest first.
    for (std::size_t i = 0; i < index.size(); ++i) {
        // Entry i is matched with the i-th newest session.
        const GeneratedSession& s = g.sessions[g.sessions.size() - 1 - i];
        const TLogData& r = index[i];
        SCOPED_TRACE(s.id);
        EXPECT_EQ(r.Id, s.id);
        EXPECT_TRUE(sameTime(r.Time, s.log.Time));
        // The decoder's Address and Size are cast to compare with the generator's unsigned range
        // fields.
        EXPECT_EQ(static_cast<std::uint32_t>(r.Address), s.logRange.address);
        EXPECT_EQ(static_cast<std::uint32_t>(r.Size), s.logRange.size);
        EXPECT_EQ(r.Times, s.durationSeconds);
        EXPECT_EQ(r.Settings.WorkMode, s.log.Settings.WorkMode);
        EXPECT_EQ(r.Settings.AutoOnOff, s.log.Settings.AutoOnOff);
        EXPECT_EQ(r.Settings.DelayPress, s.log.Settings.DelayPress);
        EXPECT_EQ(r.Settings.HotLevel, s.log.Settings.HotLevel);
        EXPECT_EQ(r.Settings.ExpPress, s.log.Settings.ExpPress);
        EXPECT_EQ(r.Settings.InspPress, s.log.Settings.InspPress);
        EXPECT_EQ(r.Settings.MaxPress, s.log.Settings.MaxPress);
        EXPECT_EQ(r.Settings.MinPress, s.log.Settings.MinPress);
        EXPECT_EQ(r.Settings.StartPress, s.log.Settings.StartPress);
        EXPECT_EQ(r.Settings.EPR, s.log.Settings.EPR);
        EXPECT_EQ(r.Settings.ESens, s.log.Settings.ESens);
        EXPECT_EQ(r.Settings.ISens, s.log.Settings.ISens);
        EXPECT_EQ(r.Settings.WorkPress, s.log.Settings.WorkPress);
        EXPECT_EQ(r.Settings.BPM, s.log.Settings.BPM);
        EXPECT_EQ(r.Settings.InspTime, s.log.Settings.InspTime);
        EXPECT_EQ(r.StartPress1, s.log.StartPress1);
        EXPECT_EQ(r.ISlop, s.log.ISlop);
    }
}

// The region A index, unlike region B's, comes in the generated order; each entry's time must
// match both the recorded range time and the session start passed through toDeviceTime.
TEST_P(GeneratorRoundTrip, RealtimeHeaderImageGivesTheSessions) {
    const GeneratedFlash g = make(GetParam());
    const std::string image = testing::writeFile(dir_.file("a.img"), testing::headerImage(g.flash, kRegionA));
    DataFile decoder;
    arTRealTimeData index;
    ASSERT_EQ(decoder.DecodeRealtimeImage(image, kRealtimeHeaders, index), Counted::of(static_cast<int>(g.sessions.size())));
    for (std::size_t i = 0; i < index.size(); ++i) {  // oldest first
        const GeneratedSession& s = g.sessions[i];
        SCOPED_TRACE(s.id);
        EXPECT_EQ(index[i].Id, s.id);
        EXPECT_TRUE(sameTime(index[i].Time, s.realtimeRange.time));
        EXPECT_TRUE(sameTime(index[i].Time, toDeviceTime(s.start, false)));
        EXPECT_EQ(static_cast<std::uint32_t>(index[i].Address), s.realtimeRange.address);
        EXPECT_EQ(static_cast<std::uint32_t>(index[i].Size), s.realtimeRange.size);
    }
}

// Each session's log bytes, cut from region B by rangeImage, must decode to one record that
// matches the plan and must leave a .hidl file named after the session's log time.
TEST_P(GeneratorRoundTrip, LogDataImageGivesSettingsEventsSamplesAndDuration) {
    const GeneratedFlash g = make(GetParam());
    const int step = g.logStepSeconds;
    // Every session, including the one that runs past the region's end.
    for (const GeneratedSession& s : g.sessions) {
        SCOPED_TRACE(s.id);
        // The log region is expected to hold every session whole; a cut session would fail here
        // before decoding.
        ASSERT_TRUE(s.logRange.complete());
        const std::string image = testing::writeFile(
            dir_.file(std::to_string(s.id) + ".img"), testing::rangeImage(g.flash, kRegionB, s.logRange.address, s.logRange.size));
        DataFile decoder;
        decoder.OutputFolder = dir_.folder();
        decoder.Header.FileKind = kLogFileKind;
        // Both log channels take the model's step as points per sample, so the decoded sample
        // count depends on it.
        decoder.SetChannels({channel("Pressure", 16, 0, 1, step), channel("Leak", 17, 0, 1, step)});
        arTLogData r;
        ASSERT_EQ(decoder.DecodeLogImage(image, kLogSession, r), Counted::of(1));
        EXPECT_EQ(r[0].Id, s.id);
        EXPECT_EQ(r[0].Times, s.durationSeconds);
        EXPECT_EQ(r[0].Settings.WorkMode, s.log.Settings.WorkMode);
        EXPECT_EQ(r[0].Settings.InspPress, s.log.Settings.InspPress);
        // One sample per step from 0 to the duration inclusive, for each of two channels: 600 s at
        // step 20 gives 2 * (30 + 1) = 62.
        EXPECT_EQ(r[0].DeviceData.size(), 2u * static_cast<std::size_t>(s.durationSeconds / step + 1));
        ASSERT_EQ(r[0].Events.size(), s.log.Events.size());
        for (std::size_t k = 0; k < r[0].Events.size(); ++k) {
            EXPECT_EQ(r[0].Events[k].Code, s.log.Events[k].Code);
            EXPECT_EQ(r[0].Events[k].Offset, s.log.Events[k].Offset);
            EXPECT_EQ(r[0].Events[k].TimeLen, s.log.Events[k].TimeLen);
            EXPECT_EQ(r[0].Events[k].Value, s.log.Events[k].Value);
        }
        // The expected file name is the output folder, the FileStamp form of the log time, then
        // .hidl.
        const std::string file = dir_.folder() + *FormatDeviceTime(DateTimeForm::FileStamp, s.log.Time) + ".hidl";
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

// Realtime data must decode to one record and a .hidr file. Read back, that file must hold six
// events per breath within the session's time span, and pressure values in a plausible range. At
// least one session must cross the region end.
TEST_P(GeneratorRoundTrip, RealtimeDataImageGivesWaveformsAndBreathEvents) {
    const GeneratedFlash g = make(GetParam());
    bool wrapped = false;
    for (const GeneratedSession& s : g.sessions) {
        SCOPED_TRACE(s.id);
        ASSERT_TRUE(s.realtimeRange.complete());
        // A range whose end passes the region end continues at the region start; rangeImage joins
        // the two parts.
        wrapped |= s.realtimeRange.address + s.realtimeRange.size > kRegionA.end;
        const std::string image = testing::writeFile(
            dir_.file(std::to_string(s.id) + ".img"),
            testing::rangeImage(g.flash, kRegionA, s.realtimeRange.address, s.realtimeRange.size));
        DataFile decoder;
        decoder.OutputFolder = dir_.folder();
        decoder.Header.FileKind = kRealtimeFileKind;
        // Two 25-per-second channels share code 1 at positions 0 and 1.
        decoder.SetChannels({channel("Pressure", 1, 0, 25, 1), channel("Flow", 1, 1, 25, 1)});
        arTRealTimeData r;
        ASSERT_EQ(decoder.DecodeRealtimeImage(image, kRealtimeSession, r), Counted::of(1));
        EXPECT_EQ(r[0].Id, s.id);
        // Only durationSeconds - 1 full seconds are decoded: a 900-s session reports 899.
        EXPECT_EQ(decoder.RealtimeSeconds(), s.durationSeconds - 1) << "the last frame is never complete";
        const std::string file = dir_.folder() + *FormatDeviceTime(DateTimeForm::FileStamp, s.realtimeRange.time) + ".hidr";
        ASSERT_TRUE(std::filesystem::exists(file));
        DataFile reader;
        arTRealTimeEvent stored;
        ASSERT_EQ(reader.ReadRealtimeEvents(stored, file), Counted::of(6 * s.breaths));
        ASSERT_FALSE(stored.empty());
        // Session start in days, the unit of stored event times; the upper bound adds the duration
        // in days plus 1e-6 slack for rounding.
        const double start = DeviceTimeToDateTime(s.realtimeRange.time)->days();
        EXPECT_GE(stored.front().Time, start);
        EXPECT_LE(stored.back().Time, start + s.durationSeconds / 86400.0 + 1e-6);
        arInteger pressure;
        // Channel code 1, position 0, one value per 1/25 s over the complete seconds: e.g. a 600-s
        // session gives 25 * 599 = 14975 values.
        ASSERT_EQ(reader.ReadChannelValues(pressure, file, 1, 0, 0, 0, -1), Counted::of(25 * (s.durationSeconds - 1)));
        const auto [lo, hi] = std::minmax_element(pressure.begin(), pressure.end());
        EXPECT_GT(*lo, 200) << "above 2 cmH2O";
        EXPECT_LT(*hi, 3000) << "below 30 cmH2O";
    }
    EXPECT_TRUE(wrapped) << "one realtime session runs past the end of its region";
}

// Runs every round trip for both product strings, covering both log steps.
INSTANTIATE_TEST_SUITE_P(Models, GeneratorRoundTrip, ::testing::Values("Nimbra-C0110", "Nimbra-C01"));

}  // namespace
}  // namespace somnexa::devsim
