// The arithmetic of the views: scroll steps, the whole day, zoom spans,
// scale buttons and the read-out lines.

#include <gtest/gtest.h>

#include "night_files.h"
#include "gui/day_views/view_logic.h"

namespace somnexa::gui {
namespace {

using test::at;

// A step is a sixtieth of the span, and the maximum counts the steps left in the 86400 s day. For
// one hour that is (86400 − 3600) / 60 = 1380; for one minute the steps are 1 s up to 86340; a
// whole-day span has nothing to scroll.
TEST(ViewLogicTest, HourSpanScrollsByMinutes) {
    EXPECT_EQ(gui::ScrollStep(3600), 60);
    EXPECT_EQ(gui::ScrollMax(3600), 1380);
    EXPECT_EQ(gui::ScrollStep(3600) * gui::kPageStep, 600);
    EXPECT_EQ(gui::ScrollMax(86400), 0);
    EXPECT_EQ(gui::ScrollStep(60), 1);
    EXPECT_EQ(gui::ScrollMax(60), 86340);
}

// The day starts at noon and the night runs from 23:10 to 06:55. So the offset is the 40200 s from
// noon to 23:10, and the span is one minute more than the night's 27900 s.
TEST(ViewLogicTest, WholeDayOfANight) {
    const analysis::DayWindow w = analysis::WholeDayWindow(gui::test::at("2026-03-01 12:00:00"), gui::test::at("2026-03-01 23:10:00"), gui::test::at("2026-03-02 06:55:00"));
    EXPECT_EQ(w.Span, 27960);
    EXPECT_EQ(w.Offset, 11 * 3600 + 600);
}

TEST(ViewLogicTest, WholeDayCutAtTheDayEnds) {
    // A session running from the day before past the next noon.
    const analysis::DayWindow w = analysis::WholeDayWindow(gui::test::at("2026-03-01 12:00:00"), gui::test::at("2026-03-01 08:00:00"), gui::test::at("2026-03-02 14:00:00"));
    // A session starting before the noon day start is cut to offset 0, and one ending past the
    // next noon is cut to the full 86400 s.
    EXPECT_EQ(w.Offset, 0);
    EXPECT_EQ(w.Span, 86400);
    // No session: the first minute.
    const analysis::DayWindow none = WholeDayWindow(gui::test::at("2026-03-01 12:00:00"), DateTime(), DateTime());
    EXPECT_EQ(none.Span, 60);
}

TEST(ViewLogicTest, ZoomTakesTheFirstFittingSpanInToolbarOrder) {
    // The pick is the first entry, in this order, that is not smaller than the selection. 100
    // skips 60 and takes 300; 601 finds none, because 0 and the negative entries are all smaller.
    const std::vector<std::int32_t> toolbar{60, 300, 600, 0, -1, -2, -3, -4};
    EXPECT_EQ(gui::ZoomSpan(toolbar, 0), 60);
    EXPECT_EQ(gui::ZoomSpan(toolbar, 100), 300);
    EXPECT_EQ(gui::ZoomSpan(toolbar, 600), 600);
    EXPECT_EQ(gui::ZoomSpan(toolbar, 601), std::nullopt);
    // A whole-day button before the spans is taken for a tiny selection.
    EXPECT_EQ(gui::ZoomSpan({0, 60, 300}, 0), 0);
    EXPECT_EQ(gui::ZoomSpan({0, 60, 300}, 1), 60);
}

TEST(ViewLogicTest, NeighbourSpans) {
    const std::vector<std::int32_t> toolbar{60, 300, 600, 3600, 0, -1, -2};
    EXPECT_EQ(gui::NeighbourSpan(toolbar, 600, -1), 300);
    EXPECT_EQ(gui::NeighbourSpan(toolbar, 600, 1), 3600);
    EXPECT_EQ(gui::NeighbourSpan(toolbar, 60, -1), std::nullopt);
    // 27960, the whole night, is not on the toolbar, yet stepping down from it still gives the
    // largest smaller span, 3600. Stepping down from the smallest span, 60, gives nothing.
    EXPECT_EQ(gui::NeighbourSpan(toolbar, 27960, -1), 3600);
}

TEST(ViewLogicTest, ScaleButtons) {
    // Each press moves the first two numbers by the step 10 and the last two by the raw step 1023.
    // Scale up adds to all four, zoom in lowers the first and third and raises the second and
    // fourth, and zoom out does the reverse.
    const gui::ChartScale defined{40, 0, 4095, 0};
    gui::ChartScale s = defined;
    struct Case {
        int button;
        gui::ChartScale expected;
        bool changed;
    };
    // step 10: raw step Trunc(4095 / 40 · 10) = 1023
    const Case cases[] = {
        {gui::kScaleUp, {50, 10, 5118, 1023}, true},   {gui::kScaleDown, {40, 0, 4095, 0}, true},
        {gui::kZoomIn, {30, 10, 3072, 1023}, true},    {gui::kZoomIn, {30, 10, 3072, 1023}, false},  // 20 − 2·10 = 0: stop
        {gui::kScaleReset, {40, 0, 4095, 0}, true},    {gui::kZoomOut, {50, -10, 5118, -1023}, true},
        {gui::kZoomOut, {60, -20, 6141, -2046}, true}, {gui::kZoomOut, {60, -20, 6141, -2046}, false},  // twice the range
        {7, {60, -20, 6141, -2046}, false},
    };
    // The cases run in order on the one s, so each expectation builds on the one before. A refused
    // press and the unknown button 7 must return false and leave s as it was.
    for (const Case& c : cases) {
        EXPECT_EQ(gui::ApplyScaleButton(c.button, 10, defined, s), c.changed) << c.button;
        EXPECT_EQ(s, c.expected) << c.button;
    }
}

// Two definitions share code 5 and are told apart by CodePos; the 0.01 coefficient turns a raw 150
// into 1.50 under the 0.00 format.
arTEventList definitions() {
    arTEventList list;
    const struct {
        int code, pos;
        const char* name;
        const char* format;
        double coeff;
    } rows[] = {{5, 1, "InspTime", "0.00", 0.01}, {5, 2, "ExpTime", "0.00", 0.01}, {6, 1, "InspTV", "0", 1.0},
                {7, 1, "RespRate", "0", 1.0}};
    for (const auto& r : rows) {
        TEventList e;
        e.Code = static_cast<std::uint8_t>(r.code);
        e.CodePos = static_cast<std::uint8_t>(r.pos);
        e.Name = e.DisplayName = r.name;
        e.DisplayFormat = r.format;
        e.Units = "u";
        e.Coeff = r.coeff;
        list.push_back(e);
    }
    return list;
}

TRealTimeEvent record(int code, int pos, DateTime t, int value) {
    TRealTimeEvent e;
    e.Code = static_cast<std::uint8_t>(code);
    e.CodePos = static_cast<std::uint8_t>(pos);
    e.Time = t.days();
    e.Value = value;
    return e;
}

// Keeps every name as stored, so the lines show the untranslated names.
QString same(const QString& s) { return s; }

TEST(ViewLogicTest, EventValuesOfTheFirstGroupAfterTheCursor) {
    arTEventList defs = definitions();
    const DateTime t = gui::test::at("2026-03-01 23:00:00");
    const std::vector<arTRealTimeEvent> sessions{{
        record(5, 1, t.addSeconds(-2), 999),  // before the cursor: skipped
        record(5, 1, t.addSeconds(1), 150),   // the group starts
        record(5, 2, t.addSeconds(1), 220),
        record(6, 1, t.addSeconds(2), 480),
        record(5, 1, t.addSeconds(5), 160),  // the next group ends the search
        record(7, 1, t.addSeconds(5), 15),
    }};
    // Each line is the name padded to 12 columns, the value right-aligned in 6 columns, then the
    // units. So 'InspTime' gets 4 spaces, then '  1.50'.
    const QStringList lines = gui::EventValueLines(defs, sessions, t, same);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("InspTime      1.50 u"));
    EXPECT_EQ(lines[1], QStringLiteral("ExpTime       2.20 u"));
    EXPECT_EQ(lines[2], QStringLiteral("InspTV         480 u"));
    // EventValueLines writes the values it finds into defs. RespRate lies in the next group at +5
    // s and so keeps 0.
    EXPECT_EQ(defs[3].Value, 0.0);
}

TEST(ViewLogicTest, RecordMoreThanThirtySecondsAfterEndsTheSession) {
    arTEventList defs = definitions();
    const DateTime t = gui::test::at("2026-03-01 23:00:00");
    const std::vector<arTRealTimeEvent> sessions{
        {record(5, 1, t.addSeconds(31), 150), record(5, 2, t.addSeconds(31), 220)},
        {record(5, 1, t.addSeconds(20), 170), record(6, 1, t.addSeconds(20), 500)},
    };
    // The first session's records all lie 31 s after the cursor, past the 30 s limit, so none of
    // them is shown. Only the second session's group at +20 s appears: 170 · 0.01 = 1.70, and 500.
    const QStringList lines = gui::EventValueLines(defs, sessions, t, same);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("InspTime      1.70 u"));
    EXPECT_EQ(lines[1], QStringLiteral("InspTV         500 u"));
}

