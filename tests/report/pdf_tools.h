#pragma once
// Reads a PDF back with poppler's command-line tools: its text and its page count.

#include <QProcess>
#include <QStringList>

#include <string>

namespace somnexa::report::test {

inline std::string runPoppler(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput().toStdString();
}

// The text of the PDF in reading order, pages separated by form feeds, as
// pdftotext gives it: nothing folded or normalised.
inline std::string pdfExactText(const std::string& path, int page = 0) {
    QStringList args = {QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return runPoppler(QStringLiteral("pdftotext"), args << QString::fromStdString(path) << QStringLiteral("-"));
}

// The same with compatibility normalisation (full-width forms folded), for
// tests that look for texts whatever their width.
inline std::string pdfText(const std::string& path) {
    const std::string raw = runPoppler(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QString::fromStdString(path),
                                        QStringLiteral("-")});
    return QString::fromStdString(raw).normalized(QString::NormalizationForm_KC).toStdString();
}

// The same without blanks, for texts whose spacing the extraction does not keep.
inline std::string pdfTextWithoutBlanks(const std::string& path) {
    std::string text = pdfText(path);
    std::erase_if(text, [](char c) { return c == ' '; });
    return text;
}

// The text laid out as on the page, so that a row's figures stay on one line.
inline std::string pdfLayoutText(const std::string& path) {
    return runPoppler(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), QString::fromStdString(path), QStringLiteral("-")});
}

// Pages as pdfinfo reports them; -1 when it cannot read the file.
inline int pdfPages(const std::string& path) {
    const std::string info = runPoppler(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    const auto at = info.find("Pages:");
    if (at == std::string::npos) return -1;
    return std::stoi(info.substr(at + 6));
}

}  // namespace somnexa::report::test
