/*
 * Builds the filled report templates for the view and column-list printouts. The realtime or log
 * template (or the column-list one) is translated, then a PrintoutHead is filled with the patient,
 * the report time and the window's start and length. FillPrintout then writes the head and the
 * chart pictures into the template. PrintoutTimeLength builds the length text from the catalogue's
 * patterns, which formatHoursMinutes expands.
 */
#include "report/view_printout.h"

#include <algorithm>

#include "records/fixed_text.h"
#include "report/chart_pictures.h"
#include "report/printout_fill.h"
#include "report/report_templates.h"

namespace somnexa::report {

namespace {

constexpr std::int32_t kDaySeconds = 86400;

// The identity translator, used when no catalogue is given.
std::string same(std::string_view text) { return std::string(text); }

// The patient's identifier and name as the printout heads carry them.
void fillPatient(PrintoutHead& head, const TPatientInfo* info) {
    // A null patient leaves both names in the head empty.
    if (info == nullptr) return;
    head.PatientID = fixedText(info->PatientID);
    head.PatientName = fixedText(info->PatientName);
}

// A time-of-day pattern of the catalogue ("H 'hrs' N 'min'"): H and N are
// the hours and minutes (doubled: two digits), text between single or double
// quotes is copied, anything else too.
std::string formatHoursMinutes(std::string_view pattern, int hours, int minutes) {
    // The case test uses c | 0x20, so 'H' and 'h' both stand for hours. With 1 hour and 5 minutes,
    // "H 'hrs' N 'min'" gives "1 hrs 5 min", while "HH" with 5 gives "05". An unclosed quote
    // copies the rest of the pattern. A run such as "HHH" is read as a doubled letter followed by
    // a single one.
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = pattern.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const char lower = static_cast<char>(c | 0x20);
        if (lower == 'h' || lower == 'n') {
            const bool twoDigits = i + 1 < pattern.size() && (pattern[i + 1] | 0x20) == lower;
            const int value = lower == 'h' ? hours : minutes;
            if (twoDigits && value < 10) out.push_back('0');
            out += std::to_string(value);
            i += twoDigits ? 2 : 1;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

void translate(ReportTemplate& t, const TextTranslator& formTexts) {
    // With no translator the captions stay as the template has them.
    if (formTexts) t.Translate(formTexts);
}

}  // namespace

std::string PrintoutTimeLength(std::int32_t span, const TextTranslator& catalogue) {
    const TextTranslator& tr = catalogue ? catalogue : TextTranslator(same);
    // A negative span is treated as 0.
    const std::int32_t s = std::max<std::int32_t>(0, span);
    // The hours and minutes of the part short of a whole day.
    const int hours = static_cast<int>(s % kDaySeconds / 3600);
    const int minutes = static_cast<int>(s % 3600 / 60);
    const std::string hoursMinutes = formatHoursMinutes(tr("H 'hrs' N 'min'"), hours, minutes);
    if (s >= kDaySeconds) return std::to_string(s / kDaySeconds) + tr(" day") + " " + hoursMinutes;
    // Under an hour only the minute pattern is used, so 300 s gives "5 min" and exactly 3600 s
    // gives "1 hrs 0 min".
    if (s < 3600) return formatHoursMinutes(tr("N 'min'"), hours, minutes);
    return hoursMinutes;
}

ReportTemplate ViewPrintout(const ViewPrintoutInput& in) {
    // Any view other than Realtime gets the log template.
    ReportTemplate t = in.View == PrintedView::Realtime ? RealtimePrintoutTemplate() : LogPrintoutTemplate();
    translate(t, in.FormTexts);
    PrintoutHead head;
    fillPatient(head, in.Info);
    head.Now = in.Now;
    // The view shows date and time, while the column list shows only the date of its month.
    head.StartTime = in.Start.format(DateTimeForm::DateTimeText);
    head.TimeLength = PrintoutTimeLength(in.Span, in.Catalogue);
    FillPrintout(t, head, ChartPictures(in.Charts));
    return t;
}

// The column list sets no time length in its head.
ReportTemplate ColumnListPrintout(const ColumnListPrintoutInput& in) {
    ReportTemplate t = ColumnListPrintoutTemplate();
    translate(t, in.FormTexts);
    PrintoutHead head;
    fillPatient(head, in.Info);
    head.Now = in.Now;
    head.StartTime = in.Month.format(DateTimeForm::DateText);
    FillPrintout(t, head, ChartPictures(in.Charts));
    return t;
}

}  // namespace somnexa::report
