// The installed tree: every file where the desktop and the programs look for
// it, the desktop entry and AppStream data accepted by their validators, and
// the installed programs answering and starting from it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// code stays −1 when the command could not be started or did not end by exiting.
struct CommandResult {
    int code = -1;
    std::string output;
};

// Runs a shell command line, standard error joined to standard output.
CommandResult run(const std::string& command) {
    CommandResult result;
    // Appending 2>&1 makes the shell send error messages into the same pipe, so output holds both
    // streams.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code; a command ended by a signal is reported as
    // −1.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// command -v exits 0 only when the shell can find the name, so tests that need an optional tool
// skip instead of failing.
bool toolAvailable(const char* name) { return run(std::string("command -v ") + name).code == 0; }

// One installation for all tests of this program.
class InstallTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // mkdtemp replaces the XXXXXX in the buffer in place and creates the folder, so every run
        // gets its own root.
        std::string pattern = (fs::temp_directory_path() / "somnexa_install_XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        // The build is installed with prefix <root>/usr, so every checked path lies inside the
        // temporary root. The macros name the cmake program and the build folder.
        const CommandResult install = run(std::string("\"") + SOMNEXA_CMAKE + "\" --install \"" + SOMNEXA_BUILD_DIR +
                                "\" --prefix \"" + prefix() + "\"");
        installLog_ = install.output;
        // A failed install does not stop the suite here; instead, SetUp fails each test with the
        // install output.
        installed_ = install.code == 0;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the suite's teardown.
        fs::remove_all(root_, ec);
    }
    void SetUp() override { ASSERT_TRUE(installed_) << installLog_; }

    static std::string prefix() { return root_ + "/usr"; }
    static std::string file(const std::string& relative) { return prefix() + "/" + relative; }

    static inline std::string root_;
    static inline std::string installLog_;
    static inline bool installed_ = false;
};

TEST_F(InstallTree, EveryFileIsInPlace) {
    const char* files[] = {
        "bin/somnexa",
        "bin/somnexa-tool",
        "share/somnexa/DBQorvel.mdb",
        "share/somnexa/Patient.mdb",
        "share/somnexa/face.rcc",
        "share/somnexa/help.html",
        "share/somnexa/Loading1.gif",
        "share/applications/com.qorvel.somnexa.desktop",
        "share/metainfo/com.qorvel.somnexa.metainfo.xml",
        "share/icons/hicolor/scalable/apps/somnexa.svg",
        "share/icons/hicolor/16x16/apps/somnexa.png",
        "share/icons/hicolor/32x32/apps/somnexa.png",
        "share/icons/hicolor/48x48/apps/somnexa.png",
        "share/icons/hicolor/128x128/apps/somnexa.png",
        "share/icons/hicolor/256x256/apps/somnexa.png",
        "share/man/man1/somnexa.1.gz",
        "share/man/man1/somnexa-tool.1.gz",
        "lib/udev/rules.d/70-somnexa.rules",
        "share/doc/somnexa/copyright",
        "share/doc/somnexa/changelog.gz",
    };
    for (const char* relative : files) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(file(relative), ec), 0u) << relative;
    }
    // No file marks the installed program folder portable: its data must go
    // to the user's data location.
    EXPECT_FALSE(fs::exists(file("bin/portable")));
    // The database ships only under share/somnexa, not beside the program.
    EXPECT_FALSE(fs::exists(file("bin/DBQorvel.mdb")));
}

TEST_F(InstallTree, TheIconsHaveTheSizesTheirFoldersName) {
    if (!toolAvailable("identify")) GTEST_SKIP() << "ImageMagick identify is not installed";
    // The eight sizes include 24, 64 and 512, which the file list above does not check.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string png =
            file("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/somnexa.png");
        // identify prints width x height with no newline, so the output must equal, for example,
        // 48x48 exactly.
        const CommandResult id = run("identify -format '%wx%h' '" + png + "'");
        EXPECT_EQ(id.output, std::to_string(size) + "x" + std::to_string(size)) << png;
    }
}

