/*
 * Reads a patient folder and its SQLite database into a PatientState, then judges such states.
 * readPatientState sorts the folder's entries into data files, leftovers and others. Each data
 * file is hashed, and its patient block is read from a fixed header offset. It then fills
 * integrity, plain tables, sessions keyed by OpenTime text, events keyed by their session's
 * OpenTime, and recorded digests. compareStates lists every difference between two states.
 * checkPartialState accepts each session and file in either the clean download's form or the form
 * it had before the run. checkSoundState checks one state against a patient identity.
 */
#include "patient_state.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace somnexa::chaos {

namespace {

namespace fs = std::filesystem;

// The size test comes first so the subtraction cannot wrap; an empty tail matches any string.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Days since 1899-12-30 as "YYYY-MM-DD HH:NN:SS".
std::string dayText(double days) {
    // Rounds to whole seconds. For example, 1.5 days gives 129600 s, which is day 1, second 43200,
    // printed as "1899-12-31 12:00:00".
    const auto seconds = static_cast<long long>(std::llround(days * 86400.0));
    long long day = seconds / 86400;
    long long second = seconds % 86400;
    // Integer division truncates toward zero, so a negative count leaves a negative remainder;
    // borrowing a day keeps second in 0..86399. For example, -0.25 days gives -21600 s, which
    // becomes day -1, second 64800.
    if (second < 0) {
        second += 86400;
        --day;
    }
    // Civil date from days since 1970-01-01 (1899-12-30 is 25569 days earlier).
    long long z = day - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Year within the era, 0..399, found by taking out the leap days of each 4, 100 and 400 years.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March (0) to February (11); each five months hold 153 days.
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    // Back to 1..12. January and February belong to the next civil year, hence the +1 on the year.
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    // 96 bytes holds any six long long fields; snprintf would truncate rather than overrun.
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, second / 3600,
                  second / 60 % 60, second % 60);
    return text;
}

// Renders a column by its storage type, so values of different types stay apart. A text 'NULL'
// differs from a real NULL, and 17 significant digits keep distinct doubles distinct. Blobs are
// compared only by their length.
std::string valueText(sqlite3_stmt* s, int column) {
    char number[64];
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(sqlite3_column_int64(s, column)));
        return number;
    case SQLITE_FLOAT:
        std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(s, column));
        return number;
    case SQLITE_NULL: return "NULL";
    case SQLITE_BLOB: return "blob(" + std::to_string(sqlite3_column_bytes(s, column)) + ")";
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        // A null text pointer is shown as ''.
        return "'" + std::string(text ? text : "") + "'";
    }
    }
}

// Turns any numeric OpenTime into date text, so an integer and a float naming the same moment give
// one key. NULL gives "(none)", the same key an unmatched left join gives orphan events.
std::string sessionKey(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL: return "(none)";
    case SQLITE_FLOAT:
    case SQLITE_INTEGER: return dayText(sqlite3_column_double(s, column));
    default: return valueText(s, column);
    }
}

// Owns one connection, opened read-write without the create flag, so a missing database fails
// instead of being made. The first error is kept, and every later each() then returns false at
// once.
class Database {
public:
    explicit Database(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
        } else {
            // Waits up to ten seconds on a lock held elsewhere instead of failing with
            // SQLITE_BUSY.
            sqlite3_busy_timeout(db_, 10000);
        }
    }
    // sqlite3_open_v2 may hand back a handle even when it fails, so it is closed in every case;
    // closing null does nothing.
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    const std::string& error() const { return error_; }

    // Calls row(statement) for every row; false (and error()) on failure.
    template <typename Row>
    bool each(const std::string& sql, Row&& row) {
        // A stored error stops all later queries, so callers see only the first failure.
        if (!error_.empty()) return false;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            error_ = sql + ": " + sqlite3_errmsg(db_);
            return false;
        }
        int rc = 0;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
        if (rc != SQLITE_DONE) error_ = sql + ": " + sqlite3_errmsg(db_);
        // The statement is finalized on both the success and the error path.
        sqlite3_finalize(s);
        return error_.empty();
    }

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

// The row's columns except those skipped, as "name=value;".
std::string rowText(sqlite3_stmt* s, const std::set<std::string>& skip) {
    std::string text;
    // Columns come in select order, so two rows' texts match only when their column order matches
    // too.
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const std::string name = sqlite3_column_name(s, c);
        if (skip.count(name)) continue;
        text += name + "=" + valueText(s, c) + ";";
    }
    return text;
}

