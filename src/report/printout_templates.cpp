// The view printouts: one A4 landscape design each, with the patient line in
// the report title, the heading and times in the page header, the charts
// stacked in the header band (so that many charts run on to a second page
// instead of being cut off) and the page number in the page footer.

#include "report/report_templates.h"
#include "report/template_builder.h"

namespace somnexa::report {

using namespace build;

namespace {

constexpr double kWidth = 277.0;  // 297 mm less two margins of 10 mm

ReportBand reportTitle() {
    ReportBand b{BandKind::ReportTitle, "ReportTitle1", 17.0, {}};
    auto& o = b.Objects;
    o.push_back(picture("Picture1", 0, 0, 40, 13, true));
    const char* heads[] = {"Patient Name:", "Patient ID:", "Report Time:"};
    const char* names[] = {"mmoName1", "mmoID1", "mmoDate1"};
    for (int i = 0; i < 3; ++i) {
        o.push_back(memo({}, 185, i * 4.5, 30, 4.5, heads[i], 8.0, true));
        o.push_back(memo(names[i], 215, i * 4.5, 62, 4.5, {}, 8.0, true));
    }
    o.push_back(rule("Line1", 0, 15.0, kWidth, 0.7));
    return b;
}

ReportBand pageHeader(const char* title, bool withTimeLength) {
    ReportBand b{BandKind::PageHeader, "PageHeader1", 17.0, {}};
    auto& o = b.Objects;
    o.push_back(memo("mmoMonthCount", 0, 1, kWidth, 8, title, 14.0, true, kCentre));
    o.push_back(label(0, 10, 22, 6, "StartTime:"));
    o.push_back(value("mmoStartTime", 22, 10, 55, 6));
    if (withTimeLength) {
        o.push_back(label(85, 10, 24, 6, "TimeLength:"));
        o.push_back(value("mmoTimeLength", 109, 10, 60, 6));
    }
    return b;
}

ReportBand charts(int first, int last) {
    ReportBand b{BandKind::Header, "Header1", 2.0, {}};
    for (int n = first; n <= last; ++n) b.Objects.push_back(picture("picDiagram" + std::to_string(n), 0, 2, kWidth, 40));
    return b;
}

ReportBand pageFooter() {
    ReportBand b{BandKind::PageFooter, "PageFooter1", 9.0, {}};
    b.Objects.push_back(rule("Line2", 0, 1.0, kWidth, 0.7));
    b.Objects.push_back(memo({}, 0, 2.5, kWidth, 6, "[Page#] / [TotalPages#]", 9.0, true, kCentre));
    return b;
}

ReportTemplate printout(const char* name, const char* formName, const char* title, bool withTimeLength, int first, int last) {
    ReportTemplate t;
    t.Name = name;
    t.FormName = formName;
    t.Orientation = PageOrientation::Landscape;
    t.MarginMm = 10.0;
    t.Bands = {reportTitle(), pageHeader(title, withTimeLength), charts(first, last), pageFooter()};
    return t;
}

}  // namespace

ReportTemplate RealtimePrintoutTemplate() {
    return printout("Real time data", "frmTableDetail", "Real Time Data Diagram", true, 1, 8);
}

ReportTemplate LogPrintoutTemplate() {
    ReportTemplate t = printout("Log data", "frmTableEvent", "Log Data Diagram", true, 0, 10);
    // A data page comes before the report page in this design, so the
    // per-page memos are numbered over two pages.
    t.DesignPages = 2;
    return t;
}

ReportTemplate ColumnListPrintoutTemplate() {
    return printout("Column list", "frmTableColumnList", "Monthly statistical chart", false, 1, 8);
}

}  // namespace somnexa::report
