// EDF+ export of sessions, read back through EDFlib's own reader.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "../analysis/patient_fixture.h"
#include "edf_reader.h"
#include "export/edf_session.h"
#include "export/edf_writer.h"
#include "export/part_file.h"
#include "export/session_sources.h"
#include "records/channel_info.h"
#include "records/data_file.h"
#include "records/data_file_header.h"

namespace somnexa::exporting::test {
namespace {

using analysis::test::at;

// Session open time used by most tests as the start of both recordings. Output file names are
// built from it by stamp().
constexpr const char* kOpen = "2025-03-04 22:15:03";

// The chart definitions of the shipped master database, written out here so
// that a change of those rows does not change what these tests check.
TChannleInfo definition(const char* name, int code, int codePos, int rate, const char* units, int minY, int maxY,
                        int digitalMin, int digitalMax) {
    // Builds the channel as MakeChannelInfo does, then sets the chart's units, its physical range
    // (MinY..MaxY) and its digital range.
    TChannleInfo c = MakeChannelInfo(name, code, codePos, rate);
    setFixedText(c.Units, units);
    c.MinY = minY;
    c.MaxY = maxY;
    c.DigitalMin = digitalMin;
    c.DigitalMax = digitalMax;
    return c;
}

// Two realtime waveform channels at 25 samples a second share code 1 at positions 0 and 1. Two log
// channels take one sample per step. The trend scales map 0..3000 to 0..30 cmH2O (hundredths) and
// 0..1200 to 0..120 l/min (tenths).
ChannelDefinitions shippedDefinitions() {
    ChannelDefinitions d;
    d.Realtime = {definition("Pressure", 1, 0, 25, "cmH2O", 0, 40, 0, 4095),
                  definition("Flow", 1, 1, 25, "l/min", -100, 100, 0, 4095)};
    d.Log = {definition("Press trend", 16, 0, 1, "cmH2O", 0, 30, 0, 3000),
             definition("Leak", 17, 0, 1, "l/min", 0, 120, 0, 1200)};
    return d;
}

// Gives a predictable sample that always stays in 0..4095, while channel 1 mirrors channel 0. For
// example, frame 1, k 2: (27*7)%4096 = 189, so Pressure is 189 and Flow is 3906.
std::int32_t realtimeValue(int frame, int k, int channel) {
    const int v = (frame * 25 + k) * 7 % 4096;
    return channel == 0 ? v : 4095 - v;
}

// Pressure runs 600, 610, … (6.00, 6.10 cmH2O). Leak runs 1500, 1501, … (150.0 l/min), which lies
// above the chart's 120.
std::int32_t logValue(int frame, int channel) { return channel == 0 ? 600 + frame * 10 : 1500 + frame; }

class EdfExport : public analysis::test::PatientFixture {
protected:
    // Adds the patient row whose fields the header test reads back, including a name with
    // non-ASCII bytes. Exports go to out/ inside the fixture folder.
    void SetUp() override {
        PatientFixture::SetUp();
        exec("insert into tPatients (PatientID, PatientName, Gender, Birthday) values ('20250101001', "
             "'Li Wei \xE6\x9D\x8E', 'Female', #1961-07-15#)");
        out = folder.path() + "/out/";
        std::filesystem::create_directories(out);
    }

    // Realtime files sit in the fixture folder, named by their start time in FileStamp form.
    std::string realtimeName(const std::string& start) const {
        return folder.file(at(start).format(DateTimeForm::FileStamp) + ".hidr");
    }

