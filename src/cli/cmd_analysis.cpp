// somnexa-tool stats --patient-db FILE (--days D1,D2,... | --from D --to D) [--master FILE]
//   brings the per-day cache up to date, computes the selection's figures and
//   prints them as JSON
// somnexa-tool pieces --patient-db FILE
//   the therapy-day pieces of every session, newest first, one per line

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/column_cache.h"
#include "analysis/patient_data.h"
#include "analysis/period_figures.h"
#include "analysis/pooled_percentiles.h"
#include "analysis/therapy_day.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/patient_access.h"
#include "cli/patient_selection.h"
#include "storage/catalogue_presenter.h"
#include "storage/databases.h"
#include "storage/shared_routines.h"

namespace somnexa::cli {
namespace {

namespace fs = std::filesystem;
using analysis::NamedText;

// One JSON object per day: the date, event counts keyed by their DataType code, and for each
// channel Code the four values keyed "0" to "3".
void writeDay(JsonWriter& json, const DateTime& date, const analysis::DayFigures& day) {
    json.beginObject();
    json.field("date", date.format(DateTimeForm::DateText));
    json.key("events").beginObject();
    for (const analysis::DayEventCount& e : day.IndexList) json.field(std::to_string(e.DataType), e.Count);
    json.endObject();
    json.key("channels").beginObject();
    for (const analysis::ChannelFigures& p : day.ParaMeterList) {
        json.key(std::to_string(p.Code)).beginObject();
        for (int kind = 0; kind < 4; ++kind) json.field(std::to_string(kind), p.Values[static_cast<std::size_t>(kind)]);
        json.endObject();
    }
    json.endObject();
    json.endObject();
}

}  // namespace

// Exit status is 2 for a bad command line, LoadSelection's own non-zero code when loading fails,
// and 0 after printing.
int cmdStats(const Words& words) {
    Args args(words, {.values = {"patient-db", "days", "from", "to", "master"}});
    DaySelection selection;
    if (!selection.read(args) || !args.positional().empty()) {
        std::fprintf(stderr,
                     "usage: somnexa-tool stats --patient-db FILE (--days D1,D2,... | --from D --to D) "
                     "[--master FILE]\n");
        return 2;
    }

    StderrBoxes presenter;
    storage::Databases dm(&presenter);
    analysis::SelectionFigures data;
    if (const int code = LoadSelection("stats", selection, dm, data)) return code;
    // The figures come from the loaded selection and the day rules the command line chose.
    const analysis::PeriodFigures figures = analysis::ComputePeriodFigures(dm, data, selection.rules());

    JsonWriter json;
    json.beginObject();
    json.key("dates").beginArray();
    for (const DateTime& d : data.Dates) json.value(d.format(DateTimeForm::DateText));
    json.endArray();
    json.field("sessions", static_cast<int>(data.Sessions.size()));
    json.field("use_seconds", data.UseSeconds);
    // Each figure name loses its first three characters. A name shorter than three would make
    // substr throw std::out_of_range.
    for (const NamedText& t : analysis::ReportFigureTexts(figures)) json.field(t.Name.substr(3), t.Text);
    json.key("days").beginArray();
    // Dates is indexed in step with Analysis, so it must hold at least as many entries.
    for (std::size_t i = 0; i < data.Analysis.size(); ++i) writeDay(json, data.Dates[i], data.Analysis[i]);
    json.endArray();
    writeDamagedFiles(json, figures.DamagedFiles, "stats");
    json.endObject();
    std::printf("%s\n", json.text().c_str());
    return 0;
}

// Prints one tab-separated line per piece: day, open time, end time, WorkPress and times.
int cmdPieces(const Words& words) {
    Args args(words, {.values = {"patient-db"}});
    const std::string patient = args.required("patient-db");
    if (!args.ok() || !args.positional().empty()) {
        std::fprintf(stderr, "usage: somnexa-tool pieces --patient-db FILE\n");
        return 2;
    }
    std::error_code ec;
    // Checked before connecting, so that a missing path is reported by name with the command's
    // failure status.
    if (!fs::is_regular_file(patient, ec)) return commandFailed("pieces", "patient database not found: " + patient);
    StderrBoxes presenter;
    storage::Databases dm(&presenter);
    dm.PatientDBPath = patient;
    // Both a failed connection and a failed query end with status 1.
    if (!dm.ConnectDatabase(storage::kPatientConnection)) return 1;
    warnOfDamagedSessions(dm, "pieces");
    storage::Query q;
    if (dm.ExecSQL(q, analysis::DayPieceQueryAllDays(), storage::kPatientConnection, true) < 0) return 1;
    for (q.First(); !q.Eof(); q.Next()) {
        // Reads the named column of the current row as a DateTime.
        const auto at = [&q](const char* name) { return q.FieldByName(name).AsDateTime(); };
        std::printf("%s\t%s\t%s\t%lld\t%lld\n", at("dates").format(DateTimeForm::DateText).c_str(),
                    at("opentime").format(DateTimeForm::DateTimeText).c_str(),
                    at("endtime").format(DateTimeForm::DateTimeText).c_str(),
                    static_cast<long long>(q.FieldByName("WorkPress").AsInteger()),
                    static_cast<long long>(q.FieldByName("times").AsInteger()));
    }
    return 0;
}

}  // namespace somnexa::cli