// Reads a fixed-width, zero-padded field and cuts it at the first NUL; for example, "AB\0\0…"
// gives "AB". A header too short for the offset gives "", and a partly present field is shortened.
std::string fixedText(const std::string& bytes, std::size_t offset, std::size_t width) {
    if (bytes.size() < offset) return {};
    std::string field = bytes.substr(offset, width);
    const auto zero = field.find('\0');
    return zero == std::string::npos ? field : field.substr(0, zero);
}

// Sorted so that equal multimap ranges compare equal whatever their insertion order; a missing key
// gives an empty vector.
template <typename Map>
std::vector<typename Map::mapped_type> valuesOf(const Map& map, const std::string& key) {
    std::vector<typename Map::mapped_type> values;
    for (auto [it, end] = map.equal_range(key); it != end; ++it) values.push_back(it->second);
    std::sort(values.begin(), values.end());
    return values;
}

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const auto& s : list) text += (text.empty() ? "" : " | ") + s;
    return text.empty() ? "(nothing)" : text;
}

}  // namespace

// QByteArray::toHex yields lowercase hex, matching the lower(Sha256) read from tFileDigest. A file
// that cannot be read gives "(unreadable)", so two unreadable files compare as equal.
std::string sha256OfFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return "(unreadable)";
    return hash.result().toHex().toStdString();
}

PatientState readPatientState(const std::string& folder, const std::string& databaseName) {
    PatientState state;
    std::error_code ec;
    // A listing error ends the loop without a report; the database is still read.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The database itself and the log are skipped so they land in none of the sets.
        if (name == databaseName || name == "somnexa.log") continue;
        // Journal, WAL and .part names are tested before the data extensions.
        if (endsWith(name, ".part") || endsWith(name, "-journal") || endsWith(name, "-wal") ||
            endsWith(name, "-shm")) {
            state.leftovers.insert(name);
        } else if (endsWith(name, ".hidr") || endsWith(name, ".hidl")) {
            DataFile f;
            f.sha256 = sha256OfFile(it->path().string());
            std::ifstream in(it->path(), std::ios::binary);
            // 1024 header bytes followed by the 4096-byte patient block; the fields sit at block
            // offsets 0, 20 and 208.
            std::string head(1024 + 4096, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            // Trims to the bytes actually read, so a short file yields short or empty fields.
            head.resize(static_cast<std::size_t>(in.gcount()));
            // On failure file_size reports (uintmax_t)-1, which becomes -1 here.
            f.size = static_cast<std::int64_t>(fs::file_size(it->path(), ec));
            f.patientId = fixedText(head, 1024 + 0, 20);
            f.patientName = fixedText(head, 1024 + 20, 20);
            f.doctor = fixedText(head, 1024 + 208, 64);
            state.files[name] = f;
        } else {
            state.others.insert(name);
        }
    }
    // Read the folder first: opening the database may roll back a journal.
    Database db((fs::path(folder) / databaseName).string());
    // Each problem row of the check is joined with "; ". valueText quotes text, hence the
    // unquoting of "'ok'" below. A check that never ran leaves the text empty, which is not "ok".
    db.each("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        state.integrity += (state.integrity.empty() ? "" : "; ") + valueText(s, 0);
    });
    if (state.integrity == "'ok'") state.integrity = "ok";
    std::vector<std::string> tables;
    db.each("select name from sqlite_master where type='table' order by name", [&](sqlite3_stmt* s) {
        tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    for (const std::string& table : tables) {
        // These tables hold auto-numbers and are read further down with those columns dropped.
        if (table == "sqlite_sequence" || table == "tSession" || table == "tData" || table == "tFileDigest") continue;
        auto& rows = state.tables[table];
        // The name is quoted as an identifier. A multiset keeps duplicate rows counted and ignores
        // row order.
        db.each("select * from \"" + table + "\"", [&](sqlite3_stmt* s) { rows.insert(rowText(s, {})); });
    }
    db.each("select * from tSession", [&](sqlite3_stmt* s) {
        int open = 0;
        // The OpenTime column is looked up by name on each row; without one, column 0 is used.
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            if (std::string(sqlite3_column_name(s, c)) == "OpenTime") open = c;
        state.sessions.emplace(sessionKey(s, open), rowText(s, {"SessionID"}));
    });
    // The left join keeps events whose session is gone; their null SessionOpenTime becomes the
    // "(none)" key.
    db.each("select s.OpenTime as SessionOpenTime, d.* from tData d left join tSession s on s.SessionID = d.SessionID",
            [&](sqlite3_stmt* s) { state.events[sessionKey(s, 0)].insert(rowText(s, {"SessionOpenTime", "ID", "SessionID"})); });
    // Null names or hashes become "NULL" instead of building a string from a null pointer.
    db.each("select FileName, lower(Sha256) from tFileDigest", [&](sqlite3_stmt* s) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto* sha = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        state.digests.emplace(name ? name : "NULL", sha ? sha : "NULL");
    });
    // Only the first database error survives, so later reads may be missing without their own
    // message.
    state.openError = db.error();
    return state;
}

