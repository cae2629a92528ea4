/*
 * Builds a help dialog that deletes itself on close: a text browser loads a local HTML file
 * scrolled to the given anchor, the dialog takes the page's title, and one reject-role button
 * closes it.
 */
#include "app/help_window.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace somnexa::app {

HelpWindow::HelpWindow(const QString& file, const QString& section, const QString& closeText, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmHelp"));
    // Closing destroys the dialog, so whoever keeps it must hold a guarded pointer, as
    // MainWindow's help_ is.
    setAttribute(Qt::WA_DeleteOnClose);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("brwHelp"));
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);  // the page links only within itself
    QUrl url = QUrl::fromLocalFile(file);
    // The anchor rides on the URL, e.g. help.html#zh, so the browser opens at that section.
    url.setFragment(section);
    browser_->setSource(url);
    // Read after setSource, so it is the loaded page's title.
    setWindowTitle(browser_->documentTitle());
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(closeText, QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(browser_, 1);
    layout->addWidget(buttons);
    buttons->setContentsMargins(0, 0, 12, 0);
    resize(820, 640);
}

}  // namespace somnexa::app
