/*
 * Wraps one SQLite handle so that statements in the Jet dialect can be run against a database
 * file. open() checks the file, opens it read-write, proves it is a database by reading its
 * schema, registers the Jet functions, installs temporary date-conversion triggers and takes the
 * shared file lock, closing again if any step fails. run() translates each statement, attaches any
 * external files it names, reads rows into a Query or counts changed rows, then detaches them and
 * refreshes the triggers after a schema change. Failures record a DatabaseFault in fault_, and
 * lastError() turns lock errors into the in-use sentence.
 */
#include "storage/connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "records/text_case.h"
#include "storage/jet_translator.h"

namespace somnexa::storage {
namespace {

// Wraps a name in double quotes and doubles each embedded quote, so that table and column names
// read from the schema can be put into SQL text: a"b becomes "a""b".
std::string quoteName(std::string_view name) {
    std::string s = "\"";
    for (char c : name) {
        if (c == '"') s.push_back('"');
        s.push_back(c);
    }
    s.push_back('"');
    return s;
}

// Only a regular file counts. A directory or a failed stat gives false, which open() reports as a
// missing file.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// False when stat fails, so a path that cannot be read is not called empty; open() tests existence
// before this.
bool fileIsEmpty(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size == 0;
}

// Matches the declared type case-insensitively: any type containing DATE (so "datetime" becomes
// "DATETIME" and matches), plus exactly TIME or TIMESTAMP. A null declaration, as for an
// expression column, is not a date.
bool isDateTimeType(const char* declared) {
    if (!declared) return false;
    const std::string t = records::toAsciiUpper(declared);
    return t.find("DATE") != std::string::npos || t == "TIME" || t == "TIMESTAMP";
}

// Owns a prepared statement.
class Statement {
public:
    // On a prepare failure the engine's message goes into error and get() returns null, which
    // every caller tests before stepping.
    Statement(sqlite3* db, const std::string& sql, std::string& error) {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            stmt_ = nullptr;
        }
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no separate case here.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Masks the code down to its primary code in the low byte, so extended busy and locked codes count
// as lock errors too.
bool isLockError(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

// Maps by primary code (low byte), so extended codes fall into the kind of their primary code.
// Success codes give None and every unlisted code gives Other; permission and cannot-open codes
// are grouped with read-only.
DatabaseFault FaultOfSqliteCode(int code) {
    switch (code & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return DatabaseFault::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return DatabaseFault::InUse;
        case SQLITE_FULL: return DatabaseFault::Full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return DatabaseFault::ReadOnly;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return DatabaseFault::Damaged;
        case SQLITE_IOERR: return DatabaseFault::Io;
        default: return DatabaseFault::Other;
    }
}

// Reads the handle's last extended code. With no handle, or when that code reads as success, the
// fault becomes Other, so a failure noted here never records None.
void Connection::noteFault() {
    fault_ = db_ ? FaultOfSqliteCode(sqlite3_extended_errcode(db_)) : DatabaseFault::Other;
    if (fault_ == DatabaseFault::None) fault_ = DatabaseFault::Other;
    // The engine says "full" only for ENOSPC; a quota or a file size limit
    // reached is a write error to it, and a full disk to the user.
    if (fault_ == DatabaseFault::Io) {
        // sqlite3_system_errno gives the operating system's errno from the handle's last failed
        // I/O call.
        const int error = sqlite3_system_errno(db_);
        if (error == ENOSPC || error == EDQUOT || error == EFBIG) fault_ = DatabaseFault::Full;
    }
}

std::string DatabaseInUseText(const std::string& path) {
    return "The database '" + path + "' is in use by another program.";
}

std::string Connection::lastError() const {
    if (!db_) return "The connection is not open.";
    if (isLockError(sqlite3_extended_errcode(db_))) return DatabaseInUseText(path_);
    return sqlite3_errmsg(db_);
}

// Any earlier file is closed first, so a failed open leaves the connection closed with fault_ set.
// The checks run in order: existence, emptiness, the engine's open, a schema read, function and
// trigger setup, then the lock.
bool Connection::open(const std::string& path, std::string& error) {
    close();
    if (!fileExists(path)) {
        error = "Could not find file '" + path + "'.";
        fault_ = DatabaseFault::Missing;
        return false;
    }
    if (fileIsEmpty(path)) {
        // SQLite would take an empty file for an empty database and start writing into it.
        error = "Unrecognized database format '" + path + "': the file is empty.";
        fault_ = DatabaseFault::Damaged;
        return false;
    }
    sqlite3* db = nullptr;
    // CREATE is not requested, so the file must already exist. NOMUTEX makes the handle do no
    // locking of its own, so it is used from one thread at a time.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails; that handle carries the
        // message and code and still has to be closed. With no handle, the return code itself is
        // used.
        error = "Cannot open '" + path + "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        fault_ = FaultOfSqliteCode(db ? sqlite3_extended_errcode(db) : rc);
        if (fault_ == DatabaseFault::None) fault_ = DatabaseFault::Other;
        // sqlite3_close_v2 does nothing for a null handle, so both failure shapes take this one
        // path.
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    path_ = path;
    // Set before the first statement, so the schema read below already waits for another program's
    // lock up to busyTimeoutMs_ (5000 ms by default).
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    std::string why;
    // Opening is lazy: reading the schema is what finds a file that is not a
    // database, or one that another program holds locked.
    if (!exec("SELECT count(*) FROM sqlite_master", why)) {
        error = isLockError(sqlite3_extended_errcode(db_)) ? DatabaseInUseText(path)
                                                           : "Unrecognized database format '" + path + "': " + why;
        // What cannot be read as a schema is damaged, unless the disk or a lock said otherwise.
        const DatabaseFault fault = fault_;
        close();
        // The fault noted by the failed exec is kept. Only Other becomes Damaged, so a lock
        // (InUse) or a disk failure (Io, Full) is still reported as such.
        fault_ = fault == DatabaseFault::Other ? DatabaseFault::Damaged : fault;
        return false;
    }
    // The Jet functions are given the address of the clock_ member, not a copy of the clock.
    if (registerJetFunctions(db_, &clock_) != SQLITE_OK || !installDateConversions(why)) {
        error = "Cannot prepare the connection to '" + path + "': " + why;
        close();
        fault_ = DatabaseFault::Other;
        return false;
    }
    // The advisory lock is taken last, so it is held only on a connection that is fully prepared.
    // If it cannot be taken, the handle is closed and the fault is InUse.
    if (!lock_.acquire(path, why)) {
        error = why;
        close();
        fault_ = DatabaseFault::InUse;
        return false;
    }
    return true;
}

// Can be called on a closed connection. fault_ is not reset, so a caller can still read the fault
// after a failed open().
void Connection::close() {
    lock_.release();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

// sqlite3_exec runs every statement in a semicolon-separated text, which lets
// installDateConversions create two triggers in one call. On failure the fault is noted, and a
// lock error becomes the in-use sentence; otherwise the engine's message is used, or lastError()
// when it gave none.
bool Connection::exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        noteFault();
        error = isLockError(sqlite3_extended_errcode(db_)) ? DatabaseInUseText(path_)
                                                           : (message ? std::string(message) : lastError());
        sqlite3_free(message);
        return false;
    }
    return true;
}

// A text written into a date-time column (a quoted "YYYY-MM-DD", say) is
// turned into the day count it names right after the write; a text that names
// no moment fails the statement. Temporary triggers: the file stays untouched.
bool Connection::installDateConversions(std::string& error) {
    // All table and column pairs are gathered first. The triggers are created only after the block
    // ends and both statements are finalized.
    std::vector<std::pair<std::string, std::string>> columns;
    {
        Statement tables(db_, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                         error);
        if (!tables.get()) return false;
        std::vector<std::string> names;
        // Each name is copied into a std::string at once, because the pointer from
        // sqlite3_column_text is valid only until the next step.
        while (sqlite3_step(tables.get()) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0)));
        for (const std::string& table : names) {
            // In table_info rows, column 1 is the column name and column 2 its declared type.
            Statement info(db_, "PRAGMA main.table_info(" + quoteName(table) + ")", error);
            if (!info.get()) return false;
            while (sqlite3_step(info.get()) == SQLITE_ROW) {
                const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2));
                if (isDateTimeType(type))
                    columns.emplace_back(table, reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
            }
        }
    }
    for (const auto& [table, column] : columns) {
        const std::string t = quoteName(table);
        const std::string c = quoteName(column);
        // Only text values are converted, so a day count that is already stored passes untouched.
        // The conversion is an UPDATE of the same row, found by rowid.
        const std::string body = " WHEN typeof(NEW." + c + ") = 'text' BEGIN UPDATE " + t + " SET " + c +
                                 " = jet_textdate(NEW." + c + ") WHERE rowid = NEW.rowid; END";
        // For table Visits and column Day, the triggers are named jet_date_Visits_Day_ins and
        // jet_date_Visits_Day_upd.
        const std::string stem = "jet_date_" + table + "_" + column;
        // IF NOT EXISTS lets this run again after every schema change in run() without making
        // duplicates. The insert trigger fires on any insert; the update trigger fires only when
        // this column is assigned.
        const std::string sql = "CREATE TEMP TRIGGER IF NOT EXISTS " + quoteName(stem + "_ins") +
                                " AFTER INSERT ON main." + t + body + "; CREATE TEMP TRIGGER IF NOT EXISTS " +
                                quoteName(stem + "_upd") + " AFTER UPDATE OF " + c + " ON main." + t + body + ";";
        if (!exec(sql.c_str(), error)) return false;
    }
    return true;
}

