// somnexa: the clinic program. Where its files live is decided in
// data_folder.h (the program folder when portable, otherwise the user's data
// location). Its options, for trying a download without hardware, are in
// program_command_line.h:
//
//   somnexa --simulate FLASH [--latency-us N] [--fault TEXT]

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/display_check.h"
#include "app/program.h"
#include "app/program_command_line.h"
#include "app/program_log.h"
#include "gui/base/program_style.h"
#include "gui/chart_settings/chart_settings_page.h"
#include "devsim/flash_image.h"
#include "devsim/simulated_source.h"

int main(int argc, char** argv) {
    // Patient data is this account's alone, whatever the desktop's umask.
    somnexa::keepNewFilesPrivate();
    // Set before any parser runs, so --version prints it; AppDataLocation in currentProgramPaths
    // is also built from the application name.
    QCoreApplication::setApplicationName(QStringLiteral("somnexa"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(SOMNEXA_VERSION));
    somnexa::app::ProgramCommandLine commandLine;
    // Help and version are answered without a screen.
    if (somnexa::app::asksForTextOnly(std::vector<std::string>(argv + 1, argv + argc))) {
        // A QCoreApplication needs no window system, so help and version still work on a machine
        // without a display.
        QCoreApplication text(argc, argv);
        QCommandLineParser parser;
        commandLine.describe(parser);
        parser.process(text);
    }
    // Must come before the QApplication below, whose construction is the step that cannot connect.
    if (!somnexa::app::displayReachable(argc, argv)) {
        std::fprintf(stderr,
                     "somnexa: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from the desktop session; somnexa-tool works without a display.\n");
        return somnexa::app::kNoDisplayExitCode;
    }
    QApplication application(argc, argv);
    QCommandLineParser parser;
    commandLine.describe(parser);
    // Parsed again against the real application; the text-only one above is gone by now.
    parser.process(application);

    somnexa::gui::applyProgramStyle(application);
    somnexa::app::ProgramOptions options;
    const somnexa::app::ProgramPaths paths = somnexa::app::currentProgramPaths();
    // The data folder serves as the program folder and the lock folder alike; only resources are
    // read from elsewhere.
    options.programDir = paths.dataDir;
    options.resourceDir = paths.resourceDir;
    options.lockFolder = paths.dataDir;
    // Captures the paths by value; the log is installed only once the folder is ready, since it is
    // written into that folder.
    options.prepareData = [paths](QString& error) {
        if (!somnexa::app::prepareDataFolder(paths, error)) {
            std::fprintf(stderr, "somnexa: %s\n", qPrintable(error));
            return false;
        }
        somnexa::app::installProgramLog(paths.dataDir);
        return true;
    };
    options.secureData = [paths] { return somnexa::app::secureDataFolder(paths); };
    QString optionError;
    // Option errors end with code 2, as a missing display does.
    if (!commandLine.read(parser, optionError)) {
        std::fprintf(stderr, "somnexa: %s\n", qPrintable(optionError));
        return 2;
    }
    // Binds the optional simulation settings and enters only when they are present.
    if (const auto& simulate = commandLine.simulate) {
        const QFileInfo flash(simulate->flash);
        std::string error;
        // The image is checked here so a bad file ends the start with a message; its absolute path
        // is used both for the check and for the simulated source.
        if (!somnexa::devsim::FlashImage::load(flash.absoluteFilePath().toStdString(), &error)) {
            std::fprintf(stderr, "somnexa: cannot use the flash image %s: %s\n", qPrintable(simulate->flash),
                         error.c_str());
            return 2;
        }
        options.deviceSource = somnexa::devsim::SimulatedDeviceSource(flash.absoluteFilePath().toStdString(),
                                                                      simulate->latencyUs, simulate->faults);
    }
    somnexa::app::Program program(std::move(options));
    // A second instance ends quietly with 0; a failed start with 1.
    switch (program.start()) {
        case somnexa::app::Program::Start::AlreadyRunning: return 0;
        case somnexa::app::Program::Start::Failed: return 1;
        case somnexa::app::Program::Start::Running: break;
    }
    // Registered only after start() reported Running.
    somnexa::gui::registerDiagramOptionPage(*program.context());
    return program.exec();
}
