#pragma once
// The program's start-up: one instance per session, the application context
// with its data module, the main window, the second initialisation, and the
// windows that live for the whole run, created in a fixed order.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "gui/base/app_context.h"
#include "app/single_instance.h"

namespace somnexa::gui {
class QtPresenter;
}  // namespace somnexa::gui

namespace somnexa::app {

class MainWindow;
using gui::QtPresenter;

// The text of the plain box a second start shows.
// The warning naming a data folder other accounts can still read (%s).
inline constexpr const char* kDataLeftOpenText =
    "Other users of this computer can read the patient data in %s: it belongs to another user or its permissions "
    "cannot be changed. Ask the computer's administrator to make it readable only by you.";

inline constexpr const char* kAlreadyRunningText = "程序已经启动，请检查任务栏!";

struct ProgramOptions {
    QString programDir;                       // the data folder: DBQorvel.mdb, Patients, ...
    QString resourceDir;                      // face.rcc, help.html, ...; empty: programDir
    // Before anything opens it: make the data folder ready (first start,
    // update of its master database); false with the reason ends the start.
    std::function<bool(QString& error)> prepareData;
    // Once the windows can show a box: takes other accounts' access from the
    // data folder; each folder returned could not be closed and is named in
    // a warning.
    std::function<QStringList()> secureData;
    QString lockFolder;                       // empty: the session's runtime folder
    seams::Presenter* presenter = nullptr;  // null: real message boxes
    std::function<void(const QString&)> plainBox;  // null: a plain message box
    bool showMainWindow = true;
    // Where the download page finds its ventilators; null for the USB bus.
    device::DeviceSourceMaker deviceSource;
};

// A window created at start-up: its name, the menu item showing it (-1 for
// none) and how to make it (null while the window is not part of the program).
struct ProgramWindow {
    const char* name;
    int menuItem;
    std::function<QWidget*(gui::AppContext& context, QWidget* owner)> create;
};

// The windows after the main window, in their order of creation.
std::vector<ProgramWindow> programWindows();

// What windows ask of one another through the context: one window library
// never names another, the program connects them.
void connectWindows(gui::AppContext& context);

class Program {
public:
    enum class Start { Running, AlreadyRunning, Failed };

    explicit Program(ProgramOptions options);
    ~Program();

    Start start();
    // The message loop, until the program ends.
    int exec();

    gui::AppContext* context() const { return context_.get(); }
    MainWindow* mainWindow() const { return main_.get(); }
    QWidget* window(const QString& name) const;

private:
    void showPlainBox(const QString& text) const;

    ProgramOptions options_;
    SingleInstance instance_;
    std::unique_ptr<gui::QtPresenter> presenter_;
    std::unique_ptr<gui::AppContext> context_;
    std::unique_ptr<MainWindow> main_;
    std::vector<std::pair<QString, QWidget*>> windows_;
};

}  // namespace somnexa::app
