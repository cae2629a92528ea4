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

namespace groups {
inline const std::vector<std::string_view> foundation{"records", "storage"};
inline const std::vector<std::string_view> logic{"records", "storage",  "device", "analysis",
                                                 "charts",  "patients", "report", "export"};
inline const std::vector<std::string_view> windowBase{"ui", "report/preview"};
}  // namespace groups

// Folders whose files run no SQL: the windows, the window base and the
// program's assembly ask logic, which owns every statement and transaction
// and reports what failed. A folder below one of these is covered as well.
inline const std::vector<std::string_view> sqlFreeFolders{
    "ui", "report/preview", "patients/windows", "device/windows", "charts/options", "views", "analysis/windows", "app",
};

inline std::vector<std::string_view> join(std::initializer_list<std::vector<std::string_view>> parts) {
    std::vector<std::string_view> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::vector<FolderRule> folderRules() {
    using enum Level;
    const auto windowUses = join({groups::logic, groups::windowBase});
    return {
        {"records", Foundation, {}},
        {"storage", Foundation, {"records"}},

        {"device", Logic, groups::foundation},
        {"analysis", Logic, groups::foundation},
        {"charts", Logic, groups::foundation},
        {"patients", Logic, groups::foundation},
        {"report", Logic, join({groups::foundation, {"charts", "analysis"}})},
        {"export", Logic, join({groups::foundation, {"analysis"}})},

        {"ui", WindowBase, groups::logic},
        {"report/preview", WindowBase, join({groups::logic, {"ui"}})},

        {"patients/windows", Window, windowUses},
        {"device/windows", Window, windowUses},
        {"charts/options", Window, windowUses},
        {"views", Window, windowUses},
        {"analysis/windows", Window, windowUses},

        {"app", Program,
         join({windowUses, {"patients/windows", "device/windows", "charts/options", "views", "analysis/windows"}}),
         {"devsim"}},
        {"cli", Program, groups::logic, {"devsim"}},
    };
}

}  // namespace somnexa::layering
