/*
 * Builds the daily summary CSV. DailySummaryRows walks each day from first to last, skips days
 * without use according to the nightly usage spans, and turns the statistics' figures for each
 * remaining day into a row whose fields follow DailyCsvColumns. CsvLine quotes and joins one row.
 * WriteDailyCsv writes the header and rows to the part file and commits it under the final name
 * only when every write succeeded. ExportDailyCsv chains these steps, then lists the damaged files
 * as skipped and the damaged sessions as notes.
 */
#include "export/daily_csv.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "analysis/nightly_usage.h"
#include "analysis/number_text.h"
#include "analysis/patient_data.h"
#include "analysis/period_figures.h"
#include "analysis/session_settings.h"
#include "analysis/therapy_day.h"
#include "export/part_file.h"
#include "records/private_files.h"
#include "storage/databases.h"

namespace somnexa::exporting {

namespace {

using analysis::TextOf;

// Columns taken from the statistics' own texts of the day, by memo name.
const std::pair<const char*, const char*> kFigureColumns[] = {
    {"AI", "mmoAI"},
    {"HI", "mmoHI"},
    {"AHI", "mmoAHI"},
    {"SI", "mmoSI"},
    {"FI", "mmoFI"},
    {"apnea_count", "mmoCountAI"},
    {"hypopnea_count", "mmoCountHI"},
    {"apnea_hypopnea_count", "mmoCountAHI"},
    {"snore_count", "mmoCountSI"},
    {"flow_limitation_count", "mmoCountFI"},
    {"pressure_max_cmH2O", "mmoMaxP"},
    {"pressure_95th_cmH2O", "mmo95thP"},
    {"pressure_mean_cmH2O", "mmoAvgP"},
    {"leak_max_l_min", "mmoMaxF"},
    {"leak_95th_l_min", "mmo95thF"},
    {"leak_mean_l_min", "mmoAvgF"},
};

// "yes" when a data file of the day was left out as damaged.
constexpr char kIncompleteColumn[] = "incomplete";

// The first fourteen names must stay in the order settingFields returns its values, and the last
// name matches the count pushed after them in DailySummaryRows.
const char* const kSettingColumns[] = {
    "work_mode",          "start_pressure_cmH2O", "ipap_cmH2O",  "epap_cmH2O",  "max_pressure_cmH2O",
    "min_pressure_cmH2O", "epr",                  "insp_sensitivity", "exp_sensitivity", "breaths_per_min",
    "insp_time_s",        "delay_min",            "humidifier",  "auto_on_off",
    // Sessions of the day whose settings differ from the ones given.
    "other_settings_sessions",
};

// Values are held in tenths, so 85 becomes "8.5".
std::string tenths(std::int32_t value) { return analysis::FormatFixed(value / 10.0, 1); }

// Fields in the order of kSettingColumns. InspTime is held in hundredths, so 150 becomes "1.50".
std::vector<std::string> settingFields(const TStartEvent& s, const storage::Databases& dm) {
    return {analysis::WorkModeName(s.Settings.WorkMode, dm),
            tenths(s.Settings.StartPress),
            tenths(s.Settings.InspPress),
            tenths(s.Settings.ExpPress),
            tenths(s.Settings.MaxPress),
            tenths(s.Settings.MinPress),
            std::to_string(s.Settings.EPR),
            std::to_string(s.Settings.ISens),
            std::to_string(s.Settings.ESens),
            std::to_string(s.Settings.BPM),
            analysis::FormatFixed(s.Settings.InspTime / 100.0, 2),
            std::to_string(s.Settings.DelayPress),
            std::to_string(s.Settings.HotLevel),
            std::to_string(s.Settings.AutoOnOff)};
}

// Deleter for unique_ptr, so every early return closes the file. WriteDailyCsv releases the
// pointer before closing it itself, so that it can check fclose's result.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

const std::vector<std::string>& DailyCsvColumns() {
    // Built once on first use: 3 leading columns, 16 figure columns, 15 setting columns and the
    // incomplete column, 35 names in all.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> c = {"date", "sessions", "usage_h"};
        for (const auto& [column, memo] : kFigureColumns) c.emplace_back(column);
        for (const char* column : kSettingColumns) c.emplace_back(column);
        c.emplace_back(kIncompleteColumn);
        return c;
    }();
    return columns;
}

std::vector<std::vector<std::string>> DailySummaryRows(storage::Databases& dm, const std::string& patientID, DateTime first,
                                                       DateTime last, std::vector<analysis::DamagedFile>* damaged) {
    std::vector<std::vector<std::string>> rows;
    // The usage is computed once for all sessions and is only queried per day inside the loop.
    const analysis::NightlyUsage usage = analysis::ComputeNightlyUsage(analysis::LoadSessionSpans(dm));
    for (std::int64_t day = first.dayNumber(); day <= last.dayNumber(); ++day) {
        // A day with no seconds on gives no row, so the rows skip unused dates rather than holding
        // empty lines.
        if (usage.SecondsOn(day) <= 0) continue;
        // The figures of the day exactly as the statistics give them for a picked day.
        analysis::SelectionFigures data;
        data.Dates = {DateTime(static_cast<double>(day))};
        analysis::ComputePatientData(dm, patientID, data);
        const auto texts = analysis::ReportFigureTexts(analysis::ComputePeriodFigures(data));

        std::vector<std::string> row = {data.Dates.front().format(DateTimeForm::DateText),
                                        std::to_string(data.Sessions.size()),
                                        analysis::FormatFixed(data.UseSeconds / 3600.0, 2)};
        // Each figure column takes the statistics' text under its memo name, so it reads as the
        // statistics window shows it.
        for (const auto& [column, memo] : kFigureColumns) row.push_back(TextOf(texts, memo));
        // The settings of the session with the most use, not of a nap after the night.
        const int main = analysis::MainSessionIndex(data);
        if (main < 0) {
            // With no main session the row is padded with empty fields up to every column but the
            // last: 19 filled fields grow to 34, and "incomplete" becomes the 35th.
            row.resize(DailyCsvColumns().size() - 1);
        } else {
            const auto settings = settingFields(data.Sessions[static_cast<std::size_t>(main)], dm);
            row.insert(row.end(), settings.begin(), settings.end());
            row.push_back(std::to_string(analysis::OtherSettingsSessions(data)));
        }
        // A day whose figures left a damaged file out says so.
        row.emplace_back(data.Incomplete() ? "yes" : "no");
        // A file damaged on several days is added once, found by a linear search of the list so
        // far.
        if (damaged)
            for (const analysis::DamagedFile& f : data.DamagedFiles)
                if (std::find(damaged->begin(), damaged->end(), f) == damaged->end()) damaged->push_back(f);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A field is quoted only when it holds a comma, a quote, CR or LF, and inner quotes are doubled:
// a"b becomes "a""b". An empty vector gives a bare CR LF.
std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& f = fields[i];
        if (f.find_first_of(",\"\r\n") == std::string::npos) {
            line += f;
            continue;
        }
        line += '"';
        for (const char c : f) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    return line + "\r\n";
}

ExportResult WriteDailyCsv(const std::vector<std::vector<std::string>>& rows, const std::string& fileName) {
    ExportResult result;
    // The whole text is built in memory before the file is opened, so nothing is written when a
    // row cannot be formed.
    std::string text = CsvLine(DailyCsvColumns());
    for (const auto& row : rows) text += CsvLine(row);

    {
        std::unique_ptr<std::FILE, FileCloser> f(openPrivateFile(PartName(fileName), "wb", exportFileMode()));
        // fflush is checked so that a write the library has only buffered cannot count as done.
        const bool ok = f && std::fwrite(text.data(), 1, text.size(), f.get()) == text.size() &&
                        std::fflush(f.get()) == 0;
        // When open, write or close fails, the part file is discarded and the final file name is
        // left untouched.
        if (!ok || std::fclose(f.release()) != 0) {
            DiscardPart(fileName);
            result.Error = "cannot write " + PartName(fileName);
            return result;
        }
    }
    // When the commit fails, CommitPart has its say in Error and nothing is listed as written.
    if (!CommitPart(fileName, result.Error)) return result;
    result.Written.push_back(fileName);
    return result;
}

ExportResult ExportDailyCsv(storage::Databases& dm, const std::string& patientID, DateTime first, DateTime last,
                            const std::string& fileName) {
    std::vector<analysis::DamagedFile> damaged;
    ExportResult result = WriteDailyCsv(DailySummaryRows(dm, patientID, first, last, &damaged), fileName);
    // Each damaged file's reason is prefixed "damaged: " in the skipped list.
    for (const analysis::DamagedFile& f : damaged) result.Skipped.push_back({f.Name, "damaged: " + f.Reason});
    for (const analysis::DamagedSession& s : analysis::FindDamagedSessions(dm))
        result.Notes.push_back(analysis::DamagedSessionText(s));
    return result;
}

}  // namespace somnexa::exporting
