// The analysis report's template: one A4 portrait page design with the
// patient, the period, the figures and the settings in the header, one band
// per report day and the month charts in the footer.

#include "report/report_templates.h"
#include "report/template_builder.h"

namespace somnexa::report {

using namespace build;

namespace {

// Every band lays its objects out in this width, from x 0 to x 186, so a table or rule that spans
// the page ends at kWidth.
constexpr double kWidth = 186.0;  // 210 mm less two margins of 12 mm

// A 6 mm band holding only the page counter, right-aligned in the last 60 mm. The bracketed fields
// are left for the report engine to replace, as it does with "[element]" in the master rows.
ReportBand pageHeader() {
    ReportBand b{BandKind::PageHeader, "PageHeader1", 6.0, {}};
    b.Objects.push_back(memo({}, kWidth - 60.0, 0.0, 60.0, 5.0, "[Page#] / [TotalPages#]", 8.0, false, kRight));
    return b;
}

// The heading sits at y, with three rows of label and value pairs below it at y + 8, y + 14 and y
// + 20. Each value starts where its label ends. The value names are the ones fillPatient sets,
// such as mmoID and mmoBirthday.
void patientBlock(std::vector<ReportObject>& o, double y) {
    o.push_back(heading({}, 0, y, 100, "Patient information"));
    const double row[] = {y + 8.0, y + 14.0, y + 20.0};
    struct Pair {
        const char* caption;
        const char* name;
        double x, labelWidth, valueWidth;
        int row;
    };
    // In each entry, row picks one of the three tops and x is the label's left edge. For example,
    // the "E_Mail" label runs from 54 to 72 and its value from 72 to 122.
    const Pair pairs[] = {
        {"PatientID", "mmoID", 0, 24, 28, 0},       {"PatientName", "mmoName", 54, 18, 30, 0},
        {"Sex", "mmoGender", 104, 14, 28, 0},       {"Age", "mmoAge", 148, 14, 28, 0},
        {"Birthday", "mmoBirthday", 0, 24, 28, 1},  {"BMI", "mmoBMI", 54, 18, 30, 1},
        {"Height", "mmoHeight", 104, 14, 28, 1},    {"Width", "mmoWidth", 148, 14, 28, 1},
        {"Phone", "mmoPhone", 0, 24, 28, 2},        {"E_Mail", "mmoEMail", 54, 18, 50, 2},
        {"Address", "mmoAddress", 124, 17, 49, 2},
    };
    for (const Pair& p : pairs) {
        o.push_back(label(p.x, row[p.row], p.labelWidth, 6, p.caption));
        o.push_back(value(p.name, p.x + p.labelWidth, row[p.row], p.valueWidth, 6));
    }
}

// A single row at y + 8 with three label and value pairs, filled by name like the patient block.
void periodBlock(std::vector<ReportObject>& o, double y) {
    o.push_back(heading({}, 0, y, 100, "Using date"));
    const double r = y + 8.0;
    o.push_back(label(0, r, 22, 6, "Using date"));
    o.push_back(value("mmoDate", 22, r, 62, 6));
    o.push_back(label(88, r, 32, 6, "Number of day"));
    o.push_back(value("mmoNumber", 120, r, 12, 6));
    o.push_back(label(134, r, 28, 6, "Total of day"));
    o.push_back(value("mmoTotal", 162, r, 24, 6));
}

// A ruled table: a caption column, then one column per head.
struct Column {
    const char* head;
    const char* row1;
    const char* row2;
    // False hides the head and both value cells of the column. The column still takes its 30 mm,
    // so the columns after it do not move.
    bool visible;
};

// The caption column is 36 mm wide and each further column 30 mm, over three rows of 7 mm, giving
// a table 21 mm high. The top-left cell stays blank. The index table's five columns reach 36 + 5 ×
// 30 = 186 mm, the full kWidth. A value cell starts as "0", so a cell no filler sets prints 0.
void table(std::vector<ReportObject>& o, double y, const char* caption1, const char* caption2,
           const std::vector<Column>& columns) {
    constexpr double kFirst = 36.0, kColumn = 30.0, kRow = 7.0;
    o.push_back(cell({}, 0, y, kFirst, kRow, {}, false));
    o.push_back(cell({}, 0, y + kRow, kFirst, kRow, caption1, false, kLeft));
    o.push_back(cell({}, 0, y + 2 * kRow, kFirst, kRow, caption2, false, kLeft));
    double x = kFirst;
    for (const Column& c : columns) {
        ReportObject head = cell({}, x, y, kColumn, kRow, c.head, false);
        head.Font.PointSize = 8.0;  // long translated heads stay on one line
        ReportObject first = cell(c.row1, x, y + kRow, kColumn, kRow, "0", true);
        ReportObject second = cell(c.row2, x, y + 2 * kRow, kColumn, kRow, "0", true);
        head.Visible = first.Visible = second.Visible = c.visible;
        o.push_back(head);
        o.push_back(first);
        o.push_back(second);
        x += kColumn;
    }
}

// Rows are 6 mm apart from y + 8, in a left column at x 0 and a right one at x 96. Each setting
// has a 50 mm label, a 22 mm value and, when a unit is given, a 16 mm unit at x + 74. Labels and
// units that carry names can be renamed or hidden by name, as fillSettings does with its captions
// and visibility.
void settingsBlock(std::vector<ReportObject>& o, double y) {
    o.push_back(heading({}, 0, y, 100, "Working parameters"));
    constexpr double kRow = 6.0;
    // One setting: label, right-aligned value, unit; names empty where the
    // code never touches them.
    auto setting = [&o](double x, double rowTop, const char* labelName, const char* caption, const char* valueName,
                        const char* unitName, const char* unit) {
        ReportObject l = label(x, rowTop, 50, kRow, caption);
        l.Name = labelName;
        o.push_back(l);
        o.push_back(value(valueName, x + 50, rowTop, 22, kRow, kRight));
        // Without a unit no object is made, so unitName is then unused.
        if (unit) {
            ReportObject u = label(x + 74, rowTop, 16, kRow, unit);
            u.Name = unitName;
            o.push_back(u);
        }
    };
    const double left = 0.0, right = 96.0;
    double r = y + 8.0;
    setting(left, r, "", "Automatic switching", "mmoAutoOnOff", "", nullptr);
    setting(right, r, "mmoDelayPress1", "Delay Press", "mmoDelayPress", "mmoDelayPressUnits", "min");
    r += kRow;
    setting(left, r, "", "Device model", "mmoModel", "", nullptr);
    r += kRow;
    setting(left, r, "mmoExpPress1", "Exp press", "mmoExpPress", "mmoExpPressUnits", "cmH2O");
    setting(right, r, "mmoInspPress1", "Insp press", "mmoInspPress", "mmoInspPressUnits", "cmH2O");
    r += kRow;
    setting(left, r, "", "Start press", "Memo12", "", "cmH2O");
    setting(right, r, "Memo28", "Islop", "Memo27", "Memo29", "sec");
    // o.back() is the "Memo29" unit only because the ISlop setting has a unit and is the call just
    // before. Moving or removing that call would hide the wrong object.
    o.back().Visible = false;  // the ISlop unit shows only with its row
    r += kRow;
    setting(left, r, "mmoISens1", "Insp sensitivity", "mmoISens", "mmoISensUnits", "gear");
    setting(right, r, "mmoESens1", "Exp sensitivity", "mmoESens", "", nullptr);
    r += kRow;
    setting(left, r, "mmoBPM1", "Respiratory frequency", "mmoBPM", "", nullptr);
    setting(right, r, "mmoInspTime1", "Insp time", "mmoInspTime", "mmoInspTimeUnits", "sec");
    // Both hidden memos use the row below the last setting, which starts at r + 6. fillSettings
    // shows mmoOtherSettings when sessions of the period ran with other settings.
    o.push_back(hidden(value("mmoLastTime", right, r + kRow, 60, kRow)));
    // Shown when sessions of the period ran with settings other than these.
    o.push_back(hidden(memo("mmoOtherSettings", left, r + kRow, 90, kRow,
                            "Other sessions of the period ran with other settings.", 8.0, false)));
}

// The title and the three small name, ID and time lines (filled by fillPatient) are at the top,
// with a rule at 15 mm. The blocks below start at fixed tops, each placed under the last. The
// index table runs from 71 to 71 + 21 = 92, before the heading at 96. The parameter table runs
// from 104 to 125, before the settings at 129.
ReportBand header() {
    ReportBand b{BandKind::Header, "Header1", 0.0, {}};
    auto& o = b.Objects;
    o.push_back(memo({}, 0, 0, 110, 11, "Sleep therapy report", 16.0, true));
    const char* heads[] = {"Patient Name:", "Patient ID:", "Report Time:"};
    const char* names[] = {"mmoName1", "mmoID1", "mmoDate1"};
    for (int i = 0; i < 3; ++i) {
        o.push_back(memo({}, 118, i * 4.5, 26, 4.5, heads[i], 8.0, true));
        o.push_back(memo(names[i], 144, i * 4.5, 42, 4.5, {}, 8.0, true));
    }
    o.push_back(rule({}, 0, 15.0, kWidth, 0.5));

    patientBlock(o, 18.0);
    periodBlock(o, 46.0);
    o.push_back(heading({}, 0, 63.0, 100, "Index analysis"));
    table(o, 71.0, "Count", "Index",
          {{"Apnea index", "mmoCountAI", "mmoAI", true},
           {"Hypopnea index", "mmoCountHI", "mmoHI", true},
           {"A&H index", "mmoCountAHI", "mmoAHI", true},
           {"Snore index", "mmoCountSI", "mmoSI", false},
           {"FlowLimit index", "mmoCountFI", "mmoFI", false}});
    o.push_back(heading({}, 0, 96.0, 100, "Parameter analysis"));
    // Shown only when a data file was left out of the figures as damaged.
    o.push_back(hidden(memo("mmoIncomplete", 100, 96.0, kWidth - 100, 7, {}, 8.0, true)));
    table(o, 104.0, "Press1", "Leakage1",
          {{"Maximum", "mmoMaxP", "mmoMaxF", true},
           {"95th Percentile", "mmo95thP", "mmo95thF", true},
           {"90th Percentile", "mmo90thP", "mmo90thF", true},
           {"Mean", "mmoAvgP", "mmoAvgF", true}});
    settingsBlock(o, 129.0);
    // The last settings row starts at 129 + 8 + 5 × 6 = 167. The hidden row below it ends at 173 +
    // 6 = 179, so 181 leaves 2 mm under it.
    b.HeightMm = 181.0;
    return b;
}

// The band repeats once per report day. GetValue turns "[element]" into the day's index plus one.
// FillRow writes the date into Memo4 and stacks the day's log charts from 2 mm below the LineChart
// rule, at 10 + 2 = 12. The ten picColumn slots all start at that place until they are stacked.
ReportBand masterData() {
    ReportBand b{BandKind::MasterData, "MasterData1", 13.0, {}};
    auto& o = b.Objects;
    o.push_back(memo({}, 0, 2, 10, 7, "[element]", 11.0, true));
    o.push_back(memo("Memo4", 10, 2, 80, 7, "Monthly statistics", 11.0, true));
    o.push_back(hidden(memo({}, 100, 2, 86, 7, "Tendency(Event) chart", 11.0, true)));
    o.push_back(rule("LineChart", 0, 10.0, kWidth, 0.2));
    for (int n = 0; n < 10; ++n) o.push_back(picture("picColumn" + std::to_string(n), 0, 12.0, kWidth, 20.0));
    return b;
}

// FillAnalysisReport writes the selected month into mmoMonth. fillFooter stacks the column chart's
// month picture into Picture1 and the column list's pictures from Picture2 on, starting 2 mm below
// the MonthlyLine rule.
ReportBand footer() {
    ReportBand b{BandKind::Footer, "Footer1", 13.0, {}};
    b.Objects.push_back(heading({}, 0, 3, 100, "Monthly statistics"));
    // The month the charts below show.
    b.Objects.push_back(memo("mmoMonth", kWidth - 40.0, 3, 40, 7, {}, 11.0, true, kRight));
    b.Objects.push_back(rule("MonthlyLine", 0, 10.0, kWidth, 0.2));
    for (int n = 1; n <= 9; ++n) b.Objects.push_back(picture("Picture" + std::to_string(n), 0, 12.0, kWidth, 40.0));
    return b;
}

}  // namespace

// The bands are given in the order page header, header, master data, footer and page-number
// footer.
ReportTemplate AnalysisReportTemplate() {
    return portraitReport("Analysis report", "frmAnalysis",
                          {pageHeader(), header(), masterData(), footer(), pageNumberFooter(kWidth)});
}

}  // namespace somnexa::report
