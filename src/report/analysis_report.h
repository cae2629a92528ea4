#pragma once
// Filling the analysis report: the patient, the period's figures as the
// period figures compute them, the newest session's settings by work mode,
// one master row per report day with that day's log charts, and the month
// charts in the footer. No widgets: the analysis window and the command line
// share it.

#include <cstdint>
#include <vector>

#include "analysis/analysis_records.h"
#include "analysis/period_figures.h"
#include "analysis/session_settings.h"
#include "records/date_time.h"
#include "report/report_template.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::report {

inline constexpr const char* kNoDataToPrint = "There are no valid data print!";

// Where the report's charts come from. The analysis window answers with its
// views and column windows, each chart drawing itself for the paper; a source
// may answer with nothing, and the report then leaves the places empty.
// The source must outlive every rendering of the report.
class ReportPictureSource {
public:
    virtual ~ReportPictureSource() = default;
    // The column chart's month picture (first in the footer).
    virtual ReportPicture ColumnChartMonth() = 0;
    // The column list's month pictures, chart by chart.
    virtual std::vector<ReportPicture> ColumnListMonths() = 0;
    // The log charts of one report row, the time axis first; reportDay is the
    // row's index into the selection's Dates, day that date.
    virtual std::vector<ReportPicture> DayLogCharts(std::int32_t reportDay, DateTime day) = 0;
};

struct AnalysisReportInput {
    const analysis::SelectionFigures* Data = nullptr;  // after ComputePatientData
    std::vector<std::int32_t> ReportDays;          // indices into Data->Dates, one row each
    analysis::FigureRules Rules = analysis::FigureRules::ByDayCount;
    DateTime Now;                                  // the report time, from the program's clock
    storage::Databases* Dm = nullptr;                    // names unknown work modes through its catalogue
    analysis::Translator Catalogue;                // message-catalogue captions; none leaves them as written
    ReportPictureSource* Pictures = nullptr;       // null: no charts
    std::string Gender;                            // the sex as shown; empty: the record's four bytes
};

// The memo that says the figures are incomplete (analysis::IncompleteText),
// shown only then.
inline constexpr const char* kIncompleteMemo = "mmoIncomplete";

// Fills report (the analysis template, its fixed texts already translated).
// false, leaving it untouched, when the selection has no day to print.
bool FillAnalysisReport(ReportTemplate& report, const AnalysisReportInput& input);

}  // namespace somnexa::report
