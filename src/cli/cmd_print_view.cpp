// somnexa-tool print-view --patient-db FILE --day D --view realtime|log
//                         [--start HH:NN:SS --span S] --pdf OUT.pdf
//                         [--master FILE] [--language en|zh]
//   the printout of the realtime or log view of therapy day D as a PDF file,
//   without a screen: the window the whole-day button shows, or span seconds
//   from start (a time before noon belongs to the morning after D)

#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis/patient_data.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/offscreen_application.h"
#include "cli/patient_access.h"
#include "cli/report_language.h"
#include "report/report_painter.h"
#include "report/view_charts.h"
#include "report/view_printout.h"
#include "storage/databases.h"
#include "storage/message_catalogue.h"

namespace somnexa::cli {

namespace {

// The command name used in every failure message.
constexpr const char* kCommand = "print-view";
// Seconds in a day. Half of it, 43200, is noon, where a therapy day starts.
constexpr std::int32_t kDaySeconds = 86400;

// Status 2 marks a bad command line.
int usage() {
    std::fprintf(stderr,
                 "usage: somnexa-tool print-view --patient-db FILE --day D --view realtime|log "
                 "[--start HH:NN:SS --span S] --pdf OUT.pdf [--master FILE] [--language en|zh]\n");
    return 2;
}

// Seconds after noon of the therapy day for a clock time "HH:NN:SS".
std::optional<std::int32_t> offsetOfClockTime(const std::string& text) {
    int h = 0;
    int n = 0;
    int s = 0;
    char tail = 0;
    // The input must be exactly eight characters with three numbers, so "7:05:00" is refused. The
    // %c catches any text after the seconds.
    if (text.size() != 8 || std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &n, &s, &tail) != 3) return std::nullopt;
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59) return std::nullopt;
    const std::int32_t sinceMidnight = h * 3600 + n * 60 + s;
    // Moves the origin from midnight to noon. For example, 13:30:00 gives 48600 - 43200 = 5400,
    // and 08:00:00 gives 28800 - 43200 + 86400 = 72000, which falls on the morning after.
    return (sinceMidnight - kDaySeconds / 2 + kDaySeconds) % kDaySeconds;
}

}  // namespace

// Checks the arguments and loads day D. It builds the view window and its charts, then writes the
// printout and reports the page count.
int cmdPrintView(const Words& words) {
    Args args(words, {.values = {"patient-db", "day", "view", "pdf", "language", "start", "span", "master"}});
    const std::string patient = args.required("patient-db");
    const std::string dayText = args.required("day");
    const std::string viewText = args.required("view");
    const std::string pdf = args.required("pdf");
    const std::optional<int> language = reportLanguage(args);
    const auto startText = args.value("start");
    const auto span = args.integer("span");
    // --start and --span must come together, and --view must be realtime or log.
    if (!args.ok() || !args.positional().empty() || !language ||
        (viewText != "realtime" && viewText != "log") || startText.has_value() != span.has_value())
        return usage();
    const auto day = parseDayText(dayText);
    if (!day) return commandFailed(kCommand, "not a day (YYYY-MM-DD): " + dayText);
    std::optional<std::int32_t> offset;
    if (startText) {
        offset = offsetOfClockTime(*startText);
        if (!offset) return commandFailed(kCommand, "not a time of day (HH:NN:SS): " + *startText);
        // The span must lie between one minute and one whole day.
        if (*span < 60 || *span > kDaySeconds)
            return commandFailed(kCommand, "the span must be 60 to 86400 seconds: " + std::to_string(*span));
    }
    const int languageCode = *language;
    const report::PrintedView view = viewText == "log" ? report::PrintedView::Log : report::PrintedView::Realtime;

    StderrBoxes boxes;
    storage::MessageCatalogue catalogue;
    storage::Databases dm(&boxes);
    // The chart definitions live in the master database.
    if (!openPatientDatabases(dm, patient, defaultMasterPath(args.value("master")), true, kCommand)) return 1;
    storage::LoadLanguageTable(dm, "MessageBox", languageCode, catalogue.table);
    dm.setCatalogue(&catalogue);

    analysis::SelectionFigures data;
    // One date, noon of D, selects the therapy day whose figures fill the printout's header.
    data.Dates = {day->addSeconds(kDaySeconds / 2)};
    analysis::ComputePatientData(dm, std::filesystem::path(patient).stem().string(), data);

    // Defaults to the whole-day window. With --start, the window begins at noon plus the offset
    // and runs --span seconds.
    report::ViewWindow window = report::WholeDayViewWindow(dm, *day);
    if (offset) window = {day->addSeconds(kDaySeconds / 2 + *offset), static_cast<std::int32_t>(*span)};

    // Created here before the charts are loaded and the PDF is painted, and it lives until return.
    OffscreenApplication app;
    storage::TranslationTable formTexts;
    storage::LoadLanguageTable(dm, view == report::PrintedView::Log ? "frmTableEvent" : "frmTableDetail", languageCode,
                               formTexts);
    report::ViewPrintoutInput input;
    input.View = view;
    input.Info = &data.Info;
    input.Now = DateTime(dm.now());
    input.Start = window.Start;
    input.Span = window.Span;
    // The lambdas capture by reference. catalogue and formTexts are locals of this function, so
    // both outlive the printout built from input.
    input.Catalogue = [&catalogue](std::string_view text) { return catalogue.CatalogueText(text); };
    input.FormTexts = [&formTexts](std::string_view text) { return formTexts.translate(text); };
    input.Charts = report::LoadViewCharts(dm, view, window.Start, window.Span, report::kViewChartArea, input.FormTexts);
    const report::ReportTemplate printout = report::ViewPrintout(input);

    // A negative page count means the PDF could not be written.
    const int pages = report::WriteReportPdf(printout, pdf, reportRenderOptions(languageCode));
    if (pages < 0) return commandFailed(kCommand, "cannot write " + pdf);
    std::printf("%s: %d %s\n", pdf.c_str(), pages, pages == 1 ? "page" : "pages");
    return 0;
}

}  // namespace somnexa::cli
