// Brings damaged master databases up to date. Each input damages a fresh copy
// of a master database of the previous layout: with statements (tables and
// columns dropped or renamed, rows of garbage, views and indexes where
// tables belong, any layout version) or with bytes overwritten in the file.
// Whatever comes, the update either fails or is refused with a reason and
// leaves the file byte for byte as it was, or brings it up to date: the
// shipped layout version, and a second update that finds nothing it cannot do.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_scratch_file.h"
#include "records/data_file.h"
#include "storage/database_builder.h"
#include "storage/master_update.h"

using namespace somnexa;
using namespace somnexa::storage;

namespace {

struct Masters {
    std::string folder = fuzzScratchPath(".master/");
    std::string shipped = folder + "shipped.mdb";
    std::string mine = folder + "DBQorvel.mdb";
    std::vector<std::uint8_t> previous;  // a master of the previous layout with the clinic's rows
    std::vector<std::string> tables;

    Masters() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        if (!createDatabase(shipped, DatabaseKind::Master, error) || !createDatabase(mine, DatabaseKind::Master, error))
            std::abort();
        exec("PRAGMA user_version = 0; DELETE FROM Languages WHERE ID % 2 = 0;"
             "INSERT INTO tPatients VALUES ('P1', 'Ann', 'F', '/clinic/P1', 61);"
             "INSERT INTO SeeLog VALUES ('P1', 'Ann', 'F', 61, 46000.5);");
        sqlite3* db = nullptr;
        sqlite3_open(mine.c_str(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                           &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(db);
        if (tables.empty() || !ReadWholeFile(mine, previous)) std::abort();
    }
    ~Masters() { std::filesystem::remove_all(folder); }

    void exec(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(mine.c_str(), &db);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);  // damage the engine refuses did not happen
        sqlite3_close(db);
    }
};

std::string anyValue(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: return "NULL";
        case 1: return std::to_string(in.ConsumeIntegral<std::int64_t>());
        case 2: return std::to_string(in.ConsumeFloatingPoint<double>());
        case 3: return "x'0102ff'";
        default: {
            std::string text = "'";
            for (char c : in.ConsumeRandomLengthString(16)) text += c == '\'' ? std::string("''") : std::string(1, c);
            return text + "'";
        }
    }
}

// Statements that damage the copy, picked by the input.
std::string damageStatements(const Masters& m, FuzzedDataProvider& in) {
    std::string sql;
    const int steps = in.ConsumeIntegralInRange(1, 6);
    for (int i = 0; i < steps; ++i) {
        const std::string& t = m.tables[in.ConsumeIntegralInRange<std::size_t>(0, m.tables.size() - 1)];
        const std::string q = "\"" + t + "\"";
        switch (in.ConsumeIntegralInRange(0, 9)) {
            case 0: sql += "DROP TABLE " + q + ";"; break;
            case 1: sql += "DROP TABLE " + q + "; CREATE VIEW " + q + " AS SELECT 1 AS a;"; break;
            case 2: sql += "DROP TABLE " + q + "; CREATE TABLE " + q + " (x);"; break;
            case 3: sql += "ALTER TABLE " + q + " RENAME TO old_" + t + ";"; break;
            case 4: sql += "ALTER TABLE " + q + " ADD COLUMN extra" + std::to_string(i) + " NOT NULL DEFAULT 1;"; break;
            case 5: sql += "DELETE FROM " + q + ";"; break;
            case 6: {
                sql += "INSERT INTO " + q + " DEFAULT VALUES;";
                sql += "UPDATE " + q + " SET rowid = rowid WHERE 0;";
                break;
            }
            case 7: sql += "PRAGMA user_version = " + std::to_string(in.ConsumeIntegral<std::int32_t>()) + ";"; break;
            case 8: sql += "CREATE TABLE IF NOT EXISTS \"" + t + "_Sort\" (y);"; break;
            default: {
                // A row of garbage in every column the table has.
                sql += "INSERT INTO " + q + " SELECT * FROM (SELECT ";
                for (int k = 0; k < 12; ++k) sql += (k ? ", " : "") + anyValue(in);
                sql += ") LIMIT 1;";
                break;
            }
        }
    }
    return sql;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Masters m;
    FuzzedDataProvider in(data, size);
    std::filesystem::remove(m.mine + "-journal");
    const bool bytes = in.ConsumeBool();
    std::vector<std::uint8_t> file = m.previous;
    if (bytes) {
        // Overwritten bytes, at offsets inside the file.
        const int patches = in.ConsumeIntegralInRange(1, 8);
        for (int i = 0; i < patches && in.remaining_bytes() > 0; ++i) {
            const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1);
            const auto value = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(1, 4));
            for (std::size_t k = 0; k < value.size() && at + k < file.size(); ++k) file[at + k] = value[k];
        }
        if (in.ConsumeBool()) file.resize(in.ConsumeIntegralInRange<std::size_t>(0, file.size()));
    }
    if (!WriteWholeFile(m.mine, file)) std::abort();
    if (!bytes) m.exec(damageStatements(m, in));
    std::vector<std::uint8_t> before;
    if (!ReadWholeFile(m.mine, before)) std::abort();

    std::string error;
    const MasterUpdate result = updateMasterDatabase(m.mine, m.shipped, error);
    if (result != MasterUpdate::Updated) {
        std::vector<std::uint8_t> after;
        if (error.empty()) std::abort();  // refused without a reason
        if (!ReadWholeFile(m.mine, after) || after != before) std::abort();  // changed, yet not up to date
        return 0;
    }
    if (masterLayoutVersion(m.mine) != masterLayoutVersion(m.shipped)) std::abort();
    if (updateMasterDatabase(m.mine, m.shipped, error) != MasterUpdate::Updated) std::abort();  // up to date but not whole
    return 0;
}
