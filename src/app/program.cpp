/*
 * Runs the program's start-up in start(). It takes the single-instance lock, prepares the data
 * folder, builds the context and its presenter, creates the main window and runs InitApplication.
 * It then warns about data folders left open and creates the hidden start-up windows in the order
 * programWindows gives. A failed lock, data preparation, main window or InitApplication ends the
 * start with Failed. The destructor tears down the main window before the context and releases the
 * lock last.
 */
#include "app/program.h"

#include <QApplication>
#include <QMessageBox>

#include "app/init_application.h"
#include "app/main_window.h"
#include "gui/base/qt_presenter.h"
#include "storage/catalogue_presenter.h"

namespace somnexa::app {

Program::Program(ProgramOptions options) : options_(std::move(options)), instance_(options_.lockFolder) {}

Program::~Program() {
    main_.reset();  // the pages go with the main window
    context_.reset();
    instance_.release();
}

void Program::showPlainBox(const QString& text) const {
    if (options_.plainBox) {
        options_.plainBox(text);
        return;
    }
    QMessageBox box;
    box.setText(text);
    box.exec();
}

Program::Start Program::start() {
    if (!instance_.acquire()) {
        if (instance_.heldByAnother()) {
            showPlainBox(QString::fromUtf8(kAlreadyRunningText));
            return Start::AlreadyRunning;
        }
        QString error = QStringLiteral("The lock file %1 cannot be written.").arg(instance_.lockPath());
        // Here prepareData runs only to fill in a better message; its result is ignored and the
        // start fails either way.
        if (options_.prepareData) options_.prepareData(error);  // names the folder's fault when it has one
        showPlainBox(error);
        return Start::Failed;
    }
    QString dataError;
    if (options_.prepareData && !options_.prepareData(dataError)) {
        showPlainBox(dataError);
        return Start::Failed;
    }
    seams::Presenter* presenter = options_.presenter;
    // When the options give no presenter, the program owns a QtPresenter. Only that owned
    // presenter is later given the main window as its owner.
    if (presenter == nullptr) {
        presenter_ = std::make_unique<gui::QtPresenter>();
        presenter = presenter_.get();
    }
    context_ = std::make_unique<gui::AppContext>(options_.programDir, presenter);
    context_->setResourceDir(options_.resourceDir);
    // Boxes translate through the catalogue that InitApplication fills.
    if (auto* translating = dynamic_cast<storage::CataloguePresenter*>(presenter)) {
        translating->setCatalogue(&context_->MessageCatalogue);
    }
    context_->startupSteps.emplace_back("Databases");
    context_->DeviceSource = options_.deviceSource;
    app::connectWindows(*context_);

    main_ = std::make_unique<MainWindow>(*context_);
    if (!main_->created()) return Start::Failed;
    if (presenter_) presenter_->setOwner(main_.get());
    if (!InitApplication(*context_)) return Start::Failed;
    if (options_.secureData) {
        for (const QString& folder : options_.secureData()) {
            std::string text = context_->MessageCatalogue.CatalogueText(kDataLeftOpenText);
            // Only the first %s is replaced with the folder.
            if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, folder.toStdString());
            presenter->ShowWarning(text);
        }
    }

    // Entries without a maker, or whose maker returns null, are skipped and add no start-up step.
    for (const ProgramWindow& entry : programWindows()) {
        if (!entry.create) continue;
        QWidget* window = entry.create(*context_, main_.get());
        if (window == nullptr) continue;
        window->hide();
        context_->startupSteps.emplace_back(entry.name);
        windows_.emplace_back(QString::fromLatin1(entry.name), window);
        if (entry.menuItem >= 0) main_->setPage(entry.menuItem, window);
    }
    if (options_.showMainWindow) main_->show();
    return Start::Running;
}

int Program::exec() { return QApplication::exec(); }

QWidget* Program::window(const QString& name) const {
    // A linear search: the first window with the name wins, and an unknown name gives null.
    for (const auto& [n, w] : windows_) {
        if (n == name) return w;
    }
    return nullptr;
}

}  // namespace somnexa::app
