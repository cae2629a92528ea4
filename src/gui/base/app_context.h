#pragma once
// The process-wide values every window reads: the data module with the two
// database paths, the selected patient, the language, the message catalogue
// and the windows that want to hear of saved settings. The program owns one;
// each test makes its own.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/device_source.h"
#include "storage/databases.h"
#include "storage/message_catalogue.h"
#include "seams/presenter.h"

namespace somnexa::report {
struct ReportTemplate;
}

namespace somnexa::gui {

class TranslatedWindow;
class AppContext;

// Work that has to end before the program does (a transfer with the
// ventilator): busy() tells whether it runs; stop(done) ends it as its own
// cancel does and calls done once it has ended.
struct ExitGuard {
    QPointer<QObject> owner;  // the guard goes with its window
    std::function<bool()> busy;
    std::function<void(std::function<void()> done)> stop;
};

// Creates the page of an options-window tag (2: the chart settings page).
using OptionPageFactory = std::function<TranslatedWindow*(AppContext& context, QWidget* owner)>;

class AppContext {
public:
    // programDir: the folder holding DBQorvel.mdb, face.rcc, help.html and
    // Loading1.gif, with or without a trailing separator.
    AppContext(const QString& programDir, seams::Presenter* presenter);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    std::string ProductTitle;
    std::string CurrentPatientID;       // empty: no patient selected
    std::string CurrentPatientCaption;  // "id, name, gender, age"; empty when none
    int LanguageCode = 1;               // 1 Simplified Chinese, 3 English
    storage::MessageCatalogue MessageCatalogue;
    std::vector<QPointer<QObject>> SettingsListeners;

    storage::Databases& dm() { return *dm_; }
    seams::Presenter& presenter() { return *presenter_; }
    void setPresenter(seams::Presenter* presenter);

    // The program folder with a trailing '/'.
    const QString& programDir() const { return programDir_; }
    QString programFile(const QString& name) const { return programDir_ + name; }
    // The folder of the files only read (face.rcc, help.html, Loading1.gif),
    // with a trailing '/': the program folder unless set apart.
    const QString& resourceDir() const { return resourceDir_.isEmpty() ? programDir_ : resourceDir_; }
    QString resourceFile(const QString& name) const { return resourceDir() + name; }
    void setResourceDir(const QString& dir);

    std::string CatalogueText(std::string_view text) const { return MessageCatalogue.CatalogueText(text); }

    // Opens a document with the desktop's viewer; replaced in tests.
    std::function<bool(const QUrl&)> openUrl;
    // Ends the program (the confirmed close, a failed start-up); replaced in tests.
    std::function<void(int code)> terminate;
    bool terminateRequested = false;

    // What start-up did, in order (window names and "InitApplication").
    std::vector<std::string> startupSteps;

    // Where the download page finds its ventilators; null for the USB bus.
    // The program sets a simulated ventilator from the command line
    // (--simulate FLASH).
    device::DeviceSourceMaker DeviceSource;

    // Lets the user choose the current patient from the patient list, in a
    // dialog over owner that tells mainWindow (may be null) of the choice;
    // set by the program, null chooses nothing.
    std::function<void(QWidget* owner, QObject* mainWindow)> ChoosePatient;

    // Shows the options window on its system page over owner (the home
    // page's settings tile); set by the program, null shows nothing.
    std::function<void(QWidget* owner)> ShowSystemOptions;

    std::vector<ExitGuard> exitGuards;

    // Shows a filled report over owner instead of the print preview (tests
    // record the report); null: the print preview.
    std::function<void(const report::ReportTemplate& report, QWidget* owner)> PreviewReport;

    // Pages of the options window beyond the system page, by navigator tag.
    std::map<int, OptionPageFactory> optionPages;

private:
    QString programDir_;
    QString resourceDir_;
    seams::Presenter* presenter_;
    std::unique_ptr<storage::Databases> dm_;
};

}  // namespace somnexa::gui
