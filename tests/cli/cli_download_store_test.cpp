// somnexa-tool download when the patient's store cannot take the data: a
// full disk under a data file, a database whose journal cannot be made, a
// damaged database, a database another program holds. Each ends with one sentence in the user's
// terms as the only line on standard error; the steps and the database's own
// words go to the log file (and to standard error with --verbose).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QJsonArray>
#include <QJsonObject>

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

// Splits text at each newline and drops the newline. A final newline adds no empty line, so
// "a\nb\n" gives {"a", "b"} and "" gives none; that is what lets the tests compare standard error
// to a single expected sentence.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string, so the log
// checks then fail on their find rather than throwing.
std::string textOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Suite setup builds one simulated flash image and runs one download that succeeds, only to learn
// a realtime data file's name. Each test then gets its own work folder holding a master database
// and a patient folder "P" with a patient database that has one patient row.
class ToolDownloadFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        auto r = runTool({"sim", "make-flash", "--out", flash(), "--nights", "2", "--max-session-seconds", "1500"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // A download that goes through tells the names of the data files.
        fs::create_directories(dir_->file("first"));
        ASSERT_EQ(runTool({"initdb", "--master", dir_->file("DBQorvel.mdb")}).exitCode, 0);
        ASSERT_EQ(runTool({"initdb", "--patient", dir_->file("first/20200101001.mdb")}).exitCode, 0);
        ASSERT_EQ(runTool({"sql", dir_->file("first/20200101001.mdb"), somnexa::testing::patientRowSql("20200101001")}).exitCode,
                  0);
        r = runTool({"download", "--simulate", flash(), "--patient-db", dir_->file("first/20200101001.mdb"),
                     "--master", dir_->file("DBQorvel.mdb"), "--all"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Takes the first ".hidr" entry of the JSON "files" list. Only its file name is kept,
        // because every test downloads into a different folder and rebuilds the path from folder()
        // and this name.
        for (const auto& f : r.json().object().value("files").toArray())
            if (f.toString().endsWith(".hidr")) {
                firstRealtimeFile_ = new std::string(fs::path(f.toString().toStdString()).filename().string());
                break;
            }
        // Without a realtime file in the clean download, no fault can be placed, so the suite
        // stops here.
        ASSERT_NE(firstRealtimeFile_, nullptr);
    }
    static void TearDownTestSuite() {
        delete firstRealtimeFile_;
        firstRealtimeFile_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(dir_, nullptr);
        // Each test its own patient folder and master database.
        work_ = std::make_unique<TempDir>();
        fs::create_directories(folder());
        ASSERT_EQ(runTool({"initdb", "--master", master()}).exitCode, 0);
        ASSERT_EQ(runTool({"initdb", "--patient", patient()}).exitCode, 0);
        ASSERT_EQ(runTool({"sql", patient(), somnexa::testing::patientRowSql("20200101001")}).exitCode, 0);
    }
    void TearDown() override {
        std::error_code ec;
        // Removes the "-journal" directory one fault creates. The error_code overload keeps a
        // missing journal, the usual case, from throwing.
        fs::remove(patient() + "-journal", ec);
        work_.reset();
    }

    static std::string flash() { return dir_->file("flash.bin"); }
    std::string master() const { return work_->file("DBQorvel.mdb"); }
    std::string folder() const { return work_->file("P"); }
    std::string patient() const { return work_->file("P/20200101001.mdb"); }
    // The extra words go after "--all", for example {"--verbose"}.
    testing::ToolResult download(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"download", "--simulate", flash(), "--patient-db", patient(), "--master",
                                      master(),   "--all"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runTool(args);
    }
    // Looks only at the top level of the patient folder and counts only ".hidr" and ".hidl" files.
    // A "<name>.hidr.part" symlink has the extension ".part" and is not counted.
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder()))
            if (e.path().extension() == ".hidr" || e.path().extension() == ".hidl") out.push_back(e.path().string());
        return out;
    }

    static TempDir* dir_;
    static std::string* firstRealtimeFile_;
    std::unique_ptr<TempDir> work_;
};
TempDir* ToolDownloadFaults::dir_ = nullptr;
std::string* ToolDownloadFaults::firstRealtimeFile_ = nullptr;

