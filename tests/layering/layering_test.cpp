// The include directions of src/: the real tree keeps the folder rules, and
// the check itself finds each kind of break in a small tree of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../storage/temp_folder.h"
#include "include_check.h"
#include "sql_check.h"

namespace somnexa::layering {
namespace {

namespace fs = std::filesystem;

// Splits SOMNEXA_WIDGET_HEADER_DIRS on '|' and collects the file name of every entry in each
// directory. The error_code overload of directory_iterator makes a missing or unreadable directory
// add nothing instead of throwing. An empty macro yields no pieces, so the set is empty.
std::set<std::string> widgetHeaderNames() {
    std::set<std::string> names;
    std::stringstream dirs(SOMNEXA_WIDGET_HEADER_DIRS);
    std::string dir;
    while (std::getline(dirs, dir, '|')) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) names.insert(entry.path().filename().string());
    }
    return names;
}

// Formats each violation with describe(), one per line, so a failing expectation prints every
// break at once rather than only a count.
std::string listed(const std::vector<Violation>& violations) {
    std::string text;
    for (const Violation& v : violations) text += describe(v) + "\n";
    return text;
}

TEST(Layering, TheSourceTreeKeepsTheFolderRules) {
    const auto widgets = widgetHeaderNames();
    // QWidget is required only when header directories were configured. With an empty set, widget
    // headers written without a module prefix cannot be told from other Qt headers, but the
    // remaining rules are still checked.
    if (std::string(SOMNEXA_WIDGET_HEADER_DIRS).empty() == false) {
        ASSERT_TRUE(widgets.contains("QWidget")) << "the Qt Widgets headers were not found";
    }
    // Runs the include check on the real tree below SOMNEXA_SOURCE_ROOT/src with the real folder
    // table.
    const auto violations = checkIncludes(fs::path(SOMNEXA_SOURCE_ROOT) / "src", folderRules(), widgets);
    EXPECT_TRUE(violations.empty()) << listed(violations);
}

TEST(Layering, WindowsAndTheProgramRunNoSql) {
    // Runs the SQL check on the real tree, with the same SQL-free folder list that the rule tests
    // below inspect.
    const auto violations = checkSqlUse(fs::path(SOMNEXA_SOURCE_ROOT) / "src", sqlFreeFolders);
    EXPECT_TRUE(violations.empty()) << listed(violations);
}

TEST(Layering, EverySqlFreeFolderHasARule) {
    // Each folder that runs no SQL holds the rules of its libraries ("gui"
    // holds "gui/base" and "gui/*"), and all of them sit above the logic.
    const auto rules = folderRules();
    for (std::string_view folder : sqlFreeFolders) {
        int covered = 0;
        for (const auto& rule : rules) {
            const std::string_view f = rule.folder;
            if (f != folder && !(f.size() > folder.size() && f.starts_with(folder) && f[folder.size()] == '/')) continue;
            ++covered;
            EXPECT_NE(rule.level, Level::Foundation) << f;
            EXPECT_NE(rule.level, Level::Logic) << f;
        }
        // A folder listed as SQL-free with no rule at all fails here, even though the level checks
        // above never ran for it.
        EXPECT_GT(covered, 0) << folder;
    }
}

TEST(Layering, EveryFolderOfTheTreeHasARule) {
    const auto rules = folderRules();
    // Only .cpp files are walked, so a folder holding nothing but headers is not required to have
    // a rule by this test.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOMNEXA_SOURCE_ROOT) / "src")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        const std::string dir =
            entry.path().parent_path().lexically_relative(fs::path(SOMNEXA_SOURCE_ROOT) / "src").generic_string();
        bool known = false;
        for (const auto& rule : rules) {
            const std::string_view f = rule.folder;
            if (f.ends_with("/*")) known = known || (dir.starts_with(f.substr(0, f.size() - 1)) && dir.size() > f.size() - 1);
            else known = known || dir == f || dir.starts_with(std::string(f) + "/");
        }
        EXPECT_TRUE(known) << dir;
    }
}

TEST(Layering, EveryFolderARuleMayUseHasARuleItself) {
    const auto rules = folderRules();
    for (const auto& rule : rules) {
        for (std::string_view used : rule.mayUse) {
            bool found = false;
            for (const auto& other : rules) found = found || other.folder == used;
            EXPECT_TRUE(found) << rule.folder << " may use " << used << ", which has no rule";
            // No rule may list its own folder in mayUse.
            EXPECT_NE(used, rule.folder);
        }
    }
}

