/*
 * Implements the catalogue presenter with Qt dialogs. showBox builds a box with makeMessageBox,
 * which normalises line breaks, splits long texts with splitLongMessage and chooses the icon and
 * buttons by kind. The file choosers convert the pipe-separated filter with qtFileFilter. A
 * cancelled dialog returns an empty name, which becomes nullopt.
 */
#include "gui/base/qt_presenter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace somnexa::gui {

BoxText splitLongMessage(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A message is short only if it has at most 600 characters and at most 12 lines. For example,
    // 300 characters over 15 lines counts as long. A short message gets empty details, so the box
    // shows no details button.
    if (text.size() <= kLongMessageChars && lines.size() <= kLongMessageLines) return {text, {}};
    // split always yields at least one element, so first() is valid.
    QString summary = lines.first().trimmed();
    // The summary is cut to 200 characters plus an ellipsis, while the details keep the full text.
    if (summary.size() > 200) summary = summary.left(200) + QStringLiteral("…");
    return {summary, text};
}

QString qtFileFilter(const QString& filter) {
    // Pairs of description|pattern; Qt reads the patterns from the description.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // i + 1 < size drops a trailing description that has no pattern. For example, "Access files
    // (*.mdb)|*.mdb|Text|*.txt;*.csv" gives two pairs.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        QString pattern = parts[i + 1];
        // "*.txt;*.csv" becomes "*.txt *.csv", so "Text" turns into "Text (*.txt *.csv)". A
        // description that already contains "(" is kept as it is.
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (description.contains(QLatin1Char('(')) ? description : description + " (" + pattern + ")");
    }
    // A filter with no complete pair, such as one without "|", is passed to Qt unchanged.
    if (filters.isEmpty()) return filter;
    // Qt's file dialog separates filters with ";;".
    return filters.join(QStringLiteral(";;"));
}

std::unique_ptr<QMessageBox> makeMessageBox(storage::BoxKind kind, const QString& caption, const QString& text,
                                            QWidget* owner) {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(caption);
    // Message texts break lines with "\n\r"; the box wants plain line feeds.
    QString message = text;
    // The order of these replacements keeps blank lines. For example, "a\r\n\r\nb" first becomes
    // "a\r\n\nb" and then "a\n\nb".
    message.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Any carriage return still left would otherwise show as a stray character.
    message.remove(QLatin1Char('\r'));
    const BoxText parts = splitLongMessage(message);
    box->setText(parts.summary);
    if (!parts.details.isEmpty()) box->setDetailedText(parts.details);
    switch (kind) {
        case storage::BoxKind::Info: box->setIcon(QMessageBox::Information); break;
        case storage::BoxKind::Warning: box->setIcon(QMessageBox::Warning); break;
        case storage::BoxKind::Error: box->setIcon(QMessageBox::Critical); break;
        case storage::BoxKind::Question:
        case storage::BoxKind::QuestionDefaultNo: box->setIcon(QMessageBox::Question); break;
    }
    // Only the two question kinds get Yes and No; every other kind gets a single Ok.
    if (kind == storage::BoxKind::Question || kind == storage::BoxKind::QuestionDefaultNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // With QuestionDefaultNo, No is the default, so pressing Enter answers no.
        box->setDefaultButton(kind == storage::BoxKind::Question ? QMessageBox::Yes : QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    // Application modality blocks every window of the program, not only the owner.
    box->setWindowModality(Qt::ApplicationModal);
    // A modal box must never hide behind a window kept on top (the download
    // progress): the user could answer nothing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != box.get() && window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            box->setWindowFlag(Qt::WindowStaysOnTopHint);
            break;
        }
    }
    return box;
}

// Returns true only when Yes was pressed; an Ok box returns false. The owner falls back to the
// active window when none was set or the set one has been destroyed. The box is deleted when it
// goes out of scope after exec.
bool QtPresenter::showBox(storage::BoxKind kind, const std::string& caption, const std::string& text,
                          const std::string&, const std::string&) {
    auto box = makeMessageBox(kind, QString::fromStdString(caption), QString::fromStdString(text),
                              owner_ ? owner_.data() : QApplication::activeWindow());
    return box->exec() == QMessageBox::Yes;
}

std::optional<std::string> QtPresenter::ChooseOpenFile(const std::string& title, const std::string& filter,
                                                       const std::string& startFolder) {
    const QString file = QFileDialog::getOpenFileName(owner_, QString::fromStdString(title),
                                                      QString::fromStdString(startFolder),
                                                      qtFileFilter(QString::fromStdString(filter)));
    // An empty name means the user cancelled.
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
}

std::optional<std::string> QtPresenter::ChooseFolder(const std::string& title, const std::string& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(owner_, QString::fromStdString(title),
                                                             QString::fromStdString(startFolder));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

std::optional<std::string> QtPresenter::ChooseSaveFile(const std::string& title, const std::string& filter,
                                                       const std::string& suggestedPath) {
    const QString file = QFileDialog::getSaveFileName(owner_, QString::fromStdString(title),
                                                      QString::fromStdString(suggestedPath),
                                                      qtFileFilter(QString::fromStdString(filter)));
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
}

}  // namespace somnexa::gui
