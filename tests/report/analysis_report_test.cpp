// The analysis report's fill rules: patient, figures, settings by work mode,
// one row per report day with that day's charts, the month charts.

#include "analysis/pooled_percentiles.h"
#include "report/analysis_report.h"

#include <gtest/gtest.h>

#include <map>

#include "records/fixed_text.h"
#include "report/report_layout.h"
#include "report/report_templates.h"
#include "storage/databases.h"
#include "testing/sample_session.h"
#include "../analysis/patient_fixture.h"
#include "analysis/patient_data.h"
#include "pdf_tools.h"
#include "report/report_painter.h"

#include <QGuiApplication>

#include <filesystem>

namespace somnexa::report {
namespace {

// Parses a fixed date text. Callers pass only texts that parse, since the optional result is
// dereferenced directly.
DateTime day(const char* text) { return *DateTime::parse(text); }

// Builds one day's stored figures for parameters 16 and 17. The expectations show that 16 prints
// at one hundredth (maxP 1500 gives 15.0) and 17 at one tenth (600 gives 60.0, meanF 200 gives
// 20.0).
analysis::DayFigures dayFigures(double maxP, double p95, double p90, double meanP, double meanF = 0) {
    analysis::DayFigures a;
    a.SetParameter(16, analysis::kMaximum, maxP);
    a.SetParameter(16, analysis::kPercentile95, p95);
    a.SetParameter(16, analysis::kPercentile90, p90);
    a.SetParameter(16, analysis::kMean, meanP);
    a.SetParameter(17, analysis::kMaximum, 600);
    a.SetParameter(17, analysis::kPercentile95, 450);
    a.SetParameter(17, analysis::kPercentile90, 400);
    a.SetParameter(17, analysis::kMean, meanF);
    return a;
}

// Wraps the shared sample session of one work mode; its settings are the values the expectations
// below print.
TStartEvent session(int mode) { return somnexa::test::SampleSession(mode); }

// Charts of fixed shapes, counted per call.
class FakePictures : public ReportPictureSource {
public:
    // Aspect ratios, height over width, of each day's log charts. A day missing from the map gets
    // no charts.
    std::map<std::int32_t, std::vector<double>> dayAspects;  // by index into Dates
    // A value of zero or less means the month column chart drew nothing.
    double columnChartAspect = 0;
    std::vector<double> columnListAspects;
    // Report-day indices in the order DayLogCharts was called, so a test can check which days were
    // asked for and in what order.
    std::vector<std::int32_t> daysAsked;

    ReportPicture ColumnChartMonth() override { return picture(columnChartAspect); }
    std::vector<ReportPicture> ColumnListMonths() override { return pictures(columnListAspects); }
    std::vector<ReportPicture> DayLogCharts(std::int32_t reportDay, DateTime) override {
        daysAsked.push_back(reportDay);
        auto it = dayAspects.find(reportDay);
        return it == dayAspects.end() ? std::vector<ReportPicture>{} : pictures(it->second);
    }

private:
    static ReportPicture picture(double aspect) {
        // A non-positive aspect gives a default picture, standing for a chart that drew nothing.
        // The report hides that place and gives it no height.
        if (aspect <= 0) return {};
        // A drawer that paints nothing is enough, since the tests look only at placement and
        // visibility.
        return {aspect, [](QPainter&, const QRectF&, double) {}};
    }
    static std::vector<ReportPicture> pictures(const std::vector<double>& aspects) {
        std::vector<ReportPicture> out;
        for (double a : aspects) out.push_back(picture(a));
        return out;
    }
};

class AnalysisReport : public ::testing::Test {
protected:
    // Every test starts from one selected day with figures, one mode-2 session and 28800 s (8 h)
    // of use. Tests change parts of this before calling fill().
    void SetUp() override {
        setFixedText(data.Info.PatientID, "20250101001");
        setFixedText(data.Info.PatientName, "Wang Fang");
        setFixedText(data.Info.Gender, "F");
        data.Info.Age = 61;
        data.Info.Birthday = day("1964-03-05").days();
        setFixedText(data.Info.Height, "165");
        setFixedText(data.Info.Weight, "70.5");
        setFixedText(data.Info.BMI, "25.9");
        setFixedText(data.Info.Phone, "010-5550123");
        setFixedText(data.Info.E_Mail, "wang@example.org");
        setFixedText(data.Info.Address, "3 Lake Street");
        selectDays({"2025-01-01 12:00:00"}, {dayFigures(1500, 1320, 1210, 1000, 200)});
        data.Sessions = {session(2)};
        data.UseSeconds = 28800;
    }

