/*
 * Tests for Databases, which reaches a master and a patient SQLite file through two connections,
 * conn for the master and conn1 for the patient, and runs SQL through ExecSQL into a Query.
 * Failures are reported either as message boxes to a recording presenter or, when no box is asked
 * for, only through lastFailure, which gives a fault kind, path and SQL. Each test starts with
 * freshly created master and patient files in a temporary folder and a clock fixed to one day, so
 * patient IDs can be predicted. ConnectDatabase must come before ExecSQL on a connection; without
 * it the call gives -1. Other programs holding the file are played by raw sqlite3 handles opened
 * on the same path.
 */
#include "storage/databases.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "records/fixed_text.h"
#include "storage/database_builder.h"
#include "storage/file_lock.h"
#include "testing/recording_presenter.h"
#include "temp_folder.h"

namespace somnexa::storage {
namespace {

class DataModule : public testing::Test {
protected:
    // Both files are created with the schemas createDatabase builds, so each test starts from the
    // same content; only the paths are recorded here, and no connection is opened.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(createDatabase(folder.file("DBQorvel.mdb"), DatabaseKind::Master, error)) << error;
        ASSERT_TRUE(createDatabase(folder.file("20191031001.mdb"), DatabaseKind::Patient, error)) << error;
        dm.MasterDBPath = folder.file("DBQorvel.mdb");
        dm.PatientDBPath = folder.file("20191031001.mdb");
        // The clock is replaced so that the day in NewPatientID comes from today; the lambda reads
        // the member each time, so a test could change it before a call.
        dm.setClock([this] { return today; });
    }

    // Writes raw bytes, used to put files that are no database where a database is expected.
    void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    test::TempFolder folder;
    RecordingPresenter presenter;
    Databases dm{&presenter};
    // The calendar date is turned into the day count that the clock returns.
    double today = DateTime::fromCalendar(2012, 9, 6, 10, 30)->days();
    // One query is reused: each ExecSQL loads it afresh.
    Query q;
};

TEST_F(DataModule, ExecSqlCountsRowsAndChanges) {
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    // A select returns its number of rows; insert, update and delete return the number of rows
    // changed. The update touches both rows, so 2, and the delete matches none, so 0.
    EXPECT_EQ(dm.ExecSQL(q, "select * from tPatients", kMasterConnection, true), 0);
    EXPECT_EQ(dm.ExecSQL(q, "insert into tPatients (PatientID,PatientName) values ('1','a')", kMasterConnection, true), 1);
    EXPECT_EQ(dm.ExecSQL(q, "insert into tPatients (PatientID,PatientName) values ('2','b')", kMasterConnection, true), 1);
    // Leading blanks and upper-case SELECT still count as a query that returns rows.
    EXPECT_EQ(dm.ExecSQL(q, "  SELECT * from tPatients order by PatientID desc", kMasterConnection, true), 2);
    // The query stays on its first row.
    EXPECT_EQ(q.FieldByName("PatientID").AsString(), "2");
    EXPECT_EQ(dm.ExecSQL(q, "update tPatients set PatientName='c'", kMasterConnection, true), 2);
    EXPECT_EQ(dm.ExecSQL(q, "delete from tPatients where PatientID='9'", kMasterConnection, true), 0);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(DataModule, SelectWithIntoRunsAsACommand) {
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    dm.ExecSQL(q, "insert into tPatients (PatientID) values ('1')", kMasterConnection, true);
    // A select with INTO makes a table instead of returning rows, so it is run as a command and
    // leaves q inactive; only a non-negative result is required.
    EXPECT_GE(dm.ExecSQL(q, "select PatientID INTO tCopy from tPatients", kMasterConnection, true), 0);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(dm.ExecSQL(q, "select * from tCopy", kMasterConnection, true), 1);
    // " into " inside a text leaves a select a result set.
    EXPECT_EQ(dm.ExecSQL(q, "select * from tPatients where PatientName like '% into %'", kMasterConnection, true), 0);
    // The " into " here lies inside quotes, so the statement is still a query and q is active,
    // even with no rows.
    EXPECT_TRUE(q.Active());
}

TEST_F(DataModule, NoOpenConnectionGivesMinusOneSilently) {
    // No ConnectDatabase came first, so both connections give -1, and no box appears even though
    // the last argument asks for one.
    EXPECT_EQ(dm.ExecSQL(q, "select * from tPatients", kMasterConnection, true), -1);
    EXPECT_EQ(dm.ExecSQL(q, "select * from tSession", kPatientConnection, true), -1);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(DataModule, SqlErrorShowsTheInformationBoxOnlyWhenAsked) {
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    // With false as the last argument a failing statement shows no box; with true, one Info box
    // captioned "Information".
    EXPECT_EQ(dm.ExecSQL(q, "select * from tMissing", kMasterConnection, false), -1);
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_EQ(dm.ExecSQL(q, "select * from tMissing", kMasterConnection, true), -1);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].kind, BoxKind::Info);
    EXPECT_EQ(presenter.boxes[0].caption, "Information");
    // rfind with position 0 checks for a prefix: the text starts with "Error executing SQL!" and
    // "\n\r", and the statement follows after another "\n\r".
    EXPECT_EQ(presenter.boxes[0].text.rfind("Error executing SQL!\n\r", 0), 0u);
    EXPECT_NE(presenter.boxes[0].text.find("\n\rselect * from tMissing"), std::string::npos);
}

TEST_F(DataModule, ErrorTextsAreTranslatedThroughTheCatalogue) {
    MessageCatalogue catalogue;
    // The error text is found under the lower-case key, and its translation keeps the "\n\r" that
    // follows it.
    catalogue.table.add("error executing sql!", "SQL-Fehler!");
    catalogue.table.add("Information", "Hinweis");
    // Both the presenter and the databases get the catalogue; the box records the translated
    // caption in translatedCaption and the message text already translated.
    presenter.setCatalogue(&catalogue);
    dm.setCatalogue(&catalogue);
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    dm.ExecSQL(q, "select * from tMissing", kMasterConnection, true);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].translatedCaption, "Hinweis");
    EXPECT_EQ(presenter.boxes[0].text.rfind("SQL-Fehler!\n\r", 0), 0u);
}

