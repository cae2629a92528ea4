// The view printouts filled from a view's window: the time length by the
// catalogue's patterns, the patient block cut to its field, the charts drawn
// again at the page's resolution.

#include "report/view_printout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "charts/chart.h"
#include "records/fixed_text.h"

namespace somnexa::report {
namespace {

struct TimeLengthCase {
    std::int32_t span;
    const char* english;  // the patterns as written
    const char* chinese;  // the patterns of the Chinese catalogue
};

class PrintoutTimeLengthTest : public testing::TestWithParam<TimeLengthCase> {};

TEST_P(PrintoutTimeLengthTest, ByTheCataloguesPatterns) {
    const TimeLengthCase c = GetParam();
    EXPECT_EQ(PrintoutTimeLength(c.span, {}), c.english);
    const TextTranslator chinese = [](std::string_view text) -> std::string {
        if (text == "H 'hrs' N 'min'") return "H '小时' N '分钟'";
        if (text == "N 'min'") return "N '分钟'";
        if (text == " day") return " 天";
        return std::string(text);
    };
    EXPECT_EQ(PrintoutTimeLength(c.span, chinese), c.chinese);
}

INSTANTIATE_TEST_SUITE_P(Spans, PrintoutTimeLengthTest,
                         testing::Values(TimeLengthCase{60, "1 min", "1 分钟"},
                                         TimeLengthCase{3599, "59 min", "59 分钟"},
                                         TimeLengthCase{3600, "1 hrs 0 min", "1 小时 0 分钟"},
                                         TimeLengthCase{27960, "7 hrs 46 min", "7 小时 46 分钟"},
                                         TimeLengthCase{86400, "1 day 0 hrs 0 min", "1 天 0 小时 0 分钟"},
                                         TimeLengthCase{90060, "1 day 1 hrs 1 min", "1 天 1 小时 1 分钟"}));

TEST(PrintoutTimeLength, TwoDigitPatternsAndDoubleQuotes) {
    const TextTranslator padded = [](std::string_view text) -> std::string {
        return text == "H 'hrs' N 'min'" ? "HH\"h\"NN" : std::string(text);
    };
    EXPECT_EQ(PrintoutTimeLength(3 * 3600 + 5 * 60, padded), "03h05");
}

// A flat black line across a 400 × 80 panel.
std::shared_ptr<const charts::ChartSnapshot> flatChart() {
    charts::ChartSnapshot s;
    s.Panel = QSize(400, 80);
    s.PanelColour = Qt::white;
    s.Properties.Name = "Pressure";
    s.Properties.DiagramModel = charts::kLineChart;
    s.Properties.Rows = 2;
    s.Properties.Cols = 10;
    s.Properties.MaxY = 40;
    s.Properties.DigitalMax = 4000;
    s.Properties.TimeLength = 60;
    s.Properties.Rate = 1;
    s.Properties.Series = {arTPoint(60, TPoint{0, 2000})};
    return std::make_shared<const charts::ChartSnapshot>(s);
}

// Texts and fonts need the application of the platform.
class ViewPrintoutTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc_, argv_);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }

private:
    static inline int argc_ = 1;
    static inline char name_[] = "report_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline QGuiApplication* app_ = nullptr;
};

TEST_F(ViewPrintoutTest, FillsTheHeadAndDrawsTheChartsAtThePagesResolution) {
    TPatientInfo info;
    setFixedText(info.PatientID, "20250101001");
    setFixedText(info.PatientName, "A name longer than its twenty characters");
    ViewPrintoutInput in;
    in.View = PrintedView::Log;
    in.Info = &info;
    in.Now = *DateTime::parse("2026-04-02 09:30:15");
    in.Start = *DateTime::parse("2026-03-01 23:10:00");
    in.Span = 600;
    in.Charts = {nullptr, flatChart()};
    in.FormTexts = [](std::string_view text) { return text == "Log Data Diagram" ? "<log>" : std::string(text); };
    const ReportTemplate t = ViewPrintout(in);
    EXPECT_EQ(t.FormName, "frmTableEvent");
    EXPECT_EQ(t.find("mmoMonthCount")->Text, "<log>");
    EXPECT_EQ(t.find("mmoID1")->Text, "20250101001");
    EXPECT_EQ(t.find("mmoName1")->Text, "A name longer than i");
    EXPECT_EQ(t.find("mmoDate1")->Text, "2026-04-02 09:30:15");
    EXPECT_EQ(t.find("mmoStartTime")->Text, "2026-03-01 23:10:00");
    EXPECT_EQ(t.find("mmoTimeLength")->Text, "10 min");
    // Chart 1 goes to picDiagram2 (the log printout starts at picDiagram0);
    // the missing axis leaves picDiagram1 hidden.
    EXPECT_FALSE(t.find("picDiagram1")->Visible);
    const ReportObject* chart = t.find("picDiagram2");
    ASSERT_TRUE(chart->Visible);
    EXPECT_DOUBLE_EQ(chart->Mm.height() / chart->Mm.width(), 0.2);

    // Drawn into a place four times the panel: the line is four device pixels thick.
    QImage page(1600, 320, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    chart->Picture.Draw(p, QRectF(0, 0, 1600, 320), 384.0);
    p.end();
    int rows = 0;
    const QRgb line = charts::toQColor(0).rgb();
    for (int y = 0; y < 320; ++y) rows += page.pixel(1010, y) == line;
    EXPECT_EQ(rows, 4);
}

}  // namespace
}  // namespace somnexa::report