// A miniature project: src/ with the files of a case, tools/devsim and tests/testing beside it.
class MiniTree : public testing::Test {
protected:
    // The baseline every case starts from already obeys the rules: storage includes records, and
    // gui/base uses QWidget and storage. The tools/ and tests/ headers give devsim and testing
    // something to exist, so a case that adds nothing must report nothing.
    void SetUp() override {
        write("tools/devsim/simulated_backend.h", "");
        write("tests/testing/recording_presenter.h", "");
        write("src/records/date_time.h", "");
        write("src/storage/query.h", "#include \"records/date_time.h\"\n");
        write("src/device/ventilator_link.h", "");
        write("src/gui/base/translated_window.h", "#include <QWidget>\n#include \"storage/query.h\"\n");
    }

    // Creates the parent folders, then writes the text, replacing any file already at that path.
    // Paths are relative to the temporary folder.
    void write(const std::string& path, const std::string& text) {
        const fs::path full = fs::path(folder.path()) / path;
        fs::create_directories(full.parent_path());
        std::ofstream(full) << text;
    }

    // Checks only the mini src/ with a fixed widget set of QWidget and QDialog. Cases therefore do
    // not depend on where Qt is installed, and <QtWidgets/QLabel> must be caught by its module
    // path rather than by name.
    std::vector<Violation> check() { return checkIncludes(fs::path(folder.path()) / "src", folderRules(), {"QWidget", "QDialog"}); }

    storage::test::TempFolder folder;
};

struct Case {
    const char* name;
    const char* file;
    const char* text;
    // Compared as the whole reason string, so a change of wording in the check breaks these cases.
    const char* why;  // "" when allowed
};

