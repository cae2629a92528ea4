// Fills a patient database with rows of garbage (any type in any column:
// nulls, huge and negative numbers, NaN and infinite moments, texts where
// numbers belong, cache rows that lie) and asks what the statistics page and
// the report ask: the per-day cache refresh, the patient's data for a
// selection of days and the period figures with their texts. Whatever the
// rows hold, nothing may crash and no figure may be shown that is not a
// finite, non-negative number.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/column_cache.h"
#include "analysis/data_file_check.h"
#include "analysis/patient_data.h"
#include "analysis/period_figures.h"
#include "analysis/pooled_percentiles.h"
#include "fuzz_scratch_file.h"
#include "records/data_file.h"
#include "storage/databases.h"
#include "storage/database_builder.h"
#include "storage/file_digests.h"
#include "testing/recording_presenter.h"

using namespace somnexa;

namespace {

// Names the patient database file and is the patient passed to ComputePatientData.
constexpr char kPatient[] = "20250101001";
constexpr double kFirstNight = 45663.0 + 22.0 / 24.0;  // 2025-01-06 22:00:00

// A log file of the first night beside the database: pressure and leak.
void writeLogFile(const std::string& folder) {
    // The file is built from known values, so a figure that is not shown as a number can only come
    // from the fuzzed rows.
    DataFile file;
    arTChannleInfo channels;
    for (int code : {16, 17}) {
        TChannleInfo c;
        c.Code = static_cast<std::uint8_t>(code);
        c.Rate = 1;
        c.PointsPerSample = 2;
        c.DigitalMax = 3000;
        channels.push_back(c);
    }
    file.SetChannels(channels);
    file.Header.FileKind = kLogFileKind;
    file.Header.StartTime = kFirstNight;
    // The file name is formed from the night's start moment in the folder that the database sits
    // in.
    const std::string name = folder + DateTime(kFirstNight).format(DateTimeForm::FileStamp) + ".hidl";
    // Setup failures abort, because a run without the log file would silently test less.
    if (file.CreateDataFile(name) != Status::Ok) std::abort();
    // There are 600 frames of two channels. Pressure cycles through 1000..1049 and leak through
    // 200..229, all below DigitalMax 3000, so the file has no samples out of range.
    for (int f = 0; f < 600; ++f) {
        const std::int32_t frame[2] = {1000 + f % 50, 200 + f % 30};
        if (file.AppendFrame(name, frame).count <= 0) std::abort();
    }
    if (file.FinishLogFile(name, {}) != Status::Ok) std::abort();
}

// Built once per process: a scratch folder holding the master and patient databases and one log
// file.
struct Patient {
    std::string folder = fuzzScratchPath(".rows/");
    storage::RecordingPresenter presenter;
    storage::Databases dm{&presenter};

    Patient() {
        // Clears anything left in the folder, because a killed earlier process with the same pid
        // leaves its folder behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        if (!storage::createDatabase(folder + "DBQorvel.mdb", storage::DatabaseKind::Master, error) ||
            !storage::createDatabase(folder + kPatient + ".mdb", storage::DatabaseKind::Patient, error))
            std::abort();
        dm.MasterDBPath = folder + "DBQorvel.mdb";
        if (!dm.ConnectDatabase(storage::kMasterConnection)) std::abort();
        dm.OpenPatientDatabase(folder + kPatient + ".mdb");
        // OpenPatientDatabase reports nothing, so the open connection is checked directly.
        if (!dm.conn1.isOpen()) std::abort();
        // The digest table must exist before the first input, because the per-input delete from
        // tFileDigest fails without it.
        storage::EnsureFileDigestTable(dm);
        writeLogFile(folder);
    }
    ~Patient() { std::filesystem::remove_all(folder); }
};

struct Table {
    const char* name;
    std::vector<const char*> columns;
};

// The tables and columns that receive fuzzed rows. Values is quoted because VALUES is an SQL
// keyword.
const Table kTables[] = {
    {"tSession",
     {"OpenTime", "RealTime", "WorkMode", "AutoOnOff", "DelayPress", "HotLevel", "ExpPress", "InspPress", "MaxPress",
      "MinPress", "StartPress", "EPR", "ISens", "WorkPress", "BPM", "InspTime", "Times"}},
    {"tData", {"SessionID", "DataTime", "DataType", "DataValue", "TimeLen"}},
    {"tColumnData", {"sDate", "Code", "CodePos", "DataMode", "\"Values\"", "Values1"}},
    {"tFileDigest", {"FileName", "Sha256", "StoredTime"}},
};

// Texts that look like days, moments, file names and numbers, next to ones that are empty,
// negative or too large for any integer column.
const char* const kTexts[] = {
    "2025-01-06",          "2025-01-07", "2025-01-06 22:00:00", "20250106220000.hidl", "1200", "-1", "",
    "99999999999999999999", "nan",       "1e308",               "0x10",                "12.5",
};

