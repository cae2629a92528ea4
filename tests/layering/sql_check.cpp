/*
 * Reports each line of a source file in an SQL-free folder whose code, once comments are removed,
 * matches one of a fixed set of database-use patterns. All source files below srcRoot are
 * collected and sorted by their src-relative path, so the report order is stable. Files outside
 * those folders are never opened; the others are read line by line. code() removes comments and
 * carries an open block comment from one line to the next. The first pattern that matches a line
 * gives one Violation, whose include field holds the matched text.
 */
#include "sql_check.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>

namespace somnexa::layering {
namespace {

namespace fs = std::filesystem;

bool isSource(const fs::path& p) {
    const auto ext = p.extension();
    // Only these four extensions are scanned. Files with any other extension are ignored even
    // inside SQL-free folders.
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// The SQL-free folder a path below src/ lies in, or empty.
std::string_view sqlFreeFolderOf(const std::string& file, const std::vector<std::string_view>& sqlFree) {
    // Only the file's directory is compared, so a file directly in src/ has an empty directory and
    // belongs to no folder. When several listed folders contain the directory, the longest wins;
    // the '/' test keeps "guide" out of "gui".
    const auto cut = file.rfind('/');
    const std::string directory = cut == std::string::npos ? std::string() : file.substr(0, cut);
    std::string_view best;
    for (std::string_view f : sqlFree) {
        const bool inside = directory == f || (directory.size() > f.size() && directory.starts_with(f) &&
                                               directory[f.size()] == '/');
        if (inside && f.size() > best.size()) best = f;
    }
    return best;
}

// The line without its comments; inBlock carries an open /* */ comment over lines.
std::string code(const std::string& line, bool& inBlock) {
    std::string out;
    bool inString = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (inBlock) {
            if (c == '*' && next == '/') {
                inBlock = false;
                ++i;
            }
            continue;
        }
        if (inString) {
            out += c;
            if (c == '\\') {
                if (i + 1 < line.size()) out += line[++i];
            } else if (c == quote) {
                inString = false;
            }
            continue;
        }
        if (c == '/' && next == '/') break;
        if (c == '/' && next == '*') {
            inBlock = true;
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            inString = true;
            quote = c;
        }
        out += c;
    }
    return out;
}

struct Pattern {
    std::regex re;
    const char* what;
};

const std::vector<Pattern>& patterns() {
    // Built once, on first use, as a function-local static. The order matters, because each line
    // reports only the first pattern that matches.
    static const std::vector<Pattern> all = [] {
        std::vector<Pattern> p;
        const auto add = [&p](const char* re, const char* what) { p.push_back({std::regex(re), what}); };
        add(R"(\bExecSQL\s*\()", "ExecSQL");
        add(R"(\b(Begin|Commit|Rollback)Transaction\s*\()", "a transaction of the data module");
        add(R"(\b(ProbeWrite|KeepOnPatientConnection)\s*\()", "a write of the data module");
        // Matches conn or conn1, or connection(...) with no nested parentheses, followed by "." or
        // "->" and a statement method. For example, "dm.connection(kMasterConnection).commit("
        // reports "connection(kMasterConnection).commit(".
        add(R"(\b(conn1?|connection\s*\([^()]*\))\s*(\.|->)\s*(run|begin|commit|rollback|probeWrite|shadowTable)\s*\()",
            "a statement on a connection");
        add(R"(\bstorage::(Query|Connection)\b)", "a query object of the database layer");
        add(R"(\bsqlite3_\w+\s*\()", "the database engine");
        return p;
    }();
    return all;
}

}  // namespace

std::vector<Violation> checkSqlUse(const fs::path& srcRoot, const std::vector<std::string_view>& sqlFree) {
    std::vector<std::string> files;
    // Without an error_code argument, the iterator throws if srcRoot does not exist.
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot)) {
        if (entry.is_regular_file() && isSource(entry.path())) {
            files.push_back(entry.path().lexically_relative(srcRoot).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Violation> found;
    for (const std::string& file : files) {
        const std::string_view folder = sqlFreeFolderOf(file, sqlFree);
        if (folder.empty()) continue;
        std::ifstream in(srcRoot / file);
        std::string text;
        int number = 0;
        bool inBlock = false;
        while (std::getline(in, text)) {
            // Counts every physical line from 1, including blank and comment-only ones, so the
            // reported number matches the file.
            ++number;
            const std::string line = code(text, inBlock);
            for (const Pattern& p : patterns()) {
                std::smatch m;
                if (!std::regex_search(line, m, p.re)) continue;
                found.push_back({file, number, m[0].str(),
                                 "runs SQL in a folder that asks logic for it (" + std::string(folder) + "): " + p.what});
                // Stops after the first match, so one line gives at most one violation even if
                // several patterns fit it.
                break;
            }
        }
    }
    return found;
}

}  // namespace somnexa::layering