TEST(ViewLogicTest, LogViewKeepsBreathTimesAndShortensInspTV) {
    arTEventList defs = definitions();
    const DateTime t = gui::test::at("2026-03-01 23:00:00");
    const std::vector<arTRealTimeEvent> sessions{{
        record(5, 1, t.addSeconds(1), 150),
        record(5, 2, t.addSeconds(1), 220),
        record(6, 1, t.addSeconds(1), 480),
        record(7, 1, t.addSeconds(1), 15),
    }};
    const QStringList lines = gui::EventValueLines(defs, sessions, t, same);
    ASSERT_EQ(lines.size(), 4);
    // LogViewEventLines reads the values the call above left in defs, so it must come after it; it
    // drops RespRate.
    const QStringList kept = gui::LogViewEventLines(defs);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_TRUE(kept[0].startsWith(QStringLiteral("InspTime")));
    EXPECT_TRUE(kept[1].startsWith(QStringLiteral("ExpTime")));
    // 'InspTV' padded to 12 becomes 'TV' padded to 8, so this line is exactly the 4 columns of
    // 'Insp' shorter.
    EXPECT_EQ(kept[2], QStringLiteral("TV      ") + QStringLiteral("   480 u"));
    EXPECT_EQ(kept[2].size(), lines[2].size() - 4);
}

