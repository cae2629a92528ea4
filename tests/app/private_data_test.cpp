// Patient data is readable only by the account that runs the program: the
// modes of a data folder made under an open umask, what another account can
// read of it, the tightening of an older folder at a start (installed and
// portable), and the warning for what cannot be tightened.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/data_folder.h"
#include "app/program.h"
#include "app/program_log.h"
#include "app_fixture.h"
#include "patients/patient_files.h"
#include "patients/patient_registry.h"
#include "records/channel_info.h"
#include "records/data_file_writer.h"
#include "records/private_files.h"
#include "storage/connection.h"
#include "storage/databases.h"

namespace somnexa::app::test {
namespace {

namespace fs = std::filesystem;

// The umask is process-wide, so every file created while a scope is alive gets it. The destructor
// puts back the mask that umask returned on entry.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

// The parent folders are made first because createDatabase is given a full file path. A failure
// stops only this helper; callers catch it with ASSERT_NO_FATAL_FAILURE.
void makeDatabase(const QString& file, storage::DatabaseKind kind) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    std::string error;
    ASSERT_TRUE(storage::createDatabase(file.toStdString(), kind, error)) << error;
}

// The temporary stream writes a single byte and closes at the end of the statement. The file gets
// the current umask's mode.
void writeText(const std::string& path) { std::ofstream(path) << "x"; }

// An installed program whose user starts it for the first time, then adds a
// patient with a photo from a shared folder and downloads one session.
struct UsedDataFolder {
    // Members are initialised in the order they are declared, so root must come before share and
    // userData, which are built from it.
    QTemporaryDir root;
    QString share = root.filePath(QStringLiteral("usr/share/somnexa"));
    QString userData = root.filePath(QStringLiteral("home/.local/share/somnexa"));
    ProgramPaths paths;
    std::string patientFolder, database, dataFile, photo;