TEST_F(DataModule, TextWithAQuoteIsStoredIntact) {
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    // The name mixes a single quote, double quotes, '#', brackets and CJK characters; QuotedStr
    // must quote it so the stored name and the one selected match byte for byte.
    const std::string name = "O'Neil \"Jr\" #1 [x] 病人";
    ASSERT_EQ(dm.ExecSQL(q, "insert into tPatients (PatientID,PatientName) values ('1'," + QuotedStr(name) + ")",
                         kMasterConnection, true),
              1);
    ASSERT_EQ(dm.ExecSQL(q, "select * from tPatients where PatientName=" + QuotedStr(name), kMasterConnection, true), 1);
    EXPECT_EQ(q.FieldByName("PatientName").AsString(), name);
}

TEST_F(DataModule, ConnectionFailuresShowTheErrorBox) {
    dm.MasterDBPath = folder.file("missing.mdb");
    EXPECT_FALSE(dm.ConnectDatabase(kMasterConnection));
    // The four failing connects are a missing file, 4096 bytes of text, a real database
    // overwritten past its header, and an empty file; each gives one error box.
    writeFile(folder.file("text.mdb"), std::string(4096, 'x'));
    dm.PatientDBPath = folder.file("text.mdb");
    EXPECT_FALSE(dm.ConnectDatabase(kPatientConnection));
    // A database whose pages were overwritten after the header.
    const std::string damaged = folder.file("damaged.mdb");
    std::string error;
    ASSERT_TRUE(createDatabase(damaged, DatabaseKind::Patient, error));
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // Byte 100 is where SQLite's file header ends, so the header still reads as a database
        // while the pages behind it are junk.
        f.seekp(100);
        const std::string junk(3000, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    dm.PatientDBPath = damaged;
    EXPECT_FALSE(dm.ConnectDatabase(kPatientConnection));
    // An empty file is no database either, and stays empty.
    writeFile(folder.file("empty.mdb"), "");
    dm.PatientDBPath = folder.file("empty.mdb");
    EXPECT_FALSE(dm.ConnectDatabase(kPatientConnection));
    // Opening the empty file must not turn it into a new database, so its size stays 0.
    EXPECT_EQ(std::filesystem::file_size(folder.file("empty.mdb")), 0u);
    ASSERT_EQ(presenter.boxes.size(), 4u);
    for (const RecordedBox& b : presenter.boxes) {
        EXPECT_EQ(b.kind, BoxKind::Error);
        EXPECT_EQ(b.text.rfind("Database connection failed!\n\r", 0), 0u) << b.text;
    }
    // After the failures the patient connection is left closed.
    EXPECT_FALSE(dm.conn1.isOpen());
}

TEST_F(DataModule, MasterConnectionKeepsItsFilePatientConnectionFollowsThePath) {
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    const std::string first = dm.conn.path();
    dm.MasterDBPath = folder.file("elsewhere.mdb");
    // Connecting the master again succeeds without moving to the new path: a master connection
    // already open is kept.
    EXPECT_TRUE(dm.ConnectDatabase(kMasterConnection));
    EXPECT_EQ(dm.conn.path(), first);

    std::string error;
    ASSERT_TRUE(createDatabase(folder.file("other.mdb"), DatabaseKind::Patient, error));
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    dm.PatientDBPath = folder.file("other.mdb");
    // The patient connection, by contrast, reopens on the new path.
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    EXPECT_EQ(dm.conn1.path(), folder.file("other.mdb"));
    EXPECT_FALSE(dm.DisconnectDatabase(kPatientConnection));
    EXPECT_FALSE(dm.conn1.isOpen());
}

TEST_F(DataModule, OptionsAreReadWithDefaultAndWrittenOnce) {
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    // sysOption is emptied first, so the first lookup has to fall back to its default.
    dm.ExecSQL(q, "delete from sysOption", kMasterConnection, true);
    EXPECT_EQ(dm.GetOption("Language", "1"), "1");
    EXPECT_TRUE(dm.SetOption("Language", "3"));
    // Looking up "language" finds the value stored under "Language".
    EXPECT_EQ(dm.GetOption("language", "1"), "3");
    EXPECT_TRUE(dm.SetOption("Language", "1"));
    EXPECT_EQ(dm.GetOption("Language", "9"), "1");
    // Setting an existing name again updates its row, so exactly one row remains.
    EXPECT_EQ(dm.ExecSQL(q, "select * from sysOption", kMasterConnection, true), 1);
}

TEST_F(DataModule, ShippedMasterStartsInEnglish) {
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    // The freshly created master already holds Language = 3, so the default "1" is not used.
    EXPECT_EQ(dm.GetOption("Language", "1"), "3");
}

TEST_F(DataModule, OpenPatientDatabaseCreatesTheColumnCacheWhenMissing) {
    dm.PatientDBPath = folder.file("20191031001.mdb");
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    // The column cache is dropped through the open patient connection; OpenPatientDatabase must
    // set PatientDBPath and create the table again.
    ASSERT_GE(dm.ExecSQL(q, "drop table tColumnData", kPatientConnection, true), 0);
    EXPECT_FALSE(dm.TableExists("tColumnData"));
    dm.OpenPatientDatabase(folder.file("20191031001.mdb"));
    EXPECT_EQ(dm.PatientDBPath, folder.file("20191031001.mdb"));
    EXPECT_TRUE(dm.TableExists("tColumnData"));
    // Values is bracketed because VALUES is an SQL keyword.
    EXPECT_EQ(dm.ExecSQL(q,
                         "Insert into tColumnData (sDate, Code, CodePos, DataMode, [Values], Values1) values "
                         "('2019-10-31',201,0,0,'2019-10-31 22:00:00', '2019-11-01 06:00:00')",
                         kPatientConnection, true),
              1);
    // Opening again leaves the table and its rows.
    dm.OpenPatientDatabase(folder.file("20191031001.mdb"));
    EXPECT_EQ(dm.ExecSQL(q, "select * from tColumnData", kPatientConnection, true), 1);
    // ID is filled by the database, and 1 marks the one row inserted above.
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(DataModule, OpenPatientDatabaseOnAMissingFileShowsOnlyTheConnectionError) {
    dm.OpenPatientDatabase(folder.file("gone.mdb"));
    // The failed connect gives the one error box, and no second box follows for the column cache.
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].kind, BoxKind::Error);
}