// The choice goes by the stored names, so translated names are kept (and
// shown whole when the columns are widened for them).
TEST(ViewLogicTest, LogViewKeepsTranslatedBreathValues) {
    arTEventList defs = definitions();
    const DateTime t = gui::test::at("2026-03-01 23:00:00");
    const std::vector<arTRealTimeEvent> sessions{{
        record(5, 1, t.addSeconds(1), 150),
        record(5, 2, t.addSeconds(1), 220),
        record(6, 1, t.addSeconds(1), 480),
        record(7, 1, t.addSeconds(1), 15),
    }};
    // Maps each stored name to its Chinese name and leaves any other name as it is.
    const auto chinese = [](const QString& s) {
        if (s == QStringLiteral("InspTime")) return QStringLiteral("吸气时间");
        if (s == QStringLiteral("ExpTime")) return QStringLiteral("呼气时间");
        if (s == QStringLiteral("InspTV")) return QStringLiteral("潮气量");
        if (s == QStringLiteral("RespRate")) return QStringLiteral("呼吸频率");
        return s;
    };
    // The column width 16 fits these names because each of these characters counts two columns.
    // The four-character names take 8 columns and get 8 spaces; the three-character one takes 6
    // and gets 10.
    gui::EventValueLines(defs, sessions, t, chinese, 16);
    const QStringList kept = gui::LogViewEventLines(defs);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0], QStringLiteral("吸气时间") + QString(8, QLatin1Char(' ')) + QStringLiteral("  1.50 u"));
    EXPECT_EQ(kept[1], QStringLiteral("呼气时间") + QString(8, QLatin1Char(' ')) + QStringLiteral("  2.20 u"));
    // Unlike the English 'TV', the translated InspTV line keeps its whole name and the full 16
    // columns.
    EXPECT_EQ(kept[2], QStringLiteral("潮气量") + QString(10, QLatin1Char(' ')) + QStringLiteral("   480 u"));
}

TEST(ViewLogicTest, ReadoutNamesAreTwelveColumns) {
    // Names are padded or cut to 12 columns; the long English name keeps its first 12 characters.
    EXPECT_EQ(gui::ReadoutName(QStringLiteral("Pressure")), QStringLiteral("Pressure    "));
    EXPECT_EQ(gui::ReadoutName(QStringLiteral("A very long chart name")), QStringLiteral("A very long "));
    // Each of the two characters counts two columns, so 4 columns plus 8 spaces make 12, followed
    // by the value in 6 columns and the units.
    EXPECT_EQ(gui::ReadoutLine(QStringLiteral("压力"), QStringLiteral("12.5"), QStringLiteral("cmH2O")),
              QStringLiteral("压力") + QString(8, QLatin1Char(' ')) + QStringLiteral("  12.5 cmH2O"));
    // Eight characters need 16 columns, so cut to 12 they keep six. ReadoutColumns gives the 16
    // that shows them whole.
    EXPECT_EQ(gui::ReadoutName(QStringLiteral("呼吸努力相关觉醒")), QStringLiteral("呼吸努力相关"));
    EXPECT_EQ(gui::ReadoutColumns(QStringLiteral("呼吸努力相关觉醒")), 16);
    EXPECT_EQ(gui::ReadoutName(QStringLiteral("呼吸努力相关觉醒"), 16), QStringLiteral("呼吸努力相关觉醒"));
    // Five wide characters and one narrow one make 11 columns, so one space fills the name to 12.
    EXPECT_EQ(gui::ReadoutName(QStringLiteral("分钟通气量x")), QStringLiteral("分钟通气量x "));
}

}  // namespace
}  // namespace somnexa::gui
