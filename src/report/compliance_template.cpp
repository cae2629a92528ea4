// The compliance report's template: the patient, the rule and the result in
// the header with the period's strip, one band per night of the best window
// with its data files below it.

#include "report/compliance_report.h"
#include "report/template_builder.h"

namespace somnexa::report {

using namespace build;

namespace {

// Printable width of the bands, in the units of the positions below. Right-aligned objects and
// full-width rules are laid out against it.
constexpr double kWidth = 186.0;

ReportBand pageHeader() {
    ReportBand b{BandKind::PageHeader, "PageHeader1", 6.0, {}};
    // The page counter takes the rightmost 60 of the width, right-aligned.
    b.Objects.push_back(memo({}, kWidth - 60.0, 0.0, 60.0, 5.0, "[Page#] / [TotalPages#]", 8.0, false, kRight));
    return b;
}

// Label and value pairs, two to a row.
void pairs(std::vector<ReportObject>& o, double y, std::initializer_list<std::pair<const char*, const char*>> items) {
    // Items alternate between a left column at 0 and a right one at 93, each a 45-wide label plus
    // a 48-wide value, filling exactly 186. Item 2 lands at x 0 and y + 6; item 3 at x 93 and y +
    // 6.
    int i = 0;
    for (const auto& [caption, name] : items) {
        const double x = (i % 2) * 93.0;
        const double top = y + (i / 2) * 6.0;
        o.push_back(label(x, top, 45, 6, caption));
        o.push_back(value(name, x + 45, top, 48, 6));
        ++i;
    }
}

ReportBand header() {
    ReportBand b{BandKind::Header, "Header1", 0.0, {}};
    auto& o = b.Objects;
    o.push_back(memo({}, 0, 0, 110, 11, "Compliance report", 16.0, true));
    o.push_back(memo({}, 118, 0, 26, 4.5, "Report Time:", 8.0, true));
    o.push_back(memo("mmoReportTime", 144, 0, 42, 4.5, {}, 8.0, true));
    o.push_back(rule({}, 0, 13.0, kWidth, 0.5));

    o.push_back(heading({}, 0, 16, 100, "Patient information"));
    pairs(o, 24, {{"PatientID", "mmoID"}, {"PatientName", "mmoName"}, {"Sex", "mmoGender"}, {"Birthday", "mmoBirthday"}});

    o.push_back(heading({}, 0, 38, 100, "Compliance rule"));
    pairs(o, 46, {{"Hours per night", "mmoHours"}, {"Share of nights", "mmoShare"}, {"Window", "mmoWindow"},
                  {"Within", "mmoWithin"}});

    o.push_back(heading({}, 0, 60, 100, "Result"));
    pairs(o, 68, {{"Result", "mmoResult"}, {"Required nights", "mmoRequired"}, {"First night", "mmoFirstNight"},
                  {"Period end", "mmoPeriodEnd"}, {"Best window", "mmoBestWindow"}, {"Nights met", "mmoBestNights"}});
    // The six result pairs take the rows at 68, 74 and 80, so these two start hidden in the next
    // row at 86. Their labels get names so they can be found and shown together with their values.
    o.push_back(hidden(label(0, 86, 45, 6, "Nights still needed")));
    o.back().Name = "mmoNeeded1";
    o.push_back(hidden(value("mmoNeeded", 45, 86, 48, 6)));
    o.push_back(hidden(label(93, 86, 45, 6, "Last day")));
    o.back().Name = "mmoLastDay1";
    o.push_back(hidden(value("mmoLastDay", 138, 86, 48, 6)));

    o.push_back(heading({}, 0, 94, 120, "Nights of the period"));
    // A picture slot 16 high across the full width, under its heading.
    o.push_back(picture("picStrip", 0, 102, kWidth, 16, true));

    o.push_back(heading({}, 0, 122, 120, "Nights of the best window"));
    // These heading cells use the same x and widths (0/40, 40/30, 70/30, 100/86) as the per-night
    // cells in masterData, so each value sits under its heading.
    o.push_back(cell({}, 0, 130, 40, 6, "Date", true));
    o.push_back(cell({}, 40, 130, 30, 6, "Usage", true));
    o.push_back(cell({}, 70, 130, 30, 6, "AHI", true));
    o.push_back(cell({}, 100, 130, 86, 6, "Data files", true));
    o.push_back(memo({}, 100, 136, 86, 4, "SHA-256 / Stored", 7.0, false, kLeft));
    // The height is set after the objects so the band ends below the last one, the caption line
    // ending at 140.
    b.HeightMm = 141.0;
    return b;
}

ReportBand masterData() {
    // One 6-high band per night row; its named cells are where each night's values go.
    ReportBand b{BandKind::MasterData, "MasterData1", 6.0, {}};
    auto& o = b.Objects;
    o.push_back(cell("mmoNightDate", 0, 0, 40, 6, {}, false));
    o.push_back(cell("mmoNightUsage", 40, 0, 30, 6, {}, false));
    o.push_back(cell("mmoNightAhi", 70, 0, 30, 6, {}, false));
    // The files column is left-aligned, unlike the other three.
    o.push_back(cell("mmoNightFiles", 100, 0, 86, 6, {}, false, kLeft));
    return b;
}

}  // namespace

// Bands in printing order: page header, header, the per-night band, then the shared page-number
// footer.
ReportTemplate ComplianceReportTemplate() {
    return portraitReport("Compliance report", "frmCompliance",
                          {pageHeader(), header(), masterData(), pageNumberFooter(kWidth)});
}

}  // namespace somnexa::report
