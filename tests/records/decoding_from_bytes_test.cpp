// Decoding from bytes alone, the data-file writer, and the image-file layer
// above them when the data file cannot be written.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "image_builder.h"
#include "records/data_file.h"
#include "records/data_file_name.h"
#include "records/data_file_writer.h"
#include "records/image_decoding.h"

namespace somnexa {
namespace {

using namespace packets;
using testing::ImageBuilder;
using testing::TempDir;
namespace fs = std::filesystem;

std::vector<std::uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A log session of 42 frames (one per pressure/leak pair) and two events.
ImageBuilder logSession() {
    ImageBuilder img(kSectorSize);
    img.unit().headerB(42, 2019, 10, 31, 22, 15, 3);
    img.b(encodeTimedB(9, 600, 12, 3)).b(encodeTimedB(19, 900, 20, 0));
    for (int i = 0; i < 43; ++i)
        for (int code : {kBSamplePressure, kBSampleLeak}) {
            if (img.fullB()) img.unit().headerB(42, 2019, 10, 31, 22, 15, 3);
            img.b(encodeSampleB(code, static_cast<std::uint32_t>(i * 20), static_cast<std::uint32_t>(100 + i)));
        }
    return img;
}

arTChannleInfo logChannels() {
    return {testing::channel("Pressure", 16, 0, 1, 20), testing::channel("Leak", 17, 0, 1, 20)};
}

TEST(DecodeFromBytes, ALogSessionGivesRecordsEventsAndFramesWithoutAnyFile) {
    const auto img = logSession();
    const DecodedLogSession s = DecodeLogSession(img.bytes(), logChannels());
    ASSERT_EQ(s.status, Status::Ok);
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].Id, 42);
    EXPECT_EQ(s.records[0].Times, 42 * 20);
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[1].Code, 19);
    EXPECT_TRUE(s.frames.started);
    EXPECT_EQ(s.frames.frameLength, 2);
    ASSERT_EQ(s.frames.count, 42) << "the unfinished last frame is dropped";
    ASSERT_EQ(s.frames.samples.size(), 84u);
    EXPECT_EQ(s.frames.samples[0], 100);
    EXPECT_EQ(s.frames.samples[83], 141);
    EXPECT_EQ(*DataFileName(s.start, kLogFileKind), "20191031221503.hidl");
}

TEST(DecodeFromBytes, TheImageFileLayerWritesWhatTheBytesDecodeTo) {
    TempDir dir;
    const auto img = logSession();
    const std::string image = img.write(dir.file("s.img"));
    DataFile decoder;
    decoder.OutputFolder = dir.folder();
    decoder.Header.FileKind = kLogFileKind;
    decoder.SetChannels(logChannels());
    arTLogData records;
    ASSERT_EQ(decoder.DecodeLogImage(image, kLogSession, records), Counted::of(1));

    const DecodedLogSession s = DecodeLogSession(img.bytes(), logChannels());
    DataFileHeader header;
    header.FileKind = kLogFileKind;
    header.StartTime = decoder.Header.StartTime;
    const std::string direct = dir.file("direct.hidl");
    ASSERT_EQ(WriteDataFile(direct, header, PatientBlock{}, logChannels(), s.frames.samples, EventBytes(s.events)), Status::Ok);
    EXPECT_EQ(fileBytes(direct), fileBytes(decoder.LastWrittenFile()));
}

TEST(DecodeFromBytes, IndexesAreDecodedFromBytes) {
    ImageBuilder img(kHeaderUnitSize);
    img.erasedUnit();
    img.unit().headerB(7, 2019, 10, 30, 22, 0, 0);
    img.unit().headerB(9, 2019, 10, 31, 22, 15, 3);
    arTLogData log;
    ASSERT_EQ(DecodeLogIndex(img.bytes(), log), Counted::of(2));
    EXPECT_EQ(log[0].Id, 9);
    EXPECT_EQ(log[1].Address, static_cast<std::int32_t>(kRegionBStart + kSectorSize));
    arTRealTimeData realtime;
    EXPECT_EQ(DecodeRealtimeIndex(std::span<const std::uint8_t>(), realtime), Counted::of(0));
}

struct UnwritableCase {
    const char* name;
    int error;
    void (*arrange)(const std::string& dataFile);
};

TEST(DataFileWriter, AFailedWriteLeavesNoFileAndSaysWhy) {
    const UnwritableCase cases[] = {
        {"a folder in the way of the .part name", EISDIR, [](const std::string& f) { fs::create_directory(f + ".part"); }},
        {"a full disk", ENOSPC, [](const std::string& f) { fs::create_symlink("/dev/full", f + ".part"); }},
        {"a missing folder", ENOENT, [](const std::string&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string name = c.error == ENOENT ? dir.file("gone/x.hidl") : dir.file("x.hidl");
        c.arrange(name);
        std::vector<std::int32_t> samples(1 << 20, 7);  // more than the stream's buffer
        int error = 0;
        EXPECT_EQ(WriteDataFile(name, DataFileHeader{}, PatientBlock{}, logChannels(), samples, {}, &error), Status::Failed);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(fs::exists(name));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(name + ".part")));
    }
}

TEST(DecodeLogImage, ADataFileThatCannotBeWrittenKeepsTheImageAndReportsMissingFile) {
    TempDir dir;
    const std::string image = logSession().write(dir.file("s.img"));
    const auto before = fileBytes(image);
    fs::create_directory(dir.file("20191031221503.hidl.part"));
    DataFile decoder;
    decoder.OutputFolder = dir.folder();
    decoder.Header.FileKind = kLogFileKind;
    decoder.SetChannels(logChannels());
    arTLogData records;
    records.resize(1);
    records[0].Id = 5;
    EXPECT_EQ(decoder.DecodeLogImage(image, kLogSession, records), Status::MissingFile);
    EXPECT_EQ(fileBytes(image), before) << "the image stays for another try";
    EXPECT_EQ(decoder.FailedFile(), dir.file("20191031221503.hidl"));
    EXPECT_EQ(decoder.WriteError(), EISDIR);
    EXPECT_TRUE(decoder.LastWrittenFile().empty());
    EXPECT_FALSE(fs::exists(dir.file("20191031221503.hidl")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Id, 5) << "the list is left as it was";
}

TEST(DecodeRealtimeImage, TheImageFileIsNeverRewritten) {
    TempDir dir;
    ImageBuilder img(kHeaderUnitSize);
    img.unit().headerA(3, 2020, 2, 29, 23, 0, 0);
    img.erasedUnit();
    img.unit().headerA(4, 2020, 3, 1, 1, 0, 0);
    const std::string image = img.write(dir.file("a.img"));
    const auto before = fileBytes(image);
    DataFile decoder;
    arTRealTimeData records;
    ASSERT_EQ(decoder.DecodeRealtimeImage(image, kRealtimeHeaders, records), Counted::of(2));
    EXPECT_EQ(records[0].Id, 4) << "decoded in ring order";
    EXPECT_EQ(fileBytes(image), before);
}

}  // namespace
}  // namespace somnexa
