// Where the program's files live: portable and installed program folders,
// the first start of a data folder, its later starts, and the folders and
// databases the program must refuse.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/data_folder.h"
#include "app/display_check.h"
#include "app/program.h"
#include "app_fixture.h"
#include "storage/database_builder.h"
#include "storage/master_update.h"

namespace somnexa::app::test {
namespace {

// Every directory in ProgramPaths ends in a slash, so expected values are built by adding one to
// the folder path.
QString slash(const QString& dir) { return dir + QLatin1Char('/'); }

// Makes the parent folders, then an empty file: opening for writing creates it, and the QFile
// closes it when the helper returns.
void touch(const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Makes the parent folders, then a fresh database of the given kind through the same builder the
// fixture uses; a failure reports the builder's error text.
void makeDatabase(const QString& file, storage::DatabaseKind kind) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    std::string error;
    ASSERT_TRUE(storage::createDatabase(file.toStdString(), kind, error)) << error;
}

// Runs SQL straight through sqlite3, outside the program's storage layer, to put a database into a
// state the program would not make itself. The handle is closed before the result is checked,
// because a failed ASSERT returns from the helper at once.
void exec(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

// A file that cannot be opened reads as an empty array, so the byte comparisons below also cover a
// file that was never copied.
QByteArray bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An installation: prefix/bin for the executable, prefix/share/somnexa for
// the shipped files, and a user's data location elsewhere.
struct Installation {
    // The other members are built from this one in declaration order, so root must stay the first
    // member.
    QTemporaryDir root;
    QString prefix = root.filePath(QStringLiteral("usr"));
    QString bin = prefix + QStringLiteral("/bin");
    QString share = prefix + QStringLiteral("/share/somnexa");
    QString userData = root.filePath(QStringLiteral("home/.local/share/somnexa"));

    // The bin folder stays empty: only its place beside share/somnexa matters. The share folder
    // gets both shipped databases, which the first start copies.
    Installation() {
        QDir().mkpath(bin);
        makeDatabase(share + QStringLiteral("/DBQorvel.mdb"), storage::DatabaseKind::Master);
        makeDatabase(share + QStringLiteral("/Patient.mdb"), storage::DatabaseKind::Patient);
    }
    // The executable's folder is bin; the user's data location is passed in as it would come from
    // the desktop.
    ProgramPaths paths() const { return decideProgramPaths(bin, userData); }
};

// An empty file named portable in the program folder is enough: data and shipped files then share
// that folder, and the user location given here is never used.
TEST(ProgramPaths, APortableProgramFolderHoldsEverything) {
    QTemporaryDir program;
    touch(program.filePath(QStringLiteral("portable")));
    const ProgramPaths paths = decideProgramPaths(program.path(), QStringLiteral("/nonexistent/user/data"));
    EXPECT_TRUE(paths.portable);
    EXPECT_EQ(paths.dataDir, slash(program.path()));
    EXPECT_EQ(paths.resourceDir, slash(program.path()));
}

// A master database beside the executable is not a marker, so the data still goes to the user
// location given.
TEST(ProgramPaths, WithoutTheMarkerTheDataGoesToTheUsersLocation) {
    QTemporaryDir program;
    makeDatabase(program.filePath(QStringLiteral("DBQorvel.mdb")), storage::DatabaseKind::Master);
    const ProgramPaths paths = decideProgramPaths(program.path(), QStringLiteral("/home/u/.local/share/somnexa"));
    EXPECT_FALSE(paths.portable);
    EXPECT_EQ(paths.dataDir, QStringLiteral("/home/u/.local/share/somnexa/"));
    EXPECT_EQ(paths.resourceDir, slash(program.path()));  // shipped files beside the executable
}

// With bin inside a prefix that holds share/somnexa, the shipped files are read from there and not
// from bin.
TEST(ProgramPaths, AnInstalledProgramReadsItsFilesFromTheShareFolder) {
    Installation install;
    const ProgramPaths paths = install.paths();
    EXPECT_FALSE(paths.portable);
    EXPECT_EQ(paths.dataDir, slash(install.userData));
    EXPECT_EQ(paths.resourceDir, slash(install.share));
}

// The marker is looked for in /proc/self; it is still refused because that folder cannot be
// written, and the data falls back to the user location with a slash added.
TEST(ProgramPaths, AMarkerInAFolderThatCannotBeWrittenDoesNotMakeItPortable) {
    // A folder that no one can write, whatever the permissions say: below /proc.
    const ProgramPaths paths = decideProgramPaths(QStringLiteral("/proc/self"), QStringLiteral("/tmp/user-data"));
    EXPECT_FALSE(paths.portable);
    EXPECT_EQ(paths.dataDir, QStringLiteral("/tmp/user-data/"));
}

// On an empty user location both databases arrive byte for byte as shipped, the Patients folder is
// made, and no DBQorvel.mdb.part is left behind.
TEST(DataFolder, TheFirstStartCopiesTheShippedDatabasesAndMakesThePatientsFolder) {
    Installation install;
    QString error;
    ASSERT_TRUE(prepareDataFolder(install.paths(), error)) << error.toStdString();
    const QDir data(install.userData);
    EXPECT_EQ(bytes(data.filePath(QStringLiteral("DBQorvel.mdb"))), bytes(install.share + QStringLiteral("/DBQorvel.mdb")));
    EXPECT_EQ(bytes(data.filePath(QStringLiteral("Patient.mdb"))), bytes(install.share + QStringLiteral("/Patient.mdb")));
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("Patients"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("DBQorvel.mdb.part"))));
}

// First start, then the user's master is made to look older (user_version 0), given a patient row
// and a changed Language option, and its Languages rows are removed; the user's template gets an
// extra table.
TEST(DataFolder, ALaterStartKeepsTheClinicsRowsAndRenewsTheTemplate) {
    Installation install;
    QString error;
    ASSERT_TRUE(prepareDataFolder(install.paths(), error)) << error.toStdString();
    const QString master = install.userData + QStringLiteral("/DBQorvel.mdb");
    exec(master, "PRAGMA user_version = 0; INSERT INTO tPatients VALUES ('P7', 'Li', 'M', '/p/P7', 40);"
                 "UPDATE sysOption SET value = '1' WHERE optName = 'Language'; DELETE FROM Languages;");
    const QString patientTemplate = install.userData + QStringLiteral("/Patient.mdb");
    exec(patientTemplate, "CREATE TABLE stale (x);");

    // The second start must lift the master to the shipped layout version while keeping the
    // Language option at 1, and must replace the template with the shipped one byte for byte.
    ASSERT_TRUE(prepareDataFolder(install.paths(), error)) << error.toStdString();
    EXPECT_EQ(storage::masterLayoutVersion(master.toStdString()),
              storage::masterLayoutVersion((install.share + QStringLiteral("/DBQorvel.mdb")).toStdString()));
    // A storage object without presenter or context, pointed at the user's master, reads the kept
    // option back through the program's own code.
    storage::Databases dm(nullptr, nullptr);
    dm.MasterDBPath = master.toStdString();
    ASSERT_TRUE(dm.ConnectDatabase(storage::kMasterConnection));
    EXPECT_EQ(dm.GetOption("Language", ""), "1");
    EXPECT_EQ(bytes(patientTemplate), bytes(install.share + QStringLiteral("/Patient.mdb")));
}

// A user_version of 1000 stands for a layout the shipped database does not have. The start is
// refused with a message naming a newer program, and the file keeps every byte it had.
TEST(DataFolder, AMasterDatabaseOfANewerProgramIsRefusedAndLeftAlone) {
    Installation install;
    QString error;
    ASSERT_TRUE(prepareDataFolder(install.paths(), error)) << error.toStdString();
    const QString master = install.userData + QStringLiteral("/DBQorvel.mdb");
    exec(master, "PRAGMA user_version = 1000;");
    const QByteArray before = bytes(master);
    EXPECT_FALSE(prepareDataFolder(install.paths(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("newer version of the program"))) << error.toStdString();
    EXPECT_EQ(bytes(master), before);
}

// Three separate failures, each checked by a phrase in the error. A plain file named blocked makes
// the folder blocked/somnexa impossible to create.
TEST(DataFolder, FoldersAndFilesThatCannotBeUsedAreNamed) {
    Installation install;
    // A file stands where the data folder should be made.
    touch(install.root.filePath(QStringLiteral("blocked")));
    ProgramPaths blocked = install.paths();
    blocked.dataDir = install.root.filePath(QStringLiteral("blocked/somnexa/"));
    QString error;
    EXPECT_FALSE(prepareDataFolder(blocked, error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be created"))) << error.toStdString();

    // A folder no one can write.
    ProgramPaths readOnly = install.paths();
    // The folder exists but cannot be written, which is a different error from one that cannot be
    // created.
    readOnly.dataDir = QStringLiteral("/proc/self/");
    EXPECT_FALSE(prepareDataFolder(readOnly, error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be written"))) << error.toStdString();

    // An installation without its shipped databases.
    QFile::remove(install.share + QStringLiteral("/DBQorvel.mdb"));
    // With the shipped master removed, the start asks for a new installation and copies nothing
    // into the user location.
    EXPECT_FALSE(prepareDataFolder(install.paths(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("install the program again"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(install.userData + QStringLiteral("/DBQorvel.mdb")));
}

// prepareData is replaced by a step that always fails. The reason must reach the user once, word
// for word, through plainBox rather than the recording presenter, and no main window is made.
TEST(DataFolder, AFailedPreparationEndsTheStartWithItsReason) {
    ProgramFolder folder;
    folder.addStandardFiles();
    std::vector<QString> plain;
    ProgramOptions options;
    options.programDir = folder.path();
    options.lockFolder = folder.path();
    storage::RecordingPresenter boxes;
    options.presenter = &boxes;
    options.plainBox = [&plain](const QString& text) { plain.push_back(text); };
    options.prepareData = [](QString& error) {
        error = QStringLiteral("The data folder /x cannot be written.");
        return false;
    };
    Program program(options);
    EXPECT_EQ(program.start(), Program::Start::Failed);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0], QStringLiteral("The data folder /x cannot be written."));
    EXPECT_EQ(program.mainWindow(), nullptr);
}

// --version asks for text only, and so does -h anywhere in the list. An empty list does not, and
// --version-file is not taken for --version.
TEST(DisplayCheck, TextOnlyRequestsNeedNoScreen) {
    EXPECT_TRUE(asksForTextOnly({"--version"}));
    EXPECT_TRUE(asksForTextOnly({"--simulate", "f.bin", "-h"}));
    EXPECT_FALSE(asksForTextOnly({}));
    EXPECT_FALSE(asksForTextOnly({"--simulate", "--version-file"}));
}

// Each case is the platform name, DISPLAY and WAYLAND_DISPLAY. Traced from the table: xcb needs
// DISPLAY and wayland needs WAYLAND_DISPLAY; the text after a colon or a suffix such as -egl does
// not change that; an empty platform accepts either. offscreen and vnc need neither.
TEST(DisplayCheck, AScreenIsNeededOnlyByDesktopPlatforms) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool reachable;
    };
    const Case cases[] = {
        {"", "", "", false},           {"", ":0", "", true},          {"", "", "wayland-0", true},
        {"xcb", "", "wayland-0", false}, {"xcb:nomitshm", ":1", "", true}, {"wayland", ":0", "", false},
        {"wayland-egl", "", "w", true}, {"offscreen", "", "", true},     {"vnc:size=800x600", "", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayReachable(c.platform, c.display, c.wayland), c.reachable)
            << c.platform << " / " << c.display << " / " << c.wayland;
    }
}

}  // namespace
}  // namespace somnexa::app::test
