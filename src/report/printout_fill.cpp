/*
 * Writes the printout head into the template's named memos, the patient line once per design page,
 * then stacks the charts one below another across the printable width.
 */
#include "report/printout_fill.h"

#include "report/picture_stack.h"

namespace somnexa::report {

void FillPrintout(ReportTemplate& report, const PrintoutHead& head, const std::vector<ReportPicture>& charts) {
    report.SetPerPage("mmoID", head.PatientID);
    report.SetPerPage("mmoName", head.PatientName);
    report.SetPerPage("mmoDate", head.Now.format(DateTimeForm::DateTimeText));
    report.SetText("mmoStartTime", head.StartTime);
    if (head.TimeLength) report.SetText("mmoTimeLength", *head.TimeLength);
    // Landscape A4 with 10 mm margins gives 297 − 20 = 277 mm.
    const double width = report.pageSizeMm().width() - 2.0 * report.MarginMm;
    StackPictures(report, "picDiagram", 1, 0.0, 2.0, width, charts);
}

}  // namespace somnexa::report
