/*
 * Holds the master connection (conn) and the patient connection (conn1) and runs the program's SQL
 * on whichever one the kind constant picks. ExecSQL decides from the tokens whether a statement
 * returns rows and runs it. On failure it stores lastFailure_ and can show the message through the
 * presenter, translated by the catalogue. Options, patient records and new patient identifiers are
 * read and written through ExecSQL. Statements kept for a shadowed patient table are stored with
 * their path and table, and ConnectDatabase replays them when it reopens the same patient file.
 */
#include "storage/databases.h"

#include <cstdlib>

#include "records/fixed_text.h"
#include "records/text_case.h"
#include "storage/file_digests.h"
#include "storage/sql_tokenizer.h"

namespace somnexa::storage {

// Quotes a text as an SQL string literal, doubling each embedded single quote: a'b becomes 'a''b'.
std::string QuotedStr(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    s.push_back('\'');
    for (char c : text) {
        if (c == '\'') s.push_back('\'');
        s.push_back(c);
    }
    s.push_back('\'');
    return s;
}

// Counts as a result set only when the first token is the word SELECT and no word token anywhere
// is INTO. SELECT ... INTO creates a table and is run as a command.
bool isResultSetStatement(std::string_view sql) {
    const TokenizeResult t = tokenize(sql);
    if (t.tokens.empty() || t.tokens[0].kind != TokenKind::Word || !records::equalsIgnoringCase(t.tokens[0].text, "select"))
        return false;
    for (const Token& token : t.tokens)
        if (token.kind == TokenKind::Word && records::equalsIgnoringCase(token.text, "into")) return false;
    return true;
}

Databases::Databases(seams::Presenter* presenter, const MessageCatalogue* catalogue) : presenter_(presenter), catalogue_(catalogue) {}

// Both connections get the same clock, so Now() inside statements agrees with now() here.
void Databases::setClock(Clock clock) {
    clock_ = clock;
    conn.setClock(clock);
    conn1.setClock(std::move(clock));
}

double Databases::now() const { return clock_ ? clock_() : localNow(); }

std::string Databases::CatalogueText(std::string_view text) const {
    return catalogue_ ? catalogue_->CatalogueText(text) : std::string(text);
}

bool Databases::ConnectDatabase(int kind, bool showError) {
    std::string error;
    bool ok = false;
    if (kind == kMasterConnection) {
        // The master connection is opened once and reused. The patient connection is closed and
        // reopened on every call, so a changed PatientDBPath takes effect.
        ok = conn.isOpen() || conn.open(MasterDBPath, error);
        if (!ok) lastFailure_ = {conn.lastFault(), MasterDBPath, error, {}};
    } else {
        conn1.close();
        ok = conn1.open(PatientDBPath, error);
        if (!ok) lastFailure_ = {conn1.lastFault(), PatientDBPath, error, {}};
        // Kept statements replay only onto the path they were made for. Opening a different
        // patient file drops them.
        if (ok && !keptStatements_.empty()) {
            std::string why;
            if (keptPath_ != PatientDBPath) keptStatements_.clear();
            else replayKeptRows(why);
        }
    }
    if (!ok && showError && presenter_) presenter_->ShowError(CatalogueText("Database connection failed!") + "\n\r" + error);
    return ok;
}

bool Databases::DisconnectDatabase(int kind) {
    connection(kind).close();
    return false;
}

void Databases::reportSqlError(int kind, const std::string& message, const std::string& sql, bool showError) {
    // The fault is read from the connection right after the failed call.
    const Connection& c = connection(kind);
    lastFailure_ = {c.lastFault(), kind == kMasterConnection ? MasterDBPath : PatientDBPath, message, sql};
    if (showError && presenter_)
        presenter_->ShowInfo(CatalogueText("Error executing SQL!") + "\n\r" + message + "\n\r" + sql);
}

int Databases::ExecSQL(Query& query, const std::string& sql, int kind, bool showError) {
    Connection& c = connection(kind);
    // A closed connection gives -1 without recording a failure or showing a message.
    if (!c.isOpen()) return -1;
    query.Close();
    query.SQL = sql;
    std::string error;
    const int result = c.run(sql, isResultSetStatement(sql) ? &query : nullptr, error);
    if (result < 0) reportSqlError(kind, error, sql, showError);
    return result;
}

// Any row count above zero reads Value from the current row. No row, or a failure, gives
// defaultValue; a failure is also shown.
std::string Databases::GetOption(const std::string& name, const std::string& defaultValue) {
    Query q;
    if (ExecSQL(q, "select * from sysOption where optName = " + QuotedStr(name), kMasterConnection, true) > 0)
        return q.FieldByName("Value").AsString();
    return defaultValue;
}

bool Databases::SetOption(const std::string& name, const std::string& value) {
    Query q;
    const int found = ExecSQL(q, "select * from sysOption where optName = " + QuotedStr(name), kMasterConnection, true);
    if (found < 0) return false;
    // No row leads to an insert, and one or more rows to an update. Success means exactly one row
    // changed, so with two rows for the same name the update changes 2 and the result is false.
    const std::string sql =
        found == 0 ? " insert into sysOption(optName, [value]) values (" + QuotedStr(name) + "," + QuotedStr(value) + ")"
                   : " update sysOption set [value] = " + QuotedStr(value) + " where optName = " + QuotedStr(name);
    return ExecSQL(q, sql, kMasterConnection, true) == 1;
}

// Probes by selecting from the table without showing errors. Any failure, not only a missing
// table, reads as absent.
bool Databases::TableExists(const std::string& tableName) {
    Query q;
    return ExecSQL(q, "select * from " + tableName, kPatientConnection, false) >= 0;
}

// Recreates the shadow copy on the new connection and reruns the kept statements in their original
// order, stopping at the first failure.
bool Databases::replayKeptRows(std::string& error) {
    if (!conn1.shadowTable(keptTable_, error)) return false;
    for (const std::string& sql : keptStatements_)
        if (conn1.run(sql, nullptr, error) < 0) return false;
    return true;
}

bool Databases::KeepOnPatientConnection(const std::string& table, const std::vector<std::string>& statements,
                                  std::string& error) {
    // The list starts again whenever the path or the table changes, so it holds statements for one
    // table of one file. A statement is kept only after it ran, so it joins the list only once it
    // has succeeded.
    if (keptPath_ != PatientDBPath || keptTable_ != table) keptStatements_.clear();
    keptPath_ = PatientDBPath;
    keptTable_ = table;
    if (!conn1.shadowTable(table, error)) return false;
    for (const std::string& sql : statements) {
        if (conn1.run(sql, nullptr, error) < 0) return false;
        keptStatements_.push_back(sql);
    }
    return true;
}

void Databases::OpenPatientDatabase(const std::string& path) {
    PatientDBPath = path;
    ConnectDatabase(kPatientConnection);
    // The existence probe shows no error; a failure to create tColumnData is shown.
    if (!TableExists("tColumnData")) {
        Query q;
        ExecSQL(q,
                "Create Table tColumnData(ID Counter Primary Key, sDate string(20),Code integer, CodePos integer, "
                "DataMode integer,[Values] string(255), Values1 string(255))",
                kPatientConnection, true);
    }
    EnsureFileDigestTable(*this);
}

std::string Databases::NewPatientID() {
    // Characters 0–3, 5–6 and 8–9 of the date text form the eight-character day stem that every
    // identifier of that day begins with.
    const std::string today = DateTime(now()).format(DateTimeForm::DateText);
    const std::string day = today.substr(0, 4) + today.substr(5, 2) + today.substr(8, 2);
    if (!ConnectDatabase(kMasterConnection)) return {};
    Query q;
    const int rows = ExecSQL(q, "select * from tPatients where PatientID like " + QuotedStr(day + "%") +
                                    " order by PatientID Desc",
                             kMasterConnection, true);
    if (rows < 0) return {};
    // Text order puts "...999" after "...1000"; the largest sequence of the day is
    // found by value so that no identifier is handed out twice.
    long long last = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string id = q.FieldByName("PatientID").AsString();
        // Identifiers of eight characters or fewer, or with a tail that is not all digits, are
        // skipped.
        if (id.size() <= 8) continue;
        const std::string rest = id.substr(8);
        char* end = nullptr;
        const long long n = std::strtoll(rest.c_str(), &end, 10);
        if (end == rest.c_str() + rest.size() && n > last) last = n;
    }
    q.First();
    // Sequences have three digits. If the highest tail of the day is 41, the result is the stem
    // followed by 042; once 999 is reached, an empty identifier is returned.
    if (last >= 999) return {};
    const std::string seq = std::to_string(last + 1);
    return day + std::string(3 - seq.size(), '0') + seq;
}