std::vector<std::string> compareStates(const PatientState& want, const PatientState& got) {
    std::vector<std::string> d;
    // Only got's open error is reported; want's is taken as given.
    if (!got.openError.empty()) d.push_back("database: " + got.openError);
    if (got.integrity != want.integrity) d.push_back("integrity_check: " + got.integrity);
    for (const auto& [table, rows] : want.tables) {
        const auto it = got.tables.find(table);
        if (it == got.tables.end()) d.push_back("table " + table + " missing");
        else if (it->second != rows)
            d.push_back("table " + table + ": " + std::to_string(it->second.size()) + " rows differ from the clean " +
                        std::to_string(rows.size()));
    }
    for (const auto& [table, rows] : got.tables)
        if (!want.tables.count(table)) d.push_back("table " + table + " is new");
    // Keys from both sides are used, so a session present on only one side is reported too.
    std::set<std::string> keys;
    for (const auto& [k, v] : want.sessions) keys.insert(k);
    for (const auto& [k, v] : got.sessions) keys.insert(k);
    for (const auto& k : keys) {
        const auto w = valuesOf(want.sessions, k);
        const auto g = valuesOf(got.sessions, k);
        if (w != g) d.push_back("session " + k + ": " + std::to_string(g.size()) + " row(s) " + joined(g) +
                                " instead of " + joined(w));
    }
    keys.clear();
    for (const auto& [k, v] : want.events) keys.insert(k);
    for (const auto& [k, v] : got.events) keys.insert(k);
    for (const auto& k : keys) {
        const auto w = want.events.find(k);
        const auto g = got.events.find(k);
        const std::size_t wn = w == want.events.end() ? 0 : w->second.size();
        const std::size_t gn = g == got.events.end() ? 0 : g->second.size();
        // The wn > 0 guard means both iterators are dereferenced only when both counts are equal
        // and non-zero, and so both exist.
        if (wn != gn || (wn > 0 && w->second != g->second))
            d.push_back("events of session " + k + ": " + std::to_string(gn) + " rows differ from the clean " +
                        std::to_string(wn));
    }
    for (const auto& [name, f] : want.files) {
        const auto it = got.files.find(name);
        if (it == got.files.end()) d.push_back("file " + name + " missing");
        else if (it->second.sha256 != f.sha256)
            d.push_back("file " + name + ": bytes differ (" + std::to_string(it->second.size) + " bytes, clean " +
                        std::to_string(f.size) + ")");
    }
    for (const auto& [name, f] : got.files)
        if (!want.files.count(name)) d.push_back("file " + name + " is not in the clean download");
    // The whole-map test avoids the per-name walk when the digests agree.
    if (want.digests != got.digests) {
        keys.clear();
        for (const auto& [k, v] : want.digests) keys.insert(k);
        for (const auto& [k, v] : got.digests) keys.insert(k);
        for (const auto& k : keys)
            if (valuesOf(want.digests, k) != valuesOf(got.digests, k))
                d.push_back("digest of " + k + ": " + joined(valuesOf(got.digests, k)) + " instead of " +
                            joined(valuesOf(want.digests, k)));
    }
    // Leftovers are checked one way only. A leftover already in want is allowed, and one that has
    // disappeared is not reported; others are checked in both directions.
    for (const auto& name : got.leftovers)
        if (!want.leftovers.count(name)) d.push_back("left over: " + name);
    for (const auto& name : got.others)
        if (!want.others.count(name)) d.push_back("unexpected file: " + name);
    for (const auto& name : want.others)
        if (!got.others.count(name)) d.push_back("file gone: " + name);
    return d;
}

