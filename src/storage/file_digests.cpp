/*
 * Keeps one SHA-256 digest per data file in tFileDigest on the patient connection, keyed by the
 * file name without its folder. tableExists probes with a query that shows no error box, so a
 * database without the table reads as having no digests instead of failing. Recording digests the
 * file first, creates the table when needed, then updates or inserts the file's row; reading looks
 * up each name in turn.
 */
#include "storage/file_digests.h"

#include <filesystem>
#include <system_error>

#include "storage/databases.h"
#include "storage/sha256.h"

namespace somnexa::storage {

namespace {

// Files are kept by name without their folder, so that a patient folder that
// moves keeps its digests.
std::string keyOf(const std::string& fileName) { return std::filesystem::path(fileName).filename().string(); }

// Any negative ExecSQL result counts as no table, whatever the cause of the failure.
bool tableExists(Databases& dm) {
    Query q;
    return dm.ExecSQL(q, std::string("select top 1 ID from ") + kFileDigestTable, kPatientConnection, false) >= 0;
}

}  // namespace

void EnsureFileDigestTable(Databases& dm, bool showError) {
    if (tableExists(dm)) return;
    Query q;
    dm.ExecSQL(q,
               std::string("Create Table ") + kFileDigestTable +
                   "(ID Counter Primary Key, FileName string(255), Sha256 string(64), StoredTime datetime)",
               kPatientConnection, showError);
}

bool RecordFileDigest(Databases& dm, const std::string& fileName, bool showError) {
    const std::optional<std::string> digest = FileSha256Hex(fileName);
    if (!digest) return false;
    EnsureFileDigestTable(dm, showError);
    // The key is the bare file name, quoted for the statement.
    const std::string key = QuotedStr(keyOf(fileName));
    Query q;
    const int found = dm.ExecSQL(q, std::string("select Sha256 from ") + kFileDigestTable + " where FileName=" + key,
                                 kPatientConnection, showError);
    if (found < 0) return false;
    // An unchanged digest writes nothing, so the first stored moment stays.
    if (found > 0 && q.FieldByName("Sha256").AsString() == *digest) return true;
    // The moment comes from the data module's clock and goes into the statement between # marks as
    // a date literal.
    const std::string stored = DateTime(dm.now()).format(DateTimeForm::DateTimeText);
    const std::string sql =
        found > 0 ? std::string("update ") + kFileDigestTable + " set Sha256=" + QuotedStr(*digest) + ", StoredTime=#" +
                        stored + "# where FileName=" + key
                  : std::string("insert into ") + kFileDigestTable + " (FileName, Sha256, StoredTime) values (" + key +
                        "," + QuotedStr(*digest) + ",#" + stored + "#)";
    // true only when the update or insert reports at least one changed row.
    return dm.ExecSQL(q, sql, kPatientConnection, showError) > 0;
}

bool RecordMissingFileDigest(Databases& dm, const std::string& fileName, bool showError) {
    // Without the table no row can exist, so the check is skipped and RecordFileDigest creates the
    // table.
    if (tableExists(dm)) {
        Query q;
        const int found =
            dm.ExecSQL(q, std::string("select top 1 ID from ") + kFileDigestTable + " where FileName=" +
                              QuotedStr(keyOf(fileName)),
                       kPatientConnection, false);
        if (found < 0) return false;
        if (found > 0) return true;
    }
    return RecordFileDigest(dm, fileName, showError);
}

bool RecordDownloadedFiles(Databases& dm, const std::vector<std::string>& fileNames) {
    bool all = true;
    std::error_code ec;
    for (const std::string& name : fileNames)
        if (!name.empty() && std::filesystem::is_regular_file(name, ec)) all = RecordFileDigest(dm, name) && all;
    return all;
}

std::vector<FileDigest> ReadFileDigests(Databases& dm, const std::vector<std::string>& fileNames) {
    std::vector<FileDigest> digests;
    const bool recorded = tableExists(dm);
    for (const std::string& name : fileNames) {
        // The default nullopt digest and empty moment stay when the table is missing or the name
        // has no row.
        FileDigest d{name, std::nullopt, DateTime()};
        Query q;
        if (recorded &&
            dm.ExecSQL(q,
                       std::string("select Sha256, StoredTime from ") + kFileDigestTable +
                           " where FileName=" + QuotedStr(keyOf(name)),
                       kPatientConnection, true) > 0) {
            d.Sha256 = q.FieldByName("Sha256").AsString();
            d.Stored = q.FieldByName("StoredTime").AsDateTime();
        }
        digests.push_back(std::move(d));
    }
    return digests;
}

}  // namespace somnexa::storage