    // Each frame is one second: 25 Pressure samples followed by 25 Flow samples.
    void writeRealtime(const std::string& start, int frames) {
        DataFile file;
        // The file carries its own scales too; the definitions must win.
        arTChannleInfo channels = {MakeChannelInfo("Pressure", 1, 0, 25), MakeChannelInfo("Flow", 1, 1, 25)};
        file.SetChannels(channels);
        file.Header.FileKind = kRealtimeFileKind;
        file.Header.StartTime = at(start).days();
        const std::string name = realtimeName(start);
        ASSERT_EQ(file.CreateDataFile(name), Status::Ok);
        std::vector<std::int32_t> frame(50);
        for (int f = 0; f < frames; ++f) {
            for (int k = 0; k < 25; ++k) {
                frame[static_cast<std::size_t>(k)] = realtimeValue(f, k, 0);
                frame[static_cast<std::size_t>(25 + k)] = realtimeValue(f, k, 1);
            }
            ASSERT_GT(file.AppendFrame(name, frame).count, 0);
        }
        ASSERT_EQ(file.FinishRealtimeFile(name, {}), Status::Ok);
    }

    void writeLog(const std::string& start, int frames) {
        // Log steps are 20 s long. Code 16 gets the pressure values and the other code gets the
        // leak values.
        writeLogFile(start, frames, 20, [](int f, int code) { return logValue(f, code == 16 ? 0 : 1); });
    }

    void addSessionRow(const std::string& open, const std::string& realTime, int times) {
        exec("insert into tSession (OpenTime, RealTime, Times, WorkMode) values (#" + open + "#, #" + realTime +
             "#, " + std::to_string(times) + ", 0)");
    }

    // Every event belongs to session 1, placed secondsAfterOpen after kOpen, with its type and
    // length in seconds.
    void addSessionEvent(double secondsAfterOpen, int type, int seconds) {
        exec("insert into tData (SessionID, DataTime, DataType, TimeLen) values (1, #" +
             at(kOpen).addSeconds(secondsAfterOpen).format(DateTimeForm::DateTimeText) + "#, " +
             std::to_string(type) + ", " + std::to_string(seconds) + ")");
    }

    // Loads the session's files with the event names, then exports with the fixed definitions
    // rather than those of any database.
    ExportResult exportSession(std::int64_t id = 1) {
        const auto session = LoadSessionFiles(dm, id, LoadEventNames(dm));
        EXPECT_TRUE(session.has_value());
        return ExportSessionEdf(*session, LoadEdfPatient(dm), shippedDefinitions(), out);
    }

    std::string stamp() const { return at(kOpen).format(DateTimeForm::FileStamp); }