std::vector<std::string> checkPartialState(const PatientState& clean, const PatientState& got,
                                           const PatientState& before, bool allowLeftovers) {
    std::vector<std::string> d;
    if (!got.openError.empty()) d.push_back("database: " + got.openError);
    // Integrity must be exactly "ok", however the clean state read.
    if (got.integrity != "ok") d.push_back("integrity_check: " + got.integrity);
    // Only clean's tables are checked, so an extra table in got passes.
    for (const auto& [table, rows] : clean.tables) {
        const auto it = got.tables.find(table);
        if (it == got.tables.end() || it->second != rows) d.push_back("table " + table + " changed");
    }
    // Each session the database holds is the clean download's, whole, or was
    // there before in the same form.
    std::set<std::string> keys;
    // Keys come only from got. A session the run has not stored yet passes; only one that differs
    // from both references fails.
    for (const auto& [k, v] : got.sessions) keys.insert(k);
    for (const auto& [k, v] : got.events) keys.insert(k);
    // Copies the events, or gives an empty set when the key is absent, so absent and empty compare
    // equal.
    auto eventsOf = [](const PatientState& s, const std::string& k) {
        const auto it = s.events.find(k);
        return it == s.events.end() ? std::multiset<std::string>{} : it->second;
    };
    for (const auto& k : keys) {
        const auto rows = valuesOf(got.sessions, k);
        const auto events = eventsOf(got, k);
        const bool asClean = rows == valuesOf(clean.sessions, k) && events == eventsOf(clean, k);
        const bool asBefore = rows == valuesOf(before.sessions, k) && events == eventsOf(before, k);
        if (!asClean && !asBefore)
            d.push_back("session " + k + " half-stored: " + std::to_string(rows.size()) + " row(s), " +
                        std::to_string(events.size()) + " events (clean: " +
                        std::to_string(valuesOf(clean.sessions, k).size()) + " row(s), " +
                        std::to_string(eventsOf(clean, k).size()) + " events)");
    }
    // Only files present in got are checked, so a file not yet written passes.
    for (const auto& [name, f] : got.files) {
        const auto c = clean.files.find(name);
        const auto b = before.files.find(name);
        const bool asClean = c != clean.files.end() && c->second.sha256 == f.sha256;
        const bool asBefore = b != before.files.end() && b->second.sha256 == f.sha256;
        if (!asClean && !asBefore)
            d.push_back("file " + name + " is not the clean download's (" + std::to_string(f.size) + " bytes, clean " +
                        (c == clean.files.end() ? std::string("none") : std::to_string(c->second.size)) + ")");
        // A digest the run recorded must be the file's.
        const auto digests = valuesOf(got.digests, name);
        // Digests that are unchanged from before, on a file unchanged from before, are let be even
        // when stale. Any other recorded digest must equal the file's hash.
        const bool digestsAsBefore = digests == valuesOf(before.digests, name) && asBefore;
        for (const auto& sha : digests)
            if (sha != f.sha256 && !digestsAsBefore) d.push_back("digest of " + name + " does not match its bytes");
    }
    // With allowLeftovers every leftover passes; otherwise only those already there before the
    // run.
    for (const auto& name : got.leftovers)
        if (!allowLeftovers && !before.leftovers.count(name)) d.push_back("left over: " + name);
    return d;
}

// Judges a state with no reference. Each data file needs at least one digest, and every one of
// them must equal its hash. The identity fields must match exactly after the NUL cut. Every
// leftover is reported, while others are not looked at.
std::vector<std::string> checkSoundState(const PatientState& state, const PatientIdentity& identity) {
    std::vector<std::string> d;
    if (!state.openError.empty()) d.push_back("database: " + state.openError);
    if (state.integrity != "ok") d.push_back("integrity_check: " + state.integrity);
    for (const auto& [name, f] : state.files) {
        const auto digests = valuesOf(state.digests, name);
        if (digests.empty()) d.push_back("no digest recorded for " + name);
        for (const auto& sha : digests)
            if (sha != f.sha256) d.push_back("digest of " + name + " does not match its bytes");
        if (f.patientId != identity.id || f.patientName != identity.name || f.doctor != identity.doctor)
            d.push_back("patient block of " + name + " holds '" + f.patientId + "', '" + f.patientName + "', '" +
                        f.doctor + "'");
    }
    for (const auto& name : state.leftovers) d.push_back("left over: " + name);
    return d;
}

}  // namespace somnexa::chaos
