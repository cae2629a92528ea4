// The realtime view's read-out of breaths the simulated ventilator recorded:
// each breath's figures must agree with each other as shown, whatever
// packet carries them.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <map>

#include "devsim/session_encoder.h"
#include "devsim/session_plan.h"
#include "records/channel_info.h"
#include "records/data_file.h"
#include "records/packets.h"
#include "view_fixture.h"
#include "gui/day_views/chart_readout.h"

namespace somnexa::gui::test {
namespace {

// Adds to the view fixture a helper that records one simulated session and a parser for the
// read-out's breath lines.
class BreathReadoutTest : public ViewFixture {
protected:
    // One session of the simulator, downloaded as the program would: its
    // region A sectors decoded into the patient folder, and its row.
    void record(const std::string& open, int seconds, int workMode) {
        // The settings become the simulator's plan; in mode 3 the test later checks InspTime 120
        // shown as 1.20 s and BPM 17 as the expiration time.
        devsim::PlannedSession session;
        session.id = 41;
        session.start = at(open);
        session.durationSeconds = seconds;
        session.log.Settings.WorkMode = workMode;
        session.log.Settings.BPM = 17;
        session.log.Settings.InspTime = 120;
        session.log.Settings.ExpPress = 50;
        session.log.Settings.InspPress = 100;
        session.log.Settings.WorkPress = 80;
        session.log.ISlop = 2;
        const devsim::EncodedSession encoded = devsim::encodeRealtimeSession(session, 5);
        // At least 10 breaths are needed, because the test later expects a breath read-out at 10
        // or more sampled moments.
        ASSERT_GT(encoded.breaths, 10);
        std::vector<std::uint8_t> image;
        // The sectors are concatenated in order into one image file, which is what
        // DecodeRealtimeImage reads.
        for (const devsim::Sector& sector : encoded.sectors) image.insert(image.end(), sector.begin(), sector.end());
        const std::string imageFile = folder.file(QStringLiteral("a.img")).toStdString();
        ASSERT_TRUE(WriteWholeFile(imageFile, image));
        DataFile decoder;
        decoder.OutputFolder = patientFolder;
        decoder.Header.FileKind = kRealtimeFileKind;
        decoder.SetChannels({MakeChannelInfo("Pressure", 1, 0, 25, 1), MakeChannelInfo("Flow", 1, 1, 25, 1)});
        arTRealTimeData decoded;
        // Decoding must report exactly one session; the image file is removed afterwards because
        // the decoded data now sits in the patient folder.
        ASSERT_EQ(decoder.DecodeRealtimeImage(imageFile, kRealtimeSession, decoded), Counted::of(1));
        std::remove(imageFile.c_str());
        // The session row is what lets the day view find this session on its day.
        ASSERT_TRUE(gui::test::exec(dm(), "insert into tSession (OpenTime, RealTime, Times, WorkMode, StartPress) values (#" + open +
                                   "#, #" + open + "#, " + std::to_string(seconds) + ", " +
                                   std::to_string(workMode) + ", 50)"));
    }

    // The read-out's breath values by their shown (English) names.
    static std::map<QString, double> breathValues(const QStringList& lines) {
        std::map<QString, double> values;
        // The name runs up to its last non-space character, followed by whitespace, a signed
        // number, one space and a unit with no spaces: "Breath rate  17 bpm" gives "Breath rate"
        // and 17. Lines with "--" or without a unit do not match and are skipped, and a repeated
        // name keeps its last value.
        static const QRegularExpression line(QStringLiteral("^(.*\\S)\\s+(-?[0-9.]+) \\S+$"));
        for (const QString& text : lines) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch()) values[m.captured(1)] = m.captured(2).toDouble();
        }
        return values;
    }
};

