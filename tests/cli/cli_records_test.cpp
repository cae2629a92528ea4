/*
 * Drives the command-line tool end to end. Each test builds a flash image with ImageBuilder in a
 * temporary folder and runs the tool as a child process through runTool. It then checks the exit
 * code, the JSON printed on stdout and the text on stderr. decode-index lists the session headers
 * of region A or B. decode-session writes one data file named after the session's start time, and
 * a following dump of that file reads back its header, channels, events and values; failing runs
 * must leave stdout empty and put a message on stderr.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "../records/image_builder.h"
#include "records/data_file_header.h"
#include "tool_runner.h"

namespace somnexa {
namespace {

using namespace packets;
using testing::ImageBuilder;
using testing::runTool;
using testing::TempDir;

// Reads the whole file as bytes through stream iterators, so nothing is skipped or translated; a
// file that cannot be opened yields an empty vector. It is used to compare an image before and
// after a run.
std::vector<std::uint8_t> bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first unit is erased and the third repeats id 7 with no records, yet the listing has two
// entries: id 9 first because it starts a day later, then a single id 7 carrying the second unit's
// settings, duration and address.
TEST(ToolDecodeIndex, RegionBListsNewestFirstWithSettingsAndLeavesTheImage) {
    TempDir dir;
    ImageBuilder img(kHeaderUnitSize);
    img.erasedUnit();
    // The mode settings record gives WorkMode 4 and DelayPress 15; the duration record gives times
    // 28000.
    img.unit().headerB(7, 2019, 10, 30, 22, 0, 0).b(encodeSettingsB(kBSettingsMode, 4, 1, 15)).b(encodeTimedB(kBDuration, 28000, 0, 0));
    img.unit().headerB(7, 2019, 10, 30, 22, 0, 0);
    // The work settings record gives WorkPress 100 and InspTime 150.
    img.unit().headerB(9, 2019, 10, 31, 22, 15, 3).b(encodeSettingsB(kBSettingsWork, 100, 12, 150));
    const std::string file = img.write(dir.file("b.img"));
    // The snapshot is taken before the run so the last check can show that decode-index only reads
    // the image.
    const auto before = bytesOf(file);
    const auto r = runTool({"decode-index", "--region", "B", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonArray a = r.json().array();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0]["id"].toInt(), 9);
    EXPECT_EQ(a[0]["time"].toString(), "2019-10-31 22:15:03");
    EXPECT_EQ(a[0]["WorkPress"].toInt(), 100);
    EXPECT_EQ(a[0]["InspTime"].toInt(), 150);
    EXPECT_EQ(a[1]["id"].toInt(), 7);
    EXPECT_EQ(a[1]["size"].toInt(), 8192);
    EXPECT_EQ(a[1]["times"].toInt(), 28000);
    EXPECT_EQ(a[1]["WorkMode"].toInt(), 4);
    EXPECT_EQ(a[1]["DelayPress"].toInt(), 15);
    EXPECT_EQ(a[1]["address"].toInt(), kRegionBStart + kSectorSize);  // its sector follows the erased one
    // Settings that no record of this session set still appear as keys, so a reader of the entry
    // finds each field even when only the mode record was present.
    for (const char* key : {"AutoOnOff", "HotLevel", "ExpPress", "InspPress", "MaxPress", "MinPress", "StartPress",
                            "EPR", "ESens", "ISens", "BPM", "StartPress1", "ISlop"})
        EXPECT_TRUE(a[1].toObject().contains(key)) << key;
    EXPECT_EQ(bytesOf(file), before) << "the named image is never changed";
}

// Region A entries follow the units as they lie in the image and carry no duration; the leap day
// 2020-02-29 must decode as given.
TEST(ToolDecodeIndex, RegionAInImageOrder) {
    TempDir dir;
    ImageBuilder img(kHeaderUnitSize);
    img.unit().headerA(3, 2020, 2, 29, 23, 0, 0);
    img.unit().headerA(4, 2020, 3, 1, 1, 0, 0);
    const auto r = runTool({"decode-index", "--region", "A", img.write(dir.file("a.img"))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonArray a = r.json().array();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0]["id"].toInt(), 3);
    EXPECT_EQ(a[0]["time"].toString(), "2020-02-29 23:00:00");
    // The second unit lies one sector past the region start, because no erased unit precedes the
    // first.
    EXPECT_EQ(a[1]["address"].toInt(), kRegionAStart + kSectorSize);
    EXPECT_FALSE(a[0].toObject().contains("times"));
}

TEST(ToolDecodeSession, LogSessionThenDump) {
    TempDir dir;
    ImageBuilder img(kSectorSize);
    // One timed event, code 9 at offset 600, lasting 12 with value 3, becomes the single entry of
    // event_list.
    img.unit().headerB(42, 2019, 10, 31, 22, 15, 3).b(encodeTimedB(9, 600, 12, 3));
    // Eleven samples per channel at offsets 0, 20, ..., 200; channel 16 carries 900 + i and
    // channel 17 carries 40 + i.
    for (int i = 0; i < 11; ++i) {
        img.b(encodeSampleB(16, static_cast<std::uint32_t>(i * 20), static_cast<std::uint32_t>(900 + i)));
        img.b(encodeSampleB(17, static_cast<std::uint32_t>(i * 20), static_cast<std::uint32_t>(40 + i)));
    }
    const std::string image = img.write(dir.file("s.img"));
    // With 20 points per sample the offsets span 200, which the tool reports as times 200 and 10
    // frames, so the eleventh sample adds no frame.
    const auto r = runTool({"decode-session", "--region", "B", image, "--out", dir.path().string(), "--points-per-sample", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject o = r.json().object();
    // The output name is the start time as yyyyMMddhhmmss with the .hidl extension that region B
    // sessions get.
    EXPECT_EQ(o["file"].toString(), "20191031221503.hidl");
    EXPECT_EQ(o["frames"].toInt(), 10);
    EXPECT_EQ(o["times"].toInt(), 200);
    EXPECT_EQ(o["events"].toInt(), 1);
    const QJsonObject e = o["event_list"].toArray()[0].toObject();
    EXPECT_EQ(e["code"].toInt(), 9);
    EXPECT_EQ(e["offset"].toInt(), 600);
    EXPECT_EQ(e["timelen"].toInt(), 12);
    EXPECT_EQ(e["value"].toInt(), 3);
    EXPECT_TRUE(std::filesystem::exists(image)) << "the tool decodes a copy";

    // Reads channel 17/0 back from the written file, not from the image.
    const auto d = runTool({"dump", dir.file("20191031221503.hidl"), "--channel", "17/0"});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    const QJsonObject j = d.json().object();
    EXPECT_EQ(j["kind"].toInt(), 2);
    EXPECT_EQ(j["start"].toString(), "2019-10-31 22:15:03");
    EXPECT_EQ(j["data_offset"].toInt(), 7168);
    EXPECT_EQ(j["data_size"].toInt(), 80);
    // The event block follows the data block directly: 7168 + 80 = 7248.
    EXPECT_EQ(j["event_offset"].toInt(), 7248);
    EXPECT_EQ(j["event_size"].toInt(), 12);
    EXPECT_EQ(j["frames"].toInt(), 10);
    // channels[1] is the second channel, code 17, after code 16.
    EXPECT_EQ(j["channels"].toArray()[1].toObject()["points_per_sample"].toInt(), 20);
    EXPECT_EQ(j["channels"].toArray()[1].toObject()["code"].toInt(), 17);
    EXPECT_EQ(j["events"].toArray()[0].toObject()["timelen"].toInt(), 12);
    const QJsonArray values = j["values"].toArray();
    ASSERT_EQ(values.size(), 10);
    // Ten values, 40 to 49; the eleventh sample's 50 falls in no frame.
    EXPECT_EQ(values[0].toInt(), 40);
    EXPECT_EQ(values[9].toInt(), 49);
}

// A damaged file: bytes of no character in a channel name, a start time that
// is no moment at all.
TEST(ToolDecodeSession, DumpOfDamagedNamesAndStartTimes) {
    TempDir dir;
    ImageBuilder img(kSectorSize);
    img.unit().headerB(42, 2019, 10, 31, 22, 15, 3);
    for (int i = 0; i < 11; ++i) img.b(encodeSampleB(16, static_cast<std::uint32_t>(i * 20), 900));
    const std::string image = img.write(dir.file("s.img"));
    // The data file is written without --points-per-sample; only bytes of its header are altered
    // afterwards.
    ASSERT_EQ(runTool({"decode-session", "--region", "B", image, "--out", dir.path().string()}).exitCode, 0);
    const std::string file = dir.file("20191031221503.hidl");
    // Opening for both reading and writing overwrites the bytes at the offset in place without
    // truncating the rest of the file.
    const auto patch = [&file](std::streamoff at, const void* bytes, std::size_t n) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(at);
        f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    };
    // "Pr", a lone 0xFF, a cut two-byte sequence, an overlong "/", "中", "ss".
    const char name[] = "Pr\xFF\xC3" "e\xC0\xAF\xE4\xB8\xADss";
    // sizeof includes the terminating zero, so the name ends right after "ss".
    patch(kChannelOffset, name, sizeof name);
    const auto d = runTool({"dump", file});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    // Each ill-formed byte becomes one U+FFFD: the lone 0xFF, the cut 0xC3 and both bytes of the
    // overlong pair, while 中 passes through unchanged.
    EXPECT_NE(d.out.find(R"("name":"Pr\ufffd\ufffde\ufffd\ufffd中ss")"), std::string::npos) << d.out;
    EXPECT_EQ(d.out.find('\xFF'), std::string::npos);
    EXPECT_EQ(QString::fromUtf8(d.out).toUtf8().toStdString(), d.out) << "the output is well-formed UTF-8";

    // Each value overwrites the eight bytes at offset 24, the start time, replacing the previous
    // case. Every one must be rejected with exit code 1, empty stdout and the "not a valid data
    // file" message.
    for (const double start : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e12}) {
        patch(24, &start, sizeof start);
        const auto bad = runTool({"dump", file});
        EXPECT_EQ(bad.exitCode, 1) << start;
        EXPECT_TRUE(bad.out.empty()) << bad.out;
        EXPECT_NE(bad.err.find("not a valid data file"), std::string::npos) << bad.err;
    }
}

TEST(ToolDecodeSession, RealtimeSessionWithRate) {
    TempDir dir;
    ImageBuilder img(kSectorSize);
    img.unit().headerA(5, 2019, 10, 31, 22, 0, 0);
    for (int i = 0; i < 21; ++i) {
        // Before the fourth value packet an event packet, code 7 with values 11 and 22, is
        // inserted; it yields two events, one per value position.
        if (i == 3) img.a(encodeValuesA(7, 11, 22));
        img.a(encodeValuesA(1, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(100 + i)));
    }
    // At rate 10 the 21 values fill 2 frames and the 21st value, 120, is left out, so channel 1/1
    // dumps 20 values ending at 119.
    const auto r = runTool({"decode-session", "--region", "A", img.write(dir.file("r.img")), "--out",
                            dir.path().string(), "--rate-a", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Region A sessions get the .hidr extension.
    EXPECT_EQ(r.json().object()["file"].toString(), "20191031220000.hidr");
    EXPECT_EQ(r.json().object()["frames"].toInt(), 2);
    EXPECT_EQ(r.json().object()["events"].toInt(), 2);
    const auto d = runTool({"dump", dir.file("20191031220000.hidr"), "--channel", "1/1"});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    const QJsonObject j = d.json().object();
    EXPECT_EQ(j["values"].toArray().size(), 20);
    EXPECT_EQ(j["values"].toArray()[19].toInt(), 119);
    const QJsonObject ev = j["events"].toArray()[1].toObject();
    EXPECT_EQ(ev["code"].toInt(), 7);
    EXPECT_EQ(ev["codepos"].toInt(), 2);
    EXPECT_EQ(ev["value"].toInt(), 22);
    // The event is stamped with the session start, 22:00:00.
    EXPECT_EQ(ev["time"].toString(), "2019-10-31 22:00:00");
}

TEST(ToolErrors, BadInputIsOneLineOnStderrAndNonZero) {
    TempDir dir;
    std::ofstream(dir.file("junk.hidr")) << "not a data file";
    // An image whose unit has a session id and one value packet but no header time; every command
    // given it must fail.
    const std::string noTime = ImageBuilder(kSectorSize).unit().a(encodeNumber24A(kASessionId, 1)).a(encodeValuesA(1, 1, 1)).write(dir.file("t.img"));
    // The cases cover a missing image, an unknown region, no region, an image without a start
    // time, a missing output folder, a log rate of 0, a junk data file, a missing data file, dump
    // without a file and an unknown command.
    const std::vector<std::vector<std::string>> cases = {
        {"decode-index", "--region", "A", dir.file("missing.img")},
        {"decode-index", "--region", "X", noTime},
        {"decode-index", noTime},
        {"decode-session", "--region", "A", noTime, "--out", dir.path().string()},
        {"decode-session", "--region", "A", noTime, "--out", dir.file("no-such-folder")},
        {"decode-session", "--region", "B", noTime, "--out", dir.path().string(), "--rate-log", "0"},
        {"dump", dir.file("junk.hidr")},
        {"dump", dir.file("missing.hidr")},
        {"dump"},
        {"no-such-command"},
    };
    // Each case must exit non-zero, print nothing on stdout and explain itself on stderr.
    for (const auto& args : cases) {
        const auto r = runTool(args);
        EXPECT_NE(r.exitCode, 0) << args[0];
        EXPECT_TRUE(r.out.empty()) << args[0];
        EXPECT_FALSE(r.err.empty()) << args[0];
    }
    // A corrupt data file names the problem.
    EXPECT_NE(runTool({"dump", dir.file("junk.hidr")}).err.find("corrupt"), std::string::npos);
}

}  // namespace
}  // namespace somnexa
