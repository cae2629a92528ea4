/*
 * Builds the compliance report in two steps. GatherComplianceReport reads the patient and
 * evaluates compliance against the rule. For each night inside the best window it keeps the usage
 * and, for nights with use, a single-night AHI and the digests of that day's data files.
 * FillComplianceReport then writes the patient, the rule, the result and a drawn strip into the
 * template, and gives it one master row per gathered night. Texts pass through the caller's
 * translator, or stay as written when none is given. The rows and strip data are copied into
 * shared pointers because they are drawn after the fill returns.
 */
#include "report/compliance_report.h"

#include <QPainter>

#include <cstdio>
#include <memory>

#include "analysis/nightly_usage.h"
#include "analysis/number_text.h"
#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "records/fixed_text.h"
#include "report/compliance_strip.h"
#include "report/template_builder.h"
#include "storage/databases.h"

namespace somnexa::report {

namespace {

using Translate = std::function<std::string(std::string_view)>;

std::string dayText(DateTime day) { return day.format(DateTimeForm::DateText); }

// The AHI of one therapy day as the statistics table computes it for a single day.
double nightAhi(storage::Databases& dm, const std::string& patientID, DateTime day) {
    // A selection holding only this therapy day's start is filled from the database and reduced
    // with the day-count rules. Its AHI index is then the figure for that one night. The database
    // is read again for each night.
    analysis::SelectionFigures one;
    one.Dates = {analysis::TherapyDayStart(day)};
    analysis::ComputePatientData(dm, patientID, one);
    return analysis::ComputePeriodFigures(one, analysis::FigureRules::ByDayCount).AHI.Index;
}

// The order of checks matters. With no nights the result is "No therapy recorded" even though Met
// is not checked. An unmet rule reads "Not met yet" while the period is still open.
std::string resultText(const analysis::ComplianceResult& r, const Translate& tr) {
    if (!r.HasNights) return tr("No therapy recorded");
    if (r.Met) return tr("Met");
    return r.PeriodOpen ? tr("Not met yet") : tr("Not met");
}

// The rule's texts are always written. The night and window texts are written only when there are
// nights, and the needed-nights lines only while the period is open.
void fillResult(ReportTemplate& t, const analysis::ComplianceResult& r, const Translate& tr) {
    const std::string days = " " + tr("days");
    t.SetText("mmoHours", analysis::FormatGeneral(r.Rule.MinHours) + " h");
    t.SetText("mmoShare", analysis::FormatGeneral(r.Rule.SharePercent) + " %");
    t.SetText("mmoWindow", std::to_string(r.Rule.WindowDays) + days);
    t.SetText("mmoWithin", std::to_string(r.Rule.WithinDays) + days);
    t.SetText("mmoResult", resultText(r, tr));
    t.SetText("mmoRequired", std::to_string(r.RequiredNights));
    if (!r.HasNights) return;
    t.SetText("mmoFirstNight", dayText(r.FirstNight));
    t.SetText("mmoPeriodEnd", dayText(r.PeriodEnd));
    t.SetText("mmoBestWindow", dayText(r.Best.Start) + " - " + dayText(r.Best.End));
    // For example, 21 nights of use in a 30-day window with a share of 0.7 prints "21 / 30 (70
    // %)".
    t.SetText("mmoBestNights", std::to_string(r.Best.Nights) + " / " + std::to_string(r.Best.Days) + " (" +
                                   analysis::FormatFixed(r.Best.Share * 100.0, 0) + " %)");
    if (!r.PeriodOpen) return;
    for (const char* name : {"mmoNeeded", "mmoNeeded1", "mmoLastDay", "mmoLastDay1"}) t.SetObjectVisible(name, true);
    // A negative count means the rule can no longer be met in this period, so no last day is
    // given.
    if (r.NightsNeeded >= 0) {
        t.SetText("mmoNeeded", std::to_string(r.NightsNeeded));
        t.SetText("mmoLastDay", dayText(r.LastDay));
    } else {
        t.SetText("mmoNeeded", tr("Cannot be reached any more"));
        t.SetText("mmoLastDay", "-");
    }
}

// The picture takes its aspect from the strip object's own box. A 20 × 186 mm box gives about
// 0.108. The last drawing argument is the device's dots per quarter millimetre, so 600 dpi gives
// 600 × 0.25 / 25.4 ≈ 5.9.
void fillStrip(ReportTemplate& t, const analysis::ComplianceResult& r, const Translate& tr) {
    ReportObject* strip = t.find("picStrip");
    if (!strip) return;
    auto result = std::make_shared<const analysis::ComplianceResult>(r);
    auto legend = std::make_shared<const StripLegend>(StripLegend{tr("Met"), tr("Short"), tr("No use")});
    strip->Picture.Aspect = strip->Mm.height() / strip->Mm.width();
    strip->Picture.Draw = [result, legend](QPainter& painter, const QRectF& target, double dpi) {
        DrawComplianceStrip(painter, target, *result, legend.get(), dpi * 0.25 / 25.4);
    };
}

// One line per data file under the night's cells.
void addFileLines(ReportBand& band, const ComplianceNightRow& night, const std::string& notRecorded) {
    // The lines start 6 mm into the band and are 4 mm apart. Only the part after the last slash or
    // backslash of the name is shown, so "a/b\c.dat" prints "c.dat". The stored time is printed
    // only beside a recorded hash.
    double y = 6.0;
    for (const storage::FileDigest& f : night.Files) {
        const auto slash = f.FileName.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? f.FileName : f.FileName.substr(slash + 1);
        band.Objects.push_back(build::memo({}, 2, y, 36, 4, name, 6.5));
        band.Objects.push_back(build::memo({}, 38, y, 112, 4, f.Sha256 ? *f.Sha256 : notRecorded, 6.5));
        band.Objects.push_back(build::memo(
            {}, 150, y, 36, 4, f.Sha256 ? f.Stored.format(DateTimeForm::DateTimeText) : std::string(), 6.5));
        y += 4.0;
    }
}

}  // namespace

// A negative count prints as 0:00, and seconds below a whole minute are dropped. For example, 5430
// s is 90 minutes and prints as "1:30".
std::string UsageText(std::int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int32_t minutes = seconds / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    return text;
}

ComplianceReportData GatherComplianceReport(storage::Databases& dm, const std::string& patientID,
                                            const analysis::ComplianceRule& rule) {
    ComplianceReportData data;
    dm.ReadPatientInfo(patientID, data.Info);
    data.Result = analysis::EvaluatePatientCompliance(dm, rule);
    // Without nights the report keeps only the patient and the result, with no rows.
    if (!data.Result.HasNights) return data;
    const std::vector<analysis::SessionSpan> sessions = analysis::LoadSessionSpans(dm);
    const std::string folder = analysis::PatientFolder(dm);
    for (const analysis::ComplianceNight& n : data.Result.Nights) {
        if (n.Day < data.Result.Best.Start || n.Day > data.Result.Best.End) continue;
        ComplianceNightRow row{n.Day, n.Seconds, std::nullopt, {}};
        // A night without use keeps no AHI and no files, so its row prints "-" and "No use".
        if (n.Seconds > 0) {
            row.Ahi = nightAhi(dm, patientID, n.Day);
            row.Files = storage::ReadFileDigests(dm, analysis::DataFilesOfDay(folder, sessions, n.Day.dayNumber()));
        }
        data.Rows.push_back(std::move(row));
    }
    return data;
}

void FillComplianceReport(ReportTemplate& t, const ComplianceReportData& data, DateTime now, const Translate& translate) {
    const Translate tr = translate ? translate : Translate([](std::string_view s) { return std::string(s); });
    t.SetText("mmoReportTime", now.format(DateTimeForm::DateTimeText));
    t.SetText("mmoID", fixedText(data.Info.PatientID));
    t.SetText("mmoName", fixedText(data.Info.PatientName));
    t.SetText("mmoGender", data.Gender.empty() ? fixedText(data.Info.Gender) : data.Gender);
    t.SetText("mmoBirthday",
              data.Info.Birthday == 0.0 ? std::string() : DateTime(data.Info.Birthday).format(DateTimeForm::DateText));
    fillResult(t, data.Result, tr);
    fillStrip(t, data.Result, tr);

    auto rows = std::make_shared<const std::vector<ComplianceNightRow>>(data.Rows);
    // Both texts are translated once here and captured by value, because FillRow runs while the
    // pages are laid out.
    const std::string notRecorded = tr(storage::kNotRecorded);
    const std::string noFiles = tr("No use");
    t.MasterRowCount = static_cast<int>(rows->size());
    t.FillRow = [rows, notRecorded, noFiles](int row, ReportBand& band) {
        const ComplianceNightRow& night = (*rows)[static_cast<std::size_t>(row)];
        const auto set = [&band](const char* name, const std::string& text) {
            if (ReportObject* o = band.find(name)) o->Text = text;
        };
        set("mmoNightDate", dayText(night.Day));
        set("mmoNightUsage", UsageText(night.Seconds));
        set("mmoNightAhi", night.Ahi ? analysis::FormatFixed(*night.Ahi, 1) : "-");
        set("mmoNightFiles", night.Files.empty() ? noFiles : std::to_string(night.Files.size()));
        // Each night adds as many file lines to its band as it has data files.
        addFileLines(band, night, notRecorded);
    };
}

}  // namespace somnexa::report
