#pragma once
// The system's four report templates. Positions and fonts are ours; the
// object names are the ones the filling code uses.

#include "report/report_template.h"

namespace somnexa::report {

// The printed analysis report, A4 portrait.
ReportTemplate AnalysisReportTemplate();
// The realtime view's printout, A4 landscape ("Real Time Data Diagram").
ReportTemplate RealtimePrintoutTemplate();
// The log view's printout, A4 landscape ("Log Data Diagram").
ReportTemplate LogPrintoutTemplate();
// The column list's month printout, A4 landscape ("Monthly statistical chart").
ReportTemplate ColumnListPrintoutTemplate();

}  // namespace somnexa::report