    // The master and patient databases go into share, and the data folder is derived from usr/bin
    // and userData. Writing one log line makes sure a log file is there for the mode checks.
    void make() {
        makeDatabase(share + QStringLiteral("/DBQorvel.mdb"), storage::DatabaseKind::Master);
        makeDatabase(share + QStringLiteral("/Patient.mdb"), storage::DatabaseKind::Patient);
        QDir().mkpath(root.filePath(QStringLiteral("usr/bin")));
        paths = decideProgramPaths(root.filePath(QStringLiteral("usr/bin")), userData);
        QString error;
        ASSERT_TRUE(prepareDataFolder(paths, error)) << error.toStdString();
        RotatingLog(paths.dataDir + QLatin1String(kLogFileName)).append(QStringLiteral("started"));

        const std::string camera = root.filePath(QStringLiteral("camera.jpg")).toStdString();
        writeText(camera);
        ::chmod(camera.c_str(), 0644);
        storage::RecordingPresenter boxes;
        storage::Databases dm(&boxes);
        dm.MasterDBPath = (paths.dataDir + QStringLiteral("DBQorvel.mdb")).toStdString();
        ASSERT_TRUE(dm.ConnectDatabase(storage::kMasterConnection));
        patients::PatientRecord r;
        r.patientID = dm.NewPatientID();
        r.name = "Li Ming";
        r.gender = "Male";
        r.age = "54";
        const std::string dataDir = paths.dataDir.toStdString();
        patients::PatientRegistry registry(dm, boxes, dataDir);
        // Saving a new patient copies the photo into the patient's folder and fills in patientPath
        // and photo on the record.
        ASSERT_TRUE(registry.Save(patients::SaveMode::New, r, patients::DefaultSavePath(dataDir, r.name), camera));
        patientFolder = r.patientPath;
        photo = r.photo;
        database = patients::PatientDatabaseFile(patientFolder, r.patientID);
        // The patient connection is closed before the test opens that database file itself.
        dm.DisconnectDatabase(storage::kPatientConnection);

        dataFile = patientFolder + "/20191031120000.hidr";
        DataFileHeader header{};
        PatientBlock block{};
        // Zeroed header and block with one channel; the write must report Status::Ok.
        ASSERT_EQ(WriteDataFile(dataFile, header, block, {MakeChannelInfo("Flow", 1, 0, 25)}, {}, {}, nullptr), Status::Ok);
    }
};

// Every folder and file below root with a mode other than the wanted one.
std::vector<std::string> wrongModes(const QString& root) {
    // Folders are expected at 0700 and files at 0600. A wrong mode is printed as three octal
    // digits: 0644 gives "6", "4", "4", so the entry reads "path is 644".
    std::vector<std::string> wrong;
    const auto check = [&](const QString& path) {
        const mode_t mode = modeOf(path.toStdString());
        const mode_t wanted = QFileInfo(path).isDir() ? 0700 : 0600;
        if (mode != wanted) wrong.push_back(path.toStdString() + " is " + std::to_string(mode >> 6) +
                                            std::to_string((mode >> 3) & 7) + std::to_string(mode & 7));
    };
    check(root);
    // The root is checked first, then every entry below it recursively, including hidden and
    // system entries.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) check(it.next());
    return wrong;
}

TEST(PrivateData, AFolderMadeUnderAnOpenUmaskIsTheUsersAlone) {
    // A 022 umask would normally leave folders at 0755 and files at 0644. So 0700 and 0600
    // everywhere show that the program sets the modes itself.
    UmaskScope mask(022);
    UsedDataFolder data;
    ASSERT_NO_FATAL_FAILURE(data.make());
    ASSERT_FALSE(data.photo.empty());
    for (const std::string& f : {data.database, data.dataFile, data.photo})
        ASSERT_TRUE(fs::exists(f)) << f;
    EXPECT_EQ(wrongModes(data.userData), std::vector<std::string>{});
    // The folders above it that the program made for it are private too.
    EXPECT_EQ(modeOf(data.root.filePath(QStringLiteral("home/.local")).toStdString()), 0700u);

    // A write's journal takes its database's mode.
    storage::Connection db;
    std::string error;
    ASSERT_TRUE(db.open(data.database, error)) << error;
    // The journal file exists only while a write transaction is open, so its mode is checked
    // before the rollback. The rollback also discards the test row.
    ASSERT_TRUE(db.begin(error)) << error;
    ASSERT_GE(db.run("insert into tPatients (PatientID, Patientname) values ('X1', 'Wang')", nullptr, error), 0)
        << error;
    ASSERT_TRUE(fs::exists(data.database + "-journal"));
    EXPECT_EQ(modeOf(data.database + "-journal"), 0600u);
    ASSERT_TRUE(db.rollback(error)) << error;
}

// Runs a command as the unprivileged account "nobody"; its exit status.
int asNobody(const std::string& command) {
    // The command is wrapped in single quotes, so it must not contain any itself; paths inside it
    // are double-quoted. The user and group ids are 65534, supplementary groups are cleared and
    // stderr is discarded. Any failure gives a non-zero status.
    const std::string line = "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '" + command + "' 2>/dev/null";
    return std::system(line.c_str());
}

TEST(PrivateData, AnotherAccountReadsNothingOfAPatient) {
    // Both root and a working setpriv are needed. The "true" probe catches a setpriv that is
    // missing or refused.
    if (::geteuid() != 0 || asNobody("true") != 0)
        GTEST_SKIP() << "running a command as another account needs root and setpriv";
    UmaskScope mask(022);
    UsedDataFolder data;
    ASSERT_NO_FATAL_FAILURE(data.make());
    // The test's own folder lets everyone through, as a home folder may.
    ::chmod(data.root.path().toUtf8().constData(), 0755);
    // Confirms that nobody can pass through the test's root folder. The refusals below then come
    // from the data folder itself.
    ASSERT_EQ(asNobody("test -x " + data.root.path().toStdString()), 0);

    const std::string patients = data.userData.toStdString() + "/Patients";
    // Listing must fail, or another account could read patients' names from the folder names.
    EXPECT_NE(asNobody("ls " + patients), 0) << "the patients' names are the folders' names";
    for (const std::string& f : {data.database, data.dataFile, data.photo})
        EXPECT_NE(asNobody("cat \"" + f + "\" >/dev/null"), 0) << f;

    // Folders opened for passing through still keep every file closed.
    for (const QString& f : {QStringLiteral("home"), QStringLiteral("home/.local"), QStringLiteral("home/.local/share")})
        ::chmod(data.root.filePath(f).toUtf8().constData(), 0711);
    ::chmod(data.userData.toUtf8().constData(), 0711);
    ::chmod(patients.c_str(), 0711);
    ::chmod(data.patientFolder.c_str(), 0711);
    // With every folder on the path open for passing through, only the file modes can make the
    // reads below fail.
    ASSERT_EQ(asNobody("test -x \"" + data.patientFolder + "\""), 0);
    for (const std::string& f : {data.database, data.dataFile, data.photo,
                                 data.userData.toStdString() + "/DBQorvel.mdb",
                                 data.userData.toStdString() + "/somnexa.log"})
        EXPECT_NE(asNobody("cat \"" + f + "\" >/dev/null"), 0) << f;
}

// Makes everything below root readable by all, as an older program left it.
void openUp(const QString& root) {
    ::chmod(root.toUtf8().constData(), 0755);
    // Unlike wrongModes, this walk leaves out QDir::System entries.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        ::chmod(p.toUtf8().constData(), QFileInfo(p).isDir() ? 0755 : 0644);
    }
}