TEST_F(InstallTree, TheDesktopEntryAndTheAppStreamDataAreValid) {
    if (!toolAvailable("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    const CommandResult desktop = run("desktop-file-validate '" + file("share/applications/com.qorvel.somnexa.desktop") + "'");
    EXPECT_EQ(desktop.code, 0) << desktop.output;
    // The output must be empty as well, so any message from the validator fails the test.
    EXPECT_EQ(desktop.output, "");
    // The desktop checks have already run when a missing appstreamcli skips the rest; --no-net
    // keeps the validation offline.
    if (!toolAvailable("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed";
    const CommandResult metainfo = run("appstreamcli validate --no-net '" + file("share/metainfo/com.qorvel.somnexa.metainfo.xml") + "'");
    EXPECT_EQ(metainfo.code, 0) << metainfo.output;
}

TEST_F(InstallTree, TheManualPagesFormatWithoutWarnings) {
    if (!toolAvailable("man")) GTEST_SKIP() << "man is not installed";
    for (const char* page : {"somnexa", "somnexa-tool"}) {
        // MANWIDTH=80 fixes the line width, and -l formats the file itself rather than a page
        // looked up by name.
        const CommandResult man = run(std::string("MANWIDTH=80 man --warnings -l '") + file("share/man/man1/") + page +
                            ".1.gz' >/dev/null");
        EXPECT_EQ(man.code, 0) << page << ": " << man.output;
        EXPECT_EQ(man.output, "") << page;
    }
}

TEST_F(InstallTree, TheInstalledProgramsTellTheirVersion) {
    const CommandResult tool = run("'" + file("bin/somnexa-tool") + "' --version");
    EXPECT_EQ(tool.code, 0);
    EXPECT_EQ(tool.output, std::string("somnexa-tool ") + SOMNEXA_VERSION + "\n");
    // DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed, so --version and --help must
    // answer without any display.
    const CommandResult program = run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + file("bin/somnexa") + "' --version");
    EXPECT_EQ(program.code, 0) << program.output;
    EXPECT_EQ(program.output, std::string("somnexa ") + SOMNEXA_VERSION + "\n");
    const CommandResult help = run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + file("bin/somnexa") + "' --help");
    EXPECT_EQ(help.code, 0) << help.output;
    EXPECT_NE(help.output.find("--simulate"), std::string::npos) << help.output;
}

TEST_F(InstallTree, WithoutADisplayTheProgramSaysSoAndEndsWithCodeTwo) {
    const CommandResult program = run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + file("bin/somnexa") + "'");
    EXPECT_EQ(program.code, 2) << program.output;
    EXPECT_NE(program.output.find("no display"), std::string::npos) << program.output;
}

TEST_F(InstallTree, AHeadlessStartMakesTheDataFolderInTheUsersLocation) {
    if (!toolAvailable("timeout")) GTEST_SKIP() << "timeout is not installed";
    // HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point inside the temporary root, so the start writes
    // nowhere in the real user's folders. The offscreen platform lets the program run without a
    // display.
    const std::string home = root_ + "/home";
    fs::create_directories(home);
    // The program runs until it is ended: timeout's code 124 means it was still running.
    const CommandResult program = run("HOME='" + home + "' XDG_DATA_HOME='" + home + "/data' XDG_RUNTIME_DIR='" + home +
                            "' QT_QPA_PLATFORM=offscreen timeout 10 '" + file("bin/somnexa") + "'");
    EXPECT_EQ(program.code, 124) << program.output;
    // The data folder is <XDG_DATA_HOME>/somnexa, where the start must have put both databases and
    // a Patients folder.
    const std::string data = home + "/data/somnexa/";
    EXPECT_TRUE(fs::is_regular_file(data + "DBQorvel.mdb"));
    EXPECT_TRUE(fs::is_regular_file(data + "Patient.mdb"));
    EXPECT_TRUE(fs::is_directory(data + "Patients"));
    // Nothing is made beside the installed program.
    EXPECT_FALSE(fs::exists(file("bin/Patients")));
}

TEST_F(InstallTree, TheFirstStartsDataFolderIsTheUsersAloneWhateverTheUmask) {
    if (!toolAvailable("timeout")) GTEST_SKIP() << "timeout is not installed";
    const std::string home = root_ + "/home-modes";
    fs::create_directories(home);
    // umask 022 would leave new folders at 755 and files at 644, so passing shows the program sets
    // the modes itself.
    const CommandResult program = run("umask 022; HOME='" + home + "' XDG_DATA_HOME='" + home +
                                      "/data' XDG_RUNTIME_DIR='" + home + "' QT_QPA_PLATFORM=offscreen timeout 10 '" +
                                      file("bin/somnexa") + "'");
    EXPECT_EQ(program.code, 124) << program.output;
    const std::string data = home + "/data/somnexa";
    ASSERT_TRUE(fs::is_regular_file(data + "/DBQorvel.mdb"));
    // Every folder 0700 and every file 0600, the data folder included.
    const CommandResult open = run("find '" + data + "' \\( -type d ! -perm 700 -o -type f ! -perm 600 \\) -printf '%m %p\\n'");
    EXPECT_EQ(open.code, 0);
    EXPECT_EQ(open.output, "") << "not private";
    const auto mode = [](const std::string& p) { return fs::status(p).permissions(); };
    EXPECT_EQ(mode(data), fs::perms::owner_all);
    EXPECT_EQ(mode(data + "/Patients"), fs::perms::owner_all);
    EXPECT_EQ(mode(data + "/DBQorvel.mdb"), fs::perms::owner_read | fs::perms::owner_write);
    // The shipped files stay readable by everyone: they hold no patient.
    EXPECT_EQ(mode(file("share/somnexa/DBQorvel.mdb")) & fs::perms::others_read, fs::perms::others_read);
}

}  // namespace
