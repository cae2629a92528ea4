// Filling the compliance report without a database, and the strip the report
// and the window draw.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "report/compliance_report.h"
#include "report/compliance_strip.h"

namespace somnexa::report {
namespace {

using analysis::ComplianceResult;
using analysis::NightState;

// Each step of n adds 1.0 to the value the DateTime is built from, so day(n) and day(n + 1) are
// one unit apart and the tests can name nights by their index.
DateTime day(int n) { return DateTime(46000.0 + n); }

// Ten nights from day 0: met on 2..5, short on 6, no use elsewhere, the
// last two still to come; best window 2..6.
ComplianceResult tenNights() {
    ComplianceResult r;
    r.Rule = {4.0, 70.0, 5, 10};
    r.RequiredNights = 4;
    r.HasNights = true;
    r.FirstNight = day(0);
    r.PeriodEnd = day(9);
    // The best window runs from day 2 to day 6 with 4 of its 5 nights met; the 0.8 comes out below
    // as "(80 %)".
    r.Best = {day(2), day(6), 4, 5, 0.8};
    for (int i = 0; i < 10; ++i) {
        NightState s = NightState::NoUse;
        if (i >= 2 && i <= 5) s = NightState::Met;
        if (i == 6) s = NightState::Short;
        if (i >= 8) s = NightState::Future;
        // Usage in seconds per night: 18000 for a met night, 3600 for the short one, 0 for every
        // other state.
        r.Nights.push_back({day(i), s == NightState::Met ? 5 * 3600 : s == NightState::Short ? 3600 : 0, s});
    }
    return r;
}

// Returns a marker holding the name instead of dereferencing null, so a missing object fails the
// comparison with a readable message rather than crashing the test.
std::string textOf(const ReportTemplate& t, const char* name) {
    const ReportObject* o = t.find(name);
    return o ? o->Text : "<missing " + std::string(name) + ">";
}

// A missing object counts as not visible, so EXPECT_FALSE on it also passes when the object does
// not exist at all.
bool visible(const ReportTemplate& t, const char* name) {
    const ReportObject* o = t.find(name);
    return o && o->Visible;
}

// Seconds are cut down to whole minutes (59 gives 0:00, 3599 gives 0:59), negatives show as 0:00,
// and hours do not wrap at 24: 90061 s is 25 h 1 min 1 s, giving "25:01".
TEST(ComplianceReport, UsageIsHoursAndWholeMinutes) {
    const std::pair<int, const char*> cases[] = {{0, "0:00"},     {59, "0:00"},     {60, "0:01"},  {3599, "0:59"},
                                                 {3600, "1:00"},  {36000, "10:00"}, {-30, "0:00"}, {90061, "25:01"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(UsageText(seconds), text) << seconds;
}

// PeriodOpen is left at its default, and the fill date day(20) lies well after the period end at
// day(9).
TEST(ComplianceReport, ClosedPeriodHidesWhatIsStillNeeded) {
    ComplianceReportData data;
    data.Result = tenNights();
    data.Result.Met = true;
    ReportTemplate t = ComplianceReportTemplate();
    // With an empty translator every text comes out as written, as "Met" below shows.
    FillComplianceReport(t, data, day(20), {});
    EXPECT_EQ(textOf(t, "mmoResult"), "Met");
    EXPECT_EQ(textOf(t, "mmoHours"), "4 h");
    EXPECT_EQ(textOf(t, "mmoWindow"), "5 days");
    EXPECT_EQ(textOf(t, "mmoBestWindow"), day(2).format(DateTimeForm::DateText) + " - " +
                                              day(6).format(DateTimeForm::DateText));
    // Built from the best window's 4 met nights, its 5 nights and the 0.8 fraction.
    EXPECT_EQ(textOf(t, "mmoBestNights"), "4 / 5 (80 %)");
    EXPECT_FALSE(visible(t, "mmoNeeded"));
    EXPECT_FALSE(visible(t, "mmoLastDay1"));
    ASSERT_NE(t.find("picStrip"), nullptr);
    // The strip is filled in as a picture even though no window or painter is involved here.
    EXPECT_TRUE(t.find("picStrip")->Picture.exists());
}

TEST(ComplianceReport, OpenPeriodShowsNightsNeededOrThatItIsOutOfReach) {
    struct Case {
        int needed;
        std::string neededText, lastDayText;
    } cases[] = {{2, "2", day(9).format(DateTimeForm::DateText)}, {-1, "Cannot be reached any more", "-"}};
    for (const Case& c : cases) {
        ComplianceReportData data;
        data.Result = tenNights();
        data.Result.PeriodOpen = true;
        data.Result.NightsNeeded = c.needed;
        data.Result.LastDay = day(9);
        ReportTemplate t = ComplianceReportTemplate();
        // The translator wraps its input in angle brackets, which shows which texts pass through
        // it: the status and the out-of-reach phrase do, the count and the date do not.
        FillComplianceReport(t, data, day(7), [](std::string_view s) { return "<" + std::string(s) + ">"; });
        EXPECT_EQ(textOf(t, "mmoResult"), "<Not met yet>");
        EXPECT_TRUE(visible(t, "mmoNeeded") && visible(t, "mmoNeeded1") && visible(t, "mmoLastDay"));
        const std::string expected = c.needed < 0 ? "<" + c.neededText + ">" : c.neededText;
        EXPECT_EQ(textOf(t, "mmoNeeded"), expected);
        EXPECT_EQ(textOf(t, "mmoLastDay"), c.lastDayText);
    }
}

// Default data has no nights, so the result text reports no therapy, the best-window text is empty
// and no detail rows are made.
TEST(ComplianceReport, NoNightsLeavesTheWindowEmpty) {
    ComplianceReportData data;
    data.Result.Rule = {};
    ReportTemplate t = ComplianceReportTemplate();
    FillComplianceReport(t, data, day(0), {});
    EXPECT_EQ(textOf(t, "mmoResult"), "No therapy recorded");
    EXPECT_EQ(textOf(t, "mmoBestWindow"), "");
    EXPECT_EQ(t.MasterRowCount, 0);
}

TEST(ComplianceReport, RowsCarryUseAhiAndEachFile) {
    ComplianceReportData data;
    data.Result = tenNights();
    // A file with a recorded 64-character digest and a time, next to one whose digest and time are
    // empty.
    storage::FileDigest recorded{"/p/20250101220000.hidl", std::string(64, 'a'), day(1)};
    storage::FileDigest missing{"/p/20250101220000.hidr", std::nullopt, {}};
    // Row 0 has 5*3600 + 125 = 18125 s (5 h 2 min 5 s) and an AHI of 3.25; row 1 has no use and no
    // AHI.
    data.Rows = {{day(2), 5 * 3600 + 125, 3.25, {recorded, missing}}, {day(3), 0, std::nullopt, {}}};
    ReportTemplate t = ComplianceReportTemplate();
    FillComplianceReport(t, data, day(20), [](std::string_view s) {
        // Only "not recorded" is translated, to "NR", so its appearance in the row proves the
        // missing digest takes that text.
        return s == "not recorded" ? std::string("NR") : std::string(s);
    });
    ASSERT_EQ(t.MasterRowCount, 2);
    // The design band is copied and the copy filled, so the template's band stays untouched for
    // the height comparison further down.
    ReportBand first = *t.band(BandKind::MasterData);
    t.FillRow(0, first);
    EXPECT_EQ(first.find("mmoNightUsage")->Text, "5:02");
    // 3.25 is printed with one decimal, as "3.3".
    EXPECT_EQ(first.find("mmoNightAhi")->Text, "3.3");
    std::vector<std::string> texts;
    // The per-file texts are the only objects without a name, three per file: the name without its
    // folder, the digest or "not recorded", then the time or an empty text.
    for (const ReportObject& o : first.Objects)
        if (o.Name.empty()) texts.push_back(o.Text);
    const std::vector<std::string> expected = {"20250101220000.hidl", std::string(64, 'a'),
                                               day(1).format(DateTimeForm::DateTimeText), "20250101220000.hidr", "NR",
                                               ""};
    EXPECT_EQ(texts, expected);
    // The added file lines make the filled row taller than the design band.
    EXPECT_GT(first.contentHeight(), t.band(BandKind::MasterData)->contentHeight());

    ReportBand second = *t.band(BandKind::MasterData);
    t.FillRow(1, second);
    EXPECT_EQ(second.find("mmoNightUsage")->Text, "0:00");
    // A missing AHI prints as "-" and zero use as "0:00".
    EXPECT_EQ(second.find("mmoNightAhi")->Text, "-");
}

TEST(ComplianceStrip, CellsTakeTheNightColoursAndTheBestWindowIsOutlined) {
    const ComplianceResult r = tenNights();
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that painting ends before the pixels are read.
        QPainter p(&image);
        DrawComplianceStrip(p, QRectF(0, 0, 400, 40), r, nullptr, 1.0);
    }
    const QRectF strip(0, 0, 400, 40);
    for (int i = 0; i < 10; ++i) {
        // Centres come from StripCell itself, so the check holds whatever cell spacing the strip
        // uses.
        const QPointF centre = StripCell(strip, 10, i).center();
        EXPECT_EQ(image.pixelColor(centre.toPoint()), NightStateColour(r.Nights[static_cast<std::size_t>(i)].State))
            << i;
    }
    // The outline runs along the left edge of night 2 and the right edge of night 6, not around night 1 or 7.
    const auto darkAt = [&image](double x) { return image.pixelColor(static_cast<int>(x), 20).lightness() < 60; };
    EXPECT_TRUE(darkAt(StripCell(strip, 10, 2).left()));
    // Half a pixel inside, so that the truncated x falls on night 6's last column and not on night
    // 7's first.
    EXPECT_TRUE(darkAt(StripCell(strip, 10, 6).right() - 0.5));
    EXPECT_FALSE(darkAt(StripCell(strip, 10, 1).left() + 1));
    // Points inside nights 1 and 7, away from their shared edges, must stay light because the
    // outline goes only around the best window.
    EXPECT_FALSE(darkAt(StripCell(strip, 10, 7).right() - 2));
}

}  // namespace
}  // namespace somnexa::report