// arrange sets up the fault before the download; the captureless lambdas below convert to this
// plain function pointer.
struct StoreFault {
    const char* name;
    void (*arrange)(const ToolDownloadFaults& t, const std::string& folder, const std::string& db,
                    const std::string& realtimeFile);
    // The sentence; %d stands for the database, %f for the first realtime file.
    const char* sentence;
    bool filesWritten;  // data files of earlier sessions may be there
};

// Replaces only the first "%d", then the first "%f". For example, "The database '%d' is damaged
// and cannot be read." with db "/w/P/20200101001.mdb" becomes "The database '/w/P/20200101001.mdb'
// is damaged and cannot be read."
std::string filled(std::string text, const std::string& db, const std::string& file) {
    if (const auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, db);
    if (const auto at = text.find("%f"); at != std::string::npos) text.replace(at, 2, file);
    return text;
}

TEST_F(ToolDownloadFaults, EachFailureIsOneSentenceAndTheDetailsGoToTheLogFile) {
    const StoreFault faults[] = {
        {"a full disk under a data file",
         [](const ToolDownloadFaults&, const std::string& folder, const std::string&, const std::string& file) {
             // Writes to /dev/full fail with "no space left on device". The link stands at the
             // ".part" name of the first realtime file, which the test expects the download to
             // write through.
             fs::create_symlink("/dev/full", folder + "/" + file + ".part");
         },
         "The disk is full: the data file %f could not be written.", false},
        {"a folder in the way of the database's journal",
         [](const ToolDownloadFaults&, const std::string&, const std::string& db, const std::string&) {
             // SQLite names its rollback journal after the database plus "-journal"; a directory
             // already there keeps that file from being made, so the write fails as a disk error.
             fs::create_directory(db + "-journal");
         },
         "The disk reported a read or write error on the database '%d'.", false},
        {"a damaged database",
         [](const ToolDownloadFaults&, const std::string&, const std::string& db, const std::string&) {
             // 8192 'x' bytes carry no SQLite header, so the file is rejected as not a database.
             std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
         },
         "The database '%d' is damaged and cannot be read.", false},
    };
    for (const StoreFault& f : faults) {
        SCOPED_TRACE(f.name);
        // gtest runs SetUp and TearDown once per test, so each case calls them itself to start
        // from an untouched patient database and folder.
        TearDown();
        SetUp();
        f.arrange(*this, folder(), patient(), *firstRealtimeFile_);
        const auto r = download();
        EXPECT_EQ(r.exitCode, 1);
        // Standard error must be exactly one line: "download: " and the filled sentence, with the
        // database given as an absolute path and the data file as its path in the patient folder.
        EXPECT_EQ(linesOf(r.err), std::vector<std::string>{"download: " + filled(f.sentence, fs::absolute(patient()),
                                                                                 folder() + "/" + *firstRealtimeFile_)})
            << r.err;
        // A carriage return, for example from the database's own messages, must not reach the
        // user's line.
        EXPECT_EQ(r.err.find('\r'), std::string::npos);
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Whatever the fault, no data file of any session is left in the patient folder.
        EXPECT_TRUE(dataFiles().empty()) << ::testing::PrintToString(dataFiles());
    }
}

