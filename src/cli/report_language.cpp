/*
 * Maps --language to the code of a Languages column and chooses the report font for that code.
 */
#include "cli/report_language.h"

#include <string>

namespace somnexa::cli {

std::optional<int> reportLanguage(const Args& args) {
    // A missing option counts as en. Any other spelling, including "EN", is refused.
    const std::string language = args.value("language").value_or("en");
    if (language == "en") return kEnglishLanguage;
    if (language == "zh") return kChineseLanguage;
    return std::nullopt;
}

report::RenderOptions reportRenderOptions(int languageCode) {
    report::RenderOptions options;
    // The font depends only on whether the code is the Chinese one.
    options.FontFamily = report::ReportFontFamily(languageCode == kChineseLanguage);
    return options;
}

}  // namespace somnexa::cli
