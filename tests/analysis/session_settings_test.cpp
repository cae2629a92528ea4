/*
 * Checks how ComputeTableSettings and ComputeReportSettings turn a session's work mode and
 * settings into captions, value texts and show or hide flags. Sessions come from SampleSession by
 * mode. kTranslate wraps every text it receives in angle brackets, so a bracketed expectation went
 * through the translator and a bare one did not. visible and caption read the report's lists back
 * the way they are applied. The cases cover modes 0 to 4, an unknown mode, and a report built
 * without a session.
 */
#include "analysis/session_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "storage/databases.h"
#include "testing/sample_session.h"

namespace somnexa::analysis {
namespace {

// Marks translated texts so the tests see which went through the table.
const Translator kTranslate = [](std::string_view text) { return "<" + std::string(text) + ">"; };

TStartEvent session(int mode) { return somnexa::test::SampleSession(mode); }

// Final visibility of a memo after the list is applied in order; nullopt when untouched.
std::optional<bool> visible(const ReportSettings& r, const std::string& name) {
    std::optional<bool> v;
    for (const auto& [n, shown] : r.Visibility)
        if (n == name) v = shown;
    return v;
}

// Returns the last caption given for the name, or an empty string when none is given; a missing
// caption therefore fails against any expected text.
std::string caption(const ReportSettings& r, const std::string& name) {
    std::string c;
    for (const NamedText& t : r.Captions)
        if (t.Name == name) c = t.Text;
    return c;
}

// Modes 0 and 4 show the EPR caption with value 2, and modes 1 to 3 show the inspiratory
// sensitivity with value 4. Mode 4 alone hides the delay pressure. StartPress, InspTime and
// AutoOnOff are the same for every mode of the sample session.
TEST(TableSettings, ByWorkMode) {
    const storage::Databases dm;
    struct Case {
        int mode;
        const char* epapCaption;
        const char* epap;
        bool showIpap;
        const char* sensCaption;
        const char* sens;
        bool gear, islop, esens, bpm, delay;
    };
    for (const Case c : {
             Case{0, "<Press>", "8.0", false, "<EPR>", "2", true, false, false, false, true},
             Case{1, "<Exp press>", "5.0", true, "<Insp sensitivity>", "4", false, true, true, false, true},
             Case{2, "<Exp press>", "5.0", true, "<Insp sensitivity>", "4", false, true, true, true, true},
             Case{3, "<Exp press>", "5.0", true, "<Insp sensitivity>", "4", false, true, false, true, true},
             Case{4, "<Min press>", "4.5", true, "<EPR>", "2", true, false, false, false, false},
         }) {
        const TableSettings t = ComputeTableSettings(session(c.mode), dm, kTranslate);
        EXPECT_EQ(t.EPAPCaption, c.epapCaption) << c.mode;
        EXPECT_EQ(t.EPAP, c.epap) << c.mode;
        EXPECT_EQ(t.ShowIPAP, c.showIpap) << c.mode;
        EXPECT_EQ(t.SensitivityCaption, c.sensCaption) << c.mode;
        EXPECT_EQ(t.Sensitivity, c.sens) << c.mode;
        EXPECT_EQ(t.ShowGearUnit, c.gear) << c.mode;
        EXPECT_EQ(t.ShowISlopRow, c.islop) << c.mode;
        EXPECT_EQ(t.ShowESens, c.esens) << c.mode;
        EXPECT_EQ(t.ShowBPMAndInspTime, c.bpm) << c.mode;
        EXPECT_EQ(t.ShowDelayPress, c.delay) << c.mode;
        EXPECT_EQ(t.AutoOnOff, "<ON>");
        EXPECT_EQ(t.StartPress, "4.5");
        EXPECT_EQ(t.InspTime, "1.3");
    }
    // Only the AUTO mode is checked further, for its maximum-pressure caption and its IPAP value.
    const TableSettings autoMode = ComputeTableSettings(session(4), dm, kTranslate);
    EXPECT_EQ(autoMode.IPAPCaption, "<Max press>");
    EXPECT_EQ(autoMode.IPAP, "16.0");
    EXPECT_EQ(autoMode.WorkMode, "AUTO");
}

TEST(TableSettings, UnknownModeShowsSValuesAndChangesOnlyTheDelayRow) {
    storage::MessageCatalogue catalogue;
    // The catalogue maps "Unknown" to "?mode". WorkMode shows it without brackets, so the name
    // comes from the catalogue and not from kTranslate.
    catalogue.table.add("Unknown", "?mode");
    const storage::Databases dm(nullptr, &catalogue);
    TStartEvent s = session(7);
    // Switching AutoOnOff to 0 gives the translated OFF text.
    s.Settings.AutoOnOff = 0;
    const TableSettings t = ComputeTableSettings(s, dm, kTranslate);
    EXPECT_EQ(t.WorkMode, "?mode");
    EXPECT_EQ(t.AutoOnOff, "<OFF>");
    // EPAP 5.0 and sensitivity 4 equal the values in the mode 1 rows above.
    EXPECT_EQ(t.EPAP, "5.0");
    EXPECT_EQ(t.IPAP, "12.0");
    EXPECT_EQ(t.Sensitivity, "4");
    // The captions and flags for the other rows stay unset optionals. Of the rows, only the delay
    // row gets a value.
    EXPECT_FALSE(t.EPAPCaption.has_value());
    EXPECT_FALSE(t.ShowIPAP.has_value());
    EXPECT_FALSE(t.ShowESens.has_value());
    EXPECT_TRUE(t.ShowDelayPress);
}

TEST(ReportSettings, AutoHidesTheDelayAndRenamesCaptions) {
    const storage::Databases dm;
    const TStartEvent s = session(4);
    // The session is passed by pointer so that the no-session case can pass nullptr.
    const ReportSettings r = ComputeReportSettings(&s, dm, kTranslate);
    EXPECT_EQ(visible(r, "mmoDelayPress"), false);
    EXPECT_EQ(caption(r, "mmoExpPress1"), "<Min press>");
    EXPECT_EQ(caption(r, "mmoInspPress1"), "<Max press>");
    EXPECT_EQ(caption(r, "mmoISens1"), "<EPR>");
    EXPECT_EQ(visible(r, "mmoISensUnits"), true);
    // Memo27 is hidden yet still gets the value "6"; visibility and values are separate lists.
    EXPECT_EQ(visible(r, "Memo27"), false);
    EXPECT_EQ(visible(r, "mmoESens"), false);
    EXPECT_EQ(visible(r, "mmoInspPress"), true);
    // Pressures carry one decimal, and the sensitivity and model texts carry none.
    EXPECT_EQ(TextOf(r.Values, "mmoExpPress"), "4.5");
    EXPECT_EQ(TextOf(r.Values, "mmoInspPress"), "16.0");
    EXPECT_EQ(TextOf(r.Values, "mmoISens"), "2");
    EXPECT_EQ(TextOf(r.Values, "mmoModel"), "AUTO");
    EXPECT_EQ(TextOf(r.Values, "mmoAutoOnOff"), "<ON>");
    EXPECT_EQ(TextOf(r.Values, "Memo12"), "4.5");
    EXPECT_EQ(TextOf(r.Values, "Memo27"), "6");
    EXPECT_EQ(TextOf(r.Values, "mmoInspTime"), "1.3");
}

TEST(ReportSettings, VisibilityByMode) {
    const storage::Databases dm;
    struct Case { int mode; bool insp, esens, bpm, islop, delay; const char* expCaption; };
    for (const Case c : {Case{0, false, false, false, false, true, "<Press>"},
                         Case{1, true, true, false, true, true, "<Exp press>"},
                         Case{2, true, true, true, true, true, "<Exp press>"},
                         Case{3, true, false, true, true, true, "<Exp press>"}}) {
        const TStartEvent s = session(c.mode);
        const ReportSettings r = ComputeReportSettings(&s, dm, kTranslate);
        EXPECT_EQ(visible(r, "mmoInspPress"), c.insp) << c.mode;
        EXPECT_EQ(visible(r, "mmoESens"), c.esens) << c.mode;
        EXPECT_EQ(visible(r, "mmoBPM"), c.bpm) << c.mode;
        // The inspiratory time follows the same flag as mmoBPM.
        EXPECT_EQ(visible(r, "mmoInspTime"), c.bpm) << c.mode;
        EXPECT_EQ(visible(r, "Memo28"), c.islop) << c.mode;
        EXPECT_EQ(visible(r, "mmoDelayPress"), c.delay) << c.mode;
        EXPECT_EQ(caption(r, "mmoExpPress1"), c.expCaption) << c.mode;
    }
    const TStartEvent cpap = session(0);
    const ReportSettings r = ComputeReportSettings(&cpap, dm, kTranslate);
    // In CPAP the expiratory pressure memo shows the 8.0 working pressure.
    EXPECT_EQ(TextOf(r.Values, "mmoExpPress"), "8.0");
    EXPECT_EQ(TextOf(r.Values, "mmoISens"), "2");
}

TEST(ReportSettings, NoSessionKeepsTemplateTextsWithTheCpapVisibility) {
    const storage::Databases dm;
    // Without a session no values are written, and visibility and captions follow mode 0:
    // mmoInspPress is hidden and the pressure caption is plain Press.
    const ReportSettings r = ComputeReportSettings(nullptr, dm, kTranslate);
    EXPECT_TRUE(r.Values.empty());
    EXPECT_EQ(visible(r, "mmoInspPress"), false);
    EXPECT_EQ(visible(r, "mmoISensUnits"), true);
    EXPECT_EQ(caption(r, "mmoExpPress1"), "<Press>");
}

}  // namespace
}  // namespace somnexa::analysis
