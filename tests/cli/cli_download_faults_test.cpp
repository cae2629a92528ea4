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
#include <algorithm>
#include <map>
#include <vector>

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

// Names of the files in found that differ from (or are missing in) reference.
std::vector<std::string> unlike(const std::map<std::string, std::string>& found,
                                const std::map<std::string, std::string>& reference) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : found) {
        const auto it = reference.find(name);
        if (it == reference.end() || it->second != bytes) names.push_back(name);
    }
    return names;
}

std::vector<std::string> namesOf(const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& entry : files) names.push_back(entry.first);
    return names;
}

class DownloadUnderFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const auto run = [](const std::vector<std::string>& args) {
            const auto r = runTool(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        };
        // One short session: about 8440 reports of index (every header is read
        // twice), then about 150 of the session.
        run({"sim", "make-flash", "--out", flash(), "--nights", "1", "--max-session-seconds", "300"});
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
        const auto row = runTool({"sql", db, somnexa::testing::patientRowSql("20200101001")});
        EXPECT_EQ(row.exitCode, 0) << row.err;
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

// Lost, doubled, swapped and garbled reports are noticed where they break the
// stream and asked for again at once; a short silence is ridden out.
TEST_F(DownloadUnderFaults, CompletesWithTheCleanDownloadsData) {
    const char* faults[] = {
        "drop=500",
        "drop=40",
        "duplicate=30",
        "swap=20",
        "garbage=25,seed=2",
        "drop=90,duplicate=70,swap=50,garbage=110,seed=9",
        "wrong-then-right",
        "silent-after=300,silent-ms=1500",   // while the index is read
        "silent-after=8500,silent-ms=1500",  // while the session is read
        "drop=700,wrong-then-right,seed=5",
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
        const auto files = dataFiles(dir_->path() / name);
        EXPECT_EQ(namesOf(files), namesOf(*reference_));
        EXPECT_TRUE(unlike(files, *reference_).empty());
    }
}

TEST_F(DownloadUnderFaults, FailsClearlyAndKeepsNothingDamaged) {
    const struct {
        const char* fault;
        const char* message;  // standard error, first line
    } cases[] = {
        {"busy", "download: Device is not currently idle state!\n"},
        {"fail-writes", "download: The ventilator does not take commands; the download was stopped.\n"},
        {"wrong-answers", "download: The ventilator does not answer; the download was stopped.\n"},
        {"vanish-after=100", "download: An error occurred while reading data!\n"},
        {"silent-after=2000", "download: An error occurred while reading data!\n"},
        // Gone or silent while the session is read: nothing of it is stored.
        {"vanish-after=8500", "download: An error occurred while reading data!\n"},
        {"silent-after=8500", "download: An error occurred while reading data!\n"},
        // Every report followed by a stray one: no block ever comes through twice.
        {"garbage=1", "download: The ventilator's answers were garbled; the download was stopped.\n"},
        {"swap=1", "download: The ventilator's answers were garbled; the download was stopped.\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string name = "fail" + std::to_string(n++);
        const auto r = download(name, {"--fault", c.fault});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        std::string err;
        for (std::size_t at = 0, end; at < r.err.size(); at = end + 1) {
            end = std::min(r.err.find('\n', at), r.err.size());
            // The download's own log lines are not the message.
            if (r.err.compare(at, 17, "somnexa.download:") != 0) err += r.err.substr(at, end + 1 - at);
        }
        EXPECT_EQ(err, c.message);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(dataFiles(dir_->path() / name).empty());
    }
}

// Faults a few reports apart may leave no stretch long enough to get data
// through, which fails the download, but what is stored is what the clean
// download stores.
TEST_F(DownloadUnderFaults, GarbledReportsNeverStoreOtherData) {
    const char* faults[] = {"duplicate=5", "swap=3", "garbage=4,seed=3", "drop=7,duplicate=9,swap=5,garbage=6,seed=4"};
    int n = 0;
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        const std::string name = "garbled" + std::to_string(n++);
        const auto r = download(name, {"--fault", fault});
        if (r.exitCode != 0) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_FALSE(r.err.empty());
        }
        EXPECT_EQ(unlike(dataFiles(dir_->path() / name), *reference_), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace somnexa