// Returns the row count for a result set, the changed rows for a command, or -1. Once files are
// attached, every exit calls detachAll.
int Connection::run(std::string_view jetSql, Query* rows, std::string& error) {
    if (!db_) {
        error = "The connection is not open.";
        fault_ = DatabaseFault::Other;
        return -1;
    }
    Translation tr = translateJet(jetSql);
    if (!tr.ok()) {
        error = tr.error;
        fault_ = DatabaseFault::Other;
        return -1;
    }
    // Files named inside the statement are attached for its run only.
    std::vector<std::string> attached;
    // Detach errors go into a scratch string, so they cannot overwrite the error of the statement
    // itself.
    auto detachAll = [&] {
        std::string ignored;
        for (const std::string& alias : attached) exec(("DETACH DATABASE " + alias).c_str(), ignored);
    };
    for (const ExternalDatabase& ext : tr.externals) {
        if (!fileExists(ext.path)) {
            error = "Could not find file '" + ext.path + "'.";
            fault_ = DatabaseFault::Missing;
            detachAll();
            return -1;
        }
        // The path is bound as parameter ?1. The alias from the translation is put into the text
        // as it stands.
        Statement attach(db_, "ATTACH DATABASE ?1 AS " + ext.alias, error);
        if (!attach.get()) {
            noteFault();
            detachAll();
            return -1;
        }
        // SQLITE_TRANSIENT makes SQLite take its own copy of the path before the bind returns.
        sqlite3_bind_text(attach.get(), 1, ext.path.c_str(), static_cast<int>(ext.path.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(attach.get()) != SQLITE_DONE) {
            noteFault();
            error = lastError();
            detachAll();
            return -1;
        }
        attached.push_back(ext.alias);
    }

    int result = -1;
    {
        // This block finalizes the statement before detachAll runs, so it is finished with the
        // attached files when they are detached.
        Statement stmt(db_, tr.sql, error);
        if (stmt.get()) {
            sqlite3_stmt* s = stmt.get();
            if (rows) {
                const int columns = sqlite3_column_count(s);
                std::vector<std::string> names;
                std::vector<bool> dateTime;
                for (int i = 0; i < columns; ++i) {
                    const char* name = sqlite3_column_name(s, i);
                    names.emplace_back(name ? name : "");
                    // A declared type exists only for a column taken straight from a table, so
                    // only such date columns are flagged for the Query.
                    dateTime.push_back(isDateTimeType(sqlite3_column_decltype(s, i)));
                }
                // The cells are stored row by row in one flat vector: with 3 columns, the second
                // row's cells sit at indexes 3 to 5.
                std::vector<Value> cells;
                int rc = SQLITE_ROW;
                int count = 0;
                while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                    ++count;
                    for (int i = 0; i < columns; ++i) {
                        switch (sqlite3_column_type(s, i)) {
                            case SQLITE_INTEGER: cells.emplace_back(std::int64_t{sqlite3_column_int64(s, i)}); break;
                            case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(s, i)); break;
                            case SQLITE_NULL: cells.emplace_back(std::monostate{}); break;
                            // Text and blob values both arrive here and are kept as bytes of the
                            // reported length, so embedded zero bytes survive. A null pointer, as
                            // for an empty blob, gives an empty string.
                            default: {
                                const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
                                cells.emplace_back(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i))));
                            }
                        }
                    }
                }
                // rows receives the result only when the whole result set was read. After a
                // failure partway through, the counted rows are dropped and -1 is returned.
                if (rc == SQLITE_DONE) {
                    rows->setResult(std::move(names), std::move(dateTime), std::move(cells));
                    result = count;
                } else {
                    noteFault();
                    error = lastError();
                }
            } else {
                int rc = SQLITE_ROW;
                // Any rows a command yields are stepped through and discarded.
                while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                }
                // sqlite3_changes counts the rows of the statement itself, not those its
                // triggers touch; schema statements change no rows.
                if (rc == SQLITE_DONE)
                    result = (sqlite3_stmt_readonly(s) || tr.changesSchema) ? 0 : sqlite3_changes(db_);
                else {
                    noteFault();
                    error = lastError();
                }
            }
        } else {
            // The failed prepare already put its message into error inside Statement; only the
            // fault kind is recorded here.
            noteFault();
        }
    }
    detachAll();
    // Only a successful schema change refreshes the date triggers, so a new or altered date column
    // gets its own. The outcome of the refresh does not change the returned count.
    if (result >= 0 && tr.changesSchema) {
        std::string why;
        installDateConversions(why);
    }
    return result;
}