// An allowed case must leave the whole tree clean, not just its own file. "a header beside the
// file" expects an include with no folder part to resolve next to the including file, since
// device/ventilator_link.h exists in the baseline.
const Case kCases[] = {
    {"logic includes the window base", "src/charts/chart.cpp", "#include \"gui/base/translated_window.h\"\n",
     "a lower layer includes a higher one: charts (logic) -> gui/base (window base)"},
    {"foundation includes logic", "src/storage/loader.cpp", "#include \"device/ventilator_link.h\"\n",
     "a lower layer includes a higher one: storage (foundation) -> device (logic)"},
    {"window base includes a window library", "src/gui/base/skin.cpp", "#include \"gui/day_views/toolbar.h\"\n",
     "a lower layer includes a higher one: gui/base (window base) -> gui/day_views (window library)"},
    {"a window library includes app", "src/gui/day_views/toolbar.cpp", "#include \"app/program.h\"\n",
     "a lower layer includes a higher one: gui/day_views (window library) -> app (program)"},
    {"one window library includes another", "src/gui/download/page.cpp",
     "#include \"gui/patients/open_patient_window.h\"\n",
     "one window library includes another: gui/download (window library) -> gui/patients (window library)"},
    {"a window library in a sub-folder of its own", "src/gui/download/parts/row.cpp",
     "#include \"gui/download/page.h\"\n#include \"gui/base/translated_window.h\"\n", ""},
    {"a new window library needs no rule of its own", "src/gui/sleep_diary/page.cpp",
     "#include \"gui/base/translated_window.h\"\n#include \"download/session_store.h\"\n", ""},
    {"the download uses the link", "src/download/workflow.cpp", "#include \"device/ventilator_link.h\"\n", ""},
    {"the link does not use the download", "src/device/link.cpp", "#include \"download/workflow.h\"\n",
     "not among the folders it may use: device (logic) -> download (logic)"},
    {"the seams use nothing above them", "src/seams/scheduler.cpp", "#include \"records/date_time.h\"\n",
     "not among the folders it may use: seams (foundation) -> records (foundation)"},
    {"Qt in the seams", "src/seams/presenter.cpp", "#include <QString>\n", "Qt in a foundation folder (seams)"},
    {"the seams on Qt use Qt", "src/seams/qt/qt_scheduler.cpp", "#include <QTimer>\n#include \"seams/scheduler.h\"\n", ""},
    {"logic includes logic it may not use", "src/device/workflow.cpp", "#include \"charts/chart.h\"\n",
     "not among the folders it may use: device (logic) -> charts (logic)"},
    {"src includes the simulator", "src/gui/download/devices.cpp", "#include \"devsim/simulated_backend.h\"\n",
     "includes from tools/ or tests/ (devsim)"},
    {"the program's assembly makes the simulator", "src/app/main.cpp", "#include \"devsim/simulated_backend.h\"\n", ""},
    {"the program's assembly uses no test double", "src/app/main.cpp", "#include \"testing/recording_presenter.h\"\n",
     "includes from tools/ or tests/ (testing)"},
    {"src includes a test double", "src/patients/demo.cpp", "#  include \"testing/recording_presenter.h\"\n",
     "includes from tools/ or tests/ (testing)"},
    {"src reaches out by a relative path", "src/records/x.cpp", "#include \"../../tests/testing/recording_presenter.h\"\n",
     "reaches out of src/"},
    {"Qt in a foundation folder", "src/records/packets.cpp", "#include <QString>\n",
     "Qt in a foundation folder (records)"},
    {"widgets in a logic folder", "src/analysis/figures.cpp", "#include <QDialog>\n",
     "widgets in a logic folder (analysis)"},
    {"widgets by module path in a logic folder", "src/report/engine.cpp", "#include <QtWidgets/QLabel>\n",
     "widgets in a logic folder (report)"},
    {"a folder without a rule", "src/gadgets/thing.cpp", "", "lies in a folder the rules do not know"},
    {"an include of an unknown folder", "src/app/main.cpp", "#include \"gadgets/thing.h\"\n",
     "includes a folder the rules do not know"},
    {"logic uses the foundation", "src/analysis/stats.cpp", "#include \"storage/query.h\"\n#include <QString>\n", ""},
    {"a window library uses the base and logic", "src/gui/analysis/page.cpp",
     "#include \"gui/base/translated_window.h\"\n#include \"report/engine.h\"\n#include \"device/ventilator_link.h\"\n#include <QDialog>\n",
     ""},
    {"the report preview uses the window base", "src/gui/report_preview/dialog.cpp", "#include \"gui/base/translated_window.h\"\n", ""},
    {"the report uses charts and analysis", "src/report/engine.cpp",
     "#include \"charts/chart.h\"\n#include \"analysis/stats.h\"\n#include <QPainter>\n", ""},
    {"app uses every window library", "src/app/windows.cpp",
     "#include \"gui/day_views/toolbar.h\"\n#include \"gui/download/page.h\"\n#include \"gui/base/translated_window.h\"\n", ""},
    {"a header beside the file", "src/device/hidapi.cpp", "#include \"ventilator_link.h\"\n", ""},
    {"a commented include is no include", "src/records/x.cpp", "// #include <QString>\n", ""},
};

// Combines the fixture with a parameter, so each case gets a fresh temporary tree with only the
// baseline plus its one file.
class MiniTreeCase : public MiniTree, public testing::WithParamInterface<Case> {};

