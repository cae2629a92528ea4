/*
 * Looks up and loads translations: translate scans the parallel vectors linearly, and
 * LoadLanguageTable fills them from one query over two form names.
 */
#include "storage/message_catalogue.h"

#include "records/text_case.h"
#include "storage/catalogue_presenter.h"
#include "storage/databases.h"

namespace somnexa::storage {

std::string TranslationTable::translate(std::string_view text) const {
    // First match wins, so when formName and Users both define a reference, the row the query
    // returned first decides.
    for (std::size_t i = 0; i < references.size(); ++i)
        if (records::equalsIgnoringCase(references[i], text)) return translations[i];
    return std::string(text);
}

void LoadLanguageTable(Databases& dm, const std::string& formName, int languageCode, TranslationTable& table) {
    table.clear();
    Query q;
    if (dm.ExecSQL(q, "select * from Languages where FormName=" + QuotedStr(formName) + " or FormName=" + QuotedStr("Users"),
                   kMasterConnection, true) <= 0)
        return;
    for (q.First(); !q.Eof(); q.Next())
        table.add(q.FieldByName("ReferenceLanguage").AsString(), q.Fields(languageCode + 2).AsString());
}

const char* boxCaption(BoxKind kind) {
    switch (kind) {
        case BoxKind::Info: return "Information";
        case BoxKind::Warning: return "Warning";
        case BoxKind::Error: return "Error";
        case BoxKind::Question:
        // Both question kinds share one caption; the final empty string covers values outside the
        // enum.
        case BoxKind::QuestionDefaultNo: return "Questions";
    }
    return "";
}

}  // namespace somnexa::storage
