// Pictures of the analysis window and every page, in English and Chinese,
// on a demo patient whose nights come through the download path: a flash
// image of the simulated ventilator is made and downloaded by somnexa-tool
// (beside this program), then the window is shown offscreen.
//
//   ./build/bin/somnexa_analysis_screens OUTPUT_FOLDER

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include "gui/analysis/analysis_window.h"
#include "gui/analysis/export_dialog.h"
#include "gui/analysis/calendar_page.h"
#include "gui/analysis/column_list_page.h"
#include "gui/analysis/statistics_page.h"
#include "gui/analysis/usage_bars.h"
#include "gui/base/app_context.h"
#include "app/analysis_view_pages.h"
#include "app/init_application.h"
#include "app/report_printing.h"
#include "seams/virtual_scheduler.h"
#include "gui/report_preview/report_preview.h"
#include "report/report_painter.h"
#include "gui/base/program_style.h"
#include "testing/recording_presenter.h"

namespace {

using namespace somnexa;

// Identifier of the demo patient: its database file is named after it, the tool inserts its row,
// and visit makes it the current patient.
constexpr const char* kPatientID = "20260101001";

// Runs a program to the end with stdout discarded and stderr passed through. It returns false,
// after printing the command on stderr, if the program exits non-zero or does not finish within
// 600000 ms (ten minutes).
bool run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "failed: %s %s\n", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}

bool prepareDemo(const QString& programDir, const QString& demo) {
    // QFile::copy fails when the source is missing or the target already exists, and either case
    // stops the demo setup.
    for (const char* name : {"DBQorvel.mdb", "Patient.mdb", "face.rcc"})
        if (!QFile::copy(QDir(programDir).filePath(QString::fromLatin1(name)), QDir(demo).filePath(QString::fromLatin1(name))))
            return false;
    // The three tool runs are chained with &&, so a failed step skips the rest: make a 75-night
    // flash image with a fixed seed, insert the patient row, then download every session into the
    // patient database against the master.
    const QString tool = QDir(programDir).filePath(QStringLiteral("somnexa-tool"));
    const QString flash = QDir(demo).filePath(QStringLiteral("flash.bin"));
    const QString patient = QDir(demo).filePath(QString::fromLatin1(kPatientID) + QStringLiteral(".mdb"));
    // The patient's own database starts as a copy of Patient.mdb, named after kPatientID.
    if (!QFile::copy(QDir(demo).filePath(QStringLiteral("Patient.mdb")), patient)) return false;
    // The patient's row first: a download asks for the name it writes into the data files.
    return run(tool, {QStringLiteral("sim"), QStringLiteral("make-flash"), QStringLiteral("--out"), flash,
                      QStringLiteral("--nights"), QStringLiteral("75"), QStringLiteral("--seed"), QStringLiteral("5")}) &&
           run(tool, {QStringLiteral("sql"), patient,
                      QStringLiteral("insert into tPatients (PatientID, PatientName, Gender, Age) values ('%1', 'Demo', 'M', 52)")
                          .arg(QString::fromLatin1(kPatientID))}) &&
           run(tool, {QStringLiteral("download"), QStringLiteral("--simulate"), flash, QStringLiteral("--patient-db"), patient,
                      QStringLiteral("--all"), QStringLiteral("--master"), QDir(demo).filePath(QStringLiteral("DBQorvel.mdb"))});
}

// A fixed count of ten event-loop passes, so queued layout and paint work is done before a grab;
// it does not wait for any condition.
void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// Grabs the widget into out as name.png. The path is printed whether or not the save succeeded;
// the return value is the save result.
bool save(QWidget* w, const QDir& out, const QString& name) {
    settle();
    const QString file = out.filePath(name + QStringLiteral(".png"));
    const bool ok = w->grab().save(file, "PNG");
    std::printf("wrote %s\n", qPrintable(file));
    return ok;
}