    // The names are sorted so comparisons do not depend on directory order.
    std::vector<std::string> outFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(out)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string out;
};

TEST_F(EdfExport, RoundTripOfOneSessionInOneFile) {
    writeRealtime(kOpen, 100);
    writeLog(kOpen, 5);  // five steps of 20 s: as long as the waveforms
    addSessionRow(kOpen, kOpen, 100);
    addSessionEvent(30, 9, 12);
    addSessionEvent(65, 19, 20);
    addSessionEvent(90, 8, 5);  // a type without a name in the event list

    const ExportResult r = exportSession();
    ASSERT_TRUE(r.ok()) << r.Error;
    EXPECT_TRUE(r.Skipped.empty());
    // One output file, named from the session's open time.
    ASSERT_EQ(r.Written, (std::vector<std::string>{out + stamp() + ".edf"}));
    EXPECT_EQ(outFiles(), (std::vector<std::string>{stamp() + ".edf"}));  // no part file left

    const ReadEdf e = readEdf(r.Written[0]);
    ASSERT_EQ(e.result, 0) << "EDFlib error " << e.filetype;
    EXPECT_EQ(e.filetype, EDFLIB_FILETYPE_EDFPLUS);
    // Both recordings start together and cover the same 100 s, so the record length follows the 20
    // s log step: 100 s makes 5 records.
    EXPECT_DOUBLE_EQ(e.recordSeconds, 20.0);
    EXPECT_EQ(e.header->datarecords_in_file, 5);
    const edf_hdr_struct& h = *e.header;
    EXPECT_EQ(std::string(h.patientcode), "20250101001");
    EXPECT_EQ(std::string(h.patient_name), "Li Wei");  // EDF headers hold ASCII only
    EXPECT_EQ(std::string(h.gender), "Female");
    EXPECT_EQ(h.birthdate_year, 1961);
    EXPECT_EQ(h.birthdate_month, 7);
    EXPECT_EQ(h.birthdate_day, 15);
    EXPECT_EQ(std::string(h.equipment), "Nimbra-C01");
    EXPECT_EQ((std::vector<int>{h.startdate_year, h.startdate_month, h.startdate_day, h.starttime_hour,
                                h.starttime_minute, h.starttime_second}),
              (std::vector<int>{2025, 3, 4, 22, 15, 3}));

    ASSERT_EQ(e.traces.size(), 4u);
    EXPECT_EQ(e.traces[0].label, "Pressure");
    EXPECT_EQ(e.traces[0].units, "cmH2O");
    EXPECT_EQ(e.traces[1].label, "Flow");
    EXPECT_EQ(e.traces[1].units, "l/min");
    EXPECT_EQ(e.traces[2].label, "Press trend");
    EXPECT_EQ(e.traces[3].label, "Leak");

    // Waveforms: 25 a second, every sample, physical values on the chart's line.
    for (int channel = 0; channel < 2; ++channel) {
        const ReadSignal& s = e.traces[static_cast<std::size_t>(channel)];
        // 100 frames of 25 samples give 2500 samples.
        ASSERT_EQ(s.digital.size(), 2500u);
        EXPECT_DOUBLE_EQ(s.physMin, channel == 0 ? 0.0 : -100.0);
        EXPECT_DOUBLE_EQ(s.physMax, channel == 0 ? 40.0 : 100.0);
        const double lowY = channel == 0 ? 0.0 : -100.0;
        // The physical size of one digital step: 40/4095 for Pressure, 200/4095 (about 0.049
        // l/min) for Flow.
        const double perStep = (channel == 0 ? 40.0 : 200.0) / 4095.0;
        for (int f = 0; f < 100; ++f)
            for (int k = 0; k < 25; ++k) {
                const auto i = static_cast<std::size_t>(f * 25 + k);
                const std::int32_t raw = realtimeValue(f, k, channel);
                ASSERT_EQ(s.digital[i], raw) << "channel " << channel << " sample " << i;
                // For example, raw 2048 on Pressure gives 0 + 2048*40/4095, about 20.005 cmH2O,
                // within one step.
                ASSERT_NEAR(s.physical[i], lowY + raw * perStep, perStep) << "channel " << channel << " sample " << i;
            }
    }
    // Trends: one sample per 20 s step, hundredths of cmH2O and tenths of l/min.
    const ReadSignal& pressure = e.traces[2];
    const ReadSignal& leak = e.traces[3];
    ASSERT_EQ(pressure.digital.size(), 5u);
    ASSERT_EQ(leak.digital.size(), 5u);
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(pressure.digital[static_cast<std::size_t>(f)], logValue(f, 0));
        EXPECT_NEAR(pressure.physical[static_cast<std::size_t>(f)], logValue(f, 0) / 100.0, pressure.step());
        // Above the chart's 120 l/min: the range grows, the value stays.
        EXPECT_NEAR(leak.physical[static_cast<std::size_t>(f)], logValue(f, 1) / 10.0, leak.step());
    }
    // The leak resolution stays 0.1 l/min even though its range grows to hold 150.
    EXPECT_NEAR(leak.step(), 0.1, 1e-6);