    // Replaces the selection. Dates, their count and their figures stay index-aligned, and every
    // day becomes a report day in selection order.
    void selectDays(std::vector<const char*> dates, std::vector<analysis::DayFigures> figures) {
        data.Dates.clear();
        for (const char* d : dates) data.Dates.push_back(day(d));
        data.DateCount = static_cast<std::int32_t>(data.Dates.size());
        data.Analysis = std::move(figures);
        input.ReportDays.clear();
        for (std::int32_t i = 0; i < data.DateCount; ++i) input.ReportDays.push_back(i);
    }

    // Fills a fresh template with a fixed clock so time expectations are stable. The catalogue
    // wraps each caption in angle brackets, which is why translated texts read like <Press>.
    // Filling must succeed here; tests of failure call FillAnalysisReport themselves.
    ReportTemplate fill() {
        ReportTemplate t = AnalysisReportTemplate();
        input.Data = &data;
        input.Dm = &dm;
        input.Now = day("2026-12-12 09:30:15");
        input.Catalogue = [](std::string_view text) { return "<" + std::string(text) + ">"; };
        EXPECT_TRUE(FillAnalysisReport(t, input));
        return t;
    }

    static std::string text(const ReportTemplate& t, const char* name) {
        const ReportObject* o = t.find(name);
        // A missing object yields a readable marker instead of a crash, so the comparison fails
        // and names the object.
        return o ? o->Text : "(missing " + std::string(name) + ")";
    }
    // Unlike text(), this dereferences the found object, so the name must exist in the template.
    static bool shown(const ReportTemplate& t, const char* name) { return t.find(name)->Visible; }

    // The row number printed by the "[element]" memo.
    static std::string rowNumber(const ReportBand& b) {
        // The row number is the only visible memo without a name in a master band.
        for (const ReportObject& o : b.Objects)
            if (o.Kind == ObjectKind::Memo && o.Name.empty() && o.Visible) return o.Text;
        return {};
    }

    // The master bands of the laid-out report, in row order.
    static std::vector<ReportBand> rowBands(const ReportTemplate& t) {
        std::vector<ReportBand> rows;
        // Lays the filled template out into pages and keeps each master-data band, which holds one
        // report day.
        for (const ReportPage& page : LayOutReport(t))
            for (const PlacedBand& b : page.Bands)
                if (b.Band.Kind == BandKind::MasterData) rows.push_back(b.Band);
        return rows;
    }

