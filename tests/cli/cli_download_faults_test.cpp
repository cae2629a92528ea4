// Downloads through a misbehaving simulated ventilator: lost, doubled,
// swapped, garbled and wrong answers, silence, a vanishing device. Each either
// completes, storing exactly what a clean download stores, or fails with a
// message; whatever it leaves in the patient's folder is sound.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "../records/image_builder.h"
#include "tool_runner.h"

namespace somnexa {
namespace {

namespace fs = std::filesystem;
using testing::runTool;
using testing::TempDir;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The data files in a patient's folder, by name.
std::map<std::string, std::string> dataFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".hidr" || ext == ".hidl"))
            files[fs::relative(entry.path(), folder).string()] = contents(entry.path());
    }
    return files;
}

class DownloadUnderFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const auto run = [](const std::vector<std::string>& args) {
            const auto r = runTool(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        };
        run({"sim", "make-flash", "--out", flash(), "--nights", "2", "--max-session-seconds", "900"});
        run({"initdb", "--master", master()});
        const auto clean = download("clean", {});
        ASSERT_EQ(clean.exitCode, 0) << clean.err;
        reference_ = new std::map<std::string, std::string>(dataFiles(dir_->path() / "clean"));
        ASSERT_FALSE(reference_->empty());
    }
    static void TearDownTestSuite() {
        delete reference_;
        reference_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }
    static std::string flash() { return dir_->file("flash.bin"); }
    static std::string master() { return dir_->file("DBQorvel.mdb"); }

    // A download of every session into a fresh patient in folder name.
    static testing::ToolResult download(const std::string& name, std::vector<std::string> extra) {
        const fs::path folder = dir_->path() / name;
        fs::create_directories(folder);
        const std::string db = (folder / "20200101001.mdb").string();
        const auto init = runTool({"initdb", "--patient", db});
        EXPECT_EQ(init.exitCode, 0) << init.err;
        std::vector<std::string> args = {"download", "--simulate", flash(), "--patient-db", db, "--master", master(),
                                         "--all"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runTool(args);
    }

    static TempDir* dir_;
    static std::map<std::string, std::string>* reference_;
};
TempDir* DownloadUnderFaults::dir_ = nullptr;
std::map<std::string, std::string>* DownloadUnderFaults::reference_ = nullptr;

TEST_F(DownloadUnderFaults, CompletesWithTheCleanDownloadsData) {
    const char* faults[] = {
        "drop=7",
        "drop=3",
        "wrong-then-right",
        "silent-after=300,silent-ms=1500",
        "drop=7,wrong-then-right,seed=5",
    };
    int n = 0;
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        const std::string name = "complete" + std::to_string(n++);
        const auto r = download(name, {"--fault", fault});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const QJsonArray sessions = r.json().object().value("sessions").toArray();
        EXPECT_FALSE(sessions.isEmpty()) << r.out;
        for (const auto& s : sessions)
            EXPECT_EQ(s.toObject().value("outcome").toString(), QStringLiteral("stored")) << r.out;
        EXPECT_EQ(dataFiles(dir_->path() / name), *reference_);
    }
}

TEST_F(DownloadUnderFaults, DoubledSwappedOrGarbledReportsNeverStoreOtherData) {
    const char* faults[] = {"duplicate=5", "swap=9", "garbage=11,seed=3", "drop=7,duplicate=5,swap=9,garbage=11"};
    int n = 0;
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        const std::string name = "garbled" + std::to_string(n++);
        const auto r = download(name, {"--fault", fault});
        if (r.exitCode != 0) EXPECT_FALSE(r.err.empty());
        for (const auto& [file, bytes] : dataFiles(dir_->path() / name)) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(reference_->count(file));
            EXPECT_TRUE(bytes == reference_->at(file));
        }
    }
}

TEST_F(DownloadUnderFaults, FailsClearlyAndKeepsOnlySoundFiles) {
    const struct {
        const char* fault;
        const char* message;  // part of standard error
    } cases[] = {
        {"busy", "download: "},
        {"fail-writes", "download: "},
        {"wrong-answers", "download: "},
        {"vanish-after=100", "download: "},
        {"vanish-after=2000", "download: "},
        {"silent-after=2000", "download: "},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string name = "fail" + std::to_string(n++);
        const auto r = download(name, {"--fault", c.fault});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        for (const auto& [file, bytes] : dataFiles(dir_->path() / name)) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(reference_->count(file));
            EXPECT_TRUE(bytes == reference_->at(file));
        }
    }
}

}  // namespace
}  // namespace somnexa
