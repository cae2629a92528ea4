/*
 * Builds a frameless splash window, centred on the primary screen, that plays Loading1.gif from
 * the given folder when the file exists and decodes. Otherwise it stays an empty window at least
 * 32 by 32. The window owns the movie and detaches it from the label on close and on destruction.
 */
#include "gui/base/loading_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace somnexa::gui {

LoadingWindow::LoadingWindow(const QString& programDir, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), imgLoading_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmLoading"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAttribute(Qt::WA_TranslucentBackground);  // white counts as transparent
    imgLoading_->move(0, 0);
    QString file = programDir;
    // The folder may come without a trailing '/', so one is added before the file name.
    if (!file.isEmpty() && !file.endsWith(QLatin1Char('/'))) file += QLatin1Char('/');
    file += QStringLiteral("Loading1.gif");
    if (QFile::exists(file)) {
        movie_ = std::make_unique<QMovie>(file);
        if (movie_->isValid()) {
            imgLoading_->setMovie(movie_.get());
            movie_->start();
            // The movie has started by now, so the current frame gives the picture's size.
            imgLoading_->resize(movie_->currentPixmap().size());
        } else {
            movie_.reset();
        }
    }
    resize(imgLoading_->size().expandedTo(QSize(32, 32)));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

// Members are destroyed before the base class deletes its children. Detaching first keeps the
// label from referring to the already destroyed movie.
LoadingWindow::~LoadingWindow() { imgLoading_->setMovie(nullptr); }

void LoadingWindow::closeEvent(QCloseEvent* event) {
    imgLoading_->setMovie(nullptr);
    movie_.reset();  // the picture is released on close
    QWidget::closeEvent(event);
}

}  // namespace somnexa::gui