// One value as a damaged database could hold it, bound to parameter k.
void bindValue(sqlite3_stmt* s, int k, FuzzedDataProvider& in) {
    // Eight kinds of value; 7 falls to the blob case.
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: sqlite3_bind_null(s, k); break;
        case 1: sqlite3_bind_int64(s, k, in.ConsumeIntegralInRange<std::int64_t>(-5, 40000)); break;
        case 2: sqlite3_bind_int64(s, k, in.ConsumeIntegral<std::int64_t>()); break;
        // Moments within three days of the log's night, so that sessions and data can land on the
        // days that are asked about.
        case 3: sqlite3_bind_double(s, k, kFirstNight + in.ConsumeFloatingPointInRange(-3.0, 3.0)); break;
        case 4: {
            const double any[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300, 0.0, -0.5};
            sqlite3_bind_double(s, k, in.ConsumeBool() ? in.PickValueInArray(any) : in.ConsumeFloatingPoint<double>());
            break;
        }
        // SQLITE_STATIC is enough here because the texts are literals that outlive the statement.
        case 5: sqlite3_bind_text(s, k, in.PickValueInArray(kTexts), -1, SQLITE_STATIC); break;
        case 6: {
            const std::string text = in.ConsumeRandomLengthString(24);
            // SQLITE_TRANSIENT makes SQLite copy the text, which is destroyed at the end of this
            // block, before the step.
            sqlite3_bind_text(s, k, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Between 0 and 16 bytes; fewer are returned when the input runs out.
            const auto bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 16));
            sqlite3_bind_blob(s, k, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

void insertRow(sqlite3* db, FuzzedDataProvider& in) {
    const Table& t = in.PickValueInArray(kTables);
    // For tData this builds "insert into tData (SessionID, DataTime, DataType, DataValue, TimeLen)
    // values (?, ?, ?, ?, ?)".
    std::string sql = std::string("insert into ") + t.name + " (";
    std::string marks;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        sql += (i ? ", " : "") + std::string(t.columns[i]);
        marks += i ? ", ?" : "?";
    }
    sql += ") values (" + marks + ")";
    sqlite3_stmt* s = nullptr;
    // The statement uses only fixed names, so a prepare failure means the schema disagrees with
    // kTables.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) std::abort();
    for (std::size_t i = 0; i < t.columns.size(); ++i) bindValue(s, static_cast<int>(i + 1), in);
    sqlite3_step(s);  // a value the column refuses is damage that did not happen
    sqlite3_finalize(s);
}

// The rule each shown figure must pass: finite and non-negative.
bool shownAsNumber(double v) { return std::isfinite(v) && v >= 0.0; }

void checkFigures(const analysis::PeriodFigures& f) {
    // Aborting makes libFuzzer report the input as a crash.
    for (const auto* i : {&f.AI, &f.HI, &f.AHI, &f.SI, &f.FI})
        if (i->Count < 0 || !shownAsNumber(i->Index)) std::abort();
    for (double v : {f.UseSeconds, f.MaxP, f.P95, f.P90, f.AvgP, f.MaxF, f.F95, f.F90, f.AvgF})
        if (!shownAsNumber(v)) std::abort();
    if (f.DayCount < 0 || f.SessionCount < 0 || f.DaysWithPressure < 0) std::abort();
    // Both the report texts and the table texts are searched for the lowercase spellings of NaN
    // and infinity.
    for (const auto& texts : {analysis::ReportFigureTexts(f), analysis::TableFigureTexts(f)})
        for (const auto& t : texts)
            if (t.Text.find("nan") != std::string::npos || t.Text.find("inf") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the databases and log file are made once. Each input then starts from the rows it
    // inserts itself.
    static Patient patient;
    FuzzedDataProvider in(data, size);
    sqlite3* db = patient.dm.conn1.handle();
    // Empties the four fuzzed tables, so that no row of an earlier input affects this one.
    if (sqlite3_exec(db, "delete from tSession; delete from tData; delete from tColumnData; delete from tFileDigest",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    // Cached file verdicts are dropped for the same reason.
    analysis::ForgetFileVerdicts();
    // Zero rows covers the empty database.
    const int rows = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < rows; ++i) insertRow(db, in);

    // As on the statistics page, the cache is refreshed before the day figures read it.
    analysis::RefreshColumnCache(patient.dm);
    analysis::SelectionFigures selection;
    const int days = in.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < days; ++i)
        selection.Dates.push_back(DateTime(45662.0 + in.ConsumeIntegralInRange(0, 3)));
    analysis::ComputePatientData(patient.dm, kPatient, selection);
    for (const auto& a : selection.Analysis) (void)a;
    const auto rules = in.ConsumeBool() ? analysis::FigureRules::Period : analysis::FigureRules::ByDayCount;
    const analysis::PeriodFigures figures = analysis::ComputePeriodFigures(patient.dm, selection, rules);
    checkFigures(figures);
    (void)analysis::IncompleteText(figures.DamagedFiles);
    // The presenter lives as long as the process, so its message boxes are cleared to stop them
    // piling up across inputs.
    patient.presenter.boxes.clear();
    return 0;
}
