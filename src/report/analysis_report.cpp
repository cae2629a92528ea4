#include "report/analysis_report.h"

#include "analysis/pooled_percentiles.h"

#include <memory>
#include <string>

#include "records/fixed_text.h"
#include "storage/databases.h"
#include "report/picture_stack.h"

namespace somnexa::report {

namespace {

// A few millimetres between a rule and the charts it anchors.
constexpr double kBelowRule = 2.0;

void fillPatient(ReportTemplate& t, const TPatientInfo& info, const std::string& gender, DateTime now) {
    const std::string id = fixedText(info.PatientID);
    const std::string name = fixedText(info.PatientName);
    t.SetText("mmoID1", id);
    t.SetText("mmoID", id);
    t.SetText("mmoName1", name);
    t.SetText("mmoName", name);
    t.SetText("mmoDate1", now.format(DateTimeForm::DateTimeText));
    t.SetText("mmoGender", gender.empty() ? fixedText(info.Gender) : gender);
    // A patient saved without a birthday holds 0, which would print as 1899-12-30.
    t.SetText("mmoBirthday", info.Birthday == 0.0 ? std::string() : DateTime(info.Birthday).format(DateTimeForm::DateText));
    t.SetText("mmoAge", std::to_string(info.Age));
    t.SetText("mmoBMI", fixedText(info.BMI));
    // A unit alone would read as a measured value that is not there.
    const auto withUnit = [](const std::string& value, const char* unit) {
        return value.empty() ? value : value + unit;
    };
    t.SetText("mmoHeight", withUnit(fixedText(info.Height), " cm"));
    t.SetText("mmoWidth", withUnit(fixedText(info.Weight), " kg"));
    t.SetText("mmoPhone", fixedText(info.Phone));
    t.SetText("mmoEMail", fixedText(info.E_Mail));
    t.SetText("mmoAddress", fixedText(info.Address));
}

void fillSettings(ReportTemplate& t, const AnalysisReportInput& in) {
    const analysis::SelectionFigures& data = *in.Data;
    const int main = analysis::MainSessionIndex(data);
    const TStartEvent* shown = main < 0 ? nullptr : &data.Sessions[static_cast<std::size_t>(main)];
    const analysis::Translator translate =
        in.Catalogue ? in.Catalogue : analysis::Translator([](std::string_view s) { return std::string(s); });
    // The data module only names work modes the system does not know.
    const storage::Databases unconnected;
    const analysis::ReportSettings settings =
        analysis::ComputeReportSettings(shown, in.Dm ? static_cast<const storage::Databases&>(*in.Dm) : unconnected, translate);
    for (const analysis::NamedText& v : settings.Values) t.SetText(v.Name, v.Text);
    for (const analysis::NamedText& c : settings.Captions) t.SetText(c.Name, c.Text);
    for (const auto& [name, visible] : settings.Visibility) t.SetVisible(name, visible);
    // The settings are those of the session with the most use; say so when others differed.
    t.SetVisible("mmoOtherSettings", analysis::OtherSettingsSessions(data) > 0);
}

void fillFooter(ReportTemplate& t, ReportPictureSource* pictures) {
    const ReportObject* line = t.find("MonthlyLine");
    if (!pictures || !line) return;
    const QRectF anchor = line->Mm;
    double top = anchor.top() + kBelowRule;
    top = StackPictures(t, "Picture", 1, anchor.left(), top, anchor.width(), {pictures->ColumnChartMonth()});
    StackPictures(t, "Picture", 2, anchor.left(), top, anchor.width(), pictures->ColumnListMonths());
}

}  // namespace

bool FillAnalysisReport(ReportTemplate& t, const AnalysisReportInput& in) {
    if (!in.Data || in.Data->DateCount == 0 || in.Data->Dates.empty()) return false;
    const analysis::SelectionFigures& data = *in.Data;

    fillPatient(t, data.Info, in.Gender, in.Now);
    // The true period percentiles come from the days' samples, as on the statistics table.
    const analysis::PeriodFigures figures =
        in.Dm ? analysis::ComputePeriodFigures(*in.Dm, data, in.Rules) : analysis::ComputePeriodFigures(data, in.Rules);
    for (const analysis::NamedText& f : analysis::ReportFigureTexts(figures)) t.SetText(f.Name, f.Text);
    t.SetText(kIncompleteMemo, analysis::IncompleteText(figures.DamagedFiles));
    t.SetVisible(kIncompleteMemo, figures.Incomplete());
    fillSettings(t, in);
    // The footer's month charts are of the newest selected day's month.
    t.SetText("mmoMonth", data.Dates.front().format(DateTimeForm::DateText).substr(0, 7));
    fillFooter(t, in.Pictures);

    // Rows are filled while the pages are laid out; they keep what they need.
    auto dates = std::make_shared<const arTDate>(data.Dates);
    auto days = std::make_shared<const std::vector<std::int32_t>>(in.ReportDays);
    ReportPictureSource* source = in.Pictures;
    t.MasterRowCount = static_cast<int>(days->size());
    t.FillRow = [dates, days, source](int row, ReportBand& band) {
        const std::int32_t r = (*days)[static_cast<std::size_t>(row)];
        if (r < 0 || static_cast<std::size_t>(r) >= dates->size()) return;
        const DateTime day = (*dates)[static_cast<std::size_t>(r)];
        if (ReportObject* heading = band.find("Memo4")) heading->Text = day.format(DateTimeForm::DateText);
        const ReportObject* line = band.find("LineChart");
        if (!source || !line) return;
        const QRectF anchor = line->Mm;
        StackPictures(band, "picColumn", 0, anchor.left(), anchor.top() + kBelowRule, anchor.width(),
                      source->DayLogCharts(r, day));
    };
    t.GetValue = [days](std::string_view variable, int row) -> std::optional<std::string> {
        if (variable != "element") return std::nullopt;
        return std::to_string((*days)[static_cast<std::size_t>(row)] + 1);
    };
    return true;
}

}  // namespace somnexa::report
