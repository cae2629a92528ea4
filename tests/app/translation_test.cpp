// The run-time translation of windows: keys without regard to letter case,
// the first row winning, empty translations, the kinds of controls that are
// translated, and the language fixed at creation.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "app/option_system_page.h"
#include "gui/base/translated_window.h"
#include "gui/base/window_message.h"
#include "app_fixture.h"

namespace somnexa::app::test {
namespace {

// Runs in English (code 3), so each row's English column is the expected translation. Rows are
// inserted in the order the lookup later sees them.
class TranslationTest : public ContextFixture {
protected:
    void SetUp() override {
        ContextFixture::SetUp();
        init(3);
        // Rows in the order they are returned: by their insertion.
        addRow("frmProbe", "Window Caption", "窗口", "Probe window");
        // Stored in capitals so that lookups with other letter case can be checked against it.
        addRow("frmProbe", "PATIENT NAME", "病人姓名", "Name of patient");
        // The same key appears under the window and under Users; the window's row comes first and
        // must win.
        addRow("frmProbe", "Shared Key", "本窗口", "From the window");
        addRow("Users", "Shared Key", "共享", "From users");
        // An empty translation is kept as a real value and not treated as a missing row.
        addRow("frmProbe", "Blank Me", "空", "");
        addRow("frmProbe", "Label", "标签", "Label text");
        addRow("frmProbe", "Tick", "勾选", "Tick box");
        addRow("frmProbe", "First", "一", "One");
        addRow("frmProbe", "Second", "二", "Two");
        addRow("frmProbe", "Push", "按", "Push it");
        addRow("frmProbe", "Picture hint", "图", "Picture tip");
        addRow("frmProbe", "Button hint", "钮", "Button tip");
        addRow("frmProbe", "Group", "组", "Group box");
        addRow("frmProbe", "Tab", "页", "Tab page");
        addRow("frmProbe", "Column", "列", "Column title");
        addRow("frmProbe", "Action", "菜单", "Menu action");
        addRow("frmProbe", "Typed", "输入", "Typed text");
        // Uses the same key as a frmProbe row but a different text, so the tests can tell which
        // window translated a label.
        addRow("frmInner", "Label", "内", "Inner label");
    }
    // Inserts one row into Languages by building the statement from the given literals. It
    // requires exactly one affected row and reports the SQL on failure.
    void addRow(const char* form, const char* key, const char* chinese, const char* english) {
        const std::string sql = std::string("insert into Languages (FormName, ReferenceLanguage, SimplifiedChinese, "
                                            "English) values ('") +
                                form + "','" + key + "','" + chinese + "','" + english + "')";
        ASSERT_EQ(exec(sql), 1) << sql;
    }
};

TEST_F(TranslationTest, TranslateMatchesKeysWithoutLetterCaseAndTheFirstRowWins) {
    gui::TranslatedWindow form(*context, QStringLiteral("frmProbe"));
    const std::pair<const char*, const char*> cases[] = {
        {"Patient Name", "Name of patient"},  // key differs only in letter case
        {"patient name", "Name of patient"},
        {"Shared Key", "From the window"},    // window row before the Users row
        {"Blank Me", ""},                     // an empty translation blanks the text
        {"Home Page", "Home"},                // a shared Users row of the shipped table
        {"No such text", "No such text"},     // no row: unchanged
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(form.Translate(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
    }
}

TEST_F(TranslationTest, ShowingTranslatesEveryKindOfControlButEditsAndNestedWindows) {
    gui::TranslatedWindow form(*context, QStringLiteral("frmProbe"));
    form.setWindowTitle(QStringLiteral("Window Caption"));
    // Lowercase text still matches the "Label" key through the case-insensitive lookup.
    auto* label = new QLabel(QStringLiteral("label"), &form);
    auto* blank = new QLabel(QStringLiteral("Blank Me"), &form);
    auto* check = new QCheckBox(QStringLiteral("Tick"), &form);
    auto* combo = new QComboBox(&form);
    // "Third" has no row and must stay as it is while the other items change.
    combo->addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    auto* push = new QPushButton(QStringLiteral("Push"), &form);
    // Pictures and bitmap buttons have no caption, so their tool tips are what gets translated.
    auto* picture = new QLabel(&form);
    picture->setPixmap(QPixmap(8, 8));
    picture->setToolTip(QStringLiteral("Picture hint"));
    auto* bitmapButton = new QToolButton(&form);
    bitmapButton->setIcon(QIcon(QPixmap(8, 8)));
    bitmapButton->setToolTip(QStringLiteral("Button hint"));
    auto* group = new QGroupBox(QStringLiteral("Group"), &form);
    auto* groupLabel = new QLabel(QStringLiteral("Label"), group);
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, QStringLiteral("Tab"));
    auto* table = new QTableWidget(1, 2, &form);
    table->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Other")});
    auto* action = new QAction(QStringLiteral("Action"), &form);
    // This text has a matching row, yet edits keep the user's text untouched.
    auto* edit = new QLineEdit(QStringLiteral("Typed"), &form);
    // The nested TranslatedWindow is left hidden, so showing the outer form does not reach its
    // label. Only its own show applies the frmInner row.
    auto* inner = new gui::TranslatedWindow(*context, QStringLiteral("frmInner"), &form);
    auto* innerLabel = new QLabel(QStringLiteral("Label"), inner);
    inner->hide();

    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Probe window"));
    EXPECT_EQ(label->text(), QStringLiteral("Label text"));
    EXPECT_EQ(blank->text(), QString());
    EXPECT_EQ(check->text(), QStringLiteral("Tick box"));
    // The check box must be resized to fit the longer translated text.
    EXPECT_GE(check->width(), check->sizeHint().width());  // sized to the new text
    EXPECT_EQ(combo->itemText(0), QStringLiteral("One"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Two"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Third"));
    EXPECT_EQ(push->text(), QStringLiteral("Push it"));
    EXPECT_EQ(picture->toolTip(), QStringLiteral("Picture tip"));
    EXPECT_EQ(bitmapButton->toolTip(), QStringLiteral("Button tip"));
    EXPECT_EQ(group->title(), QStringLiteral("Group box"));
    EXPECT_EQ(groupLabel->text(), QStringLiteral("Label text"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Tab page"));
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Column title"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Other"));
    EXPECT_EQ(action->text(), QStringLiteral("Menu action"));
    EXPECT_EQ(edit->text(), QStringLiteral("Typed"));    // edits keep their text
    EXPECT_EQ(innerLabel->text(), QStringLiteral("Label"));  // the nested window translates itself
    inner->show();
    EXPECT_EQ(innerLabel->text(), QStringLiteral("Inner label"));

    // Showing again finds no key for a translated text and keeps it.
    form.hide();
    // The shown text is now the translation, which is not a key, so a second show leaves it
    // unchanged.
    form.show();
    EXPECT_EQ(label->text(), QStringLiteral("Label text"));
}

TEST_F(TranslationTest, AWindowKeepsTheLanguageOfItsCreationUntilTheNextStart) {
    gui::TranslatedWindow english(*context, QStringLiteral("frmProbe"));
    {
        SystemOptionsPage page(*context);
        // Index 0 is Simplified Chinese. Saving must answer 0 and store "1" as the Language
        // option.
        page.languageList()->setCurrentIndex(0);  // Simplified Chinese
        EXPECT_EQ(gui::SendMessage(&page, msg::WM_OPTION_SAVE, 1, 0), 0);
    }
    EXPECT_EQ(context->dm().GetOption("Language", ""), "1");
    // Saving only stores the option. The running code stays English, and so do windows already
    // created or created later in this run.
    EXPECT_EQ(context->LanguageCode, 3);  // the running language stays
    auto* label = new QLabel(QStringLiteral("Label"), &english);
    english.show();
    english.hide();
    english.show();
    EXPECT_EQ(label->text(), QStringLiteral("Label text"));
    gui::TranslatedWindow reopened(*context, QStringLiteral("frmProbe"));
    EXPECT_EQ(reopened.Translate(QStringLiteral("Label")), QStringLiteral("Label text"));
    // The next start reads the stored language.
    ASSERT_TRUE(InitApplication(*context));
    gui::TranslatedWindow restarted(*context, QStringLiteral("frmProbe"));
    EXPECT_EQ(restarted.Translate(QStringLiteral("Label")), QString::fromUtf8("标签"));
}

TEST_F(TranslationTest, AFailingLanguageQueryLeavesTheWindowUntranslated) {
    // Without the table the window's query fails. The window gets no references, passes texts
    // through unchanged, and an Info box carries the failing SQL.
    ASSERT_GE(exec("drop table Languages"), 0);
    gui::TranslatedWindow form(*context, QStringLiteral("frmProbe"));
    EXPECT_TRUE(form.translations().references.empty());
    EXPECT_EQ(form.Translate(QStringLiteral("Label")), QStringLiteral("Label"));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().kind, storage::BoxKind::Info);
    EXPECT_NE(boxes.boxes.back().text.find("select * from Languages"), std::string::npos);
}

}  // namespace
}  // namespace somnexa::app::test
