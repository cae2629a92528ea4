/*
 * Reports every #include below a src folder that breaks the folder rules. Each file's folder is
 * matched to the FolderRule with the longest covering folder. Angle includes are checked for Qt in
 * foundation folders and widget headers in logic folders. Quoted includes are resolved beside the
 * file first, then from src/, and checked against the target rule's library, level and may-use
 * list. checkIncludes runs one Checker over all files and returns its found list, and describe
 * turns each Violation into one line of text.
 */
#include "include_check.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace somnexa::layering {
namespace {

namespace fs = std::filesystem;

// lexically_normal folds a/../b, so a path climbing out of its start shows as a leading '..'.
// generic_string gives '/' separators on every platform.
std::string slashed(const fs::path& p) { return p.lexically_normal().generic_string(); }

bool isSource(const fs::path& p) {
    const auto ext = p.extension();
    // Only these four extensions are checked; any other file below src/ is ignored.
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// The rule of the folder a path below src/ lies in: the longest folder that
// is the path's directory or one of its ancestors; a "/*" rule covers every
// sub-folder of its folder.
std::string_view prefixOf(const FolderRule& rule) {
    const std::string_view f = rule.folder;
    return f.ends_with("/*") ? f.substr(0, f.size() - 1) : f;  // "gui/" for "gui/*"
}

const FolderRule* ruleOf(const std::string& directory, const std::vector<FolderRule>& rules) {
    const FolderRule* best = nullptr;
    std::size_t bestLength = 0;
    for (const FolderRule& rule : rules) {
        const std::string_view f = prefixOf(rule);
        const bool inside = f.ends_with('/') ? directory.size() > f.size() && directory.starts_with(f)
                                             : directory == f || (directory.size() > f.size() &&
                                                                  directory.starts_with(f) && directory[f.size()] == '/');
        if (inside && (best == nullptr || f.size() > bestLength)) {
            best = &rule;
            bestLength = f.size();
        }
    }
    return best;
}

// The library a directory belongs to under its rule: the rule's folder, or
// for a "/*" rule the sub-folder ("gui/day_views").
std::string libraryOf(const std::string& directory, const FolderRule& rule) {
    const std::string_view f = prefixOf(rule);
    if (!f.ends_with('/')) return std::string(f);
    const auto cut = directory.find('/', f.size());
    return directory.substr(0, cut);
}

std::string directoryOf(const std::string& path) {
    const auto cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string firstPart(const std::string& path) { return path.substr(0, path.find('/')); }

bool mayUse(const FolderRule& from, std::string_view to) {
    return std::find(from.mayUse.begin(), from.mayUse.end(), to) != from.mayUse.end();
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Foundation: return "foundation";
        case Level::Logic: return "logic";
        case Level::WindowBase: return "window base";
        case Level::Window: return "window library";
        case Level::Program: return "program";
    }
    return "?";
}

class Checker {
public:
    Checker(const fs::path& srcRoot, const std::vector<FolderRule>& rules, const std::set<std::string>& widgets)
        : root_(srcRoot), rules_(rules), widgets_(widgets) {
        // Collects the names of the folders directly under tools/ and tests/ beside src/. A
        // missing folder simply gives no names, because the error_code form does not throw.
        for (const char* outside : {"tools", "tests"}) {
            const fs::path dir = srcRoot.parent_path() / outside;
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(dir, ec)) {
                if (entry.is_directory()) outsideFolders_.insert(entry.path().filename().string());
            }
        }
    }

    void checkFile(const std::string& file) {
        const FolderRule* own = ruleOf(directoryOf(file), rules_);
        if (own == nullptr) {
            add(file, 0, "", "lies in a folder the rules do not know");
            return;
        }
        // Group 1 is the opening '<' or '"' and group 2 the name. The anchor and \s* accept '  #
        // include' but not a line with other text before the '#'.
        static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
        std::ifstream in(root_ / file);
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(text, m, includeLine)) continue;
            const std::string name = m[2].str();
            if (m[1] == "<") checkSystem(file, number, name, *own);
            else checkQuoted(file, number, name, *own);
        }
    }

    std::vector<Violation> found;