TEST_P(MiniTreeCase, FindsExactlyTheBreak) {
    const Case& c = GetParam();
    write(c.file, c.text);
    const auto violations = check();
    if (std::string(c.why).empty()) {
        EXPECT_TRUE(violations.empty()) << listed(violations);
    } else {
        ASSERT_EQ(violations.size(), 1u) << listed(violations);
        EXPECT_EQ(violations[0].why, c.why);
        // Violation::file is relative to src/, so "src/" is prepended before comparing. For
        // example, "charts/chart.cpp" must equal the case's "src/charts/chart.cpp".
        EXPECT_EQ("src/" + violations[0].file, c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MiniTreeCase, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        // Test names may hold only letters, digits and '_', so every other character becomes '_'.
        // "Qt in the seams" becomes "Qt_in_the_seams", and the apostrophe in "program's" turns
        // into '_' as well.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST_F(MiniTree, ReportsTheLineOfEachBreak) {
    write("src/charts/chart.cpp", "#include <QImage>\n\n#include \"gui/base/translated_window.h\"\n#include \"app/program.h\"\n");
    const auto violations = check();
    ASSERT_EQ(violations.size(), 2u) << listed(violations);
    EXPECT_EQ(describe(violations[0]),
              "src/charts/chart.cpp:3: gui/base/translated_window.h: a lower layer includes a higher one: charts (logic) -> "
              "gui/base (window base)");
    EXPECT_EQ(violations[1].line, 4);
}

struct SqlCase {
    const char* name;
    const char* file;
    const char* text;
    // Holds the matched source text that checkSqlUse stores in Violation::include, not the reason.
    const char* found;  // the text reported, "" when allowed
};

const SqlCase kSqlCases[] = {
    {"ExecSQL in a window library", "src/gui/day_views/day_view.cpp",
     "void f(storage::Databases& dm) {\n  dm.ExecSQL(q, \"select 1\", 1, true);\n}\n", "ExecSQL("},
    {"a transaction in the window base", "src/gui/base/page.cpp", "  if (!dm.BeginTransaction(kMaster)) return;\n",
     "BeginTransaction("},
    {"a connection's statement in the preview", "src/gui/report_preview/dialog.cpp",
     "  dm.conn1.run(\"delete from t\", nullptr, error);\n", "conn1.run("},
    {"a connection chosen by kind", "src/app/main_window.cpp",
     "  dm.connection(kMasterConnection).commit(error);\n", "connection(kMasterConnection).commit("},
    {"a query object in a deeper window folder", "src/gui/analysis/grid/list.cpp",
     "void fill(storage::Query& rows);\n", "storage::Query"},
    {"the engine itself in the program's assembly", "src/app/x.cpp", "  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);\n",
     "sqlite3_exec("},
    {"logic runs its own statements", "src/download/event_marks.cpp", "  dm.ExecSQL(q, sql, 2, false);\n", ""},
    {"the command line runs statements", "src/cli/patient_selection.cpp", "  dm.ExecSQL(q, sql, 2, true);\n", ""},
    {"a window asks logic", "src/gui/day_views/day_view.cpp",
     "  const auto r = download::StoreEventMarks(dm, t, n, codes, rule);\n  steps_->run(done_, result_);\n", ""},
    {"a comment names the call", "src/gui/day_views/day_view.cpp",
     "// no ExecSQL( here\n/* nor\n  dm.ExecSQL(q, s, 1, true);\n*/ int x;\n", ""},
};

// Reuses the fixture, so the include baseline is present too. None of it matches an SQL pattern.
class SqlTreeCase : public MiniTree, public testing::WithParamInterface<SqlCase> {};

TEST_P(SqlTreeCase, FindsExactlyTheStatement) {
    const SqlCase& c = GetParam();
    write(c.file, c.text);
    const auto violations = checkSqlUse(fs::path(folder.path()) / "src", sqlFreeFolders);
    if (std::string(c.found).empty()) {
        EXPECT_TRUE(violations.empty()) << listed(violations);
    } else {
        ASSERT_EQ(violations.size(), 1u) << listed(violations);
        // The matched text, e.g. "ExecSQL(" or "storage::Query", must be exactly what the regex
        // found.
        EXPECT_EQ(violations[0].include, c.found);
        EXPECT_EQ("src/" + violations[0].file, c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlTreeCase, testing::ValuesIn(kSqlCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST_F(MiniTree, NamesTheFileAndLineOfEachStatement) {
    write("src/gui/chart_settings/chart_settings_page.cpp",
          "#include \"storage/databases.h\"\n\nint save(storage::Databases& dm) {\n"
          "    if (!dm.BeginTransaction(1)) return -2;\n    return dm.ExecSQL(q, sql, 1, true);\n}\n");
    const auto violations = checkSqlUse(fs::path(folder.path()) / "src", sqlFreeFolders);
    ASSERT_EQ(violations.size(), 2u) << listed(violations);
    EXPECT_EQ(describe(violations[0]),
              "src/gui/chart_settings/chart_settings_page.cpp:4: BeginTransaction(: runs SQL in a folder that asks "
              "logic for it (gui): a transaction of the data module");
    EXPECT_EQ(violations[1].line, 5);
}

TEST_F(MiniTree, FoldersNotCreatedYetAreNoFault) {
    // Only records, storage, device and gui/base exist; every other slot of the rules is absent.
    EXPECT_TRUE(check().empty()) << listed(check());
}

}  // namespace
}  // namespace somnexa::layering