// Copies a table of the file into the temp schema under the same name. Unqualified names find temp
// before main, so later statements see the copy.
bool Connection::shadowTable(const std::string& table, std::string& error) {
    if (!db_) {
        error = "The connection is not open.";
        return false;
    }
    std::string create;
    {
        // Unqualified, the name already finds a shadow made before: nothing more to do.
        Statement temp(db_, "SELECT 1 FROM temp.sqlite_master WHERE name = ?1 COLLATE NOCASE", error);
        if (!temp.get()) return false;
        sqlite3_bind_text(temp.get(), 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(temp.get()) == SQLITE_ROW) return true;
        // The name is compared case-insensitively, matching how SQLite looks up table names. The
        // stored CREATE text is used as the template for the copy.
        Statement mainSchema(db_, "SELECT sql FROM main.sqlite_master WHERE name = ?1 COLLATE NOCASE AND type = 'table'",
                             error);
        if (!mainSchema.get()) return false;
        sqlite3_bind_text(mainSchema.get(), 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(mainSchema.get()) != SQLITE_ROW) {
            error = "The file has no table " + table + ".";
            return false;
        }
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(mainSchema.get(), 0));
        create = sql ? sql : "";
    }
    // The file's own definition, made temporary: same columns, keys and types.
    constexpr std::string_view kCreateTable = "CREATE TABLE";
    // Only a definition that starts with CREATE TABLE, in any case, can be rewritten. Everything
    // after that prefix is kept: "create table Cache(a, b)" becomes "CREATE TEMP TABLE Cache(a,
    // b)".
    if (create.size() < kCreateTable.size() ||
        sqlite3_strnicmp(create.c_str(), kCreateTable.data(), static_cast<int>(kCreateTable.size())) != 0) {
        error = "The definition of table " + table + " cannot be copied.";
        return false;
    }
    create.replace(0, kCreateTable.size(), "CREATE TEMP TABLE");
    const std::string copy = "INSERT INTO temp." + quoteName(table) + " SELECT * FROM main." + quoteName(table);
    if (!exec(create.c_str(), error)) return false;
    // If the rows cannot be copied, the empty temp table is dropped; otherwise the check at the
    // top would find it next time and skip the copy.
    if (!exec(copy.c_str(), error)) {
        std::string ignored;
        exec(("DROP TABLE temp." + quoteName(table)).c_str(), ignored);
        return false;
    }
    return true;
}

bool Connection::begin(std::string& error) { return db_ && exec("BEGIN", error); }
bool Connection::probeWrite(std::string& error) {
    if (!db_) {
        error = "The connection is not open.";
        fault_ = DatabaseFault::Other;
        return false;
    }
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so a writer
    // that holds the file makes this fail here.
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    // Creating a table writes to the schema, which makes the engine create its journal. The table
    // never stays, because of the rollback below.
    const bool wrote = exec("CREATE TABLE main.somnexa_write_check(x INTEGER)", error);
    std::string ignored;
    // Rolled back whenever the transaction is still open, even after the create failed. The
    // rollback's own error goes to a scratch string, so error keeps the create's message.
    if (inTransaction()) exec("ROLLBACK", ignored);
    return wrote;
}
bool Connection::commit(std::string& error) { return db_ && exec("COMMIT", error); }
bool Connection::rollback(std::string& error) { return db_ && exec("ROLLBACK", error); }
// sqlite3_get_autocommit returns zero while an explicit transaction is open.
bool Connection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

}  // namespace somnexa::storage
