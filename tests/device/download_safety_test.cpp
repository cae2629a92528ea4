// What a download must keep with its data whatever happens around it: the
// patient's identity in every data file (a database another program holds
// locked is waited for, or the download stops before it writes anything), the
// digest of every data file kept for a stored session (also on the run after
// an interrupted one), a check that the patient database and folder can be
// written before anything is read from the ventilator, and one sentence in
// the user's terms for a full disk, a full temporary folder or a database in
// use.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "download_fixture.h"
#include "records/data_file.h"
#include "records/fixed_text.h"
#include "storage/file_digests.h"
#include "storage/sha256.h"

namespace somnexa::device::testing {
namespace {

namespace fs = std::filesystem;

// Another program's connection to the patient database, holding a transaction
// of the given kind ("IMMEDIATE": the write lock, readers go on; "EXCLUSIVE":
// nobody else reads either) until released.
class ForeignLock {
public:
    ForeignLock(const std::string& file, const char* kind) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, (std::string("BEGIN ") + kind).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // A change in the transaction, as a program that writes would hold.
        EXPECT_EQ(sqlite3_exec(db_, "update tSession set Times = Times where 0", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~ForeignLock() {
        if (releaser_.joinable()) releaser_.join();
        release();
        sqlite3_close(db_);
    }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    // Releases the lock after a while, from another thread, while this one waits.
    void releaseAfter(std::chrono::milliseconds wait) {
        releaser_ = std::thread([this, wait] {
            std::this_thread::sleep_for(wait);
            release();
        });
    }
    void release() {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* db_ = nullptr;
    std::thread releaser_;
    std::mutex mutex_;
};

class DownloadSafetyTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        // The patient as the register writes it into the patient database.
        storage::Query q;
        ASSERT_TRUE(dm.ConnectDatabase(storage::kPatientConnection));
        ASSERT_EQ(dm.ExecSQL(q,
                             "update tPatients set PatientName = 'Li Hua', Doctor = 'Dr. Wang' "
                             "where PatientID = '20200101001'",
                             storage::kPatientConnection, true),
                  1);
        dm.DisconnectDatabase(storage::kPatientConnection);
    }
    void TearDown() override {
        // Whatever a test made unwritable is writable again, so that it can go.
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        DownloadTest::TearDown();
    }

    // The data files in the patient folder.
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) {
            const auto ext = e.path().extension();
            if (ext == ".hidr" || ext == ".hidl" || ext == ".part") out.push_back(e.path().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string patientNameIn(const std::string& file) {
        DataFile reader;
        if (reader.ReadHeader(file) != Status::Ok) return "(unreadable)";
        return fixedText(reader.PatientBlockData.Info.PatientName) + " / " +
               fixedText(reader.PatientBlockData.Info.Doctor);
    }
    // Every data file in the folder with its recorded digest, or what is wrong.
    std::vector<std::string> digestFaults() {
        std::vector<std::string> faults;
        const auto files = dataFiles();
        const auto recorded = storage::ReadFileDigests(dm, files);
        for (const auto& d : recorded) {
            const auto actual = storage::FileSha256Hex(d.FileName);
            if (!d.Sha256) faults.push_back(d.FileName + ": not recorded");
            else if (d.Sha256 != actual) faults.push_back(d.FileName + ": recorded digest differs");
        }
        return faults;
    }
    std::uint64_t bytesRead() { return workflow->link() ? workflow->link()->receivedTotal() : 0; }
};

struct LockCase {
    const char* name;
    const char* kind;
    int busyTimeoutMs;  // 0: the connection's own
    int releaseAfterMs; // -1: held until the download has given up
};

TEST_F(DownloadSafetyTest, ALockedPatientDatabaseIsWaitedForOrStopsTheDownloadBeforeAnyFile) {
    const LockCase cases[] = {
        {"a writer, released within the busy timeout", "IMMEDIATE", 0, 300},
        {"an exclusive holder, released within the busy timeout", "EXCLUSIVE", 0, 300},
        {"a writer that holds on", "IMMEDIATE", 150, -1},
        {"an exclusive holder that holds on", "EXCLUSIVE", 150, -1},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        presenter.boxes.clear();
        if (c.busyTimeoutMs > 0) dm.conn1.setBusyTimeout(c.busyTimeoutMs);
        open();
        chooseDevice();
        workflow->SelectAll();
        const std::uint64_t before = bytesRead();
        bool started = false;
        {
            ForeignLock lock(patientDb, c.kind);
            if (c.releaseAfterMs >= 0) lock.releaseAfter(std::chrono::milliseconds(c.releaseAfterMs));
            started = workflow->StartDownload();
        }
        if (c.releaseAfterMs >= 0) {
            ASSERT_TRUE(started) << ::testing::PrintToString(boxTexts());
            ASSERT_TRUE(runUntil([&] { return idleState(); }));
            EXPECT_EQ(workflow->state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
            ASSERT_FALSE(dataFiles().empty());
            for (const auto& f : dataFiles()) EXPECT_EQ(patientNameIn(f), "Li Hua / Dr. Wang") << f;
        } else {
            EXPECT_FALSE(started);
            clock.advance(1000);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{"The database '" + patientDb +
                                                           "' is in use by another program."});
            EXPECT_TRUE(dataFiles().empty());
            EXPECT_EQ(bytesRead(), before) << "nothing is read from the ventilator";
            EXPECT_EQ(count("select count(*) from tSession"), 0);
        }
    }
}

// The moment the download starts is when another program may hold the
// database: the identity read then must not come out empty.
TEST_F(DownloadSafetyTest, ALockTakenAsTheDownloadStartsStopsItBeforeAnyFile) {
    dm.conn1.setBusyTimeout(150);
    open();
    chooseDevice();
    workflow->SelectAll();
    ASSERT_TRUE(workflow->StartDownload());
    {
        // Taken before the first step of the download runs; gone long before it ends.
        ForeignLock lock(patientDb, "EXCLUSIVE");
        clock.advance(1);
    }
    ASSERT_TRUE(runUntil([&] { return idleState(); }));
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The database '" + patientDb + "' is in use by another program."});
    EXPECT_TRUE(dataFiles().empty()) << ::testing::PrintToString(dataFiles());
    EXPECT_FALSE(workflow->progressVisible());
    EXPECT_EQ(imagesLeft(), 0);
}

struct Interruption {
    const char* name;
    // What the interrupted run left undone, undone on the finished download.
    std::vector<const char*> undo;
};

TEST_F(DownloadSafetyTest, ARunAfterAnInterruptedDownloadRecordsTheDigestOfEveryKeptFile) {
    const Interruption cases[] = {
        // Stopped in the log phase: realtime files written, nothing stored.
        {"after the realtime files", {"delete from tData", "delete from tSession", "delete from tFileDigest"}},
        // Stopped between storing the rows and recording the digests (a
        // download of an earlier version, which recorded them afterwards).
        {"after the rows", {"delete from tFileDigest"}},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        presenter.boxes.clear();
        open();
        downloadAll();
        ASSERT_EQ(workflow->state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
        ASSERT_TRUE(digestFaults().empty()) << ::testing::PrintToString(digestFaults());
        ASSERT_TRUE(dm.ConnectDatabase(storage::kPatientConnection));
        for (const char* sql : c.undo) {
            storage::Query q;
            ASSERT_GE(dm.ExecSQL(q, sql, storage::kPatientConnection, true), 0) << sql;
        }
        ASSERT_FALSE(digestFaults().empty());

        presenter.boxes.clear();
        workflow->SelectAll();
        ASSERT_TRUE(workflow->StartDownload());
        ASSERT_TRUE(runUntil([&] { return idleState(); }));
        ASSERT_EQ(workflow->state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
        EXPECT_TRUE(digestFaults().empty()) << ::testing::PrintToString(digestFaults());
    }
}

// A real interruption: the ventilator goes away in the log phase, after the
// realtime files are on disk; the next run keeps them and records them.
TEST_F(DownloadSafetyTest, AVentilatorLostInTheLogPhaseLeavesNoFileWithoutADigestAfterTheNextRun) {
    open();
    chooseDevice();
    workflow->SelectAll();
    devsim::FaultOptions vanish;
    view.onFile = [&](const std::string& file) {
        if (fs::path(file).extension() != ".hidl") return;
        vanish.vanishAfterReports = 50;
        vent->setFaults(vanish);
        view.onFile = {};
    };
    ASSERT_TRUE(workflow->StartDownload());
    ASSERT_TRUE(runUntil([&] { return idleState() && !workflow->progressVisible(); }));
    clock.advance(10000);
    ASSERT_EQ(workflow->state(), download::DownloadState::Failed);

    // Plugged in again.
    workflow.reset();
    backend.unplug(vent);
    presenter.boxes.clear();
    open();
    downloadAll();
    ASSERT_EQ(workflow->state(), download::DownloadState::Done) << ::testing::PrintToString(boxTexts());
    EXPECT_TRUE(digestFaults().empty()) << ::testing::PrintToString(digestFaults());
}

// Lowers the largest file size this process may write while it lives: a
// write past it fails with EFBIG, as a write to a full disk fails with ENOSPC.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &before_), 0);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lower = before_;
        lower.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lower), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit before_ {};
    void (*handler_)(int) = SIG_DFL;
};

struct ReadOnlyCase {
    const char* name;
    bool needsOrdinaryUser;  // the superuser writes regardless of permissions
    rlim_t fileSizeLimit;    // 0: none
    void (*arrange)(const std::string& folder, const std::string& db);
    const char* box;         // %s: the database, %f: the folder
};

TEST_F(DownloadSafetyTest, APatientStoreThatCannotBeWrittenFailsBeforeAnythingIsRead) {
    const ReadOnlyCase cases[] = {
        {"a folder in the way of the database's journal", false, 0,
         [](const std::string&, const std::string& db) { fs::create_directory(db + "-journal"); },
         "The disk reported a read or write error on the database '%s'."},
        {"a disk that is full when the journal is begun", false, 1024, [](const std::string&, const std::string&) {},
         "The disk is full: the database '%s' cannot be written."},
        {"a read-only database file", true, 0,
         [](const std::string&, const std::string& db) {
             fs::permissions(db, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         "The database '%s' cannot be written: the file or its folder is read-only."},
        {"a read-only patient folder", true, 0,
         [](const std::string& folder, const std::string&) {
             fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         "The database '%s' cannot be written: the file or its folder is read-only."},
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOrdinaryUser && ::geteuid() == 0) {
            std::printf("[ SKIPPED  ] case '%s': the superuser writes read-only files and folders\n", c.name);
            continue;
        }
        TearDown();
        SetUp();
        presenter.boxes.clear();
        open();
        chooseDevice();
        workflow->SelectAll();
        const std::uint64_t before = bytesRead();
        c.arrange(folder, patientDb);
        {
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit > 0) limit.emplace(c.fileSizeLimit);
            EXPECT_FALSE(workflow->StartDownload());
        }
        clock.advance(1000);
        std::string box = c.box;
        box.replace(box.find("%s"), 2, patientDb);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{box}) << ::testing::PrintToString(boxTexts());
        EXPECT_EQ(bytesRead(), before) << "nothing is read from the ventilator";
        EXPECT_TRUE(dataFiles().empty());
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(patientDb, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(patientDb + "-journal", ec);
        ASSERT_TRUE(dm.ConnectDatabase(storage::kPatientConnection));
        EXPECT_EQ(count("select count(*) from tSession"), 0);
    }
}

// Once the first session is stored, no file may reach past half the
// database's size: the database's pages behind it cannot be written, while
// the log files, smaller than that, still fit.
TEST_F(DownloadSafetyTest, ADatabaseThatFillsTheDiskWhileStoringSaysSoInOneBox) {
    open();
    chooseDevice();
    workflow->SelectAll();
    std::optional<FileSizeLimit> limit;
    view.onSession = [&](const download::DownloadedSession& d) {
        if (d.store.outcome == download::StoreOutcome::Stored && !limit) limit.emplace(fs::file_size(patientDb) / 2);
    };
    ASSERT_TRUE(workflow->StartDownload());
    const bool settled = runUntil([&] { return idleState(); });
    limit.reset();
    ASSERT_TRUE(settled);
    ASSERT_TRUE(dm.ConnectDatabase(storage::kPatientConnection));
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The disk is full: the database '" + patientDb +
                                                   "' cannot be written."})
        << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(count("select count(*) from tSession"), 1);
    EXPECT_FALSE(workflow->progressVisible());
}

// The image of a transfer cannot grow in the temporary folder: the file size
// limit of the process stands in for a full disk there (EFBIG).
TEST_F(DownloadSafetyTest, AFullTemporaryFolderIsNamedAsSuch) {
    open();
    bool settled = false;
    {
        const FileSizeLimit limit(16 * 1024);
        workflow->ChooseDevice(0);
        settled = runUntil([&] { return idleState(); });
    }
    ASSERT_TRUE(settled);
    EXPECT_EQ(workflow->state(), download::DownloadState::Failed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The temporary folder " + (dir / "images").string() +
                                                   " is full: the data read from the ventilator cannot be kept."});
    EXPECT_EQ(imagesLeft(), 0);
}

}  // namespace
}  // namespace somnexa::device::testing
