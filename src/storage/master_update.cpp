/*
 * Merges the shipped master database into a data folder's master database over one connection,
 * with the shipped file attached as schema "shipped" and every statement naming main or shipped.
 * updateMasterDatabase compares the layout versions, then runs mergeAll inside an IMMEDIATE
 * transaction. mergeAll calls mergeTable for each shipped table, creates missing indexes and
 * stamps the version. mergeTable creates or widens the table and picks a row policy from
 * kKeptTables. Database wraps the handle and keeps the last error text.
 */
#include "storage/master_update.h"

#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

namespace somnexa::storage {
namespace {

// How the rows of a table the clinic writes to are merged; every table not
// named here is configuration and takes the shipped rows.
struct KeptTable {
    const char* name;
    // The condition under which a shipped row counts as already present
    // ("s" the shipped row, "m" the data folder's); null keeps every row as
    // it is and adds none.
    const char* samePresent;
};
// Example: a shipped sysOption row with optName X is copied only when main has no row with optName
// X; tDiagram compares with IS, so NULL in both rows counts as equal.
constexpr KeptTable kKeptTables[] = {
    {"tPatients", nullptr},
    {"SeeLog", nullptr},
    {"sysOption", "m.optName = s.optName"},
    {"tDiagram", "m.Type IS s.Type AND m.Code IS s.Code AND m.CodePos IS s.CodePos AND m.DataMode IS s.DataMode"},
};

// Case-insensitive, as SQLite treats table names; null means the table is configuration and its
// rows are replaced.
const KeptTable* keptTable(const std::string& name) {
    for (const KeptTable& table : kKeptTables) {
        if (sqlite3_stricmp(table.name, name.c_str()) == 0) return &table;
    }
    return nullptr;
}

// Identifier quoting with embedded double quotes doubled: a"b becomes "a""b".
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + '"';
}

// Opened read-write without the create flag, so a missing file fails to open. error_ is never
// cleared, so ok() turns false after any failed call, not only a failed open.
class Database {
public:
    explicit Database(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite can return a handle carrying the message even when opening fails; a null
            // handle means none could be allocated. The destructor closes either way.
            error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    bool exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
        error_ = message ? message : "unknown failure";
        sqlite3_free(message);
        return false;
    }

    // The rows of a query as text columns; false (with error()) on failure.
    bool rows(const std::string& sql, std::vector<std::vector<std::string>>& out) {
        out.clear();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return false;
        }
        int rc = SQLITE_ROW;
        // After the loop only SQLITE_DONE means every row was read; any other code is a step
        // error.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = sqlite3_column_text(stmt, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            error_ = sqlite3_errmsg(db_);
            return false;
        }
        return true;
    }

    int integer(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        if (!rows(sql, out) || out.empty() || out[0].empty()) return -1;
        return std::stoi(out[0][0]);
    }

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

struct Column {
    std::string name, type, defaultValue;
    bool notNull = false;
};

// table_info yields cid, name, type, notnull, dflt_value, pk; indexes 1, 2, 4 and 3 pick name,
// type, default text and the flag. A table absent from schema yields no rows, so out ends empty
// and the call still succeeds.
bool columns(Database& db, const std::string& schema, const std::string& table, std::vector<Column>& out) {
    std::vector<std::vector<std::string>> rows;
    if (!db.rows("PRAGMA " + schema + ".table_info(" + quoted(table) + ")", rows)) return false;
    out.clear();
    for (const auto& row : rows) out.push_back({row[1], row[2], row[4], row[3] == "1"});
    return true;
}

// The column as ALTER TABLE ADD COLUMN accepts it: NOT NULL only with a default.
std::string columnDefinition(const Column& column) {
    std::string text = quoted(column.name) + ' ' + column.type;
    // SQLite rejects ADD COLUMN with NOT NULL and no default, so the flag is dropped then.
    // Example: Note, TEXT, default '', not null gives "Note" TEXT DEFAULT '' NOT NULL.
    if (!column.defaultValue.empty()) {
        text += " DEFAULT " + column.defaultValue;
        if (column.notNull) text += " NOT NULL";
    }
    return text;
}