TEST_F(DataModule, NewPatientIdCountsTheDaysSequence) {
    // An ID is the clock's day as eight digits followed by a three-digit sequence. The next number
    // is one above the highest of that day, so gaps are not filled (006 gives 007, not 002), and
    // IDs of other days are ignored.
    EXPECT_EQ(dm.NewPatientID(), "20120906001");
    auto add = [&](const std::string& id) {
        ASSERT_EQ(dm.ExecSQL(q, "insert into tPatients (PatientID) values (" + QuotedStr(id) + ")", kMasterConnection,
                             true),
                  1);
    };
    add("20120906001");
    add("20120905042");  // another day
    EXPECT_EQ(dm.NewPatientID(), "20120906002");
    add("20120906006");
    EXPECT_EQ(dm.NewPatientID(), "20120906007");
    add("20120906009");
    EXPECT_EQ(dm.NewPatientID(), "20120906010");
    add("20120906999");
    // After 999 no three-digit number is left, so an empty string is returned instead of an ID
    // already used.
    EXPECT_EQ(dm.NewPatientID(), "");  // no number left for the day: nothing is handed out twice
}

TEST_F(DataModule, NewPatientIdIsEmptyWithoutMasterDatabase) {
    dm.MasterDBPath = folder.file("missing.mdb");
    // Without a master database no IDs can be counted, and the result is empty.
    EXPECT_EQ(dm.NewPatientID(), "");
}