// Collects the lines of one logging category while alive.
class LogLines {
public:
    // Qt takes only a plain function pointer as its handler, so the category and target live in
    // statics. Only one instance should be alive at a time. While it lives, messages are not
    // forwarded to the previous handler.
    explicit LogLines(const char* category) {
        category_ = category;
        lines_ = &lines;
        previous_ = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines() {
        qInstallMessageHandler(previous_);
        // Clearing the pointer stops a late message from writing into a vector that has been
        // destroyed.
        lines_ = nullptr;
    }
    std::vector<std::string> lines;

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        // Only messages whose category name matches exactly are kept; a message with no category
        // is ignored.
        if (lines_ && context.category && std::string(context.category) == category_)
            lines_->push_back(message.toStdString());
    }
    static inline const char* category_ = "";
    static inline std::vector<std::string>* lines_ = nullptr;
    QtMessageHandler previous_;
};

TEST(PrivateData, AStartTightensAnOlderFolderOnceAndSaysSo) {
    UsedDataFolder data;
    ASSERT_NO_FATAL_FAILURE(data.make());
    openUp(data.userData);
    {
        LogLines log("somnexa.datafolder");
        // An empty list means nothing was left open. Exactly one line is logged for the whole
        // tightening, however many entries changed.
        EXPECT_TRUE(secureDataFolder(data.paths).isEmpty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("readable only by this account"), std::string::npos) << log.lines[0];
        // The path is searched for in cleaned form, so a doubled or trailing separator in userData
        // does not matter.
        EXPECT_NE(log.lines[0].find(QDir::cleanPath(data.userData).toStdString()), std::string::npos);
    }
    EXPECT_EQ(wrongModes(data.userData), std::vector<std::string>{});
    LogLines again("somnexa.datafolder");
    // On the second start every mode is already right, so the call must not log anything.
    EXPECT_TRUE(secureDataFolder(data.paths).isEmpty());
    EXPECT_TRUE(again.lines.empty()) << "nothing left to change, nothing said";
}

TEST(PrivateData, WhatCannotBeTightenedIsNamedInTheLogAndReturned) {
    // Root is needed to hand the file to uid 65534.
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another account needs root";
    UsedDataFolder data;
    ASSERT_NO_FATAL_FAILURE(data.make());
    const std::string theirs = data.patientFolder + "/copied-by-someone.hidl";
    writeText(theirs);
    ::chmod(theirs.c_str(), 0644);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    LogLines log("somnexa.datafolder");
    const QStringList open = secureDataFolder(data.paths);
    // The list names the folder holding the foreign file, not the file itself, and the log line
    // names that same folder.
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].toStdString(), data.patientFolder);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(data.patientFolder), std::string::npos) << log.lines[0];
    EXPECT_EQ(modeOf(theirs), 0644u) << "another account's file is not changed";
}

