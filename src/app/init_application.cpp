/*
 * Runs start-up initialisation on the application context: records its step, removes leftover
 * temporary files, opens the master database, then reads the language and shared-exports options
 * from that database to set the Qt texts and reload the message catalogue.
 */
#include "app/init_application.h"

#include <string>

#include "app/qt_texts.h"
#include "records/private_files.h"
#include "gui/base/app_context.h"
#include "storage/shared_routines.h"

namespace somnexa::app {

int languageFromOption(std::string_view value) {
    const auto first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) return 1;
    const auto last = value.find_last_not_of(" \t");
    // Trims spaces and tabs, e.g. " 3\t" becomes "3" and returns 3; "12" or an all-blank value
    // returns 1.
    const std::string_view digits = value.substr(first, last - first + 1);
    // The codes with a column of translations: 1, 2 (the program's own texts), 3.
    if (digits == "1" || digits == "2" || digits == "3") return digits[0] - '0';
    return 1;
}

bool InitApplication(gui::AppContext& context) {
    context.startupSteps.emplace_back("InitApplication");
    context.ProductTitle = kProductTitle;
    storage::DeleteTempFiles(context.programDir().toStdString());
    auto& dm = context.dm();
    dm.MasterDBPath = context.programFile(QStringLiteral("DBQorvel.mdb")).toStdString();
    // Fails before any option is read, leaving the language untouched.
    if (!dm.ConnectDatabase(storage::kMasterConnection)) return false;
    context.LanguageCode = languageFromOption(dm.GetOption("Language", "1"));
    setExportsShared(dm.GetOption(kSharedExportsOption, "0") == "1");
    UseQtTexts(context.LanguageCode);
    // Emptied first because the function runs more than once per start.
    context.MessageCatalogue.table.clear();
    storage::LoadLanguageTable(dm, "MessageBox", context.LanguageCode, context.MessageCatalogue.table);
    return true;
}

}  // namespace somnexa::app