// The analysis report of the picked day through the print item: its
// preview, the PDF and the PDF's first page as a picture (poppler's pdftoppm
// beside the system), so that the printed page itself can be looked at.
bool printReport(gui::AppContext& context, gui::AnalysisWindow& window, const QDir& out, int language,
                 const QString& tag) {
    // AttachPrinting gets this virtual clock, so the print step runs only when advance below moves
    // the clock by kPrintDelayMs.
    seams::VirtualScheduler clock;
    app::AttachViewPages(window);
    app::AttachPrinting(context, window, &clock);
    std::optional<report::ReportTemplate> printed;
    // For the length of the print step, PreviewReport keeps a copy of the template instead of
    // showing anything; it is cleared right after, so no later code reaches the hook.
    context.PreviewReport = [&printed](const report::ReportTemplate& t, QWidget*) { printed = t; };
    window.SelectItem(99);
    clock.advance(app::AnalysisPrinting::kPrintDelayMs);
    context.PreviewReport = nullptr;
    // If selecting item 99 and advancing the clock never reached PreviewReport, there is nothing
    // to picture, and the whole report step fails.
    if (!printed) return false;
    report::RenderOptions options;
    // The font family depends only on whether language is 1, which is the zh pass in main.
    options.FontFamily = report::ReportFontFamily(language == 1);
    gui::ReportPreviewDialog preview(*printed, context.presenter(), options,
                                        [&window](std::string_view text) { return window.Translate(text); });
    preview.resize(1100, 900);
    preview.show();
    settle();
    bool ok = save(&preview, out, tag + QStringLiteral("_report_preview"));
    const QString pdf = out.filePath(tag + QStringLiteral("_analysis_report.pdf"));
    // A PDF of the same template with the same options; a written count of zero or less counts as
    // failure.
    ok = report::WriteReportPdf(*printed, pdf.toStdString(), options) > 0 && ok;
    // pdftoppm renders only page 1 (-f 1 -l 1) at 80 dpi as PNG beside the PDF. If the tool is
    // absent, run fails and the function returns false.
    return run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), pdf,
                                            out.filePath(tag + QStringLiteral("_analysis_report_page"))}) &&
           ok;
}

// One full pass in one language: store the language, open the downloaded patient, show the
// analysis window and save each page, the export dialog and the printed report, with tag prefixed
// to every file name. A failed picture clears ok without stopping the rest.
bool visit(const QString& demo, const QDir& out, int language, const QString& tag) {
    storage::RecordingPresenter boxes;
    gui::AppContext context(demo, &boxes);
    boxes.setCatalogue(&context.MessageCatalogue);
    // InitApplication runs once so the databases are open for storing the Language option, then
    // again so that initialisation runs with that option set.
    if (!app::InitApplication(context) || !context.dm().SetOption("Language", std::to_string(language)) ||
        !app::InitApplication(context))
        return false;
    context.CurrentPatientID = kPatientID;
    context.CurrentPatientCaption = std::string(kPatientID) + ", Demo, M, 52";
    // Opens the database that the download in prepareDemo filled.
    context.dm().OpenPatientDatabase(QDir(demo).filePath(QString::fromLatin1(kPatientID) + QStringLiteral(".mdb")).toStdString());

    gui::AnalysisWindow window(context);
    window.resize(1280, 820);
    window.show();
    bool ok = save(&window, out, tag + QStringLiteral("_analysis_statistics_table"));
    window.tableStatic()->cbDateUseChange(3);  // one month back from the newest day
    ok = save(&window, out, tag + QStringLiteral("_analysis_statistics_table_month")) && ok;
    window.SelectItem(2);
    ok = save(&window, out, tag + QStringLiteral("_analysis_realtime_pending")) && ok;
    window.SelectItem(4);
    ok = save(&window, out, tag + QStringLiteral("_analysis_column_list")) && ok;
    window.SelectItem(5);
    auto* calc = window.tableCalc();
    calc->navigator->setMonth(2026, 3);
    calc->MonthChange();
    ok = save(&window, out, tag + QStringLiteral("_analysis_calendar")) && ok;
    // Picks day 20 of the shown month; the column chart and compliance pages saved next, and the
    // printed report, come after this pick.
    window.PickDay(20);
    settle();
    window.SelectItem(6);
    ok = save(&window, out, tag + QStringLiteral("_analysis_column_chart")) && ok;
    window.SelectItem(7);
    ok = save(&window, out, tag + QStringLiteral("_analysis_compliance")) && ok;
    window.SelectItem(98);
    // exportDialog is null if selecting item 98 opened none, and that counts as a failure; the
    // dialog is closed after its picture so it is not left open for the print step.
    if (gui::ExportDialog* dialog = window.exportDialog()) {
        ok = save(dialog, out, tag + QStringLiteral("_analysis_export")) && ok;
        dialog->close();
    } else {
        ok = false;
    }
    // The report comes last, after every page picture, and its result is combined with theirs.
    return printReport(context, window, out, language, tag) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Renders offscreen unless the caller chose a platform, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    gui::applyProgramStyle(application);
    // The output folder is the first argument, or screens by default, and is created with its
    // parents.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens"));
    if (!out.mkpath(QStringLiteral("."))) return 1;
    // The temporary demo folder is removed when main returns. Both passes share it, so the flash
    // is made and downloaded only once.
    QTemporaryDir demo;
    if (!demo.isValid() || !prepareDemo(QCoreApplication::applicationDirPath(), demo.path())) return 1;
    // Language 3 gives the en pictures and 1 the zh ones. Both passes run even if the first fails,
    // and the exit code is 0 only when both succeed.
    const bool english = visit(demo.path(), out, 3, QStringLiteral("en"));
    const bool chinese = visit(demo.path(), out, 1, QStringLiteral("zh"));
    return english && chinese ? 0 : 1;
}