// Another program's connection holding a transaction of the given kind.
struct HeldDatabase {
    // Opens its own sqlite3 handle outside Databases and begins a transaction of the given kind,
    // EXCLUSIVE or IMMEDIATE; the destructor rolls it back and closes the handle, which releases
    // the lock.
    HeldDatabase(const std::string& file, const char* kind) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, (std::string("BEGIN ") + kind).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldDatabase() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
};

TEST_F(DataModule, ReadPatientInfoOfADatabaseHeldByAnotherProgramFailsWithItsKindAndNoBox) {
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    ASSERT_EQ(dm.ExecSQL(q, "insert into tPatients (PatientID,PatientName) values ('20191031001','Li')",
                         kPatientConnection, true),
              1);
    // A 50 ms busy timeout keeps the expected wait short.
    dm.conn1.setBusyTimeout(50);
    {
        ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
        HeldDatabase other(dm.PatientDBPath, "EXCLUSIVE");
        // A write inside the held transaction, done through the other handle.
        ASSERT_EQ(sqlite3_exec(other.db, "update tPatients set PatientName='Li'", nullptr, nullptr, nullptr), SQLITE_OK);
        Query rows;
        // The failed statement is recorded as InUse; with false as the last argument no box is
        // shown.
        EXPECT_EQ(dm.ExecSQL(rows, "select * from tPatients", kPatientConnection, false), -1);
        EXPECT_EQ(dm.lastFailure().fault, DatabaseFault::InUse);
        TPatientInfo info{};
        // Boxes are cleared so that the check below covers ReadPatientInfo alone.
        presenter.boxes.clear();
        EXPECT_EQ(dm.ReadPatientInfo("20191031001", info, false), -1);
        EXPECT_EQ(dm.lastFailure().fault, DatabaseFault::InUse);
        EXPECT_EQ(dm.lastFailure().path, dm.PatientDBPath);
        EXPECT_TRUE(presenter.boxes.empty()) << "no box when not asked for";
    }
    TPatientInfo info{};
    // Once the other handle is gone, the same read succeeds and gives 0.
    EXPECT_EQ(dm.ReadPatientInfo("20191031001", info, false), 0);
    EXPECT_EQ(fixedText(info.PatientName), "Li");
}

