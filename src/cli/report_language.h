#pragma once
// --language en|zh of the commands that write a printed report: the column
// of the Languages table the report's texts come from, and the font that
// holds their glyphs.

#include <optional>

#include "cli/cli_args.h"
#include "report/report_painter.h"

namespace somnexa::cli {

inline constexpr int kChineseLanguage = 1;
inline constexpr int kEnglishLanguage = 3;

// The language code of --language, English when the option is not given;
// nullopt for a value other than en and zh.
std::optional<int> reportLanguage(const Args& args);

// How the report is drawn in that language.
report::RenderOptions reportRenderOptions(int languageCode);

}  // namespace somnexa::cli
