/*
 * Creates a new master or patient database by running the embedded SQL scripts for its kind inside
 * one transaction, on a temporary file beside the target, and then renaming that file into place.
 * An existing target is refused. On a failure the temporary file is removed, so the target path
 * ends with a complete database or none.
 */
#include "storage/database_builder.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "records/private_files.h"
#include "storage/embedded_sql.h"

namespace somnexa::storage {

bool createDatabase(const std::string& path, DatabaseKind kind, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        error = "The file '" + path + "' already exists.";
        return false;
    }
    // Built beside the target and moved into place when complete.
    const std::string part = path + ".part" + std::to_string(::getpid());
    fs::remove(part, ec);
    // Made here, empty, so that the database is this account's alone from its
    // first byte; SQLite gives its journals the database's mode.
    if (std::FILE* f = openPrivateFile(part, "wb")) std::fclose(f);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(part.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "Cannot create '" + path + "': " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        fs::remove(part, ec);
        return false;
    }
    bool ok = true;
    char* message = nullptr;
    // Once a step fails, the later steps are skipped, so the first error is the one reported,
    // prefixed with the name of the script or step that failed.
    auto run = [&](std::string_view name, const std::string& sql) {
        if (!ok) return;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = std::string(name) + ": " + (message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            message = nullptr;
            ok = false;
        }
    };
    run("begin", "BEGIN");
    const auto& files = kind == DatabaseKind::Master ? masterSqlFiles() : patientSqlFiles();
    for (const EmbeddedSqlFile& f : files) run(f.name, std::string(f.sql));
    // If a script failed, COMMIT is skipped and closing the handle ends the open transaction
    // without saving it.
    run("commit", "COMMIT");
    sqlite3_close_v2(db);
    if (ok) {
        fs::rename(part, path, ec);
        if (ec) {
            error = "Cannot write '" + path + "': " + ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove(part, ec);
    return ok;
}

}  // namespace somnexa::storage
