// somnexa-tool report-compliance --patient-db FILE --pdf OUT.pdf [--master FILE] [--language en|zh]
//   the printed compliance report of the patient under the clinic's rule as
//   a PDF file, without a screen

#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis/compliance_rule.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/offscreen_application.h"
#include "cli/patient_access.h"
#include "cli/report_language.h"
#include "patients/sex_text.h"
#include "report/compliance_report.h"
#include "report/report_painter.h"
#include "storage/databases.h"
#include "storage/message_catalogue.h"

namespace somnexa::cli {

namespace {

// Exit code 2 marks an unusable command line, unlike the 1 returned when opening the databases
// fails.
int usage() {
    std::fprintf(stderr,
                 "usage: somnexa-tool report-compliance --patient-db FILE --pdf OUT.pdf [--master FILE] "
                 "[--language en|zh]\n");
    return 2;
}

}  // namespace

// Opens the patient databases and loads the clinic's compliance rule. It gathers the patient's
// figures, fills the translated compliance template and writes the PDF, then prints the page
// count.
int cmdReportCompliance(const Words& words) {
    Args args(words, {.values = {"patient-db", "pdf", "language", "master"}});
    const std::string patient = args.required("patient-db");
    const std::string pdf = args.required("pdf");
    const std::optional<int> language = reportLanguage(args);
    if (!args.ok() || !args.positional().empty() || !language) return usage();
    const int languageCode = *language;

    StderrBoxes boxes;
    storage::Databases dm(&boxes);
    // Passes whether --master was given, along with the default or explicit path. A false result
    // exits with 1.
    if (!openPatientDatabases(dm, patient, defaultMasterPath(args.value("master")), args.value("master").has_value(),
                              "report-compliance"))
        return 1;
    // Without an open connection the rule is default-constructed, and the translation table below
    // stays empty.
    const analysis::ComplianceRule rule =
        dm.conn.isOpen() ? analysis::LoadComplianceRule(dm) : analysis::ComplianceRule{};
    // The patient id is the stem of the database file name.
    const std::string patientID = std::filesystem::path(patient).stem().string();
    report::ComplianceReportData data = report::GatherComplianceReport(dm, patientID, rule);
    data.Gender = patients::ShownSexOfPatient(dm, patientID, languageCode);

    OffscreenApplication app;
    report::ReportTemplate rpt = report::ComplianceReportTemplate();
    storage::TranslationTable texts;
    if (dm.conn.isOpen()) storage::LoadLanguageTable(dm, rpt.FormName, languageCode, texts);
    const auto translate = [&texts](std::string_view text) { return texts.translate(text); };
    rpt.Translate(translate);
    // The same lambda translates the template's own texts and the texts the fill adds.
    report::FillComplianceReport(rpt, data, DateTime(dm.now()), translate);

    // A negative page count is a write failure; otherwise the count is printed with "page" or
    // "pages".
    const int pages = report::WriteReportPdf(rpt, pdf, reportRenderOptions(languageCode));
    if (pages < 0) return commandFailed("report-compliance", "cannot write " + pdf);
    std::printf("%s: %d %s\n", pdf.c_str(), pages, pages == 1 ? "page" : "pages");
    return 0;
}

}  // namespace somnexa::cli