    // These three are shared by the helpers. fill() points input at data and dm.
    analysis::SelectionFigures data;
    storage::Databases dm;
    AnalysisReportInput input;
};

TEST_F(AnalysisReport, PatientBlockAndReportTime) {
    const ReportTemplate t = fill();
    EXPECT_EQ(text(t, "mmoID1"), "20250101001");
    EXPECT_EQ(text(t, "mmoID"), "20250101001");
    EXPECT_EQ(text(t, "mmoName1"), "Wang Fang");
    EXPECT_EQ(text(t, "mmoName"), "Wang Fang");
    EXPECT_EQ(text(t, "mmoDate1"), "2026-12-12 09:30:15");  // the clock given, not the data's days
    EXPECT_EQ(text(t, "mmoGender"), "F");
    EXPECT_EQ(text(t, "mmoBirthday"), "1964-03-05");
    EXPECT_EQ(text(t, "mmoAge"), "61");
    EXPECT_EQ(text(t, "mmoBMI"), "25.9");
    // Height and weight gain their units only when a value is present.
    EXPECT_EQ(text(t, "mmoHeight"), "165 cm");
    EXPECT_EQ(text(t, "mmoWidth"), "70.5 kg");
    EXPECT_EQ(text(t, "mmoPhone"), "010-5550123");
    EXPECT_EQ(text(t, "mmoEMail"), "wang@example.org");
    EXPECT_EQ(text(t, "mmoAddress"), "3 Lake Street");
}

TEST_F(AnalysisReport, MeasurementsNotTakenPrintNoUnitAndTheStoredSexWins) {
    // Zeroing the first byte makes the fixed text empty, which the report treats as not measured.
    data.Info.Height[0] = '\0';
    data.Info.Weight[0] = '\0';
    // The given Gender text is what prints, in place of the stored "F".
    input.Gender = "Female";
    const ReportTemplate t = fill();
    EXPECT_EQ(text(t, "mmoHeight"), "");
    EXPECT_EQ(text(t, "mmoWidth"), "");
    EXPECT_EQ(text(t, "mmoGender"), "Female");
}

TEST_F(AnalysisReport, AnUnsetBirthdayPrintsEmptyRatherThanTheZeroDate) {
    // Day number zero is the unset value; printing it as a date is what the expectation rules out.
    data.Info.Birthday = 0.0;
    EXPECT_EQ(text(fill(), "mmoBirthday"), "");
}

TEST_F(AnalysisReport, OneDayPrintsTheStoredDailyPercentiles) {
    const ReportTemplate t = fill();
    EXPECT_EQ(text(t, "mmoMaxP"), "15.0");
    EXPECT_EQ(text(t, "mmo95thP"), "13.2");  // stored, not 95 % of the maximum (14.3)
    EXPECT_EQ(text(t, "mmo90thP"), "12.1");
    EXPECT_EQ(text(t, "mmoAvgP"), "10.0");
    EXPECT_EQ(text(t, "mmoMaxF"), "60.0");
    EXPECT_EQ(text(t, "mmo95thF"), "45.0");
    EXPECT_EQ(text(t, "mmo90thF"), "40.0");
    EXPECT_EQ(text(t, "mmoAvgF"), "20.0");
    // A single day prints one date, not a range.
    EXPECT_EQ(text(t, "mmoDate"), "2025-01-01");
}

TEST_F(AnalysisReport, FiguresAreThoseOfThePeriodFigures) {
    selectDays({"2025-01-03 12:00:00", "2025-01-02 12:00:00", "2025-01-01 12:00:00"},
               {dayFigures(1400, 0, 0, 800), dayFigures(0, 0, 0, 0), dayFigures(1600, 0, 0, 1000)});
    // Event counts of kinds 9 and 19 add up to 8 across the first and third days, and kind 6 gives
    // 2. Over 28800 s of use, 8 events give 1.00 per hour.
    data.Analysis[0].SetEventCount(9, 3);
    data.Analysis[2].SetEventCount(19, 5);
    data.Analysis[2].SetEventCount(6, 2);
    data.Sessions = {session(2), session(2)};
    const ReportTemplate t = fill();
    // Every figure text the period computation produces must match its memo by name, so the report
    // shows exactly the period figures.
    const auto figures = analysis::ReportFigureTexts(analysis::ComputePeriodFigures(data));
    for (const analysis::NamedText& f : figures) EXPECT_EQ(text(t, f.Name.c_str()), f.Text) << f.Name;
    // Three days with pressure means 8.0, 0 and 10.0: the day without pressure is not counted.
    EXPECT_EQ(text(t, "mmoAvgP"), "9.0");
    // The maximum is the largest day maximum: 1600 gives 16.0.
    EXPECT_EQ(text(t, "mmoMaxP"), "16.0");
    // The range runs from the oldest to the newest day, whatever the selection order.
    EXPECT_EQ(text(t, "mmoDate"), "2025-01-01 - 2025-01-03");
    // Two entries in data.Sessions give 2, and 28800 s of use prints as 08:00:00.
    EXPECT_EQ(text(t, "mmoNumber"), "2");
    EXPECT_EQ(text(t, "mmoTotal"), "08:00:00");
    EXPECT_EQ(text(t, "mmoCountAHI"), "8");
    EXPECT_EQ(text(t, "mmoAHI"), "1.00");
    EXPECT_EQ(text(t, "mmoCountSI"), "2");
    EXPECT_FALSE(shown(t, "mmoSI"));  // printed hidden, as the template has it
}

TEST_F(AnalysisReport, RangeRulesApplyToOneDayAfterARangeQuery) {
    // After a range query even one day takes the period rule: its percentiles
    // are the true ones of the day's samples, exactly as the statistics table
    // shows them (never 95 % of the maximum).
    input.Rules = analysis::FigureRules::Period;
    const ReportTemplate t = fill();
    // The expected table is computed with the databases and the same rules that the report is
    // given.
    const auto table = analysis::ReportFigureTexts(analysis::ComputePeriodFigures(dm, data, input.Rules));
    for (const analysis::NamedText& f : table) EXPECT_EQ(text(t, f.Name.c_str()), f.Text) << f.Name;
    EXPECT_NE(text(t, "mmo95thP"), "14.3");
}

struct ModeCase {
    int mode;
    std::map<std::string, bool> visible;
    std::map<std::string, std::string> texts;
};

// Reuses the report fixture, with one ModeCase row as the test parameter.
class WorkModes : public AnalysisReport, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WorkModes, SettingsCaptionsAndVisibilityFollowTheNewestSession) {
    const ModeCase& c = GetParam();
    // The second session has another mode (1 after mode 0, otherwise 0), so printing from the
    // wrong session would change captions or visibility.
    data.Sessions = {session(c.mode), session(c.mode == 0 ? 1 : 0)};  // the newest comes first
    const ReportTemplate t = fill();
    for (const auto& [name, visible] : c.visible) {
        EXPECT_EQ(shown(t, name.c_str()), visible) << name;
        // The label and unit follow their memo.
        for (const std::string& part : {name + "1", name + "Units"})
            if (const ReportObject* o = t.find(part)) {
                EXPECT_EQ(o->Visible, visible) << part;
            }
    }
    for (const auto& [name, value] : c.texts) EXPECT_EQ(text(t, name.c_str()), value) << name;
    // These settings print the same texts in every mode, even in mode 4, where the delay memo is
    // hidden.
    EXPECT_EQ(text(t, "mmoDelayPress"), "15");
    EXPECT_EQ(text(t, "mmoAutoOnOff"), "<ON>");
    EXPECT_EQ(text(t, "Memo12"), "4.5");
    EXPECT_EQ(text(t, "mmoInspTime"), "1.3");
}

const std::map<std::string, std::string> kDefaultCaptions = {{"mmoExpPress1", "<Exp press>"},
                                                             {"mmoISens1", "<Insp sensitivity>"}};

INSTANTIATE_TEST_SUITE_P(
    Table, WorkModes,
    ::testing::Values(
        ModeCase{0,
                 {{"mmoInspPress", false}, {"mmoESens", false}, {"mmoBPM", false}, {"mmoInspTime", false},
                  {"mmoISensUnits", true}, {"Memo27", false}, {"Memo28", false}, {"Memo29", false},
                  {"mmoDelayPress", true}},
                 {{"mmoModel", "CPAP"}, {"mmoExpPress1", "<Press>"}, {"mmoISens1", "<EPR>"},
                  {"mmoExpPress", "8.0"}, {"mmoISens", "2"}}},
        ModeCase{1,
                 {{"mmoInspPress", true}, {"mmoESens", true}, {"mmoBPM", false}, {"mmoInspTime", false},
                  {"mmoISensUnits", false}, {"Memo27", true}, {"Memo28", true}, {"Memo29", true},
                  {"mmoDelayPress", true}},
                 {{"mmoModel", "S"}, {"mmoExpPress1", "<Exp press>"}, {"mmoISens1", "<Insp sensitivity>"},
                  {"mmoExpPress", "5.0"}, {"mmoInspPress", "12.0"}, {"mmoISens", "4"}, {"Memo27", "6"}}},
        ModeCase{2,
                 {{"mmoInspPress", true}, {"mmoESens", true}, {"mmoBPM", true}, {"mmoInspTime", true},
                  {"mmoISensUnits", false}, {"Memo27", true}, {"Memo28", true}, {"Memo29", true},
                  {"mmoDelayPress", true}},
                 {{"mmoModel", "S/T"}, {"mmoExpPress1", "<Exp press>"}, {"mmoBPM", "12"}, {"mmoESens", "3"}}},
        ModeCase{3,
                 {{"mmoInspPress", true}, {"mmoESens", false}, {"mmoBPM", true}, {"mmoInspTime", true},
                  {"mmoISensUnits", false}, {"Memo27", true}, {"Memo28", true}, {"Memo29", true},
                  {"mmoDelayPress", true}},
                 {{"mmoModel", "T"}, {"mmoISens1", "<Insp sensitivity>"}}},
        ModeCase{4,
                 {{"mmoInspPress", true}, {"mmoESens", false}, {"mmoBPM", false}, {"mmoInspTime", false},
                  {"mmoISensUnits", true}, {"Memo27", false}, {"Memo28", false}, {"Memo29", false},
                  {"mmoDelayPress", false}},
                 {{"mmoModel", "AUTO"}, {"mmoExpPress1", "<Min press>"}, {"mmoInspPress1", "<Max press>"},
                  {"mmoISens1", "<EPR>"}, {"mmoExpPress", "4.5"}, {"mmoInspPress", "16.0"}, {"mmoISens", "2"}}}));

TEST_F(AnalysisReport, WithoutASessionTheSettingsKeepTheirTemplateTextsAndTheCpapRows) {
    data.Sessions.clear();
    const ReportTemplate t = fill();
    const ReportTemplate blank = AnalysisReportTemplate();
    for (const char* name : {"mmoExpPress", "mmoInspPress", "mmoModel", "mmoAutoOnOff", "Memo12"})
        EXPECT_EQ(text(t, name), text(blank, name)) << name;
    // With no session the visibility matches mode 0's row of the table: mmoInspPress and mmoBPM
    // hidden, the sensitivity unit shown, and the <Press> caption.
    EXPECT_FALSE(shown(t, "mmoInspPress"));
    EXPECT_FALSE(shown(t, "mmoBPM"));
    EXPECT_TRUE(shown(t, "mmoISensUnits"));
    EXPECT_EQ(text(t, "mmoExpPress1"), "<Press>");
}

TEST_F(AnalysisReport, NothingToPrintLeavesTheTemplateAlone) {
    EXPECT_STREQ(kNoDataToPrint, "There are no valid data print!");
    data.Dates.clear();
    data.DateCount = 0;
    ReportTemplate t = AnalysisReportTemplate();
    input.Data = &data;
    input.Dm = &dm;
    // With no dates, filling fails before touching the template: no master rows, and the patient
    // memo keeps its empty template text.
    EXPECT_FALSE(FillAnalysisReport(t, input));
    EXPECT_EQ(t.MasterRowCount, 0);
    EXPECT_EQ(text(t, "mmoID1"), "");
    input.Data = nullptr;
    // A null Data pointer fails the same way.
    EXPECT_FALSE(FillAnalysisReport(t, input));
}

TEST_F(AnalysisReport, OneRowPerReportDayWithItsOwnCharts) {
    selectDays({"2025-01-03 12:00:00", "2025-01-02 12:00:00", "2025-01-01 12:00:00"},
               {dayFigures(0, 0, 0, 0), dayFigures(0, 0, 0, 0), dayFigures(0, 0, 0, 0)});
    FakePictures pictures;
    // Three charts for the first row; each height is its aspect times the line's width.
    pictures.dayAspects[0] = {0.05, 0.2, 0.1};
    // Day 1 has no log charts. Day 2 has more charts than the band has places.
    pictures.dayAspects[2] = std::vector<double>(12, 0.1);
    input.Pictures = &pictures;
    const ReportTemplate t = fill();
    // One master row per report day.
    ASSERT_EQ(t.MasterRowCount, 3);

    const std::vector<ReportBand> rows = rowBands(t);
    ASSERT_EQ(rows.size(), 3u);
    // The row's LineChart gives the width every chart takes and the top from which the charts
    // stack.
    const QRectF line = rows[0].find("LineChart")->Mm;

    EXPECT_EQ(rows[0].find("Memo4")->Text, "2025-01-03");
    // Charts stack without gaps from 2.0 below the line's top. With width w, the first is 0.05w
    // high, the second starts at top + 0.05w and is 0.2w high, and so on.
    double top = line.top() + 2.0;
    for (int n = 0; n < 3; ++n) {
        const ReportObject* p = rows[0].find("picColumn" + std::to_string(n));
        ASSERT_TRUE(p->Visible) << n;
        EXPECT_DOUBLE_EQ(p->Mm.top(), top);
        EXPECT_DOUBLE_EQ(p->Mm.width(), line.width());
        EXPECT_DOUBLE_EQ(p->Mm.height(), pictures.dayAspects[0][static_cast<std::size_t>(n)] * line.width());
        top += p->Mm.height();
    }
    // The fourth place stays hidden because only three charts exist.
    EXPECT_FALSE(rows[0].find("picColumn3")->Visible);

    // A day without log charts prints its date and number only.
    EXPECT_EQ(rows[1].find("Memo4")->Text, "2025-01-02");
    EXPECT_EQ(rowNumber(rows[1]), "2");
    for (const ReportObject& o : rows[1].Objects) {
        if (o.Kind == ObjectKind::Picture) {
            EXPECT_FALSE(o.Visible) << o.Name;
        }
    }
    // Hidden pictures add no height, so the row without charts is shorter.
    EXPECT_LT(rows[1].contentHeight(), rows[0].contentHeight());

    // Every place of the band filled; nothing spills into another row.
    for (int n = 0; n < 10; ++n) EXPECT_TRUE(rows[2].find("picColumn" + std::to_string(n))->Visible) << n;
    EXPECT_EQ(rows[2].find("Memo4")->Text, "2025-01-01");
}

TEST_F(AnalysisReport, TheRowNumberIsTheDaysPlaceInTheSelection) {
    selectDays({"2025-01-03 12:00:00", "2025-01-02 12:00:00", "2025-01-01 12:00:00"},
               {dayFigures(0, 0, 0, 0), dayFigures(0, 0, 0, 0), dayFigures(0, 0, 0, 0)});
    // Only days 2 and 0 are reported, in that order.
    input.ReportDays = {2, 0};
    FakePictures pictures;
    input.Pictures = &pictures;
    const std::vector<ReportBand> rows = rowBands(fill());
    ASSERT_EQ(rows.size(), 2u);
    // The printed number is the day's index plus one (3 and 1), not the row's position.
    EXPECT_EQ(rowNumber(rows[0]), "3");
    EXPECT_EQ(rows[0].find("Memo4")->Text, "2025-01-01");
    EXPECT_EQ(rowNumber(rows[1]), "1");
    EXPECT_EQ(rows[1].find("Memo4")->Text, "2025-01-03");
    // Charts are asked for once per report day, in report order.
    EXPECT_EQ(pictures.daysAsked, (std::vector<std::int32_t>{2, 0}));
}

TEST_F(AnalysisReport, MonthChartsFillTheFooterInOrder) {
    FakePictures pictures;
    pictures.columnChartAspect = 0.4;
    // The month column chart has aspect 0.4; the column list has three charts.
    pictures.columnListAspects = {0.2, 0.0, 0.25};  // the second chart drew nothing
    input.Pictures = &pictures;
    const ReportTemplate t = fill();
    const QRectF line = t.find("MonthlyLine")->Mm;
    const ReportObject* chart = t.find("Picture1");
    ASSERT_TRUE(chart->Visible);
    EXPECT_DOUBLE_EQ(chart->Mm.top(), line.top() + 2.0);
    // The height is the aspect times the MonthlyLine width: 0.4w.
    EXPECT_DOUBLE_EQ(chart->Mm.height(), 0.4 * line.width());
    EXPECT_TRUE(shown(t, "Picture2"));
    // Picture2 takes the first list chart directly below the column chart. Picture3 belongs to the
    // empty chart and is hidden, so Picture4 follows Picture2 with no gap. Picture5 has no chart
    // left to show.
    EXPECT_DOUBLE_EQ(t.find("Picture2")->Mm.top(), chart->Mm.bottom());
    EXPECT_FALSE(shown(t, "Picture3"));
    EXPECT_TRUE(shown(t, "Picture4"));
    EXPECT_DOUBLE_EQ(t.find("Picture4")->Mm.top(), t.find("Picture2")->Mm.bottom());
    EXPECT_FALSE(shown(t, "Picture5"));

    // Without a column chart the column list starts at the top.
    pictures.columnChartAspect = 0;
    const ReportTemplate u = fill();
    EXPECT_FALSE(shown(u, "Picture1"));
    EXPECT_DOUBLE_EQ(u.find("Picture2")->Mm.top(), line.top() + 2.0);
}

TEST_F(AnalysisReport, WithoutAPictureSourceTheChartsStayHidden) {
    const ReportTemplate t = fill();
    // With no picture source, the month pictures and each day's chart places stay hidden, while
    // the row's date still prints.
    for (const char* name : {"Picture1", "Picture2"}) EXPECT_FALSE(shown(t, name));
    const std::vector<ReportBand> rows = rowBands(t);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].find("picColumn0")->Visible);
    EXPECT_EQ(rows[0].find("Memo4")->Text, "2025-01-01");
}

