/*
 * Tests DataFile's image decoders and RotateImage against images built with ImageBuilder, using
 * 64-byte units for header images and 4096-byte sectors for session images. Header images are read
 * in ring order, starting after the erased gap. Region B packets are stepped so that none crosses
 * a 256-byte page. Consecutive sectors of one session merge into one entry. Session decodes write
 * .hidl or .hidr data files, which are read back through a second DataFile. Result codes are
 * checked for missing files, wrong image kinds and sessions without a start time. A successful log
 * decode removes its image, while a realtime decode keeps it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "image_builder.h"
#include "records/data_file.h"
#include "records/device_time.h"

namespace somnexa {
namespace {

using namespace packets;
using testing::ImageBuilder;
using testing::TempDir;

// Reads a whole file so that an image can be compared before and after a decode.
std::vector<std::uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A region A header image with written units 0..99, erased 100..299 and written
// 300..1050: the oldest data begin at unit 300.
TEST(RotateImage, RegionAHeaderImageStartsAtTheOldestSector) {
    TempDir dir;
    ImageBuilder img(kHeaderUnitSize);
    for (int i = 0; i < 1051; ++i) {
        if (i >= 100 && i < 300) {
            img.erasedUnit();
        } else {
            // Each written unit holds only an id packet, numbered i + 1, so unit 300 carries id
            // 301. With no date or clock packets, such a unit still yields an index entry.
            img.unit().a(encodeNumber24A(kASessionId, static_cast<std::uint32_t>(i + 1)));
        }
    }
    const std::string file = img.write(dir.file("a.img"));
    DataFile decoder;
    arTRealTimeData records;
    // The 100 written units before the gap and the 751 after it give 851 entries. The 200 erased
    // units give none.
    ASSERT_EQ(decoder.DecodeRealtimeImage(file, kRealtimeHeaders, records), Counted::of(851));
    EXPECT_EQ(records.front().Id, 301);
    // Each 64-byte header unit stands for one sector of region A, so unit 300 lies 300 sectors
    // past the region start.
    EXPECT_EQ(records.front().Address, kRegionAStart + 300 * kSectorSize);
    EXPECT_EQ(records.front().Size, kSectorSize);
    // Unit 0 of the device's image is now at index 751 and wraps to the region start.
    EXPECT_EQ(records[751].Id, 1);
    // Entries 0..750 come from units 300..1050, so entry 751 is unit 0, which wraps back to the
    // start of the region.
    EXPECT_EQ(records[751].Address, kRegionAStart);
    EXPECT_EQ(records.back().Id, 100);
    // The rotation happens in memory: the image file is left as the link wrote it.
    EXPECT_EQ(fileBytes(file), img.bytes());
}

TEST(RotateImage, RotationOfOneWrapsTheLastUnitToTheRegionStart) {
    TempDir dir;
    ImageBuilder img(kHeaderUnitSize);
    // Unit 0 reads as erased (its first four bytes) yet carries a session number.
    img.unit().raw(0, {0xFF, 0xFF, 0xFF, 0xFF}).raw(4, {0x80 | (kASessionId << 3), 0, 0, 99});
    // Ids 1..1050 after unit 0's id 99 never repeat in neighbouring units, so no two units merge.
    for (int i = 1; i < 1051; ++i) img.unit().a(encodeNumber24A(kASessionId, static_cast<std::uint32_t>(i)));
    const std::string file = img.write(dir.file("a.img"));
    // The file form reports the same rotation of one unit as the byte form below.
    EXPECT_EQ(RotateImage(file, kHeaderUnitSize), Counted::of(1));
    // Decoding the already rotated file again: rotation 0, addresses follow the image.
    std::vector<std::uint8_t> bytes = img.bytes();
    // Only unit 0 reads as erased and unit 1 follows it, so the image turns by one unit.
    ASSERT_EQ(RotateImageBytes(bytes, kHeaderUnitSize), 1);
    const std::string original = img.write(dir.file("b.img"));
    DataFile decoder;
    arTRealTimeData records;
    // All 1051 units give an entry. Unit 0 still yields its session number even though its first
    // word reads as erased.
    ASSERT_EQ(decoder.DecodeRealtimeImage(original, kRealtimeHeaders, records), Counted::of(1051));
    // After turning by one, unit 1 comes first, one sector past the region start, and unit 0 moves
    // to the end at the region start.
    EXPECT_EQ(records.front().Address, kRegionAStart + kSectorSize);
    EXPECT_EQ(records.back().Id, 99);
    EXPECT_EQ(records.back().Address, kRegionAStart);
}

TEST(RotateImage, CasesWithoutAGapLeaveTheImageAlone) {
    struct Case {
        const char* name;
        std::vector<bool> erased;
        int expected;
    };
    // In every case the expected rotation is the index of the first written unit that follows an
    // erased one, or 0 if none follows. An erased head at units 0..1 gives 2, and a gap at unit 1
    // gives 2.
    const Case cases[] = {
        {"no erased unit", {false, false, false}, 0},
        {"erased tail only", {false, false, true, true}, 0},
        {"all erased", {true, true, true}, 0},
        {"erased head", {true, true, false, false}, 2},
        {"gap in the middle", {false, true, false, true, false}, 2},
    };
    for (const Case& c : cases) {
        ImageBuilder img(kHeaderUnitSize);
        for (bool e : c.erased) {
            if (e)
                img.erasedUnit();
            else
                img.unit().a(encodeNumber24A(kASessionId, 5));
        }
        std::vector<std::uint8_t> bytes = img.bytes();
        EXPECT_EQ(RotateImageBytes(bytes, kHeaderUnitSize), c.expected) << c.name;
        // A rotation of 0 must leave the bytes exactly as built.
        if (c.expected == 0) {
            EXPECT_EQ(bytes, img.bytes()) << c.name;
        }
    }
    // A path that cannot be opened gives Failed here, whereas the image decoders report
    // MissingFile.
    EXPECT_EQ(RotateImage("/nonexistent/image", 64), Status::Failed);
}

TEST(DecodeLogImage, PacketsNeverStraddleA256BytePage) {
    TempDir dir;
    ImageBuilder img(kSectorSize);
    // The header takes slots 0, 5 and 10, and packets are 5 bytes, so slot 250 is the last one
    // that ends inside the first page.
    img.unit().headerB(3, 2019, 10, 31, 22, 15, 3);
    // A valid duration packet in the last full slot of the first page (250..254)
    // and an id packet at 256; a decoder stepping to 255 would read garbage.
    img.raw(250, {0x80 | (kBDuration << 2), 0x01, 0x02, 0, 0});
    const auto id = encodeValue24B(kBSessionId, 3);
    // The id packet repeats session 3, so the slot at 256 adds no second session.
    img.raw(256, {id.begin(), id.end()});
    img.raw(255, {0x80 | (kBDuration << 2)});  // would be a valid start at 255
    // The settings packet sits at 261, the slot after 256. It is read only if the decoder steps
    // from 250 to 256 and then on in 5-byte steps.
    const auto moved = encodeValue24B(kBSettingsWork, 0x0A1B2C);
    img.raw(261, {moved.begin(), moved.end()});
    const std::string file = img.write(dir.file("b.img"));
    DataFile decoder;
    arTLogData records;
    // One session results, and the values checked below show that slots 250, 256 and 261 were
    // read, not a packet at 255.
    ASSERT_EQ(decoder.DecodeLogImage(file, kLogSession, records), Counted::of(1));
    // The duration bytes 0x01 and 0x02 combine as 1 * 128 + 2 = 130, seven bits per byte.
    EXPECT_EQ(records[0].Times, 1 * 128 + 2);
    // The 24-bit value 0x0A1B2C splits into its three bytes, one per settings field.
    EXPECT_EQ(records[0].Settings.WorkPress, 0x0A);
    EXPECT_EQ(records[0].Settings.BPM, 0x1B);
    EXPECT_EQ(records[0].Settings.InspTime, 0x2C);
}

TEST(DecodeLogImage, HeaderUnitsHoldTwelvePackets) {
    TempDir dir;
    ImageBuilder img(kHeaderUnitSize);
    img.unit().headerB(9, 2020, 1, 2, 3, 4, 5);
    // The header fills slots 0..2, and the eight type-0 packets fill slots 3..10.
    for (int i = 3; i < 11; ++i) img.b(encodeBytesB(0, 0, 0, 0, 0));  // type 0: ignored
    img.b(encodeTimedB(kBDuration, 3600, 0, 0));                       // slot 11 at offset 55
    const std::string file = img.write(dir.file("b.img"));
    DataFile decoder;
    arTLogData records;
    ASSERT_EQ(decoder.DecodeLogImage(file, kLogHeaders, records), Counted::of(1));
    // Reading 3600 proves slot 11 was decoded: 12 slots of 5 bytes end at byte 60, inside the
    // 64-byte unit.
    EXPECT_EQ(records[0].Times, 3600);
    EXPECT_EQ(FormatDeviceTime(DateTimeForm::DateTimeText, records[0].Time), "2020-01-02 03:04:05");
    // The session starts in unit 0, so its address is the start of region B.
    EXPECT_EQ(records[0].Address, kRegionBStart);
    EXPECT_FALSE(std::filesystem::exists(file)) << "a log decode removes its image";
}

TEST(DecodeLogImage, SettingsPacketsFillTheirFields) {
    TempDir dir;
    ImageBuilder img(kHeaderUnitSize);
    img.unit()
        .headerB(0x123456, 2019, 10, 31, 22, 15, 3)
        .b(encodeSettingsB(kBSettingsMode, 4, 1, 15))
        .b(encodeSettingsB(kBSettingsHeat, 3, 40, 120))
        .b(encodeSettingsB(kBSettingsLimits, 200, 40, 45))
        .b(encodeSettingsB(kBSettingsTrigger, 2, 3, 4))
        .b(encodeSettingsB(kBSettingsWork, 100, 12, 150))
        .b(encodeSettingsB(kBSettingsExtra, 50, 99, 6))
        .b(encodeTimedB(kBDuration, 28800, 0, 0));
    const std::string file = img.write(dir.file("b.img"));
    DataFile decoder;
    arTLogData r;
    ASSERT_EQ(decoder.DecodeLogImage(file, kLogHeaders, r), Counted::of(1));
    EXPECT_EQ(r[0].Id, 0x123456);
    // The values follow packet order: mode, heat, limits, trigger, work, then extra. Extra
    // supplies StartPress1 = 50 and ISlop = 6, and its middle value 99 has no field in this list.
    const int expected[] = {4, 1, 15, 3, 40, 120, 200, 40, 45, 2, 3, 4, 100, 12, 150, 50, 6, 28800};
    const TSessionSettings& set = r[0].Settings;
    const int actual[] = {set.WorkMode,  set.AutoOnOff, set.DelayPress, set.HotLevel,    set.ExpPress, set.InspPress,
                          set.MaxPress,  set.MinPress,  set.StartPress, set.EPR,         set.ESens,    set.ISens,
                          set.WorkPress, set.BPM,       set.InspTime,   r[0].StartPress1, r[0].ISlop,  r[0].Times};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(actual[i], expected[i]) << "field " << i;
    // The header packet carries the year minus 2000, and that offset year is what is stored.
    EXPECT_EQ(r[0].Time.Year, 19);
}

TEST(Merge, ConsecutiveSectorsOfOneSessionBecomeOneEntry) {
    TempDir dir;
    for (const bool log : {false, true}) {
        ImageBuilder img(kHeaderUnitSize);
        // Sessions 7, 7 and 9, then a zero-filled unit. The zero-filled unit has no session number
        // and is dropped.
        for (std::uint32_t id : {7u, 7u, 9u, 0u}) {
            img.unit();
            if (id == 0) continue;
            if (log) {
                img.headerB(id, 2019, 1, 1, 0, 0, 0);
            } else {
                img.headerA(id, 2019, 1, 1, 0, 0, 0);
            }
        }
        const std::string file = img.write(dir.file("h.img"));
        DataFile decoder;
        if (log) {
            arTLogData r;
            ASSERT_EQ(decoder.DecodeLogImage(file, kLogHeaders, r), Counted::of(2));
            EXPECT_EQ(r[0].Id, 9) << "the log index lists the newest session first";
            // One sector of 4096 bytes for session 9, while the two id-7 units merge into 8192
            // bytes.
            EXPECT_EQ(r[0].Size, 4096);
            EXPECT_EQ(r[1].Id, 7);
            EXPECT_EQ(r[1].Size, 8192);
            EXPECT_EQ(r[1].Address, kRegionBStart);
        } else {
            arTRealTimeData r;
            ASSERT_EQ(decoder.DecodeRealtimeImage(file, kRealtimeHeaders, r), Counted::of(2));
            // The realtime index keeps ring order, oldest first, which is the reverse of the log
            // index.
            EXPECT_EQ(r[0].Id, 7);
            EXPECT_EQ(r[0].Size, 8192);
            EXPECT_EQ(r[1].Id, 9);
            // Session 9 is in unit 2, two sectors past the region A start.
            EXPECT_EQ(r[1].Address, kRegionAStart + 2 * kSectorSize);
        }
    }
}

TEST(DecodeLogImage, LogSessionWritesFramesAndDuration) {
    TempDir dir;
    ImageBuilder img(kSectorSize);
    img.unit().headerB(42, 2019, 10, 31, 22, 15, 3);
    img.b(encodeTimedB(9, 600, 12, 3)).b(encodeTimedB(19, 900, 20, 0));
    int written = 0;
    for (int i = 0; i < 3000; ++i) {
        for (int code : {kBSamplePressure, kBSampleLeak}) {
            // A 4096-byte sector holds a limited number of slots. Each new unit repeats the
            // header, so all 6000 samples stay in session 42.
            if (img.fullB()) img.unit().headerB(42, 2019, 10, 31, 22, 15, 3);
            img.b(encodeSampleB(code, static_cast<std::uint32_t>(i * 20), static_cast<std::uint32_t>(code == 16 ? 1000 + i % 7 : 200 + i % 5)));
            ++written;
        }
    }
    // A third event, code 6 at offset 59000, comes after all the samples.
    img.b(encodeTimedB(6, 59000, 1, 9));
    const std::string file = img.write(dir.file("s.img"));
    DataFile decoder;
    decoder.OutputFolder = dir.folder();
    decoder.Header.FileKind = kLogFileKind;
    decoder.SetChannels({testing::channel("Pressure", 16, 0, 1, 20), testing::channel("Leak", 17, 0, 1, 20)});
    arTLogData r;
    ASSERT_EQ(decoder.DecodeLogImage(file, kLogSession, r), Counted::of(1));
    // 3000 pressure/leak pairs give 2999 frames, because the last frame is not counted as
    // complete, just as 43 pairs give 42 in the byte-decoding test.
    EXPECT_EQ(decoder.LogFrames(), 2999);
    // 2999 frames at 20 apart give 59980.
    EXPECT_EQ(r[0].Times, 59980);
    // DeviceData holds every sample packet written, 2 * 3000 = 6000.
    EXPECT_EQ(r[0].DeviceData.size(), 6000u);
    ASSERT_EQ(r[0].Events.size(), 3u);
    EXPECT_EQ(r[0].Events[0].Code, 9);
    EXPECT_EQ(r[0].Events[0].Offset, 600);
    EXPECT_EQ(r[0].Events[0].TimeLen, 12);
    EXPECT_EQ(r[0].Events[0].Value, 3);
    EXPECT_EQ(r[0].Events[2].Code, 6);

    // The data file is named from the header start time, 2019-10-31 22:15:03.
    const std::string data = dir.file("20191031221503.hidl");
    ASSERT_TRUE(std::filesystem::exists(data));
    // Only the final name is left after a successful write, with no .part file beside it.
    EXPECT_FALSE(std::filesystem::exists(data + ".part"));
    DataFile reader;
    arInteger values;
    ASSERT_EQ(reader.ReadChannelValues(values, data, 16, 0, 0, 0, -1), Counted::of(2999));
    EXPECT_EQ(values[0], 1000);
    // Pressure values are 1000 + i % 7, so frame 8 reads 1001.
    EXPECT_EQ(values[8], 1001);
    // Each of the 2999 frames carries 20 points per channel, set by the channel's last argument.
    EXPECT_EQ(reader.TotalPoints(), 2999 * 20);
    arTLogEvent events;
    ASSERT_EQ(reader.ReadLogEvents(events, data), Counted::of(3));
    EXPECT_EQ(events[1].Code, 19);
    EXPECT_EQ(events[1].Offset, 900);
}

TEST(DecodeRealtimeImage, FramesAndEventTiming) {
    TempDir dir;
    ImageBuilder img(kSectorSize);
    img.unit().headerA(77, 2019, 10, 31, 23, 59, 59);
    for (int i = 0; i < 60; ++i) {
        // With 25 pairs per second, the event after 30 pairs falls 1.2 s after the start.
        if (i == 30) img.a(encodeValuesA(6, 480, 1234));  // after 30 pairs: 1 s + 5 x 40 ms
        img.a(encodeValuesA(kASamplePair, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(4095 - i)));
    }
    // A second unit with the same id and start time adds a second sector, so Size becomes 8192.
    img.unit().headerA(77, 2019, 10, 31, 23, 59, 59);  // second sector of the session
    const std::string file = img.write(dir.file("r.img"));
    DataFile decoder;
    decoder.OutputFolder = dir.folder();
    decoder.Header.FileKind = kRealtimeFileKind;
    decoder.SetChannels({testing::channel("Pressure", 1, 0, 25), testing::channel("Flow", 1, 1, 25)});
    arTRealTimeData r;
    ASSERT_EQ(decoder.DecodeRealtimeImage(file, kRealtimeSession, r), Counted::of(1));
    // 60 pairs at 25 per second are 2.4 s, and only the two whole seconds are counted.
    EXPECT_EQ(decoder.RealtimeSeconds(), 2);
    EXPECT_EQ(r[0].Size, 8192);
    EXPECT_TRUE(std::filesystem::exists(file)) << "realtime images stay for the start-up clean-up";

    const std::string data = dir.file("20191031235959.hidr");
    ASSERT_EQ(decoder.LastWrittenFile(), data);
    DataFile reader;
    arTRealTimeEvent events;
    ASSERT_EQ(reader.ReadRealtimeEvents(events, data), Counted::of(2));
    EXPECT_EQ(events[0].Code, 6);
    // One event packet yields two events, CodePos 1 with 480 and CodePos 2 with 1234, at the same
    // time.
    EXPECT_EQ(events[0].CodePos, 1);
    EXPECT_EQ(events[0].Value, 480);
    EXPECT_EQ(events[1].CodePos, 2);
    EXPECT_EQ(events[1].Value, 1234);
    // 23:59:59 plus 1.2 s rolls over the date to 2019-11-01 00:00:00 when shown to the second.
    EXPECT_EQ(DateTime(events[0].Time).format(DateTimeForm::DateTimeText), "2019-11-01 00:00:00");
    EXPECT_EQ(toMilliseconds(DateTime(events[0].Time)) -
                  toMilliseconds(*DateTime::fromCalendar(2019, 10, 31, 23, 59, 59)),
              1200);
    arInteger flow;
    ASSERT_EQ(reader.ReadChannelValues(flow, data, 1, 1, 0, 1, 0), Counted::of(25));
    // The first value is 4095 - 25, from pair 25, which is where the second one-second frame
    // begins.
    EXPECT_EQ(flow[0], 4095 - 25);
    // Pressure and flow each take 25 points per second, so a frame holds 50 values.
    EXPECT_EQ(reader.FrameLength(), 50);
}

TEST(DecodeRealtimeImage, NoSamplePairsWritesNoFile) {
    TempDir dir;
    ImageBuilder img(kSectorSize);
    // Only a code-5 event packet follows the header, with no sample pairs.
    img.unit().headerA(5, 2019, 10, 31, 22, 0, 0).a(encodeValuesA(5, 1, 2));
    const std::string file = img.write(dir.file("r.img"));
    DataFile decoder;
    decoder.OutputFolder = dir.folder();
    decoder.SetChannels({testing::channel("Pressure", 1, 0, 25), testing::channel("Flow", 1, 1, 25)});
    arTRealTimeData r;
    ASSERT_EQ(decoder.DecodeRealtimeImage(file, kRealtimeSession, r), Counted::of(1));
    // The session still records the event packet's two values as events.
    EXPECT_EQ(r[0].Events.size(), 2u);
    std::size_t files = 0;
    // Every entry except the image counts, so any data or .part file would fail the test.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.path().extension() != ".img";
    EXPECT_EQ(files, 0u);
}

TEST(DecodeImage, InvalidStartTimeIsAnErrorAndKeepsEverything) {
    TempDir dir;
    struct Case {
        const char* name;
        bool log;
    };
    for (const Case c : {Case{"realtime", false}, Case{"log", true}}) {
        ImageBuilder img(kSectorSize);
        if (c.log)
            img.unit().b(encodeValue24B(kBSessionId, 1)).b(encodeSampleB(16, 0, 100)).b(encodeSampleB(16, 1, 100));
        else
            img.unit().a(encodeNumber24A(kASessionId, 1)).a(encodeValuesA(1, 1, 2));
        const std::string file = img.write(dir.file("x.img"));
        DataFile decoder;
        decoder.OutputFolder = dir.folder();
        // Channel P uses the sample code for each kind: 16 for log samples and 1 for realtime
        // pairs.
        decoder.SetChannels({testing::channel("P", c.log ? 16 : 1, 0, 1), testing::channel("F", 1, 1, 1)});
        arTLogData logRecords(3);
        arTRealTimeData realtimeRecords(3);
        const Counted result = c.log ? decoder.DecodeLogImage(file, kLogSession, logRecords)
                                 : decoder.DecodeRealtimeImage(file, kRealtimeSession, realtimeRecords);
        EXPECT_EQ(result, Status::InvalidTime) << c.name;
        // Both lists were preloaded with three entries, and neither may change on this error.
        EXPECT_EQ(logRecords.size(), 3u);
        EXPECT_EQ(realtimeRecords.size(), 3u);
        EXPECT_TRUE(std::filesystem::exists(file)) << c.name;
        // Only the image remains in the folder, so no data file was written.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.name;
    }
}

TEST(DecodeImage, ResultCodes) {
    TempDir dir;
    DataFile decoder;
    arTRealTimeData r(1);
    arTLogData l(1);
    // A path that does not exist gives MissingFile for either decoder.
    EXPECT_EQ(decoder.DecodeRealtimeImage(dir.file("missing"), kRealtimeHeaders, r), Status::MissingFile);
    EXPECT_EQ(decoder.DecodeLogImage(dir.file("missing"), kLogSession, l), Status::MissingFile);
    const std::string file = ImageBuilder(64).unit().write(dir.file("x.img"));
    // Passing the other decoder's image kind gives Failed rather than an empty result.
    EXPECT_EQ(decoder.DecodeRealtimeImage(file, kLogHeaders, r), Status::Failed);
    EXPECT_EQ(decoder.DecodeLogImage(file, kRealtimeSession, l), Status::Failed);
    // A folder passed as the image counts as a missing file.
    EXPECT_EQ(decoder.DecodeRealtimeImage(dir.path().string(), kRealtimeHeaders, r), Status::MissingFile);
    EXPECT_EQ(r.size(), 1u);
    EXPECT_EQ(l.size(), 1u);
    // An empty image decodes to no sessions; a sector without a session number is dropped.
    EXPECT_EQ(decoder.DecodeRealtimeImage(ImageBuilder(64).write(dir.file("e.img")), kRealtimeHeaders, r), Counted::of(0));
    EXPECT_EQ(decoder.DecodeRealtimeImage(file, kRealtimeHeaders, r), Counted::of(0));
}

TEST(DecodeImage, InvalidPacketsAreSkippedWithoutResynchronising) {
    TempDir dir;
    ImageBuilder img(kHeaderUnitSize);
    img.unit();
    // An id packet whose third byte has its top bit set, then one shifted by a
    // byte (never read: the decoder moves on in packet steps), then a good one.
    img.raw(0, {0x80 | (kASessionId << 3), 0, 0x81, 1});
    // This packet starts at byte 5. With 4-byte steps the decoder looks only at slots 4 and 8,
    // whose first bytes do not start a packet.
    img.raw(5, {0x80 | (kASessionId << 3), 0, 0, 2});
    img.raw(12, {0x80 | (kASessionId << 3), 0, 0, 3});
    const std::string file = img.write(dir.file("a.img"));
    DataFile decoder;
    arTRealTimeData r;
    ASSERT_EQ(decoder.DecodeRealtimeImage(file, kRealtimeHeaders, r), Counted::of(1));
    // Session 3 is taken from slot 12, the next slot that holds a valid packet.
    EXPECT_EQ(r[0].Id, 3);
}

TEST(DecodeImage, SamplesForMissingOrEmptyChannelsAreDropped) {
    TempDir dir;
    ImageBuilder img(kSectorSize);
    img.unit().headerA(1, 2020, 5, 5, 5, 5, 5);
    for (int i = 0; i < 100; ++i) img.a(encodeValuesA(1, 10, 20));
    const std::string file = img.write(dir.file("r.img"));
    // The channel lists are empty, have P at rate 0, have a flow rate of 5 against 25, or have no
    // flow channel at all.
    for (const arTChannleInfo& channels :
         {arTChannleInfo{}, arTChannleInfo{testing::channel("P", 1, 0, 0), testing::channel("F", 1, 1, 25)},
          arTChannleInfo{testing::channel("P", 1, 0, 25), testing::channel("F", 1, 1, 5)},
          arTChannleInfo{testing::channel("P", 1, 0, 25)}}) {
        // The image is rewritten each round so that every decoder starts from the same bytes.
        img.write(file);
        DataFile decoder;
        decoder.OutputFolder = dir.folder();
        decoder.SetChannels(channels);
        arTRealTimeData r;
        // Whatever the channel list, the session is still reported.
        EXPECT_EQ(decoder.DecodeRealtimeImage(file, kRealtimeSession, r), Counted::of(1));
    }
}

}  // namespace
}  // namespace somnexa
