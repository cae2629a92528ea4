// The view printouts' head and charts.

#include "report/printout_fill.h"

#include <gtest/gtest.h>

#include "report/report_templates.h"

namespace somnexa::report {
namespace {

// A picture with the given height-to-width ratio whose painter draws nothing, because only the
// layout is under test.
ReportPicture chart(double aspect) {
    return {aspect, [](QPainter&, const QRectF&, double) {}};
}

PrintoutHead head() {
    // In order, these fill mmoID1, mmoName1, mmoDate1, mmoStartTime and mmoTimeLength, as the
    // checks below show.
    return {"20250101001", "Li Wei", *DateTime::parse("2026-12-12 08:00:00"), "2025-01-01 22:00:00",
            std::string("8 hrs 0 min")};
}

TEST(Printout, HeadAndChartsOfTheRealtimePrintout) {
    ReportTemplate t = RealtimePrintoutTemplate();
    // The axis, a chart without a name (nothing drawn), two charts.
    FillPrintout(t, head(), {chart(0.05), {}, chart(0.2), chart(0.1)});
    EXPECT_EQ(t.find("mmoID1")->Text, "20250101001");
    EXPECT_EQ(t.find("mmoName1")->Text, "Li Wei");
    EXPECT_EQ(t.find("mmoDate1")->Text, "2026-12-12 08:00:00");
    EXPECT_EQ(t.find("mmoStartTime")->Text, "2025-01-01 22:00:00");
    EXPECT_EQ(t.find("mmoTimeLength")->Text, "8 hrs 0 min");

    // The page is 297 mm wide less both margins; each height is ratio times width, so the axis is
    // 0.05 × width.
    const double width = 297.0 - 2 * t.MarginMm;
    const ReportObject* axis = t.find("picDiagram1");
    ASSERT_TRUE(axis->Visible);
    EXPECT_DOUBLE_EQ(axis->Mm.width(), width);
    EXPECT_DOUBLE_EQ(axis->Mm.height(), 0.05 * width);
    EXPECT_FALSE(t.find("picDiagram2")->Visible);
    // The hidden picDiagram2 takes no space, so picDiagram3 starts right where the axis ends.
    EXPECT_DOUBLE_EQ(t.find("picDiagram3")->Mm.top(), axis->Mm.bottom());
    EXPECT_DOUBLE_EQ(t.find("picDiagram4")->Mm.top(), t.find("picDiagram3")->Mm.bottom());
    // Places the design has but no chart fills stay hidden.
    EXPECT_FALSE(t.find("picDiagram5")->Visible);
}

struct ManyChartsCase {
    const char* printout;
    ReportTemplate (*make)();
    // Counts 12, 10 and 10 exceed the places each design holds, which forces new places to be
    // created.
    int charts;  // the axis and the charts of the view
};

// A view with more charts than the design has places (the log view's eleven
// rows with "Large leak" last): every one is printed, one under the other.
TEST(Printout, EveryChartGetsAPlaceEvenBeyondTheDesignsPlaces) {
    const ManyChartsCase cases[] = {
        {"log", LogPrintoutTemplate, 12},
        {"realtime", RealtimePrintoutTemplate, 10},
        {"column list", ColumnListPrintoutTemplate, 10},
    };
    for (const ManyChartsCase& c : cases) {
        ReportTemplate t = c.make();
        PrintoutHead h = head();
        FillPrintout(t, h, std::vector<ReportPicture>(static_cast<std::size_t>(c.charts), chart(0.1)));
        double top = t.find("picDiagram1")->Mm.top();
        for (int n = 1; n <= c.charts; ++n) {
            const ReportObject* o = t.find("picDiagram" + std::to_string(n));
            ASSERT_NE(o, nullptr) << c.printout << " " << n;
            EXPECT_TRUE(o->Visible) << c.printout << " " << n;
            // Each chart's top must equal the previous chart's bottom, starting from where the
            // first place sits in the design.
            EXPECT_DOUBLE_EQ(o->Mm.top(), top) << c.printout << " " << n;
            EXPECT_EQ(o->Kind, ObjectKind::Picture);
            top = o->Mm.bottom();
        }
        // No place is made beyond the last chart.
        EXPECT_EQ(t.find("picDiagram" + std::to_string(c.charts + 1)), nullptr) << c.printout;
    }
}

// The log printout numbers its charts from picDiagram1, so picDiagram0 stays hidden even when
// charts are given.
TEST(Printout, TheLogPrintoutNeverFillsItsFirstPicture) {
    ReportTemplate t = LogPrintoutTemplate();
    FillPrintout(t, head(), {chart(0.1), chart(0.1)});
    EXPECT_FALSE(t.find("picDiagram0")->Visible);
    EXPECT_TRUE(t.find("picDiagram1")->Visible);
    EXPECT_TRUE(t.find("picDiagram2")->Visible);
    EXPECT_EQ(t.find("mmoID1")->Text, "20250101001");
}

}  // namespace
}  // namespace somnexa::report