TEST(PrivateData, APortableFolderKeepsTheProgramsFilesAndClosesTheData) {
    QTemporaryDir program;
    const std::string dir = program.path().toStdString();
    ::chmod(dir.c_str(), 0755);
    // A program folder with its data beside it. Executables, libraries, resources, the portable
    // marker and help keep their open modes. The databases, logs, grid.ini and the remaining loose
    // file become 0600.
    for (const char* f : {"somnexa", "libQt6Core.so.6", "portable", "face.rcc", "DBQorvel.mdb", "Patient.mdb",
                          "somnexa.log", "somnexa.log.1", "grid.ini", "0f8fad5b-d9cb-469f-a165-70867728950e"})
        writeText(dir + "/" + f);
    fs::create_directories(dir + "/Patients/Li Ming");
    fs::create_directories(dir + "/help");
    writeText(dir + "/Patients/Li Ming/20191031001.mdb");
    openUp(program.path());
    ::chmod((dir + "/somnexa").c_str(), 0755);

    ProgramPaths paths = decideProgramPaths(program.path(), QStringLiteral("/nonexistent"));
    // Everything below depends on the folder being treated as portable, so the test stops if it is
    // not.
    ASSERT_TRUE(paths.portable);
    const Tightening t = tightenDataFolder(paths);
    EXPECT_TRUE(t.leftOpen.empty());
    const std::pair<const char*, mode_t> expected[] = {
        {"", 0755},           {"/somnexa", 0755},       {"/libQt6Core.so.6", 0644}, {"/portable", 0644},
        {"/face.rcc", 0644},  {"/help", 0755},          {"/DBQorvel.mdb", 0600},    {"/Patient.mdb", 0600},
        {"/somnexa.log", 0600}, {"/somnexa.log.1", 0600}, {"/grid.ini", 0600},
        {"/0f8fad5b-d9cb-469f-a165-70867728950e", 0600}, {"/Patients", 0700}, {"/Patients/Li Ming", 0700},
        {"/Patients/Li Ming/20191031001.mdb", 0600},
    };
    // An empty sub means the program folder itself, which stays 0755.
    for (const auto& [sub, mode] : expected) EXPECT_EQ(modeOf(dir + sub), mode) << sub;
}

TEST(PrivateData, AFolderLeftOpenIsNamedInAWarningAtTheStart) {
    // The stored Language is 3 in the first pass and 1 in the second. The expected text shows 1
    // gives Chinese and 3 gives English.
    for (const int language : {3, 1}) {
        ProgramFolder folder;
        folder.addStandardFiles();
        {
            // The connection closes when dm leaves this block, before Program opens the same
            // database.
            storage::Databases dm;
            dm.MasterDBPath = folder.file(QStringLiteral("DBQorvel.mdb")).toStdString();
            ASSERT_TRUE(dm.ConnectDatabase(storage::kMasterConnection));
            ASSERT_TRUE(dm.SetOption("Language", std::to_string(language)));
        }
        storage::RecordingPresenter boxes;
        ProgramOptions options;
        options.programDir = folder.path();
        options.lockFolder = folder.path();
        options.presenter = &boxes;
        // The plain-box hook does nothing and the main window is not shown, so start() returns
        // without waiting on a user.
        options.plainBox = [](const QString&) {};
        options.showMainWindow = false;
        // Stands in for the real tightening and reports one folder left open, so the warning is
        // the only box.
        options.secureData = [] { return QStringList{QStringLiteral("/home/shared/Patients/Li Ming")}; };
        Program program(options);
        ASSERT_EQ(program.start(), Program::Start::Running);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Warning);
        const std::string& text = boxes.boxes[0].translatedText;
        EXPECT_NE(text.find("/home/shared/Patients/Li Ming"), std::string::npos) << text;
        // No "%s" may remain, which shows the folder path was put into the translated text.
        EXPECT_EQ(text.find("%s"), std::string::npos) << text;
        EXPECT_NE(text.find(language == 1 ? "其他用户" : "Other users of this computer"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace somnexa::app::test
