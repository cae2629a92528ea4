#pragma once
// The printed compliance report: the patient, the rule, the result, the
// period's strip, and the nights of the best window each with its use, its
// AHI and the data files it came from (their SHA-256 and when each was
// stored). Gathering reads the open databases; filling needs no database,
// so the window and the command line print the same.

#include <optional>
#include <string>
#include <vector>

#include "analysis/compliance.h"
#include "analysis/period_figures.h"
#include "records/date_time.h"
#include "records/patient_info.h"
#include "report/report_template.h"
#include "storage/file_digests.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::report {

struct ComplianceNightRow {
    DateTime Day;
    std::int32_t Seconds = 0;
    std::optional<double> Ahi;  // nullopt: no use that night
    std::vector<storage::FileDigest> Files;
};

struct ComplianceReportData {
    TPatientInfo Info;
    std::string Gender;  // the sex as shown; empty: the record's four bytes
    analysis::ComplianceResult Result;
    std::vector<ComplianceNightRow> Rows;  // every day of the best window, oldest first
};

// The evaluation for the open patient database at the data module's day,
// with the best window's nights. patientID names the patient's row.
ComplianceReportData GatherComplianceReport(storage::Databases& dm, const std::string& patientID,
                                            const analysis::ComplianceRule& rule);

// Hours and minutes of use, "h:mm".
std::string UsageText(std::int32_t seconds);

// The A4 portrait template; its fixed texts are translated through FormName.
ReportTemplate ComplianceReportTemplate();

// Fills the template. translate gives the value words ("Met", "days", ...)
// in the report's language; none leaves them in English.
void FillComplianceReport(ReportTemplate& report, const ComplianceReportData& data, DateTime now,
                          const std::function<std::string(std::string_view)>& translate);

}  // namespace somnexa::report
