// Feeds arbitrary statements to the Jet tokenizer and translator. Whatever
// comes, each token lies inside the statement (or is a rewritten text), a
// statement is either translated or refused with a message, and a translation
// splits into tokens again without an error.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/jet_translator.h"
#include "storage/sql_tokenizer.h"

using namespace somnexa::storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string_view sql(reinterpret_cast<const char*>(data), size);

    const TokenizeResult split = tokenize(sql);
    for (const Token& t : split.tokens) {
        const bool inside = t.text.data() >= sql.data() && t.text.data() + t.text.size() <= sql.data() + sql.size();
        if (!inside) std::abort();  // the tokenizer owns no storage: every token is a piece of the statement
        if (t.kind == TokenKind::Text && (t.text.size() < 2 || t.text.front() != t.text.back())) std::abort();
        if (t.kind == TokenKind::Text) (void)unquoteText(t.text.substr(1, t.text.size() - 2), t.text.front());
    }

    const Translation jet = translateJet(sql);
    if (jet.ok()) {
        if (!tokenize(jet.sql).error.empty()) std::abort();  // the translation is not whole
    } else if (!jet.sql.empty()) {
        std::abort();  // a refused statement has no SQL
    }
    return 0;
}
