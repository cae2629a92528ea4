#pragma once
// One database connection that speaks the Jet dialect: statements are
// translated (jet_translator.h), the Jet functions are registered, texts
// written into date-time columns become day counts, and the file carries a
// shared advisory lock while the connection is open.

#include <string>
#include <string_view>

#include "seams/database_fault.h"
#include "storage/file_lock.h"
#include "storage/jet_functions.h"
#include "storage/query.h"

struct sqlite3;

namespace somnexa::storage {

// The kind of an SQLite result code (primary or extended).
DatabaseFault FaultOfSqliteCode(int code);

// How long a statement waits for another program's lock on the file before
// it fails: long enough to ride out a short write by another program.
inline constexpr int kBusyTimeoutMs = 5000;

class Connection {
public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file. false with error set when the file is
    // missing, is not a database, or cannot be opened.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // Runs one statement of the dialect. With rows given, the statement is read
    // as a result set into rows and the result is its row count; without, it
    // is run as a command and the result is the number of rows it changed.
    // -1 with error set on failure.
    int run(std::string_view jetSql, Query* rows, std::string& error);

    // Gives this connection its own copy of a table of the file: the copy,
    // in the connection's temporary schema, hides the file's table from every
    // later statement until the connection closes, and takes writes when the
    // file cannot. For derived data only (a cache), never for records.
    bool shadowTable(const std::string& table, std::string& error);

    bool begin(std::string& error);
    // Whether a write can be made now: takes the write lock (waiting up to the
    // busy timeout for another writer), changes the schema so that the
    // journal is made, and rolls it all back. The file is left as it was.
    bool probeWrite(std::string& error);
    bool commit(std::string& error);
    bool rollback(std::string& error);
    bool inTransaction() const;

    // Waiting for another program's lock; takes effect at the next open.
    void setBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }

    // The moment Now() gives inside statements (default: the local clock).
    void setClock(Clock clock) { clock_ = std::move(clock); }

    sqlite3* handle() const { return db_; }

    // The kind of the last failure of open, run, begin, commit or rollback.
    DatabaseFault lastFault() const { return fault_; }

private:
    bool exec(const char* sql, std::string& error);
    // The error text of the last failure: a lock held by another program is
    // said in words, not in the engine's.
    std::string lastError() const;
    // Keeps the kind of the failure just seen (from the engine's code).
    void noteFault();
    bool installDateConversions(std::string& error);

    sqlite3* db_ = nullptr;
    std::string path_;
    SharedFileLock lock_;
    Clock clock_;
    int busyTimeoutMs_ = kBusyTimeoutMs;
    DatabaseFault fault_ = DatabaseFault::None;
};

// "The database '<path>' is in use by another program."
std::string DatabaseInUseText(const std::string& path);

}  // namespace somnexa::storage