// The column list comes from the shipped table; once missing columns are added, main has them all.
// A table absent from main is created from the shipped CREATE text, which names no schema and so
// lands in main.
bool mergeTable(Database& db, const std::string& table, const std::string& createSql) {
    std::vector<Column> mine;
    if (!columns(db, "main", table, mine)) return false;
    const bool isNew = mine.empty();
    if (isNew && !db.exec(createSql)) return false;
    std::vector<Column> shipped;
    if (!columns(db, "shipped", table, shipped)) return false;
    std::set<std::string> present;
    for (const Column& c : mine) present.insert(c.name);
    std::string list;
    for (const Column& c : shipped) {
        if (!isNew && !present.count(c.name)) {
            if (!db.exec("ALTER TABLE main." + quoted(table) + " ADD COLUMN " + columnDefinition(c))) return false;
        }
        if (!list.empty()) list += ',';
        list += quoted(c.name);
    }
    const KeptTable* kept = keptTable(table);
    const std::string copy =
        "INSERT INTO main." + quoted(table) + " (" + list + ") SELECT " + list + " FROM shipped." + quoted(table) + " s";
    // Configuration: all main rows go and every shipped row is copied.
    if (kept == nullptr) {
        return db.exec("DELETE FROM main." + quoted(table)) && db.exec(copy);
    }
    // tPatients and SeeLog keep their rows and gain none; a newly created one stays empty.
    if (kept->samePresent == nullptr) return true;
    return db.exec(copy + " WHERE NOT EXISTS (SELECT 1 FROM main." + quoted(table) + " m WHERE " + kept->samePresent +
                   ")");
}

// Tables come first so each index finds its table; the version is written last, inside the
// caller's transaction, so a failed merge keeps the old one.
bool mergeAll(Database& db, int shippedVersion) {
    std::vector<std::vector<std::string>> tables;
    if (!db.rows("SELECT name, sql FROM shipped.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                 tables)) {
        return false;
    }
    for (const auto& table : tables) {
        if (!mergeTable(db, table[0], table[1])) return false;
    }
    std::vector<std::vector<std::string>> indexes;
    // Only indexes whose name main lacks; NULL sql marks an index SQLite makes itself for a UNIQUE
    // or PRIMARY KEY constraint.
    if (!db.rows("SELECT s.sql FROM shipped.sqlite_master s WHERE s.type = 'index' AND s.sql IS NOT NULL AND "
                 "NOT EXISTS (SELECT 1 FROM main.sqlite_master m WHERE m.type = 'index' AND m.name = s.name)",
                 indexes)) {
        return false;
    }
    for (const auto& index : indexes) {
        if (!db.exec(index[0])) return false;
    }
    return db.exec("PRAGMA main.user_version = " + std::to_string(shippedVersion));
}

// SQL string literal with single quotes doubled: it's becomes 'it''s'.
std::string sqlText(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + '\'';
}

}  // namespace

int masterLayoutVersion(const std::string& path) {
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            version = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return version;
}

MasterUpdate updateMasterDatabase(const std::string& dataMaster, const std::string& shippedMaster, std::string& error) {
    Database db(dataMaster);
    if (!db.ok()) {
        error = "The database " + dataMaster + " cannot be opened: " + db.error();
        return MasterUpdate::Failed;
    }
    const int mine = db.integer("PRAGMA main.user_version");
    const int shipped = masterLayoutVersion(shippedMaster);
    if (mine < 0 || shipped < 0) {
        error = "The database " + (mine < 0 ? dataMaster : shippedMaster) + " cannot be read.";
        return MasterUpdate::Failed;
    }
    if (mine > shipped) {
        error = "The database " + dataMaster + " was written by a newer version of the program (layout " +
                std::to_string(mine) + ", this program knows " + std::to_string(shipped) +
                "). Install the newer program to use it.";
        return MasterUpdate::Newer;
    }
    // ATTACH comes before BEGIN because SQLite refuses ATTACH inside a transaction.
    if (!db.exec("ATTACH DATABASE " + sqlText(shippedMaster) + " AS shipped")) {
        error = "The database " + shippedMaster + " cannot be read: " + db.error();
        return MasterUpdate::Failed;
    }
    // IMMEDIATE takes the write lock at once, so a busy database fails here rather than midway.
    bool done = db.exec("BEGIN IMMEDIATE");
    if (done) {
        done = mergeAll(db, shipped);
        if (done) done = db.exec("COMMIT");
        if (!done) {
            // Copied first, since a failing ROLLBACK would overwrite error_.
            const std::string why = db.error();
            db.exec("ROLLBACK");
            error = "The database " + dataMaster + " could not be brought up to date: " + why;
        }
    } else {
        error = "The database " + dataMaster + " cannot be written: " + db.error();
    }
    db.exec("DETACH DATABASE shipped");
    return done ? MasterUpdate::Updated : MasterUpdate::Failed;
}

}  // namespace somnexa::storage
