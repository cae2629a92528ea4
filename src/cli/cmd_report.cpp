// somnexa-tool report --patient-db FILE (--days D1,D2,... | --from D --to D) --pdf OUT.pdf
//                     [--master FILE] [--language en|zh]
//   the printed analysis report of the selection as a PDF file, without a
//   screen; the charts that only the windows draw are left empty

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/patient_data.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/offscreen_application.h"
#include "cli/patient_access.h"
#include "cli/patient_selection.h"
#include "cli/report_language.h"
#include "patients/sex_text.h"
#include "report/analysis_report.h"
#include "report/report_painter.h"
#include "report/report_templates.h"
#include "storage/databases.h"
#include "storage/message_catalogue.h"

namespace somnexa::cli {

namespace {

// Exit code 2 marks a command line that cannot be used, apart from the 1 used for failures at run
// time.
int usage() {
    std::fprintf(stderr,
                 "usage: somnexa-tool report --patient-db FILE (--days D1,D2,... | --from D --to D) --pdf OUT.pdf "
                 "[--master FILE] [--language en|zh]\n");
    return 2;
}

}  // namespace

// Loads the figures of the selected days, translates the report template into the chosen language,
// fills it and writes the PDF. It then prints the file name and page count on stdout.
int cmdReport(const Words& words) {
    Args args(words, {.values = {"patient-db", "days", "from", "to", "master", "pdf", "language"}});
    DaySelection selection;
    const bool selected = selection.read(args);
    const std::string pdf = args.required("pdf");
    const std::optional<int> language = reportLanguage(args);
    // Every check comes before any database is opened. Any problem, including an unknown language
    // or stray words, gives the usage and exit 2.
    if (!selected || !args.ok() || !args.positional().empty() || !language) return usage();
    const int languageCode = *language;

    StderrBoxes presenter;
    storage::Databases dm(&presenter);
    analysis::SelectionFigures data;
    // A nonzero code from LoadSelection is the exit code and is returned unchanged.
    if (const int code = LoadSelection("report", selection, dm, data)) return code;

    storage::MessageCatalogue catalogue;
    storage::LoadLanguageTable(dm, "MessageBox", languageCode, catalogue.table);
    // Stays alive to the end of the function, across template filling and PDF writing.
    OffscreenApplication app;
    report::ReportTemplate rpt = report::AnalysisReportTemplate();
    storage::TranslationTable reportTexts;
    storage::LoadLanguageTable(dm, rpt.FormName, languageCode, reportTexts);
    rpt.Translate([&reportTexts](std::string_view text) { return reportTexts.translate(text); });

    report::AnalysisReportInput input;
    input.Data = &data;
    // Every loaded day goes in the report by its index: 3 dates give days 0, 1 and 2.
    for (std::int32_t d = 0; d < static_cast<std::int32_t>(data.Dates.size()); ++d) input.ReportDays.push_back(d);
    input.Rules = selection.rules();
    input.Now = DateTime(dm.now());
    input.Dm = &dm;
    input.Catalogue = [&catalogue](std::string_view text) { return catalogue.CatalogueText(text); };
    // The patient id is the database file's stem: "P0001.mdb" gives "P0001".
    input.Gender = patients::ShownSexOfPatient(dm, std::filesystem::path(selection.Patient).stem().string(), languageCode);
    // When the fill reports no data, the command shows kNoDataToPrint and exits 1 without writing
    // a PDF.
    if (!report::FillAnalysisReport(rpt, input)) {
        presenter.ShowInfo(report::kNoDataToPrint);
        return 1;
    }

    // Damaged files only warn on stderr; the PDF is still written from what was read.
    for (const analysis::DamagedFile& f : data.DamagedFiles)
        std::fprintf(stderr, "somnexa-tool report: warning: %s The figures are incomplete.\n",
                     analysis::DamagedFileText(f.Name, f.Reason).c_str());
    // A negative page count means the PDF could not be written.
    const int pages = report::WriteReportPdf(rpt, pdf, reportRenderOptions(languageCode));
    if (pages < 0) return commandFailed("report", "cannot write " + pdf);
    std::printf("%s: %d %s\n", pdf.c_str(), pages, pages == 1 ? "page" : "pages");
    return 0;
}

}  // namespace somnexa::cli
