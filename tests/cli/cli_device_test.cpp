// The tool's device and download commands against a simulated ventilator:
// what a failed read leaves, what a short read with lost reports copies, what
// a killed download left behind, and the usage asked for.

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../records/image_builder.h"
#include "tool_runner.h"

namespace somnexa {
namespace {

namespace fs = std::filesystem;
using testing::runTool;
using testing::TempDir;

std::vector<char> bytesOf(const std::string& file, std::size_t offset = 0, std::size_t size = SIZE_MAX) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (offset >= all.size()) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(offset),
            all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), offset + size))};
}

class ToolDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const auto r = runTool({"sim", "make-flash", "--out", flash(), "--nights", "3", "--max-session-seconds", "1500"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string flash() { return dir_->file("flash.bin"); }
    static TempDir* dir_;
};
TempDir* ToolDevice::dir_ = nullptr;

TEST(ToolHelp, AskedForUsageIsPrintedWithoutError) {
    for (const char* word : {"--help", "-h"}) {
        const auto r = runTool({word});
        EXPECT_EQ(r.exitCode, 0) << word;
        EXPECT_EQ(r.out.rfind("usage: somnexa-tool COMMAND ...\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("somnexa-tool download --simulate FLASH"), std::string::npos);
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    // Not asked for: still an error on stderr.
    const auto bad = runTool({"no-such-command"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.out.empty());
}

TEST_F(ToolDevice, AFailedReadLeavesNoImage) {
    const std::string out = dir_->file("failed.img");
    const auto r = runTool({"device", "read", "--simulate", flash(), "--region", "A", "--address", "3764224", "--size",
                            "26", "--out", out, "--drop-every", "1"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(fs::exists(out));
}

// A block counts only once two copies of it agree; losses this dense may
// leave no stretch long enough for that, which fails the read, but a read
// never keeps wrong bytes.
TEST_F(ToolDevice, AShortReadWithLostReportsCopiesTheFlashBytesOrFails) {
    for (const char* every : {"3", "4", "5", "7", "9", "12"}) {
        SCOPED_TRACE(every);
        const std::string out = dir_->file("short.img");
        fs::remove(out);
        const auto r = runTool({"device", "read", "--simulate", flash(), "--region", "A", "--address", "3764224",
                                "--size", "26", "--out", out, "--drop-every", every});
        if (std::atoi(every) >= 7) {
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        if (r.exitCode == 0) {
            EXPECT_EQ(bytesOf(out), bytesOf(flash(), 3764224, 26));
        } else {
            EXPECT_TRUE(r.err == "device: An error occurred while reading data!\n" ||
                        r.err == "device: The ventilator's answers were garbled; the download was stopped.\n")
                << r.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

TEST_F(ToolDevice, ADownloadClearsImageFoldersOfProcessesThatAreGone) {
    TempDir temp;
    const fs::path gone = temp.path() / "somnexa-download-999999999";
    const fs::path alive = temp.path() / "somnexa-download-1";  // init never ends
    const fs::path other = temp.path() / "somnexa-download-notes";
    for (const auto& p : {gone, alive, other}) {
        fs::create_directories(p);
        std::ofstream(p / "left.img") << "x";
    }
    // Fails for want of a patient database, after the clean-up.
    const auto r = runTool({"download", "--simulate", flash(), "--patient-db", temp.file("none.mdb"), "--all"},
                           {{"TMPDIR", temp.path().string()}});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(alive / "left.img"));
    EXPECT_TRUE(fs::exists(other / "left.img"));
}

}  // namespace
}  // namespace somnexa