TEST_F(DataModule, FailuresAreKnownByTheirKind) {
    struct Case {
        const char* name;
        void (*arrange)(const std::string& db);
        DatabaseFault fault;
    };
    // Each case spoils a freshly created patient file: removing it gives Missing, while 8192 bytes
    // of text or an empty file give Damaged.
    const Case cases[] = {
        {"a missing file", [](const std::string& db) { std::filesystem::remove(db); }, DatabaseFault::Missing},
        {"a file that is no database",
         [](const std::string& db) { std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(8192, 'x'); },
         DatabaseFault::Damaged},
        {"an empty file", [](const std::string& db) { std::ofstream(db, std::ios::binary | std::ios::trunc); },
         DatabaseFault::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string db = folder.file(std::string("fault-") + c.name + ".mdb");
        std::string error;
        ASSERT_TRUE(createDatabase(db, DatabaseKind::Patient, error)) << error;
        c.arrange(db);
        dm.PatientDBPath = db;
        // false asks for no box, so lastFailure alone carries the result: the fault, the file's
        // path and no SQL, since the failure came from connecting.
        EXPECT_FALSE(dm.ConnectDatabase(kPatientConnection, false));
        EXPECT_EQ(dm.lastFailure().fault, c.fault);
        EXPECT_EQ(dm.lastFailure().path, db);
        EXPECT_TRUE(dm.lastFailure().sql.empty());
    }
}

TEST_F(DataModule, ProbeWriteSaysWhetherAWriteCanBeMadeAndChangesNothing) {
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    const auto before = std::filesystem::file_size(dm.PatientDBPath);
    // The probe must leave no trace: no check table, the same file size and no open transaction.
    EXPECT_TRUE(dm.ProbeWrite(kPatientConnection, false));
    EXPECT_FALSE(dm.TableExists("somnexa_write_check"));
    EXPECT_EQ(std::filesystem::file_size(dm.PatientDBPath), before);
    EXPECT_FALSE(dm.conn1.inTransaction());

    dm.conn1.setBusyTimeout(50);
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    {
        // An IMMEDIATE transaction elsewhere holds the write lock, so the probe fails with InUse;
        // it succeeds again once the lock is released.
        HeldDatabase other(dm.PatientDBPath, "IMMEDIATE");
        EXPECT_FALSE(dm.ProbeWrite(kPatientConnection, false));
        EXPECT_EQ(dm.lastFailure().fault, DatabaseFault::InUse);
    }
    EXPECT_TRUE(dm.ProbeWrite(kPatientConnection, false));

    // A disk that is full when the journal is begun: the file size limit of
    // the process stands in for it (EFBIG, which the engine calls a write
    // error and the user a full disk).
    {
        struct rlimit before {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Passing the size limit would raise SIGXFSZ, which ends the process by default; ignoring
        // the signal makes the write fail with EFBIG instead.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lower = before;
        lower.rlim_cur = 1024;
        // A 1024-byte limit on files the process writes makes the probe's write fail.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lower), 0);
        const bool probed = dm.ProbeWrite(kPatientConnection, false);
        // The limit and the handler are put back before any expectation, so a failed check cannot
        // leave them lowered.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
        EXPECT_FALSE(probed);
        EXPECT_EQ(dm.lastFailure().fault, DatabaseFault::Full);
    }
    // The failed probe leaves no transaction open behind it, and a later probe succeeds.
    EXPECT_FALSE(dm.conn1.inTransaction());
    EXPECT_TRUE(dm.ProbeWrite(kPatientConnection, false));
}

TEST_F(DataModule, ReadPatientInfoFillsTheBlockAndCutsAtCharacters) {
    dm.PatientDBPath = folder.file("20191031001.mdb");
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    // 7 three-byte characters = 21 bytes: the 20-byte name keeps 6 of them (18 bytes).
    const std::string longName = "張張張張張張張";
    ASSERT_EQ(dm.ExecSQL(q,
                         "insert into tPatients (PatientID,PatientName,Gender,Birthday,Age,Height,Weight,BMI,Phone,"
                         "Address,E_Mail,Photo,Allergic,Clinic,Readme,DeviceName,Doctor) values ('20191031001'," +
                             QuotedStr(longName) +
                             ",'Male','1970-05-17',49,'180','80','24.69','555','Street 1','a@b.c','','none','asthma',"
                             "'note','Nimbra-C01','Dr. X')",
                         kPatientConnection, true),
              1);
    TPatientInfo info{};
    ASSERT_EQ(dm.ReadPatientInfo("20191031001", info), 0);
    EXPECT_EQ(fixedText(info.PatientID), "20191031001");
    EXPECT_EQ(fixedText(info.PatientName), "張張張張張張");
    // The byte after the six kept characters is the terminator, so no half character remains.
    EXPECT_EQ(info.PatientName[18], '\0');
    EXPECT_EQ(fixedText(info.Gender), "Male");
    EXPECT_EQ(info.Age, 49);
    // Birthday is stored as a day count, the same kind the clock gives.
    EXPECT_EQ(info.Birthday, DateTime::fromCalendar(1970, 5, 17)->days());
    EXPECT_EQ(fixedText(info.BMI), "24.69");
    EXPECT_EQ(fixedText(info.DeviceName), "Nimbra-C01");
    EXPECT_EQ(fixedText(info.Doctor), "Dr. X");
    EXPECT_EQ(fixedText(info.Clinic), "asthma");

    TPatientInfo none{};
    // -2 is the result for an ID not in the file, and -1 for a file that cannot be opened.
    EXPECT_EQ(dm.ReadPatientInfo("20191031002", none), -2);
    dm.PatientDBPath = folder.file("missing.mdb");
    EXPECT_EQ(dm.ReadPatientInfo("20191031001", none), -1);
}

TEST_F(DataModule, FileInUseWhileAConnectionHoldsTheFile) {
    const std::string patient = folder.file("20191031001.mdb");
    // FileInUse is false for an absent file and for a file no connection holds; it is true while
    // conn1 is open, and false again after disconnecting.
    EXPECT_FALSE(FileInUse(folder.file("absent.mdb")));
    EXPECT_FALSE(FileInUse(patient));
    dm.PatientDBPath = patient;
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    EXPECT_TRUE(FileInUse(patient));
    dm.DisconnectDatabase(kPatientConnection);
    EXPECT_FALSE(FileInUse(patient));
    // Any other connection of ours holds the file just the same.
    Connection other;
    std::string error;
    ASSERT_TRUE(other.open(patient, error)) << error;
    EXPECT_TRUE(FileInUse(patient));
}

TEST_F(DataModule, ALockOfAnotherProgramIsWaitedForThenNamed) {
    const std::string patient = folder.file("20191031001.mdb");
    {
        Connection waiting;
        std::string error;
        ASSERT_TRUE(waiting.open(patient, error)) << error;
        Query rows;
        ASSERT_EQ(waiting.run("select 1 as x", &rows, error), 1) << error;
        // A short write of another program must not fail a statement at once.
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(waiting.handle(), "PRAGMA busy_timeout", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_GE(sqlite3_column_int(stmt, 0), 5000);
        sqlite3_finalize(stmt);
    }

    // Another program holds the file locked for writing.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(patient.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string inUse = "The database '" + patient + "' is in use by another program.";

    // conn1's timeout is cut to 20 ms so that the failing connect returns quickly; the box must
    // name the file and say that another program holds it.
    dm.conn1.setBusyTimeout(20);
    EXPECT_FALSE(dm.ConnectDatabase(kPatientConnection));
    ASSERT_FALSE(presenter.boxes.empty());
    EXPECT_NE(presenter.boxes.back().text.find(inUse), std::string::npos) << presenter.boxes.back().text;

    // A lock taken while the connection is open fails the statement with the same words.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    presenter.boxes.clear();
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    // The lock is taken only after the connect succeeded, so this time the failure comes from
    // ExecSQL.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(dm.ExecSQL(q, "select * from tSession", kPatientConnection, true), -1);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_NE(presenter.boxes[0].text.find(inUse), std::string::npos) << presenter.boxes[0].text;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(DataModule, TransactionsCommitAndRollBack) {
    dm.PatientDBPath = folder.file("20191031001.mdb");
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    ASSERT_TRUE(dm.BeginTransaction(kPatientConnection));
    // The #...# date literal is accepted in the statement; the row disappears on rollback and
    // stays after commit.
    dm.ExecSQL(q, "insert into tData (SessionID, DataTime, DataType) values (1, #2019-10-31 22:00:00#, 9)",
               kPatientConnection, true);
    ASSERT_TRUE(dm.RollbackTransaction(kPatientConnection));
    EXPECT_EQ(dm.ExecSQL(q, "select * from tData", kPatientConnection, true), 0);
    ASSERT_TRUE(dm.BeginTransaction(kPatientConnection));
    dm.ExecSQL(q, "insert into tData (SessionID, DataTime, DataType) values (1, #2019-10-31 22:00:00#, 9)",
               kPatientConnection, true);
    ASSERT_TRUE(dm.CommitTransaction(kPatientConnection));
    EXPECT_EQ(dm.ExecSQL(q, "select * from tData", kPatientConnection, true), 1);
    // A commit with no transaction open fails and shows a box, the only box in this test.
    EXPECT_FALSE(dm.CommitTransaction(kPatientConnection));  // none open
    EXPECT_EQ(presenter.boxes.size(), 1u);
}

TEST_F(DataModule, ImportInsertsIntoTheMasterFileNamedInTheStatement) {
    dm.PatientDBPath = folder.file("20191031001.mdb");
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    ASSERT_EQ(dm.ExecSQL(q,
                         "insert into tPatients (PatientID,PatientName,Gender,Age) values "
                         "('20100101003','Bo','Female',33)",
                         kPatientConnection, true),
              1);
    // "in" with a quoted file name makes the insert go into that file's tPatients; the select
    // reads the patient connection's tPatients, maps Age to PatientAge, and writes a new ID and
    // the folder as the path.
    const std::string sql = "insert into tPatients (Patientid,Patientname,Gender,PatientAge,Patientpath) in " +
                            QuotedStr(dm.MasterDBPath) + " select " + QuotedStr("20191031005") +
                            ",Patientname,Gender,Age," + QuotedStr(folder.path()) +
                            " from tPatients where Patientid=" + QuotedStr("20100101003");
    EXPECT_EQ(dm.ExecSQL(q, sql, kPatientConnection, true), 1);
    ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
    ASSERT_EQ(dm.ExecSQL(q, "select * from tPatients", kMasterConnection, true), 1);
    EXPECT_EQ(q.FieldByName("PatientID").AsString(), "20191031005");
    EXPECT_EQ(q.FieldByName("PatientAge").AsInteger(), 33);
    EXPECT_EQ(q.FieldByName("PatientPath").AsString(), folder.path());
    // A file that is not there is an SQL error, and no empty database appears.
    const std::string missing = folder.file("nowhere.mdb");
    // A target file that does not exist is an SQL error (-1), and no file is created at that path.
    EXPECT_EQ(dm.ExecSQL(q, "insert into tPatients (PatientID) in " + QuotedStr(missing) + " select '1'",
                         kPatientConnection, false),
              -1);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace somnexa::storage
