// Modes of what the program creates: private under any umask, shared
// exports only when asked, and tightening of a folder made before.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "image_builder.h"
#include "records/data_file.h"
#include "records/data_file_writer.h"
#include "records/private_files.h"

namespace somnexa {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Sets the umask for one test and puts the old one back.
class UmaskScope {
public:
    // umask returns the previous mask, which the destructor restores so that later tests run under
    // the process's own mask.
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

void writeText(const std::string& path, const char* text = "x") {
    // The new file's mode follows the current umask, which gives 0644 under 022 as one test
    // asserts.
    std::ofstream(path) << text;
}

TEST(PrivateFiles, NewFilesAreOwnerOnlyWhateverTheUmask) {
    TempDir dir;
    struct Case {
        const char* fopenMode;
        mode_t umask;
        mode_t asked;
        mode_t expected;
    };
    // A 077 or 027 umask would clear group or other read bits, and a 022 umask would leave 0644.
    // The expected modes match the asked mode in every case, so the mode is set whatever the mask.
    const Case cases[] = {
        {"wb", 022, kPrivateFileMode, 0600},  {"w+b", 022, kPrivateFileMode, 0600},
        {"ab", 0, kPrivateFileMode, 0600},    {"wb", 077, kSharedFileMode, 0644},
        {"w+b", 027, kSharedFileMode, 0644},  {"ab", 022, kSharedFileMode, 0644},
    };
    // The counter gives each case a file of its own, so every open creates a new file.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fopenMode) + " umask " + std::to_string(c.umask));
        UmaskScope mask(c.umask);
        const std::string path = dir.file("f" + std::to_string(n++));
        std::FILE* f = openPrivateFile(path, c.fopenMode, c.asked);
        ASSERT_NE(f, nullptr);
        EXPECT_GE(std::fputs("data", f), 0);
        std::fclose(f);
        EXPECT_EQ(modeOf(path), c.expected);
    }
}

TEST(PrivateFiles, AnExistingFileTakesTheAskedModeAndItsOpenModeIsKept) {
    TempDir dir;
    UmaskScope mask(022);
    const std::string path = dir.file("old");
    // The file is created under umask 022, so it starts at 0644.
    writeText(path, "12345");
    ASSERT_EQ(modeOf(path), 0644);

    // With no mode argument the open applies the private mode, which tightens the existing file
    // from 0644 to 0600.
    std::FILE* f = openPrivateFile(path, "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("6", f);
    std::fclose(f);
    EXPECT_EQ(modeOf(path), 0600);
    // Five bytes were there and "6" was appended, making six.
    EXPECT_EQ(fs::file_size(path), 6u) << "append keeps what was there";

    f = openPrivateFile(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(fs::file_size(path), 0u) << "write truncates";

    errno = 0;
    // A read-only open is refused outright, with errno set to EINVAL.
    EXPECT_EQ(openPrivateFile(path, "rb"), nullptr) << "only writing modes are made here";
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(openPrivateFile(dir.file("no/such/folder/file"), "wb"), nullptr);
    // A missing parent folder is not created by this call, and ENOENT is reported.
    EXPECT_EQ(errno, ENOENT);
}

TEST(PrivateFiles, FoldersAreMadeOwnerOnlyWithTheirParents) {
    TempDir dir;
    // Under umask 0 a plain mkdir would give 0777, so 0700 must come from makePrivateFolders
    // itself.
    UmaskScope mask(0);
    const std::string deep = dir.file("a/b/c");
    ASSERT_TRUE(makePrivateFolders(deep));
    // Every missing level, not just the last one, is made owner-only.
    for (const char* sub : {"a", "a/b", "a/b/c"}) EXPECT_EQ(modeOf(dir.file(sub)), 0700) << sub;

    // An existing folder named is set to 0700; a file in the way is refused.
    fs::create_directory(dir.file("open"));
    ::chmod(dir.file("open").c_str(), 0755);
    EXPECT_TRUE(makePrivateFolders(dir.file("open")));
    EXPECT_EQ(modeOf(dir.file("open")), 0700);
    writeText(dir.file("plain"));
    // A regular file where a folder is needed gives false with ENOTDIR.
    EXPECT_FALSE(makePrivateFolders(dir.file("plain/sub")));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(makePrivateFolders(""));
}

TEST(PrivateFiles, TighteningTakesOtherAccountsBitsAndFollowsNoLink) {
    TempDir dir;
    UmaskScope mask(022);
    const std::string outside = dir.file("outside.txt");
    writeText(outside);
    const std::string data = dir.file("data");
    fs::create_directories(data + "/Patients/Li Ming");
    writeText(data + "/DBQorvel.mdb");
    writeText(data + "/Patients/Li Ming/20191031001.mdb");
    writeText(data + "/Patients/Li Ming/20191031120000.hidr");
    ::chmod((data + "/Patients/Li Ming/20191031120000.hidr").c_str(), 0664);
    writeText(data + "/Patients/Li Ming/photo.jpg");
    ::chmod((data + "/Patients/Li Ming/photo.jpg").c_str(), 0400);  // read-only stays read-only
    // A link inside the tree points at a file outside it that must not change.
    fs::create_symlink(outside, data + "/Patients/link");

    const Tightening t = tightenTree(data);
    // Counts cover only changed entries: the root, Patients and Li Ming. The three 0644 or 0664
    // files count, photo.jpg has nothing to remove and is not counted, and the link is not
    // followed.
    EXPECT_EQ(t.folders, 3);
    EXPECT_EQ(t.files, 3);
    EXPECT_TRUE(t.leftOpen.empty());
    const std::pair<const char*, mode_t> expected[] = {
        {"", 0700},
        {"/Patients", 0700},
        {"/Patients/Li Ming", 0700},
        {"/DBQorvel.mdb", 0600},
        {"/Patients/Li Ming/20191031001.mdb", 0600},
        {"/Patients/Li Ming/20191031120000.hidr", 0600},
        {"/Patients/Li Ming/photo.jpg", 0400},
    };
    for (const auto& [sub, mode] : expected) EXPECT_EQ(modeOf(data + sub), mode) << sub;
    // Following the link would have made this 0600.
    EXPECT_EQ(modeOf(outside), 0644) << "a link's target is not the data folder's";

    const Tightening again = tightenTree(data);
    // Everything is already owner-only, so the second pass changes nothing.
    EXPECT_EQ(again.files + again.folders, 0) << "a second pass finds nothing to do";

    // Without the root: the folder given stays as it is.
    ::chmod(data.c_str(), 0755);
    // With false the root is left out, and its subfolders are already 0700, so no folder changes.
    EXPECT_EQ(tightenTree(data, false).folders, 0);
    EXPECT_EQ(modeOf(data), 0755);
}

TEST(PrivateFiles, WhatBelongsToAnotherAccountIsNamedNotSkippedSilently) {
    // Only root can give a file to another account, so without it the test is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another account needs root";
    TempDir dir;
    UmaskScope mask(022);
    const std::string folder = dir.file("Patients/Wang");
    fs::create_directories(folder);
    writeText(folder + "/theirs.mdb");
    writeText(folder + "/ours.mdb");
    // 65534 is an account other than the one running, so the tree walk cannot change this file.
    ASSERT_EQ(::chown((folder + "/theirs.mdb").c_str(), 65534, 65534), 0);

    const Tightening t = tightenTree(dir.file("Patients"));
    ASSERT_EQ(t.leftOpen.size(), 1u);
    // leftOpen names the folder holding the file, not the file itself.
    EXPECT_EQ(t.leftOpen[0], folder);
    // The other account's file keeps 0644, while the file beside it is tightened to 0600.
    EXPECT_EQ(modeOf(folder + "/theirs.mdb"), 0644);
    EXPECT_EQ(modeOf(folder + "/ours.mdb"), 0600);
}

TEST(PrivateFiles, ExportModeFollowsTheClinicsChoice) {
    // Exports default to owner-only.
    EXPECT_FALSE(exportsShared());
    EXPECT_EQ(exportFileMode(), 0600);
    setExportsShared(true);
    EXPECT_EQ(exportFileMode(), 0644);
    // The setting is global, so it is put back to its default for the tests that follow.
    setExportsShared(false);
    EXPECT_EQ(exportFileMode(), 0600);
}

TEST(PrivateFiles, ATemporaryFolderIsPrivateAndGoesWithEverythingInIt) {
    std::string path;
    {
        UmaskScope mask(0);
        // Under umask 0 the folder still comes out at 0700.
        PrivateTempFolder folder("somnexa-test-private-");
        path = folder.path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(modeOf(path), 0700);
        // The folder's name starts with the given prefix.
        EXPECT_EQ(fs::path(path).filename().string().rfind("somnexa-test-private-", 0), 0u);
        fs::create_directories(path + "/inner");
        writeText(path + "/inner/image");
    }
    // Leaving the scope removes the folder together with the nested folder and file in it.
    EXPECT_FALSE(fs::exists(path));
}

TEST(PrivateFiles, AFolderLeftByAProgramThatNoLongerRunsIsRemoved) {
    const fs::path temp = fs::temp_directory_path();
    // pid_max is at most 4194304: no program runs under this number.
    const fs::path left = temp / "somnexa-test-left-9999999-abcdef";
    // The parent process is running, so a folder carrying its pid must survive the sweep.
    const fs::path running = temp / ("somnexa-test-left-" + std::to_string(::getppid()) + "-abcdef");
    // Without a number after the prefix, the name is not matched by the sweep.
    const fs::path other = temp / "somnexa-test-left-notapid";
    for (const fs::path& p : {left, running, other}) fs::create_directories(p / "inner");
    writeText((left / "inner" / "image").string());
    {
        PrivateTempFolder folder("somnexa-test-left-");
        // The new folder is named with the prefix, this process's pid and a dash. Making it
        // removes stale folders with the same prefix.
        EXPECT_EQ(fs::path(folder.path()).filename().string().rfind("somnexa-test-left-" + std::to_string(::getpid()) + "-", 0),
                  0u);
        EXPECT_FALSE(fs::exists(left));
        EXPECT_TRUE(fs::exists(running)) << "a running program's folder stays";
        EXPECT_TRUE(fs::exists(other)) << "a name without a pid is not ours";
    }
    // Cleanup uses an error code so that folders the sweep already removed do not throw.
    std::error_code ec;
    for (const fs::path& p : {left, running, other}) fs::remove_all(p, ec);
}

TEST(PrivateFiles, ADataFileAndItsPartFileAreOwnerOnly) {
    TempDir dir;
    UmaskScope mask(022);
    const std::string name = dir.file("20191031120000.hidr");
    DataFileWriter writer;
    DataFileHeader header{};
    PatientBlock patient{};
    const arTChannleInfo channels{testing::channel("Flow", 1, 0, 25)};
    // create makes the .part file under umask 022, which would otherwise give 0644.
    ASSERT_EQ(writer.create(name, header, patient, channels), Status::Ok);
    EXPECT_EQ(modeOf(name + ".part"), 0600);
    ASSERT_EQ(writer.finish({}), Status::Ok);
    // The finished data file keeps the owner-only mode of its .part file.
    EXPECT_EQ(modeOf(name), 0600);
}

}  // namespace
}  // namespace somnexa
