/*
 * Turns a session's start-event settings into the values, captions and visibility flags that the
 * statistics table and the printed report show, chosen by work mode. It also picks the session
 * whose settings stand for a selection. Both settings functions follow the same mode rule: CPAP
 * shows start pressure and EPR, auto shows minimum and maximum pressure and EPR, and the S, ST and
 * T modes show expiratory and inspiratory pressure and inspiratory sensitivity. MainSessionIndex
 * chooses the session with the most use, and OtherSettingsSessions counts the used sessions whose
 * settings differ from it.
 */
#include "analysis/session_settings.h"

#include <tuple>

#include "analysis/number_text.h"
#include "analysis/therapy_day.h"

namespace somnexa::analysis {

namespace {

// The numeric work modes that Settings.WorkMode is compared with.
enum Mode { kCpap = 0, kS = 1, kST = 2, kT = 3, kAuto = 4 };

// Tenths of cmH2O with one decimal: 85 becomes 8.5.
std::string pressure(std::int32_t tenths) { return FormatFixed(tenths / 10.0, 1); }

}  // namespace

TableSettings ComputeTableSettings(const TStartEvent& s, const storage::Databases& dm, const Translator& translate) {
    TableSettings t;
    t.AutoOnOff = translate(s.Settings.AutoOnOff != 0 ? "ON" : "OFF");
    t.DelayPress = std::to_string(s.Settings.DelayPress);
    t.WorkMode = WorkModeName(s.Settings.WorkMode, dm);
    t.StartPress = FormatGeneral(s.StartPress1 / 10.0);
    t.ISlop = std::to_string(s.ISlop);
    t.ESens = std::to_string(s.Settings.ESens);
    t.BPM = std::to_string(s.Settings.BPM);
    // InspTime is stored in hundredths and shown with one decimal.
    t.InspTime = FormatFixed(s.Settings.InspTime / 100.0, 1);
    // The S values unless a mode below says otherwise.
    t.EPAP = pressure(s.Settings.ExpPress);
    t.IPAP = pressure(s.Settings.InspPress);
    t.Sensitivity = std::to_string(s.Settings.ISens);

    // Any other mode keeps the S values and the defaults of TableSettings for captions and flags.
    switch (s.Settings.WorkMode) {
        case kCpap:
            t.EPAP = pressure(s.Settings.StartPress);
            t.Sensitivity = std::to_string(s.Settings.EPR);
            t.EPAPCaption = translate("Press");
            t.SensitivityCaption = translate("EPR");
            t.ShowIPAP = false;
            t.ShowGearUnit = true;
            t.ShowISlopRow = false;
            t.ShowESens = false;
            t.ShowBPMAndInspTime = false;
            break;
        case kS:
        case kST:
        case kT:
            t.EPAPCaption = translate("Exp press");
            t.IPAPCaption = translate("Insp press");
            t.SensitivityCaption = translate("Insp sensitivity");
            t.ShowIPAP = true;
            t.ShowGearUnit = false;
            t.ShowISlopRow = true;
            // ESens shows for S and ST only, while BPM and InspTime show for ST and T only.
            t.ShowESens = s.Settings.WorkMode != kT;
            t.ShowBPMAndInspTime = s.Settings.WorkMode != kS;
            break;
        case kAuto:
            t.EPAP = pressure(s.Settings.MinPress);
            t.IPAP = pressure(s.Settings.MaxPress);
            t.Sensitivity = std::to_string(s.Settings.EPR);
            t.EPAPCaption = translate("Min press");
            t.IPAPCaption = translate("Max press");
            t.SensitivityCaption = translate("EPR");
            t.ShowIPAP = true;
            t.ShowGearUnit = true;
            t.ShowISlopRow = false;
            t.ShowESens = false;
            t.ShowBPMAndInspTime = false;
            // Auto is the only mode that hides the delay pressure.
            t.ShowDelayPress = false;
            break;
        default:
            break;
    }
    return t;
}

ReportSettings ComputeReportSettings(const TStartEvent* session, const storage::Databases& dm, const Translator& translate) {
    ReportSettings r;
    // Visibility and Captions are lists in call order, so a name can appear more than once; each
    // mode's entries follow the defaults.
    auto show = [&r](const char* name, bool visible) { r.Visibility.emplace_back(name, visible); };
    auto caption = [&r, &translate](const char* name, const char* text) { r.Captions.push_back({name, translate(text)}); };

    // Every mode starts from this.
    for (const char* name : {"mmoInspPress", "mmoESens", "mmoBPM", "mmoInspTime"}) show(name, true);
    show("mmoISensUnits", false);
    show("mmoDelayPress", true);
    caption("mmoExpPress1", "Exp press");
    caption("mmoISens1", "Insp sensitivity");

    // Without a session the layout is that of CPAP, and Values stays empty.
    const int mode = session ? session->Settings.WorkMode : kCpap;
    auto islopRow = [&show](bool visible) {
        for (const char* name : {"Memo27", "Memo28", "Memo29"}) show(name, visible);
    };
    switch (mode) {
        case kCpap:
            for (const char* name : {"mmoInspPress", "mmoESens", "mmoBPM", "mmoInspTime"}) show(name, false);
            show("mmoISensUnits", true);
            islopRow(false);
            caption("mmoExpPress1", "Press");
            caption("mmoISens1", "EPR");
            break;
        case kS:
            show("mmoBPM", false);
            show("mmoInspTime", false);
            islopRow(true);
            break;
        case kST:
            islopRow(true);
            break;
        case kT:
            show("mmoESens", false);
            islopRow(true);
            break;
        case kAuto:
            show("mmoDelayPress", false);
            caption("mmoExpPress1", "Min press");
            // Only auto gives mmoInspPress1 a caption.
            caption("mmoInspPress1", "Max press");
            caption("mmoISens1", "EPR");
            islopRow(false);
            for (const char* name : {"mmoESens", "mmoBPM", "mmoInspTime"}) show(name, false);
            show("mmoISensUnits", true);
            break;
        default:
            break;
    }
    if (!session) return r;

    const TStartEvent& s = *session;
    // Picks the same values by mode as ComputeTableSettings does.
    std::string exp = pressure(s.Settings.ExpPress);
    std::string insp = pressure(s.Settings.InspPress);
    std::string sens = std::to_string(s.Settings.ISens);
    if (s.Settings.WorkMode == kCpap) {
        exp = pressure(s.Settings.StartPress);
        sens = std::to_string(s.Settings.EPR);
    } else if (s.Settings.WorkMode == kAuto) {
        exp = pressure(s.Settings.MinPress);
        insp = pressure(s.Settings.MaxPress);
        sens = std::to_string(s.Settings.EPR);
    }
    r.Values = {
        {"mmoExpPress", exp},
        {"mmoInspPress", insp},
        {"mmoISens", sens},
        {"mmoDelayPress", std::to_string(s.Settings.DelayPress)},
        {"mmoAutoOnOff", translate(s.Settings.AutoOnOff != 0 ? "ON" : "OFF")},
        {"mmoModel", WorkModeName(s.Settings.WorkMode, dm)},
        {"Memo12", FormatGeneral(s.StartPress1 / 10.0)},
        {"Memo27", std::to_string(s.ISlop)},
        {"mmoESens", std::to_string(s.Settings.ESens)},
        {"mmoBPM", std::to_string(s.Settings.BPM)},
        {"mmoInspTime", FormatFixed(s.Settings.InspTime / 100.0, 1)},
    };
    return r;
}

// Returns -1 without sessions. Sessions past the end of SessionUse count as no use. Since only a
// strictly greater use replaces the choice, uses 300, 500, 500 pick index 1.
int MainSessionIndex(const SelectionFigures& data) {
    if (data.Sessions.empty()) return -1;
    const auto use = [&data](std::size_t i) { return i < data.SessionUse.size() ? data.SessionUse[i] : 0; };
    // Newest first: an older session replaces the choice only with more use.
    std::size_t main = 0;
    for (std::size_t i = 1; i < data.Sessions.size(); ++i)
        if (use(i) > use(main)) main = i;
    return static_cast<int>(main);
}

namespace {

// Compares every listed settings field plus StartPress1 and ISlop, including fields that neither
// table nor report shows.
bool sameSettings(const TStartEvent& a, const TStartEvent& b) {
    const TSessionSettings& x = a.Settings;
    const TSessionSettings& y = b.Settings;
    const auto fields = [](const TSessionSettings& s, const TStartEvent& e) {
        return std::tie(s.WorkMode, s.AutoOnOff, s.DelayPress, s.HotLevel, s.ExpPress, s.InspPress, s.MaxPress,
                        s.MinPress, s.StartPress, s.EPR, s.ESens, s.ISens, s.WorkPress, s.BPM, s.InspTime,
                        e.StartPress1, e.ISlop);
    };
    return fields(x, a) == fields(y, b);
}

}  // namespace

// The main session always matches itself and is never counted, and sessions without use are
// ignored. The count is 0 when there are no sessions.
int OtherSettingsSessions(const SelectionFigures& data) {
    const int main = MainSessionIndex(data);
    if (main < 0) return 0;
    int others = 0;
    for (std::size_t i = 0; i < data.Sessions.size() && i < data.SessionUse.size(); ++i)
        if (data.SessionUse[i] > 0 && !sameSettings(data.Sessions[i], data.Sessions[static_cast<std::size_t>(main)]))
            ++others;
    return others;
}

}  // namespace somnexa::analysis
