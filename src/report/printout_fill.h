#pragma once
// The head and the charts of a view printout (realtime, log, column list).

#include <optional>
#include <string>
#include <vector>

#include "records/date_time.h"
#include "report/report_template.h"

namespace somnexa::report {

struct PrintoutHead {
    std::string PatientID;    // up to 20 characters, as the patient block holds it
    std::string PatientName;  // the same
    DateTime Now;             // the report time, from the program's clock
    std::string StartTime;    // mmoStartTime, formatted by the view
    std::optional<std::string> TimeLength;  // mmoTimeLength where the printout has it
};

// Fills "mmoID" + n, "mmoName" + n, "mmoDate" + n on every design page, the
// times, and stacks the charts: chart i (the time axis is 0) goes to
// "picDiagram" + (i + 1) across the printable width; a chart that does not
// exist (no name, nothing drawn) is left out.
void FillPrintout(ReportTemplate& report, const PrintoutHead& head, const std::vector<ReportPicture>& charts);

}  // namespace somnexa::report
