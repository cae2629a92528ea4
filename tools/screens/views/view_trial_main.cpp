// somnexa_view_trial [realtime|log] [en|zh]: a data view in a window of its
// own on a demo patient whose nights come from a simulated ventilator, for
// trying the view by hand or with a desktop automation tool. The program
// folder is the executable's; the demo lives in a temporary folder.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "analysis/analysis_records.h"
#include "gui/base/app_context.h"
#include "app/init_application.h"
#include "gui/base/program_style.h"
#include "gui/base/qt_presenter.h"
#include "seams/qt/qt_scheduler.h"
#include "devsim/flash_generator.h"
#include "storage/databases.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"
#include "gui/day_views/day_view.h"
#include "views/view_screens.h"

using namespace somnexa;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    gui::applyProgramStyle(application);
    const QStringList args = QCoreApplication::arguments();
    const bool log = args.contains(QStringLiteral("log"));
    const int language = args.contains(QStringLiteral("zh")) ? 1 : 3;
    QTemporaryDir demo;
    const QDir program(QCoreApplication::applicationDirPath());
    for (const char* name : {"DBQorvel.mdb", "face.rcc"})
        if (!QFile::copy(program.filePath(QString::fromLatin1(name)), QDir(demo.path()).filePath(QString::fromLatin1(name)))) {
            std::fprintf(stderr, "missing %s next to the program\n", name);
            return 1;
        }
    const std::string folder = demo.path().toStdString() + "/";
    std::string error;
    if (!storage::createDatabase(folder + "P1.mdb", storage::DatabaseKind::Patient, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    devsim::GeneratorOptions options;
    options.nights = 2;
    options.seed = 2026;
    if (!devsim::generateFlash(options).flash.save(folder + "flash.bin", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    gui::QtPresenter presenter;
    // The download's own boxes ("Data download!") are not part of the trial.
    storage::RecordingPresenter quiet;
    gui::AppContext context(demo.path(), &quiet);
    quiet.setCatalogue(&context.MessageCatalogue);
    if (!app::InitApplication(context) || !context.dm().SetOption("Language", std::to_string(language)) ||
        !app::InitApplication(context))
        return 1;
    context.dm().OpenPatientDatabase(folder + "P1.mdb");
    context.CurrentPatientID = "P1";
    context.CurrentPatientCaption = "P1, Demo";
    if (!views::DownloadDemoNights(context, folder + "flash.bin")) return 1;
    DateTime day;
    DateTime realtime;
    std::int32_t seconds = 0;
    if (!views::LongestNight(context.dm(), day, realtime, seconds)) return 1;
    context.setPresenter(&presenter);
    presenter.setCatalogue(&context.MessageCatalogue);
    seams::QtScheduler scheduler;
    analysis::AnalysisSelection selection;
    selection.PickDay(day);
    gui::DayView view(context, scheduler, selection, log ? gui::ViewKind::Log : gui::ViewKind::Realtime);
    view.resize(1280, 860);
    view.move(0, 0);
    view.show();
    view.SetViewState(0, 0);
    std::printf("showing %s of %s\n", log ? "log" : "realtime", day.format(DateTimeForm::DateText).c_str());
    std::fflush(stdout);
    return application.exec();
}
