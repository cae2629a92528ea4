/*
 * Builds the shared program context. Folder paths are normalised to end in '/', and the data
 * module is created with the presenter and the message catalogue. Default actions are installed
 * for opening documents and ending the program, and tests may replace them.
 */
#include "gui/base/app_context.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace somnexa::gui {

AppContext::AppContext(const QString& programDir, seams::Presenter* presenter)
    : programDir_(programDir), presenter_(presenter) {
    if (!programDir_.isEmpty() && !programDir_.endsWith(QLatin1Char('/'))) programDir_ += QLatin1Char('/');
    dm_ = std::make_unique<storage::Databases>(presenter, &MessageCatalogue);
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    terminate = [this](int code) {
        terminateRequested = true;
        // The flag is set before the exit request, so code that checks it sees that an end was
        // asked for.
        QCoreApplication::exit(code);
    };
}

void AppContext::setResourceDir(const QString& dir) {
    resourceDir_ = dir;
    if (!resourceDir_.isEmpty() && !resourceDir_.endsWith(QLatin1Char('/'))) resourceDir_ += QLatin1Char('/');
}

void AppContext::setPresenter(seams::Presenter* presenter) {
    presenter_ = presenter;
    dm_->setPresenter(presenter);
}

}  // namespace somnexa::gui
