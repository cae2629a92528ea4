// Filling a template by object name.

#include "report/report_template.h"

#include <gtest/gtest.h>

#include "report/report_templates.h"
#include "report/template_builder.h"

namespace somnexa::report {
namespace {

using namespace build;

// The header holds the value memo mmoInspPress between its label mmoInspPress1 and its unit
// mmoInspPressUnits, and also mmoBPM with neither; mmoTotal is in the footer, so a lookup must
// search every band.
ReportTemplate small() {
    ReportTemplate t;
    ReportBand header{BandKind::Header, "Header1", 10.0, {}};
    header.Objects = {label(0, 0, 20, 5, "Insp press"), value("mmoInspPress", 20, 0, 20, 5),
                      label(40, 0, 20, 5, "cmH2O"), value("mmoBPM", 0, 5, 20, 5)};
    // label() is given no name, so the names that pair label and unit with the memo are set
    // afterwards.
    header.Objects[0].Name = "mmoInspPress1";
    header.Objects[2].Name = "mmoInspPressUnits";
    ReportBand footer{BandKind::Footer, "Footer1", 5.0, {value("mmoTotal", 0, 0, 30, 5)}};
    t.Bands = {header, footer};
    return t;
}

TEST(ReportTemplate, SetTextFindsTheObjectInAnyBand) {
    ReportTemplate t = small();
    EXPECT_TRUE(t.SetText("mmoTotal", "08:00:00"));
    EXPECT_TRUE(t.SetText("mmoBPM", "12"));
    EXPECT_EQ(t.find("mmoTotal")->Text, "08:00:00");
    EXPECT_EQ(t.find("mmoBPM")->Text, "12");
}

TEST(ReportTemplate, AMissingNameIsSkippedAndChangesNothing) {
    ReportTemplate t = small();
    // A second fresh build is the reference; text and visibility are compared field by field
    // below.
    const ReportTemplate before = small();
    EXPECT_FALSE(t.SetText("mmoNoSuchMemo", "x"));
    EXPECT_FALSE(t.SetObjectVisible("picNoSuchPicture", true));
    // SetVisible gives no result to check, so the comparison below is what shows it changed
    // nothing.
    t.SetVisible("mmoNoSuchMemo", false);
    ASSERT_EQ(t.Bands.size(), before.Bands.size());
    for (std::size_t b = 0; b < t.Bands.size(); ++b)
        for (std::size_t i = 0; i < t.Bands[b].Objects.size(); ++i) {
            EXPECT_EQ(t.Bands[b].Objects[i].Text, before.Bands[b].Objects[i].Text);
            EXPECT_EQ(t.Bands[b].Objects[i].Visible, before.Bands[b].Objects[i].Visible);
        }
}

TEST(ReportTemplate, VisibilityActsOnTheMemoItsLabelAndItsUnit) {
    ReportTemplate t = small();
    // Hiding by the memo's name also hides the objects named with "1" and "Units" added to it, and
    // leaves mmoBPM alone.
    t.SetVisible("mmoInspPress", false);
    EXPECT_FALSE(t.find("mmoInspPress")->Visible);
    EXPECT_FALSE(t.find("mmoInspPress1")->Visible);
    EXPECT_FALSE(t.find("mmoInspPressUnits")->Visible);
    EXPECT_TRUE(t.find("mmoBPM")->Visible);

    // A memo without label or unit changes alone.
    t.SetVisible("mmoBPM", false);
    EXPECT_FALSE(t.find("mmoBPM")->Visible);
    // Showing the memo again brings back its label and unit as well.
    t.SetVisible("mmoInspPress", true);
    EXPECT_TRUE(t.find("mmoInspPress1")->Visible);
    EXPECT_TRUE(t.find("mmoInspPressUnits")->Visible);
}

TEST(ReportTemplate, PerPageMemosAreNumberedOverTheDesignPages) {
    ReportTemplate t = LogPrintoutTemplate();
    ASSERT_EQ(t.DesignPages, 2);
    // SetPerPage writes the value to the name with each design page's number added: mmoID1 exists
    // on page 1 and gets it, mmoID2 does not exist and is skipped without error.
    t.SetPerPage("mmoID", "20250101001");
    EXPECT_EQ(t.find("mmoID1")->Text, "20250101001");
    EXPECT_EQ(t.find("mmoID2"), nullptr);  // the data page has none: skipped
}

TEST(ReportTemplate, VariablesAreFilledWhereAValueIsGiven) {
    auto value = [](std::string_view name) -> std::optional<std::string> {
        if (name == "element") return "3";
        return std::nullopt;
    };
    // Only a complete [name] whose function gives a value is replaced: Page# gets nullopt and
    // stays, an unclosed bracket stays as text, and empty input gives empty output.
    EXPECT_EQ(FillVariables("[element]", value), "3");
    EXPECT_EQ(FillVariables("Row [element] of [Page#]", value), "Row 3 of [Page#]");
    EXPECT_EQ(FillVariables("no variables", value), "no variables");
    EXPECT_EQ(FillVariables("unclosed [element", value), "unclosed [element");
    EXPECT_EQ(FillVariables("", value), "");
}

TEST(ReportTemplate, TranslationReplacesEveryLineOfFixedTexts) {
    ReportTemplate t = small();
    t.find("mmoInspPress1")->Text = "Insp press\ncmH2O";
    // Each line of a fixed text is translated on its own, so the two lines come back bracketed
    // separately and still joined by "\n"; the value memo's empty text stays empty instead of
    // becoming "<>".
    t.Translate([](std::string_view s) { return "<" + std::string(s) + ">"; });
    EXPECT_EQ(t.find("mmoInspPress1")->Text, "<Insp press>\n<cmH2O>");
    EXPECT_EQ(t.find("mmoInspPress")->Text, "");  // values are not translated
}

// Every name the filling code relies on is in the templates, once.
TEST(ReportTemplates, TheNamesTheFillingUsesExistOnce) {
    // Each listed name must occur exactly once over all bands of the analysis template; the count
    // below is taken over every band and object.
    const ReportTemplate analysis = AnalysisReportTemplate();
    for (const char* name :
         {"mmoName1", "mmoID1", "mmoDate1", "mmoID", "mmoName", "mmoGender", "mmoAge", "mmoBirthday", "mmoBMI",
          "mmoHeight", "mmoWidth", "mmoPhone", "mmoEMail", "mmoAddress", "mmoDate", "mmoNumber", "mmoTotal",
          "mmoCountAI", "mmoAI", "mmoCountHI", "mmoHI", "mmoCountAHI", "mmoAHI", "mmoCountSI", "mmoSI",
          "mmoCountFI", "mmoFI", "mmoMaxP", "mmo95thP", "mmo90thP", "mmoAvgP", "mmoMaxF", "mmo95thF", "mmo90thF",
          "mmoAvgF", "mmoAutoOnOff", "mmoDelayPress", "mmoDelayPress1", "mmoDelayPressUnits", "mmoModel",
          "mmoExpPress", "mmoExpPress1", "mmoExpPressUnits", "mmoInspPress", "mmoInspPress1", "mmoInspPressUnits",
          "Memo12", "Memo27", "Memo28", "Memo29", "mmoISens", "mmoISens1", "mmoISensUnits", "mmoESens",
          "mmoESens1", "mmoBPM", "mmoBPM1", "mmoInspTime", "mmoInspTime1", "mmoInspTimeUnits", "mmoLastTime",
          "Memo4", "LineChart", "picColumn0", "picColumn9", "MonthlyLine", "Picture1", "Picture9"}) {
        int count = 0;
        for (const ReportBand& b : analysis.Bands)
            for (const ReportObject& o : b.Objects) count += o.Name == name;
        EXPECT_EQ(count, 1) << name;
    }
    // These four start hidden in the template.
    EXPECT_FALSE(analysis.find("mmoSI")->Visible);
    EXPECT_FALSE(analysis.find("mmoCountFI")->Visible);
    EXPECT_FALSE(analysis.find("Memo29")->Visible);
    EXPECT_FALSE(analysis.find("picColumn0")->Visible);

    // The three view printouts are landscape and share the head and chart names; only the log
    // printout is checked for picDiagram10, and the column list must have no mmoTimeLength.
    for (const ReportTemplate& t : {RealtimePrintoutTemplate(), LogPrintoutTemplate(), ColumnListPrintoutTemplate()}) {
        EXPECT_EQ(t.Orientation, PageOrientation::Landscape) << t.Name;
        for (const char* name : {"mmoName1", "mmoID1", "mmoDate1", "mmoMonthCount", "mmoStartTime", "picDiagram1",
                                 "picDiagram8", "Picture1"})
            EXPECT_NE(t.find(name), nullptr) << t.Name << " " << name;
    }
    EXPECT_NE(LogPrintoutTemplate().find("picDiagram10"), nullptr);
    EXPECT_EQ(ColumnListPrintoutTemplate().find("mmoTimeLength"), nullptr);
    EXPECT_EQ(AnalysisReportTemplate().Orientation, PageOrientation::Portrait);
}

}  // namespace
}  // namespace somnexa::report