    ASSERT_EQ(e.annotations.size(), 3u);
    EXPECT_DOUBLE_EQ(e.annotations[0].onset, 30.0);
    EXPECT_DOUBLE_EQ(e.annotations[0].duration, 12.0);
    EXPECT_EQ(e.annotations[0].text, "Apnea");
    EXPECT_DOUBLE_EQ(e.annotations[1].onset, 65.0);
    EXPECT_DOUBLE_EQ(e.annotations[1].duration, 20.0);
    EXPECT_EQ(e.annotations[1].text, "Hypopnea");
    EXPECT_DOUBLE_EQ(e.annotations[2].onset, 90.0);
    // An event type missing from the names list is labelled "Event " followed by its number.
    EXPECT_EQ(e.annotations[2].text, "Event 8");
}

// The 97 frames hold 2425 real samples. The fifth 20 s record is padded to 2500 samples by
// repeating the last one.
TEST_F(EdfExport, AShortLastRecordIsCompletedWithTheLastSample) {
    writeRealtime(kOpen, 97);  // three seconds short of the five log steps
    writeLog(kOpen, 5);
    addSessionRow(kOpen, kOpen, 100);
    const ExportResult r = exportSession();
    ASSERT_EQ(r.Written.size(), 1u);
    const ReadEdf e = readEdf(r.Written[0]);
    ASSERT_EQ(e.result, 0);
    const ReadSignal& s = e.traces[0];
    ASSERT_EQ(s.digital.size(), 2500u);
    // Index 97*25-1 = 2424 is the last real sample (frame 96, k 24); index 2499 repeats it.
    EXPECT_EQ(s.digital[97 * 25 - 1], realtimeValue(96, 24, 0));
    EXPECT_EQ(s.digital[2499], realtimeValue(96, 24, 0));
}

TEST_F(EdfExport, LogChannelsGetASecondFileWhenTheRecordingsDoNotLineUp) {
    // The waveforms start a minute after the session and stop early.
    const std::string realStart = "2025-03-04 22:16:03";
    writeRealtime(realStart, 30);
    writeLog(kOpen, 5);
    addSessionRow(kOpen, realStart, 100);
    addSessionEvent(70, 9, 10);

    // Recordings with different starts get separate files. The log file takes the _log suffix.
    const ExportResult r = exportSession();
    ASSERT_TRUE(r.ok()) << r.Error;
    ASSERT_EQ(r.Written, (std::vector<std::string>{out + stamp() + ".edf", out + stamp() + "_log.edf"}));

    const ReadEdf waves = readEdf(r.Written[0]);
    ASSERT_EQ(waves.result, 0);
    // Alone, the waveforms use 1 s records: 30 frames starting 60 s after open give 750 samples.
    EXPECT_DOUBLE_EQ(waves.recordSeconds, 1.0);
    EXPECT_EQ(waves.header->starttime_minute, 16);
    ASSERT_EQ(waves.traces.size(), 2u);
    EXPECT_EQ(waves.traces[0].digital.size(), 750u);
    // The event lies 10 s into the waveforms.
    ASSERT_EQ(waves.annotations.size(), 1u);
    // The event at 70 s after open falls 10 s after the waveforms begin at 60 s.
    EXPECT_DOUBLE_EQ(waves.annotations[0].onset, 10.0);

    const ReadEdf trends = readEdf(r.Written[1]);
    ASSERT_EQ(trends.result, 0);
    EXPECT_DOUBLE_EQ(trends.recordSeconds, 20.0);
    // The trend file starts at the session's open time, 22:15:03.
    EXPECT_EQ(trends.header->starttime_minute, 15);
    ASSERT_EQ(trends.traces.size(), 2u);
    EXPECT_EQ(trends.traces[0].digital.size(), 5u);
    ASSERT_EQ(trends.annotations.size(), 1u);
    EXPECT_DOUBLE_EQ(trends.annotations[0].onset, 70.0);
}

// With no realtime file, the session still exports its log channels and events, and the missing
// file is reported.
TEST_F(EdfExport, AMissingOrDamagedFileIsSkippedAndTheRestExported) {
    writeLog(kOpen, 5);
    addSessionRow(kOpen, kOpen, 100);
    addSessionEvent(30, 9, 12);

    ExportResult r = exportSession();
    ASSERT_TRUE(r.ok()) << r.Error;
    ASSERT_EQ(r.Skipped.size(), 1u);
    EXPECT_EQ(r.Skipped[0].File, realtimeName(kOpen));
    EXPECT_EQ(r.Skipped[0].Reason, "missing");
    ASSERT_EQ(r.Written, (std::vector<std::string>{out + stamp() + ".edf"}));
    ReadEdf e = readEdf(r.Written[0]);
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(e.traces.size(), 2u);
    EXPECT_EQ(e.annotations.size(), 1u);

    // A realtime file whose header promises more than it holds.
    std::ofstream(realtimeName(kOpen), std::ios::binary) << std::string(6000, '\x7f');
    r = exportSession();
    ASSERT_EQ(r.Skipped.size(), 1u);
    EXPECT_EQ(r.Skipped[0].Reason, "unreadable");
    EXPECT_EQ(r.Written.size(), 1u);

    // Neither file readable: nothing is written, and the result says so.
    std::filesystem::remove(logFileName(kOpen));
    // Emptying out/ lets outFiles show that this export wrote nothing.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    r = exportSession();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.Skipped.size(), 2u);
    EXPECT_TRUE(outFiles().empty());
}

// Nine events at 0, 4, …, 32 s over two 20 s records, all of type 6, which is named Snore.
TEST_F(EdfExport, MoreEventsThanDataRecordsAreAllKept) {
    writeLog(kOpen, 2);  // two records of 20 s
    addSessionRow(kOpen, kOpen, 40);
    for (int i = 0; i < 9; ++i) addSessionEvent(i * 4, 6, 2);
    const ExportResult r = exportSession();
    ASSERT_EQ(r.Written.size(), 1u);
    // No note means no event was dropped or moved.
    EXPECT_TRUE(r.Notes.empty());
    const ReadEdf e = readEdf(r.Written[0]);
    ASSERT_EQ(e.annotations.size(), 9u);
    EXPECT_DOUBLE_EQ(e.annotations[8].onset, 32.0);
    EXPECT_EQ(e.annotations[8].text, "Snore");
}

TEST_F(EdfExport, AnExistingExportIsReplacedWhole) {
    writeLog(kOpen, 5);
    addSessionRow(kOpen, kOpen, 100);
    // An older file already sits at the target name.
    std::ofstream(out + stamp() + ".edf") << "an older export";
    const ExportResult r = exportSession();
    ASSERT_EQ(r.Written.size(), 1u);
    EXPECT_EQ(readEdf(r.Written[0]).result, 0);
    // Only the new file remains, with no part file beside it.
    EXPECT_EQ(outFiles(), (std::vector<std::string>{stamp() + ".edf"}));
}

TEST(EdfChannelScale, DefinitionFirstThenTheFileThenTheRawValues) {
    const ChannelDefinitions d = shippedDefinitions();
    TChannleInfo fileChannel = MakeChannelInfo("Pressure", 1, 0, 25);
    // The Pressure definition supplies units and range in place of those carried by the file's
    // channel.
    EdfSignal s = ChannelSignal(fileChannel, d.Realtime, {0, 4095});
    EXPECT_EQ(s.Units, "cmH2O");
    EXPECT_DOUBLE_EQ(s.PhysicalMax, 40.0);

    // No definition: the scale the file carries.
    fileChannel = definition("Other", 3, 0, 25, "mmHg", -10, 10, -100, 100);
    // No realtime definition has code 3, so the file's own scale applies: -10..10 over -100..100,
    // i.e. 0.1 per step. Data reaching -150 extends the range: -150*0.1 = -15, while the maximum
    // stays 10.
    s = ChannelSignal(fileChannel, d.Realtime, {-150, 0});
    EXPECT_EQ(s.Units, "mmHg");
    EXPECT_EQ(s.DigitalMin, -150);
    EXPECT_DOUBLE_EQ(s.PhysicalMin, -15.0);
    EXPECT_DOUBLE_EQ(s.PhysicalMax, 10.0);

    // Nothing usable: raw values as they are, over the range they cover.
    s = ChannelSignal(MakeChannelInfo("Raw", 4, 0, 1), {}, {5, 5, 5});
    EXPECT_EQ(s.DigitalMin, 5);
    EXPECT_EQ(s.DigitalMax, 6);
    EXPECT_DOUBLE_EQ(s.PhysicalMin, 5.0);
}

TEST(EdfAscii, HeadersKeepPrintableAsciiOnly) {
    EXPECT_EQ(AsciiOnly("Li Wei \xE6\x9D\x8E"), "Li Wei");
    EXPECT_EQ(AsciiOnly("\xE6\x9D\x8E\xE4\xBC\x9F"), "");
    // The tab and the newline are dropped, and the double space becomes one.
    EXPECT_EQ(AsciiOnly("a\tb  c\n"), "ab c");
}

// A recording built from damaged rows is refused with its reason before
// anything is written (a start that is no moment of the calendar, more
// records than the header can count, a scale the header cannot hold), or
// written so that EDFlib reads it back.
TEST(EdfRefusal, RecordingsFromDamagedRowsAreRefusedOrReadBack) {
    // The process ID in the name keeps concurrent test runs from sharing the file.
    const auto file = (std::filesystem::temp_directory_path() /
                       ("somnexa-edf-refused-" + std::to_string(::getpid()) + ".edf"))
                          .string();
    // A valid recording of 2 records holding 2 samples each, used as the base for every case.
    EdfRecording good;
    good.Start = *DateTime::fromCalendar(2025, 1, 6, 22);
    good.Records = 2;
    good.Signals.push_back({"Pressure", "cmH2O", 0.0, 30.0, 0, 3000, 2, {1, 2, 3, 4}});
    const struct {
        const char* name;
        double start;
        std::int64_t records;
        const char* reason;
    } cases[] = {
        {"NaN start", std::nan(""), 2, "outside the years"},
        {"infinite start", INFINITY, 2, "outside the years"},
        {"far-off start", 7.11923e+306, 2, "outside the years"},
        {"records beyond counting", good.Start.days(), 9223091813267746403, "more data records"},
        {"records just beyond the header", good.Start.days(), 100'000'000, "more data records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EdfRecording r = good;
        r.Start = DateTime(c.start);
        r.Records = c.records;
        // The three start cases keep 2 samples a record, so the start alone causes the refusal.
        // The two record cases also get a huge sample count.
        r.Signals[0].SamplesPerRecord = 2130781020;
        if (c.records == 2) r.Signals[0].SamplesPerRecord = 2;
        std::vector<std::string> notes;
        const std::string error = WriteEdfFile(file, r, notes);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(file));
        // A refused recording leaves neither the target file nor its part file.
        EXPECT_FALSE(std::filesystem::exists(PartName(file)));
    }
    // A scale the header's 8 characters cannot hold, or that they no longer tell apart.
    const struct {
        double min, max;
    } scales[] = {{654.90196048418034, 654.90196078431359}, {0.0, 1e9}, {-1e300, 1.0}, {0.0, INFINITY},
                  {std::nan(""), 1.0}, {0.000000001, 0.000000002}};
    for (const auto& c : scales) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        EdfRecording r = good;
        r.Signals[0].PhysicalMin = c.min;
        r.Signals[0].PhysicalMax = c.max;
        std::vector<std::string> notes;
        EXPECT_NE(WriteEdfFile(file, r, notes).find("no usable scale"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    std::vector<std::string> notes;
    // The unchanged recording writes, with an empty error.
    EXPECT_EQ(WriteEdfFile(file, good, notes), "");
    // A chart named like EDF+'s annotation signal is still a signal.
    EdfRecording named = good;
    named.Signals[0].Label = "EDF Annotations &";
    ASSERT_EQ(WriteEdfFile(file, named, notes), "");
    const ReadEdf back = readEdf(file);
    ASSERT_EQ(back.result, 0);
    ASSERT_EQ(back.traces.size(), 1u);
    // The space becomes an underscore and the & is dropped, so the label no longer reads as the
    // annotation signal's.
    EXPECT_EQ(back.traces[0].label, "EDF_Annotations");
    EdfRecording close = good;
    close.Signals[0].PhysicalMin = -9999999.0;
    close.Signals[0].PhysicalMax = 654.91;
    // A range near the 8-character limit that still writes.
    EXPECT_EQ(WriteEdfFile(file, close, notes), "");
    // remove returns true only if the file existed, which confirms that this last write created
    // it.
    EXPECT_TRUE(std::filesystem::remove(file));
}

}  // namespace
}  // namespace somnexa::exporting::test
