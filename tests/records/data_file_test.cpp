/*
 * These tests cover DataFile's on-disk records. The header is 1024 bytes, followed by the patient
 * block, one 1024-byte record per channel, the frames of 32-bit samples and then the events. Each
 * frame holds the sum of the channel rates in samples. writeFile builds a file through
 * SetChannels, CreateDataFile, one AppendFrame per frame and FinishRealtimeFile. The readers
 * (ReadHeader, ReadChannelPoints, ReadChannelsPoints, ReadChannelValues and the event readers)
 * must give Status codes and no output on missing, truncated or corrupt files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "image_builder.h"
#include "records/data_file.h"
#include "records/fixed_text.h"

namespace somnexa {
namespace {

using testing::TempDir;

// Reads the whole file; a path that cannot be opened gives an empty vector.
std::vector<std::uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian 32-bit read. The top byte is widened to uint32 before the shift by 24, because
    // shifting the int it would promote to could overflow into the sign bit.
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24));
}

// Writes a file the way a decode does: channels, frames of the given values, events.
std::string writeFile(const TempDir& dir, const arTChannleInfo& channels, int frames, int kind = kRealtimeFileKind,
                      const arTRealTimeData& events = {}) {
    // Frames are written with the channels in the order given, each channel's Rate samples in
    // turn.
    DataFile f;
    f.SetChannels(channels);
    f.Header.FileKind = static_cast<std::uint8_t>(kind);
    f.Header.StartTime = 43769.5;
    setFixedText(f.PatientBlockData.Info.PatientID, "20191031001");
    setFixedText(f.PatientBlockData.Info.PatientName, "Li Ming");
    const std::string name = dir.file("20191031120000.hidr");
    EXPECT_EQ(f.CreateDataFile(name), Status::Ok);
    std::int32_t length = 0;
    for (const auto& c : channels) length += c.Rate;
    std::vector<std::int32_t> frame(static_cast<std::size_t>(length));
    for (int i = 0; i < frames; ++i) {
        // Each sample holds frame*1000 + position in frame, so a value read back shows where it
        // came from: frame 3, sample 7 holds 3007.
        for (std::int32_t k = 0; k < length; ++k) frame[static_cast<std::size_t>(k)] = i * 1000 + k;
        // AppendFrame reports bytes written, four per sample.
        EXPECT_EQ(f.AppendFrame(name, frame), Counted::of(length * 4));
    }
    EXPECT_EQ(f.FinishRealtimeFile(name, events), Status::Ok);
    return name;
}

TEST(DataFile, RealtimeLayoutByteForByte) {
    TempDir dir;
    TRealTimeData rec;
    TRealTimeEvent e;
    e.Code = 5;
    e.CodePos = 1;
    e.Time = 43769.75;
    e.Value = 321;
    rec.Events = {e};
    // Two channels at rate 25 give L = 50 samples a frame, so 3600 frames take 3600 * 50 * 4 =
    // 720000 bytes.
    const std::string name =
        writeFile(dir, {testing::channel("Pressure", 1, 0, 25), testing::channel("Flow", 1, 1, 25)}, 3600,
                  kRealtimeFileKind, {rec});
    const auto b = fileBytes(name);
    // 7168 bytes of header, patient block and two channel records, then the frames, then 24 bytes
    // for the one event.
    ASSERT_EQ(b.size(), 7168u + 720000u + 24u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1])), "1.0.0.1");
    EXPECT_TRUE(std::all_of(b.begin() + 8, b.begin() + 24, [](auto v) { return v == 0; }));
    double start;
    std::memcpy(&start, &b[24], 8);
    EXPECT_EQ(start, 43769.5);
    // Offsets 32 to 60 hold the layout. The patient block starts at 1024 and spans 4096 bytes to
    // 5120, where the 2048 bytes of channel records begin. The frames start at 7168 and the events
    // follow them.
    EXPECT_EQ(le32(b, 32), 1024);
    EXPECT_EQ(le32(b, 36), 4096);
    EXPECT_EQ(le32(b, 40), 5120);
    EXPECT_EQ(le32(b, 44), 2048);
    EXPECT_EQ(le32(b, 48), 7168);
    EXPECT_EQ(le32(b, 52), 720000);
    EXPECT_EQ(le32(b, 56), 7168 + 720000);
    EXPECT_EQ(le32(b, 60), 24);
    EXPECT_TRUE(std::all_of(b.begin() + 64, b.begin() + 1024, [](auto v) { return v == 0; }));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1024])), "20191031001");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1044])), "Li Ming");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[5120])), "Pressure");
    EXPECT_EQ(b[5120 + 74], 1);       // Code
    EXPECT_EQ(b[6144 + 75], 1);       // CodePos of the second channel
    EXPECT_EQ(b[5120 + 84], 25);      // Rate
    EXPECT_EQ(le32(b, 7168), 0);      // frame 0, pressure sample 0
    EXPECT_EQ(le32(b, 7168 + 25 * 4), 25);  // frame 0, flow sample 0
    EXPECT_EQ(le32(b, 7168 + 200), 1000);   // frame 1 starts after L = 50 integers
    // The events begin right after the frame data.
    const std::size_t ev = 7168 + 720000;
    EXPECT_EQ(b[ev], 5);
    EXPECT_EQ(b[ev + 1], 1);
    EXPECT_EQ(le32(b, ev + 20), 321);
}

TEST(DataFile, ReadChannelPointsRepeatsSamplesAndAlignsToTheStart) {
    TempDir dir;
    // One sample a second per channel, each sample drawn as 20 points, five frames. The third
    // argument to the read is the x given to the first sample; each later sample adds one to it.
    const std::string name = writeFile(dir, {testing::channel("Pressure", 16, 0, 1, 20), testing::channel("Leak", 17, 0, 1, 20)}, 5);
    DataFile f;
    arTPoint points;
    // Start 30: the frame of second 40 (frame 2) with 30 leading points before its 20.
    ASSERT_EQ(f.ReadChannelPoints(points, name, 16, 0, 100, 30, 1), Counted::of(50));
    EXPECT_EQ(points.front(), (TPoint{100, 2000}));
    EXPECT_EQ(points[29], (TPoint{100, 2000}));
    EXPECT_EQ(points[30], (TPoint{100, 2000}));
    // Start 40: frame 2, no leading points.
    ASSERT_EQ(f.ReadChannelPoints(points, name, 16, 0, 100, 40, 0), Counted::of(60));
    EXPECT_EQ(points[0], (TPoint{100, 2000}));
    EXPECT_EQ(points[20], (TPoint{101, 3000}));
    EXPECT_EQ(points[59], (TPoint{102, 4000}));
    // MaxFrames -1 reads to the end; the second channel has its own samples.
    ASSERT_EQ(f.ReadChannelPoints(points, name, 17, 0, 0, 0, -1), Counted::of(100));
    EXPECT_EQ(points[0].y, 1);
    EXPECT_EQ(points[99], (TPoint{4, 4001}));
    EXPECT_EQ(f.TotalPoints(), 100);
    // A channel the file lacks, and a start past the end.
    EXPECT_EQ(f.ReadChannelPoints(points, name, 1, 0, 0, 0, -1), Counted::of(0));
    EXPECT_EQ(f.ReadChannelPoints(points, name, 16, 0, 0, 1000, -1), Counted::of(0));
    EXPECT_TRUE(points.empty());
}

// One pass over the frames gives every channel the points of its own read,
// for each start and frame limit, with the count a read to the end would give.
TEST(DataFile, MultiChannelReadEqualsSingleChannelReads) {
    TempDir dir;
    // Rates 1, 2 and 5 make eight samples a frame, with 20, 3 and 1 points per sample, over nine
    // frames.
    const std::string name = writeFile(
        dir, {testing::channel("Pressure", 16, 0, 1, 20), testing::channel("Leak", 17, 0, 2, 3), testing::channel("Flow", 1, 1, 5, 1)}, 9);
    DataFile f;
    for (std::int32_t start : {0, 1, 2, 3, 7, 20, 30, 40, 61, 179, 500}) {
        for (std::int32_t maxFrames : {-1, 1, 2, 4}) {
            for (std::int64_t maxSeconds : {std::int64_t{0}, std::int64_t{5}, std::int64_t{45}}) {
                std::vector<ChannelRead> reads(4);
                // Code 99 is in no channel record; it must come back with Rate 0 and no points.
                const int codes[4][2] = {{16, 0}, {17, 0}, {1, 1}, {99, 0}};
                for (int i = 0; i < 4; ++i) {
                    reads[i].Code = codes[i][0];
                    reads[i].CodePos = codes[i][1];
                    reads[i].MaxSeconds = maxSeconds;
                }
                ASSERT_EQ(f.ReadChannelsPoints(reads, name, 7, start, maxFrames), Status::Ok);
                for (int i = 0; i < 4; ++i) {
                    arTPoint whole;
                    f.ReadChannelPoints(whole, name, codes[i][0], codes[i][1], 7, start, -1);
                    // FullPoints is the size an unlimited read from the same start would have,
                    // whatever frame or second limit was asked.
                    EXPECT_EQ(reads[i].FullPoints, static_cast<std::int64_t>(whole.size())) << start << " " << i;
                    arTPoint expected;
                    f.ReadChannelPoints(expected, name, codes[i][0], codes[i][1], 7, start, maxFrames);
                    if (maxSeconds > 0) {
                        // A prefix of the limited read that covers the seconds asked for.
                        ASSERT_LE(reads[i].Points.size(), expected.size());
                        EXPECT_TRUE(std::equal(reads[i].Points.begin(), reads[i].Points.end(), expected.begin()));
                        // Each channel's rate as given to writeFile, used as a lower bound on the
                        // points needed to cover maxSeconds.
                        const std::size_t rate = i == 0 ? 1 : i == 1 ? 2 : 5;
                        EXPECT_GE(reads[i].Points.size(), std::min(expected.size(), static_cast<std::size_t>(maxSeconds) * rate))
                            << start << " " << i;
                    } else {
                        EXPECT_EQ(reads[i].Points, expected) << start << " " << maxFrames << " " << i;
                    }
                }
                EXPECT_EQ(reads[3].Rate, 0);
                EXPECT_TRUE(reads[3].Points.empty());
            }
        }
    }
    std::vector<ChannelRead> missing(1);
    // A path that does not exist makes the whole multi-channel read fail with MissingFile.
    EXPECT_EQ(f.ReadChannelsPoints(missing, dir.folder() + "none.hidl", 0, 0, -1), Status::MissingFile);
}

TEST(DataFile, ChannelWithZeroPointsPerSampleIsReadAsOne) {
    TempDir dir;
    // Rate 2, PointsPerSample 0 and three frames: ReadHeader turns the 0 into 1, so the read gives
    // 2 * 3 = 6 points.
    const std::string name = writeFile(dir, {testing::channel("Pressure", 16, 0, 2, 0)}, 3);
    DataFile f;
    ASSERT_EQ(f.ReadHeader(name), Status::Ok);
    EXPECT_EQ(f.Channels()[0].PointsPerSample, 1);
    arTPoint points;
    EXPECT_EQ(f.ReadChannelPoints(points, name, 16, 0, 0, 0, -1), Counted::of(6));
    EXPECT_EQ(f.TotalPoints(), 3);
}

TEST(DataFile, ReadChannelValuesFromAStartFrame) {
    TempDir dir;
    // A has rate 3 and B rate 2, so a frame is five samples and B sits at positions 3 and 4.
    const std::string name = writeFile(dir, {testing::channel("A", 1, 0, 3), testing::channel("B", 1, 1, 2)}, 10);
    DataFile f;
    arInteger v;
    // From frame 8 with no frame limit, B's samples are read from frames 8 and 9: 8003, 8004, 9003
    // and 9004.
    ASSERT_EQ(f.ReadChannelValues(v, name, 1, 1, 0, 8, 0), Counted::of(4));
    EXPECT_EQ(v, (arInteger{8003, 8004, 9003, 9004}));
    // From frame 2, limited to one frame: A's three samples 2000 to 2002.
    ASSERT_EQ(f.ReadChannelValues(v, name, 1, 0, 0, 2, 1), Counted::of(3));
    EXPECT_EQ(v, (arInteger{2000, 2001, 2002}));
    // Frames run 0 to 9, so starting at 10 reads nothing.
    EXPECT_EQ(f.ReadChannelValues(v, name, 1, 0, 0, 10, 0), Counted::of(0));
}

TEST(DataFile, EventsOfAFileWithoutEvents) {
    TempDir dir;
    const std::string name = writeFile(dir, {testing::channel("A", 1, 0, 1)}, 2);
    DataFile f;
    // Filled with three entries beforehand, to show that reading a file with no events clears the
    // vector.
    arTRealTimeEvent events(3);
    EXPECT_EQ(f.ReadRealtimeEvents(events, name), Counted::of(0));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(f.ReadRealtimeEvents(events, dir.file("none.hidr")), Status::MissingFile);
}

TEST(DataFile, MissingFileCodes) {
    TempDir dir;
    DataFile f;
    arTPoint p;
    arInteger v;
    EXPECT_EQ(f.ReadHeader(dir.file("x.hidl")), Status::MissingFile);
    EXPECT_EQ(f.ReadChannelPoints(p, dir.file("x.hidl"), 16, 0, 0, 0, -1), Status::MissingFile);
    EXPECT_EQ(f.ReadChannelValues(v, dir.file("x.hidl"), 16, 0, 0, 0, -1), Status::MissingFile);
    EXPECT_EQ(f.AppendFrame(dir.file("x.hidl"), v), Status::MissingFile);
    EXPECT_EQ(f.FinishLogFile(dir.file("x.hidl"), {}), Status::MissingFile);
    // A folder, or a path through a file, by the name of a data file is no data file.
    std::filesystem::create_directory(dir.file("folder.hidl"));
    arTLogEvent events;
    for (const std::string& name : {dir.file("folder.hidl"), dir.file("folder.hidl/x.hidl")}) {
        EXPECT_EQ(f.ReadHeader(name), Status::MissingFile) << name;
        EXPECT_EQ(f.ReadChannelPoints(p, name, 16, 0, 0, 0, -1), Status::MissingFile) << name;
        EXPECT_EQ(f.ReadLogEvents(events, name), Status::MissingFile) << name;
    }
}

// Truncated and corrupt files: an error and no points, never a read past the end.
TEST(DataFile, CorruptHeadersAreRejected) {
    TempDir dir;
    const std::string good = writeFile(dir, {testing::channel("A", 16, 0, 1, 20), testing::channel("B", 17, 0, 1, 20)}, 50);
    const auto bytes = fileBytes(good);
    struct Case {
        const char* name;
        std::size_t truncateTo;  // 0 = keep the size
        std::size_t at;
        std::int32_t value;
    };
    // The good file has 2048 bytes of channel records and 50 frames of two samples, or 400 bytes
    // of data, behind its 7168-byte front.
    const Case cases[] = {
        {"empty file", 1, 0, 0},
        {"header only", 1024, 0, 0},
        {"cut inside the channel table", 6000, 0, 0},
        {"cut inside the frames", 7168 + 100, 0, 0},
        {"channel size not whole records", 0, 44, 1000},
        {"channel size past the end", 0, 44, 1024 * 200},
        {"negative channel size", 0, 44, -1024},
        {"huge channel count", 0, 44, 1024 * 100000},
        {"data size past the end", 0, 52, 1 << 30},
        {"negative data size", 0, 52, -8},
        {"data offset inside the channels", 0, 48, 5120},
        {"event size past the end", 0, 60, 1 << 20},
        {"negative event offset", 0, 56, -5},
    };
    for (const Case& c : cases) {
        auto b = bytes;
        // 0 means keep the size, so the "empty file" case uses 1 and truncates to 1 - 1 = 0 bytes.
        if (c.truncateTo) b.resize(c.truncateTo - (c.truncateTo == 1 ? 1 : 0));
        // Writes the value's four bytes over the header field at that offset; the rest of the file
        // stays as written.
        if (!c.truncateTo) std::memcpy(&b[c.at], &c.value, 4);
        const std::string name = dir.file("bad.hidl");
        std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        DataFile f;
        // Each output starts non-empty, so the check below shows that a failed read clears it.
        arTPoint p{{1, 1}};
        arInteger v{1};
        arTLogEvent e(1);
        // The header and event readers report Failed, while the point and value readers report
        // Unreadable for the same file.
        EXPECT_EQ(f.ReadHeader(name), Status::Failed) << c.name;
        EXPECT_EQ(f.ReadChannelPoints(p, name, 16, 0, 0, 0, -1), Status::Unreadable) << c.name;
        EXPECT_EQ(f.ReadChannelValues(v, name, 16, 0, 0, 0, -1), Status::Unreadable) << c.name;
        EXPECT_EQ(f.ReadLogEvents(e, name), Status::Failed) << c.name;
        EXPECT_TRUE(p.empty() && v.empty() && e.empty()) << c.name;
        EXPECT_EQ(f.TotalPoints(), 0) << c.name;
    }
}

TEST(DataFile, AbsurdPointsPerSampleIsNotAnAllocation) {
    TempDir dir;
    // Rate 255 with 65535 points per sample over 20 frames would mean 255 * 65535 * 20 = 334228500
    // points; the read refuses with Unreadable and leaves no points.
    const std::string name = writeFile(dir, {testing::channel("A", 16, 0, 255, 65535)}, 20);
    DataFile f;
    arTPoint p;
    EXPECT_EQ(f.ReadChannelPoints(p, name, 16, 0, 0, 0, -1), Status::Unreadable);
    EXPECT_TRUE(p.empty());
}

TEST(DataFile, UnfinishedFileNeverAppearsUnderItsName) {
    TempDir dir;
    const std::string name = dir.file("20191031120000.hidl");
    // An existing file under the target name, which an unfinished write must not replace.
    std::ofstream(name) << "the previous download";
    {
        DataFile f;
        f.SetChannels({testing::channel("A", 16, 0, 1)});
        ASSERT_EQ(f.CreateDataFile(name), Status::Ok);
        std::int32_t frame[] = {7};
        ASSERT_EQ(f.AppendFrame(name, frame), Counted::of(4));
        // Until it is finished, the data goes to the name with ".part" added.
        EXPECT_TRUE(std::filesystem::exists(name + ".part"));
        // Destroyed mid-write, as when a transfer fails or the program stops.
    }
    // Destroying the DataFile before it finishes removes the partial file, and the earlier file is
    // left as it was.
    EXPECT_FALSE(std::filesystem::exists(name + ".part"));
    std::string kept;
    std::getline(std::ifstream(name), kept);
    EXPECT_EQ(kept, "the previous download");

    DataFile f;
    f.SetChannels({testing::channel("A", 16, 0, 1)});
    ASSERT_EQ(f.CreateDataFile(name), Status::Ok);
    // A log file finished with no frames and no events.
    ASSERT_EQ(f.FinishLogFile(name, {}), Status::Ok);
    ASSERT_EQ(f.ReadHeader(name), Status::Ok);
    EXPECT_EQ(f.Header.DataSize, 0);
    // 1024 header + 4096 patient block + 1024 for the one channel = 6144, which is where the
    // events start when DataSize is 0.
    EXPECT_EQ(f.Header.EventOffset, 6144);
}

TEST(DataFile, CreateFailsInAFolderThatDoesNotExist) {
    DataFile f;
    EXPECT_EQ(f.CreateDataFile("/nonexistent-folder/x.hidr"), Status::Failed);
    std::int32_t frame[] = {1};
    // After the failed create, appending to that name reports MissingFile.
    EXPECT_EQ(f.AppendFrame("/nonexistent-folder/x.hidr", frame), Status::MissingFile);
}

}  // namespace
}  // namespace somnexa
