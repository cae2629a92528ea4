#pragma once
// Databases, the data module: the master connection (kind 1) and the patient
// connection (any other kind, 2 by custom), ExecSQL, the option store,
// patient identifiers and the patient block. Database errors end here: they
// become the integer results of the routines and, when asked, an error box.

#include <string>
#include <vector>

#include "records/date_time.h"
#include "records/patient_info.h"
#include "storage/connection.h"
#include "storage/message_catalogue.h"
#include "seams/presenter.h"
#include "storage/query.h"

namespace somnexa::storage {

inline constexpr int kMasterConnection = 1;

// The last database failure of a data module, for callers that tell the user
// in their own words: its kind, the file, the engine's text and the statement.
struct DatabaseFailure {
    DatabaseFault fault = DatabaseFault::None;
    std::string path;
    std::string message;
    std::string sql;  // empty for a failed connection
};
inline constexpr int kPatientConnection = 2;

// The platform's quote routine: single quotes around, inner ones doubled.
std::string QuotedStr(std::string_view text);

class Databases {
public:
    // presenter and catalogue may be null (no boxes, untranslated texts); both must outlive the module.
    explicit Databases(seams::Presenter* presenter = nullptr, const MessageCatalogue* catalogue = nullptr);

    std::string MasterDBPath;   // the master database file
    std::string PatientDBPath;  // the open patient database file; empty until a patient is opened

    Connection conn;   // master
    Connection conn1;  // patient

    void setPresenter(seams::Presenter* presenter) { presenter_ = presenter; }
    void setCatalogue(const MessageCatalogue* catalogue) { catalogue_ = catalogue; }
    // The moment used for "today" and for Now() inside statements.
    void setClock(Clock clock);
    double now() const;

    Connection& connection(int kind) { return kind == kMasterConnection ? conn : conn1; }

    // Kind 1 keeps an open master connection (the path is not re-read); any
    // other kind reopens the patient connection on PatientDBPath. The error box
    // "Database connection failed!" on failure, when showError.
    bool ConnectDatabase(int kind, bool showError = true);
    // true if closing failed.
    bool DisconnectDatabase(int kind);
    // Rows of a result set, rows affected by a command, or -1. A statement is a
    // result set when it is a SELECT without an INTO clause.
    int ExecSQL(Query& query, const std::string& sql, int kind, bool showError);

    std::string GetOption(const std::string& name, const std::string& defaultValue);
    bool SetOption(const std::string& name, const std::string& value);
    bool TableExists(const std::string& tableName);
    void OpenPatientDatabase(const std::string& path);
    // "YYYYMMDD" of today and the day's next three-digit sequence; empty when
    // the master database cannot be opened or the day's 999 numbers are used.
    std::string NewPatientID();
    // 0, -1 (patient database cannot be opened or read), -2 (no row for the patient).
    int ReadPatientInfo(const std::string& patientID, TPatientInfo& info, bool showError = true);

    // Transactions on one connection; false (and the error box when asked) on failure.
    bool BeginTransaction(int kind, bool showError = true);
    bool CommitTransaction(int kind, bool showError = true);
    bool RollbackTransaction(int kind, bool showError = true);
    // Whether a write can be made on the open connection now (lock, journal
    // and all, Connection::probeWrite); nothing changes.
    bool ProbeWrite(int kind, bool showError = true);

    // The last failure of a connection, a statement or a transaction.
    const DatabaseFailure& lastFailure() const { return lastFailure_; }

    std::string CatalogueText(std::string_view text) const;

    // Derived rows (a cache) that the open patient database could not take:
    // the statements are run on a copy of table that lives on the patient
    // connection (Connection::shadowTable), and run again after every reopen
    // of the same database, so the rows stay visible to every reader until
    // another patient database is opened. false when even the copy failed.
    bool KeepOnPatientConnection(const std::string& table, const std::vector<std::string>& statements,
                                 std::string& error);

private:
    bool replayKeptRows(std::string& error);

    void reportSqlError(int kind, const std::string& message, const std::string& sql, bool showError);
    DatabaseFailure lastFailure_;

    // Rows kept by KeepOnPatientConnection, for the database at keptPath_.
    std::string keptPath_;
    std::string keptTable_;
    std::vector<std::string> keptStatements_;

    seams::Presenter* presenter_;
    const MessageCatalogue* catalogue_;
    Clock clock_;
};

// Whether a statement is read as a result set: it begins with SELECT and has
// no INTO clause outside its texts and names.
bool isResultSetStatement(std::string_view sql);

}  // namespace somnexa::storage