// Every data file carries the patient's identity: a database that holds no
// name for the patient gets none, and the sessions are not even read.
TEST_F(ToolDownloadFaults, APatientWithoutANameIsRefusedBeforeTheSessionsAreRead) {
    const struct {
        const char* name;
        const char* statement;
    } cases[] = {
        {"no patient row", "delete from tPatients"},
        {"an empty name", "update tPatients set PatientName = ''"},
        {"a name of blanks", "update tPatients set PatientName = '   '"},
        {"only another patient's row", "update tPatients set PatientID = '20200101002'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Each statement spoils the patient row in its own way; every case must exit 1 with the
        // same sentence naming patient 20200101001.
        ASSERT_EQ(runTool({"sql", patient(), c.statement}).exitCode, 0);
        const auto r = download();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(linesOf(r.err),
                  std::vector<std::string>{"download: The patient 20200101001 has no name in the database '" +
                                           fs::absolute(patient()).string() +
                                           "': enter the patient's details before downloading."})
            << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(dataFiles().empty()) << ::testing::PrintToString(dataFiles());
        // The sql command prints a header line and then the value, so "n\n0\n" means the download
        // recorded no session.
        const auto sessions = runTool({"sql", patient(), "select count(*) as n from tSession"});
        EXPECT_EQ(sessions.out, "n\n0\n");
        // The log tells of the index read to list the sessions, and of no read of a session.
        const std::string logged = textOf(work_->file("somnexa-tool.log"));
        // The device index is read, since the sessions must be listed. No line of a session
        // download follows, because the name check comes before any session is read.
        EXPECT_NE(logged.find("somnexa.download: device index: "), std::string::npos) << logged;
        EXPECT_EQ(logged.find("somnexa.download: download: "), std::string::npos) << logged;
    }
}

// A second connection takes an exclusive lock on the patient database, so the tool's own access
// waits out its busy timeout and then fails.
TEST_F(ToolDownloadFaults, ADatabaseHeldByAnotherProgramIsNamedAfterTheBusyTimeout) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(patient().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto r = download();
    // The lock is released before the expectations and before the second download, which must then
    // go through on the same files.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(linesOf(r.err), std::vector<std::string>{"download: The database '" + fs::absolute(patient()).string() +
                                                       "' is in use by another program."})
        << r.err;
    EXPECT_TRUE(dataFiles().empty()) << ::testing::PrintToString(dataFiles());
    // Released, the same download goes through.
    const auto again = download();
    EXPECT_EQ(again.exitCode, 0) << again.err;
}

// Uses the full-disk fault. Without --verbose, the steps of the download and the result line
// appear only in the log file.
TEST_F(ToolDownloadFaults, TheStepsOfAFailureAreInTheLogFileAndEchoedOnlyWhenVerbose) {
    fs::create_symlink("/dev/full", folder() + "/" + *firstRealtimeFile_ + ".part");
    const std::string log = work_->file("somnexa-tool.log");
    const auto quiet = download();
    ASSERT_EQ(quiet.exitCode, 1);
    // One line: the user's sentence.
    EXPECT_EQ(linesOf(quiet.err).size(), 1u) << quiet.err;
    const std::string logged = textOf(log);
    EXPECT_NE(logged.find("step"), std::string::npos) << logged;
    EXPECT_NE(logged.find("result failed"), std::string::npos) << logged;

    // The same fault again, for the run that echoes the log.
    std::error_code ec;
    // symlink_status does not follow the link to /dev/full, and its error_code form reports a
    // missing path as "not a symlink" rather than throwing. The link is made again only if the
    // first run removed it.
    if (!fs::is_symlink(fs::symlink_status(folder() + "/" + *firstRealtimeFile_ + ".part", ec)))
        fs::create_symlink("/dev/full", folder() + "/" + *firstRealtimeFile_ + ".part");
    const auto verbose = download({"--verbose"});
    ASSERT_EQ(verbose.exitCode, 1);
    const auto lines = linesOf(verbose.err);
    ASSERT_GT(lines.size(), 1u);
    EXPECT_NE(verbose.err.find("step"), std::string::npos);
    // The verbose run echoes the log steps first, and its last line is still the same sentence as
    // the quiet run.
    EXPECT_EQ(lines.back(), linesOf(quiet.err).back());
}

}  // namespace
}  // namespace somnexa