// The settings a day prints are those of its session with the most use,
// not of a short nap after the night; the report says when others differed.
class MainSessionReport : public analysis::test::PatientFixture {
protected:
    // Writing the PDF needs the fonts of a GUI application.
    static void SetUpTestSuite() {
        // Creates the application only when none exists in the process, so a single instance is
        // used.
        if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc_, argv_);
    }
    static void TearDownTestSuite() {
        // When the application already existed, app_ is null and the delete does nothing.
        delete app_;
        app_ = nullptr;
    }

private:
    // argc and argv are static because a Qt application keeps references to them for its whole
    // lifetime.
    static inline int argc_ = 1;
    static inline char name_[] = "report_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline QGuiApplication* app_ = nullptr;
};

TEST_F(MainSessionReport, SettingsOfTheSessionWithTheMostUse) {
    struct Case {
        const char* name;
        std::vector<analysis::test::SessionRow> sessions;
        const char* model;
        bool otherSettingsNoted;
    };
    // Each row gives a start time, seconds of use, a work mode and a further value that, together
    // with the mode, makes up the settings the cases compare. The printed model comes from the row
    // with more seconds.
    const std::vector<Case> cases = {
        // The night of the 8th in T mode, 4.3 h; a 10-minute nap in AUTO the next morning (still the 8th).
        {"night and nap", {{"2026-01-08 23:00:00", 15480, 3, 150}, {"2026-01-09 09:30:00", 600, 4, 120}}, "T", true},
        {"night alone", {{"2026-01-08 23:00:00", 15480, 3, 150}}, "T", false},
        {"nap with the night's settings", {{"2026-01-08 23:00:00", 15480, 3, 150}, {"2026-01-09 09:30:00", 600, 3, 150}}, "T", false},
        {"a long nap", {{"2026-01-08 23:00:00", 1800, 3, 150}, {"2026-01-09 09:30:00", 7200, 4, 120}}, "AUTO", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty session table in the fixture's database.
        exec("delete from tSession");
        for (const analysis::test::SessionRow& row : c.sessions) addSession(row);
        analysis::SelectionFigures data;
        data.Dates = {day("2026-01-08 12:00:00")};
        // ComputePatientData fills the selected day's figures and sessions from the database
        // before the report is filled.
        analysis::ComputePatientData(dm, kPatientID, data);
        ReportTemplate t = AnalysisReportTemplate();
        AnalysisReportInput input;
        input.Data = &data;
        input.ReportDays = {0};
        input.Dm = &dm;
        input.Now = day("2026-01-12 10:00:00");
        ASSERT_TRUE(FillAnalysisReport(t, input));
        EXPECT_EQ(t.find("mmoModel")->Text, c.model);

        const std::string pdf = folder.file("report.pdf");
        // WriteReportPdf must return a positive result. The PDF is then read back as text and
        // deleted.
        ASSERT_GT(WriteReportPdf(t, pdf), 0);
        const std::string text = test::pdfText(pdf);
        std::filesystem::remove(pdf);
        // The note appears only when some session of the day differs in mode or in the further
        // value from the session that is printed.
        EXPECT_EQ(text.find("Other sessions of the period ran with other settings.") != std::string::npos,
                  c.otherSettingsNoted)
            << text;
    }
}

}  // namespace
}  // namespace somnexa::report
