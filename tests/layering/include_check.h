#pragma once
// Reads the #include lines of every source file below a src/ folder and
// reports each one that breaks the folder rules: an include into a folder
// not allowed to its own (a lower layer reaching up, one window library
// using another), from src/ into tools/ or tests/, Qt in a foundation
// folder, widgets in a logic folder, or a file in a folder the rules do not
// know.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "layer_table.h"

namespace somnexa::layering {

struct Violation {
    std::string file;  // below src/
    int line = 0;
    std::string include;
    std::string why;
};

std::string describe(const Violation& v);

// widgetHeaders: the names of the Qt Widgets (and print support) headers, as
// written between < and > without a module prefix ("QWidget", "QDialog").
std::vector<Violation> checkIncludes(const std::filesystem::path& srcRoot, const std::vector<FolderRule>& rules,
                                     const std::set<std::string>& widgetHeaders);

}  // namespace somnexa::layering