TEST_F(BreathReadoutTest, FiguresOfEachBreathAgreeAsShown) {
    const struct {
        const char* name;
        int workMode;
    } modes[] = {{"T, the device's rhythm", 3}, {"CPAP, the patient's own", 0}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        // Clearing the sessions first means each mode's day holds only its own session.
        ASSERT_TRUE(gui::test::exec(dm(), "delete from tSession"));
        record("2026-03-01 23:00:00", 240, mode.workMode);
        // A fatal ASSERT inside record() only leaves that helper, so the test has to stop here
        // itself.
        if (HasFatalFailure()) return;
        pickDay("2026-03-01");
        gui::DayView& v = open(gui::ViewKind::Realtime);
        // The offset counts from noon of the picked day, so 11 h is 23:00, the session's open
        // time; the span is 300 seconds.
        v.SetViewState(11 * 3600, 300);
        ASSERT_EQ(v.start(), at("2026-03-01 23:00:00"));
        int breaths = 0;
        // Samples seconds 5, 18, … 187, which is 15 moments in all.
        for (int second = 5; second < 200; second += 13) {
            int x = 0;
            ASSERT_TRUE(v.panel(2).chart().timeToX(second, x));
            v.hover(x, QPoint(700, 400));
            const std::map<QString, double> shown = breathValues(v.readout().Lines);
            SCOPED_TRACE(v.readout().Lines.join(QLatin1Char('\n')).toStdString());
            for (const char* name : {"Insp. time", "Exp. time", "Tidal volume", "Minute vent.", "Breath rate", "Peak flow"})
                ASSERT_EQ(shown.count(QString::fromLatin1(name)), 1u) << name;
            const double ti = shown.at(QStringLiteral("Insp. time"));
            const double te = shown.at(QStringLiteral("Exp. time"));
            const double tidal = shown.at(QStringLiteral("Tidal volume"));
            // Example in mode 3: ti 1.20 and te about 2.33 give 60 / 3.53, about 17 breaths a
            // minute.
            const double rate = 60.0 / (ti + te);
            // Breaths per minute in whole breaths.
            EXPECT_LE(std::abs(shown.at(QStringLiteral("Breath rate")) - rate), 0.5);
            // l/min to a tenth, from a volume shown to the ml.
            EXPECT_LE(std::abs(shown.at(QStringLiteral("Minute vent.")) - tidal * rate / 1000.0), 0.05 + 0.5 * rate / 1000.0 + 1e-9);
            EXPECT_GT(shown.at(QStringLiteral("Peak flow")), 10.0);
            EXPECT_LT(shown.at(QStringLiteral("Peak flow")), 45.0);
            if (mode.workMode == 3) {
                EXPECT_DOUBLE_EQ(ti, 1.20);
                // 17 breaths a minute set, within the simulator's 2 % and one sample.
                EXPECT_NEAR(te, 60.0 / 17 - 1.20, 0.12);
            }
            ++breaths;
        }
        EXPECT_GE(breaths, 10);
        // Closes the view so the next mode opens a fresh one on its own session.
        view.reset();
    }
}

// The shipped read-out definitions name the breath values where the device
// puts them.
TEST_F(BreathReadoutTest, DefinitionsFollowThePacketLayout) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    // Each packet breath value is paired with the name its shipped definition must carry.
    const std::pair<packets::BreathValue, const char*> layout[] = {
        {packets::kInspirationTime, "InspTime"}, {packets::kExpirationTime, "ExpTime"},
        {packets::kTidalVolume, "InspTV"},       {packets::kMinuteVentilation, "MinVent"},
        {packets::kBreathRate, "RespRate"},      {packets::kPeakFlow, "PeakFlow"},
    };
    for (const auto& [value, name] : layout) {
        SCOPED_TRACE(name);
        int found = 0;
        for (const TEventList& d : v.eventDefinitions())
            if (d.Code == value.Code && d.CodePos == value.CodePos) {
                EXPECT_EQ(d.Name, name);
                ++found;
            }
        // Exactly one definition for each value: none or duplicates both fail.
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
}  // namespace somnexa::gui::test
