#pragma once
// The program's own help window: help.html of the program folder in a text
// browser, opened at the section of the language in use. It needs no browser
// registered with the desktop.

#include <QDialog>

class QTextBrowser;

namespace somnexa::app {

class HelpWindow : public QDialog {
public:
    // file: the help page; section: the anchor to show first ("en", "zh");
    // closeText: the caption of the close button in the language in use.
    HelpWindow(const QString& file, const QString& section, const QString& closeText = QStringLiteral("&Close"),
               QWidget* parent = nullptr);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

}  // namespace somnexa::app