private:
    void add(const std::string& file, int line, const std::string& include, std::string why) {
        found.push_back({file, line, include, std::move(why)});
    }

    void checkSystem(const std::string& file, int line, const std::string& name, const FolderRule& own) {
        // In a foundation folder, any angle include starting with 'Q' is reported.
        if (own.level == Level::Foundation && name.starts_with('Q')) {
            add(file, line, name, "Qt in a foundation folder (" + std::string(own.folder) + ")");
            return;
        }
        // Only logic folders get the widget check; other levels may include any system header.
        if (own.level != Level::Logic) return;
        std::string bare = name;
        bool widgetModule = name == "QtWidgets" || name == "QtPrintSupport";
        // 'QtWidgets/QPushButton' is reported as a module include and is also stripped to
        // 'QPushButton' for the set lookup.
        for (std::string_view module : {"QtWidgets/", "QtPrintSupport/"}) {
            if (name.starts_with(module)) {
                widgetModule = true;
                bare = name.substr(module.size());
            }
        }
        if (widgetModule || widgets_.contains(bare)) {
            add(file, line, name, "widgets in a logic folder (" + std::string(own.folder) + ")");
        }
    }

    void checkQuoted(const std::string& file, int line, const std::string& name, const FolderRule& own) {
        // Beside the including file first, as the compiler looks.
        const std::string beside = slashed(fs::path(directoryOf(file)) / name);
        std::string target;
        // A beside-path that stays inside src/ and exists wins. From 'gui/day_views/a.cpp',
        // '../base/b.h' resolves to 'gui/base/b.h'.
        if (!beside.starts_with("..") && fs::exists(root_ / beside)) {
            target = beside;
        } else if (slashed(name).starts_with("..") || beside.starts_with("..")) {
            add(file, line, name, "reaches out of src/");
            return;
        } else {
            target = slashed(name);
            const std::string first = firstPart(target);
            // A target outside every rule whose first part is tools, tests or one of their
            // sub-folder names counts as an include from tools/ or tests/. It passes only if
            // own.mayUseTools lists that first part, and either way the layer checks end here.
            if (ruleOf(directoryOf(target), rules_) == nullptr &&
                (first == "tools" || first == "tests" || outsideFolders_.contains(first))) {
                const auto& allowed = own.mayUseTools;
                if (std::find(allowed.begin(), allowed.end(), first) == allowed.end()) {
                    add(file, line, name, "includes from tools/ or tests/ (" + first + ")");
                }
                return;
            }
        }
        const FolderRule* to = ruleOf(directoryOf(target), rules_);
        if (to == nullptr) {
            add(file, line, name, "includes a folder the rules do not know");
            return;
        }
        const std::string ownLibrary = libraryOf(directoryOf(file), own);
        const std::string toLibrary = libraryOf(directoryOf(target), *to);
        if (ownLibrary == toLibrary || (to != &own && mayUse(own, to->folder))) return;
        std::string why;
        // The reason is picked in this order: a target level greater than own's, then two window
        // libraries, then the general reason.
        if (to->level > own.level) {
            why = "a lower layer includes a higher one";
        } else if (to->level == Level::Window && own.level == Level::Window) {
            why = "one window library includes another";
        } else {
            why = "not among the folders it may use";
        }
        add(file, line, name,
            why + ": " + ownLibrary + " (" + levelName(own.level) + ") -> " + toLibrary + " (" + levelName(to->level) +
                ")");
    }

    fs::path root_;
    // rules_ and widgets_ refer to the caller's containers, which must outlive the Checker.
    const std::vector<FolderRule>& rules_;
    const std::set<std::string>& widgets_;
    std::set<std::string> outsideFolders_;
};

}  // namespace

std::string describe(const Violation& v) {
    // Gives, for example, 'src/gui/a.cpp:12: QtWidgets: reason', leaving out the line when it is 0
    // and the include when it is empty.
    std::string text = "src/" + v.file;
    if (v.line > 0) text += ":" + std::to_string(v.line);
    if (!v.include.empty()) text += ": " + v.include;
    return text + ": " + v.why;
}

std::vector<Violation> checkIncludes(const fs::path& srcRoot, const std::vector<FolderRule>& rules,
                                     const std::set<std::string>& widgetHeaders) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot)) {
        if (entry.is_regular_file() && isSource(entry.path())) {
            // Paths are stored relative to srcRoot with '/' separators and then sorted, so the
            // violations come out in path and line order.
            files.push_back(entry.path().lexically_relative(srcRoot).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    Checker checker(srcRoot, rules, widgetHeaders);
    for (const std::string& file : files) checker.checkFile(file);
    return checker.found;
}

}  // namespace somnexa::layering
