#pragma once
// Pages of a filled template: the report title on the first page, the page
// header and page footer on every page, and between them the header, one
// master band per row and the footer. A band moves whole to the next page
// when it does not fit; only a band taller than a whole page is cut, and then
// between its objects, never through one.

#include <vector>

#include "report/report_template.h"

namespace somnexa::report {

struct PlacedBand {
    ReportBand Band;     // as printed: a master row's own copy, or a piece of a band taller than a page
    double TopMm = 0.0;  // from the paper's top edge
    int Row = -1;        // the master row, -1 for other bands
};

struct ReportPage {
    std::vector<PlacedBand> Bands;
};

std::vector<ReportPage> LayOutReport(const ReportTemplate& report);

}  // namespace somnexa::report
