/*
 * Tests that LoadLanguageTable fills a TranslationTable from the master database's Languages rows
 * for one form together with the Users rows, taking the translation column chosen by a numeric
 * language code, and checks how RecordingPresenter answers and records message boxes. The fixture
 * creates a fresh master database, connects it and empties Languages, so each test sees only the
 * rows it adds through row(). Lookups through translate ignore case, and a reference that was not
 * loaded comes back unchanged. A failing query clears the table and leaves one recorded error box.
 */
#include "storage/message_catalogue.h"

#include <gtest/gtest.h>

#include "storage/databases.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"
#include "temp_folder.h"

namespace somnexa::storage {
namespace {

class Catalogue : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The master database must be created before MasterDBPath can point at it and the
        // connection can open; on failure the builder's error text is printed.
        ASSERT_TRUE(createDatabase(folder.file("m.mdb"), DatabaseKind::Master, error)) << error;
        dm.MasterDBPath = folder.file("m.mdb");
        ASSERT_TRUE(dm.ConnectDatabase(kMasterConnection));
        // The table is emptied so the counts and lookups below depend only on the rows each test
        // inserts.
        dm.ExecSQL(q, "delete from Languages", kMasterConnection, true);
    }
    void row(const std::string& form, const std::string& ref, const std::string& zh, const std::string& en) {
        // ExecSQL reports the number of affected rows, so a successful single insert must give
        // exactly 1.
        ASSERT_EQ(dm.ExecSQL(q,
                             "insert into Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) values (" +
                                 QuotedStr(form) + "," + QuotedStr(ref) + "," + QuotedStr(zh) + "," + QuotedStr(en) + ")",
                             kMasterConnection, true),
                  1);
    }
    test::TempFolder folder;
    RecordingPresenter presenter;
    Databases dm{&presenter};
    Query q;
};

TEST_F(Catalogue, LanguageCodeSelectsTheColumnByPosition) {
    row("MessageBox", "Error executing SQL!", "执行SQL出错!", "Error executing SQL!");
    row("frmMain", "Home Page", "首页", "Home");
    row("Users", "Questions", "询问", "Question");
    TranslationTable zh, en;
    // Code 1 reads the SimplifiedChinese column and code 3 the English column of the same rows.
    LoadLanguageTable(dm, "MessageBox", 1, zh);
    LoadLanguageTable(dm, "MessageBox", 3, en);
    ASSERT_EQ(zh.references.size(), 2u);  // MessageBox and Users rows, not frmMain
    // The lookup matches the lower-case text against the stored mixed-case reference.
    EXPECT_EQ(zh.translate("error executing sql!"), "执行SQL出错!");
    EXPECT_EQ(en.translate("QUESTIONS"), "Question");
    EXPECT_EQ(en.translate("Home Page"), "Home Page");  // not in this table
}

TEST_F(Catalogue, FirstEqualKeyWinsAndAnEmptyTranslationBlanks) {
    // Both rows share the reference Exit; the frmMain row comes first and has an empty English
    // text.
    row("frmMain", "Exit", "退出", "");
    row("Users", "Exit", "离开", "Leave");
    TranslationTable en;
    LoadLanguageTable(dm, "frmMain", 3, en);
    // The first Exit row wins even though its translation is empty, so the result is blank rather
    // than the reference or the later Leave.
    EXPECT_EQ(en.translate("exit"), "");
    TranslationTable zh;
    LoadLanguageTable(dm, "frmMain", 1, zh);
    EXPECT_EQ(zh.translate("Exit"), "退出");
}

TEST_F(Catalogue, FailingQueryLeavesTheTableEmpty) {
    dm.ExecSQL(q, "drop table Languages", kMasterConnection, true);
    TranslationTable t;
    // A stale entry proves the table is cleared before the query, not only when rows arrive.
    t.add("stale", "x");
    LoadLanguageTable(dm, "frmMain", 3, t);
    EXPECT_TRUE(t.references.empty());
    ASSERT_EQ(presenter.boxes.size(), 1u);  // the data layer's SQL error box
}

TEST(CataloguePresenterTest, QuestionsAnswerFromTheScript) {
    RecordingPresenter p;
    // Scripted answers are used in order, one per question.
    p.answers = {true, false};
    EXPECT_TRUE(p.AskQuestion("Are you sure you want to delete this patient information?"));
    EXPECT_FALSE(p.AskQuestion("again"));
    // Once the script is used up every further question answers false.
    EXPECT_FALSE(p.AskQuestion("no answer left"));
    ASSERT_EQ(p.boxes.size(), 3u);
    EXPECT_EQ(p.boxes[0].caption, "Questions");
    p.ShowWarning("w");
    p.ShowError("e");
    // Warnings and errors add to the same list, after the three question boxes, at indices 3 and
    // 4.
    EXPECT_EQ(p.boxes[3].caption, "Warning");
    EXPECT_EQ(p.boxes[4].caption, "Error");
}

}  // namespace
}  // namespace somnexa::storage
