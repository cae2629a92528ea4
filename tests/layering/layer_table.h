#pragma once
// The allowed directions of #include between the folders of src/, kept in
// one place (DEVELOPERS.md describes it). A folder may include its own
// headers and those of the folders it lists; nothing in src/ includes from
// tools/ or tests/ but the executables' assembly, from the tools it lists. Folders not created yet keep their slot, so that the
// directions are settled before the first file lands; an absent folder is no
// fault.

#include <string_view>
#include <vector>

namespace somnexa::layering {

enum class Level {
    Foundation,  // plain C++, no Qt at all
    Logic,       // Qt Core and Gui at most, no widgets
    WindowBase,  // the window base and what builds directly on it
    Window,      // one window library: uses the base, never another window library
    Program,     // the executables' assembly
};

struct FolderRule {
    std::string_view folder;  // below src/, "/"-separated
    Level level;
    std::vector<std::string_view> mayUse;
    // Folders of tools/ it may use: only the executables' assembly, which
    // makes the simulated ventilator for --simulate and the sim commands (the
    // program's library does not link the simulator, so only main.cpp can).
    std::vector<std::string_view> mayUseTools = {};
};

// A folder names one library; a folder ending in "/*" stands for each of its
// sub-folders, each a library of its own with the same rule (every window
// library under gui/, so that a new one needs no line here).
namespace groups {
inline const std::vector<std::string_view> foundation{"seams", "records", "storage"};
inline const std::vector<std::string_view> logic{"seams",  "seams/qt", "records", "storage", "device", "download",
                                                 "analysis", "charts",  "patients", "report", "export"};
}  // namespace groups

// Folders whose files run no SQL: the windows, the window base and the
// program's assembly ask logic, which owns every statement and transaction
// and reports what failed. A folder below one of these is covered as well.
inline const std::vector<std::string_view> sqlFreeFolders{
    "gui", "app",
};

inline std::vector<std::string_view> join(std::initializer_list<std::vector<std::string_view>> parts) {
    std::vector<std::string_view> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::vector<FolderRule> folderRules() {
    using enum Level;
    return {
        {"seams", Foundation, {}},
        {"records", Foundation, {"seams"}},
        {"storage", Foundation, {"seams", "records"}},

        {"seams/qt", Logic, {"seams"}},
        {"device", Logic, groups::foundation},
        {"download", Logic, join({groups::foundation, {"device"}})},
        {"analysis", Logic, groups::foundation},
        {"charts", Logic, groups::foundation},
        {"patients", Logic, groups::foundation},
        {"report", Logic, join({groups::foundation, {"charts", "analysis"}})},
        {"export", Logic, join({groups::foundation, {"analysis"}})},

        {"gui/base", WindowBase, groups::logic},
        {"gui/*", Window, join({groups::logic, {"gui/base"}})},

        {"app", Program, join({groups::logic, {"gui/base", "gui/*"}}), {"devsim"}},
        {"cli", Program, groups::logic, {"devsim"}},
    };
}

}  // namespace somnexa::layering