// Returns 0 with info filled, -1 when the patient database cannot be opened or read, and -2 when
// no row has that ID.
int Databases::ReadPatientInfo(const std::string& patientID, TPatientInfo& info, bool showError) {
    if (!ConnectDatabase(kPatientConnection, showError)) return -1;
    Query q;
    const int rows =
        ExecSQL(q, "select * from tPatients where PatientID =" + QuotedStr(patientID), kPatientConnection, showError);
    // A query that fails (a lock held past the busy timeout, a damaged file)
    // is a database that cannot be read, not a patient that is missing.
    if (rows < 0) return -1;
    if (rows == 0) return -2;
    auto text = [&](const char* column) { return q.FieldByName(column).AsString(); };
    setFixedText(info.PatientID, text("PatientID"));
    setFixedText(info.PatientName, text("PatientName"));
    setFixedText(info.E_Mail, text("E_Mail"));
    setFixedText(info.Phone, text("Phone"));
    setFixedText(info.Address, text("Address"));
    setFixedText(info.DeviceName, text("DeviceName"));
    setFixedText(info.Doctor, text("Doctor"));
    setFixedText(info.Gender, text("Gender"));
    const std::int64_t age = q.FieldByName("Age").AsInteger();
    // Age is clamped into 0..255 to fit one byte: -3 gives 0 and 300 gives 255.
    info.Age = static_cast<std::uint8_t>(age < 0 ? 0 : (age > 255 ? 255 : age));
    info.Birthday = q.FieldByName("Birthday").AsFloat();
    setFixedText(info.Height, text("Height"));
    setFixedText(info.Weight, text("Weight"));
    setFixedText(info.BMI, text("BMI"));
    setFixedText(info.Allergic, text("Allergic"));
    setFixedText(info.Clinic, text("Clinic"));
    setFixedText(info.Readme, text("Readme"));
    return 0;
}

bool Databases::BeginTransaction(int kind, bool showError) {
    std::string error;
    if (connection(kind).begin(error)) return true;
    // The keyword is passed as the statement text, so lastFailure_ shows which transaction step
    // failed.
    reportSqlError(kind, error, "BEGIN", showError);
    return false;
}

bool Databases::CommitTransaction(int kind, bool showError) {
    std::string error;
    if (connection(kind).commit(error)) return true;
    reportSqlError(kind, error, "COMMIT", showError);
    return false;
}

bool Databases::RollbackTransaction(int kind, bool showError) {
    std::string error;
    if (connection(kind).rollback(error)) return true;
    reportSqlError(kind, error, "ROLLBACK", showError);
    return false;
}

}  // namespace somnexa::storage

namespace somnexa::storage {

bool Databases::ProbeWrite(int kind, bool showError) {
    std::string error;
    if (connection(kind).probeWrite(error)) return true;
    // Whichever step of the probe failed, it is recorded as BEGIN IMMEDIATE.
    reportSqlError(kind, error, "BEGIN IMMEDIATE", showError);
    return false;
}

}  // namespace somnexa::storage
