#include "app/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace somnexa::app {

namespace {

constexpr int kEnglish = 3;

// The application owns the translation; start-up runs twice, so the one of
// the first run is taken out before another goes in.
QPointer<QTranslator>& installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

}  // namespace

void UseQtTexts(int languageCode) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    QPointer<QTranslator>& current = installed();
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    if (languageCode == kEnglish) return;
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    current = translator;
}

}  // namespace somnexa::app
