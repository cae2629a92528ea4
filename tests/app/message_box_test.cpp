// The four message boxes: captions, translation through the catalogue, icons
// and buttons, and long texts kept whole.

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "gui/base/qt_presenter.h"
#include "gui/base/translated_window.h"
#include "app_fixture.h"

namespace somnexa::app::test {
namespace {

// A context with an open master database but no initialisation; each test runs init with the
// language it needs.
class MessageBoxTest : public ContextFixture {};

// Six boxes: information, warning, error and three questions. The answers Yes and No are used in
// order, and the third question, with no answer left, gets No. Only the first four are compared
// with the table; Unknown has no catalogue row, so it stays as given, and the caption key
// Questions translates to Question.
TEST_F(MessageBoxTest, TheFourBoxesCarryTheirCaptionsTranslatedThroughTheCatalogue) {
    init(3);
    gui::TranslatedWindow form(*context, QStringLiteral("frmProbe"));
    form.ShowInfo("System settings saved successfully!");
    form.ShowWarning("Unknown");
    form.ShowError("Help file does not exist, please contact the supplier!");
    boxes.answers = {true, false};
    EXPECT_TRUE(form.AskQuestion("Sure you want to exit the system?"));
    EXPECT_FALSE(form.AskQuestion("Sure you want to exit the system?"));
    EXPECT_FALSE(form.AskQuestion("Sure you want to exit the system?"));  // no scripted answer: No

    ASSERT_EQ(boxes.boxes.size(), 6u);
    const struct {
        storage::BoxKind kind;
        const char* caption;
        const char* translatedCaption;
        const char* translatedText;
    } expected[] = {
        {storage::BoxKind::Info, "Information", "Information", "Settings saved."},
        {storage::BoxKind::Warning, "Warning", "Warning", "Unknown"},
        {storage::BoxKind::Error, "Error", "Error", "The help file is missing. Please contact your supplier."},
        {storage::BoxKind::Question, "Questions", "Question", "Are you sure you want to exit the program?"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes.boxes[i].kind, expected[i].kind) << i;
        EXPECT_EQ(boxes.boxes[i].caption, expected[i].caption) << i;
        EXPECT_EQ(boxes.boxes[i].translatedCaption, expected[i].translatedCaption) << i;
        EXPECT_EQ(boxes.boxes[i].translatedText, expected[i].translatedText) << i;
    }
}

// In language 1 the lookup ignores letter case, and a text with no catalogue row comes back
// unchanged.
TEST_F(MessageBoxTest, CatalogueTextUsesTheMessageRowsInTheRunningLanguage) {
    init(1);
    gui::TranslatedWindow form(*context, QStringLiteral("frmProbe"));
    EXPECT_EQ(form.CatalogueText(QStringLiteral("Resource loading failed!")), QString::fromUtf8("资源加载失败!"));
    EXPECT_EQ(form.CatalogueText(QStringLiteral("resource LOADING failed!")), QString::fromUtf8("资源加载失败!"));
    EXPECT_EQ(form.CatalogueText(QStringLiteral("Not in the catalogue")), QStringLiteral("Not in the catalogue"));
}

// Each kind gives its icon and buttons. A default button is checked only for the two question
// kinds: Yes for Question, No for QuestionDefaultNo. A short text leaves the details empty.
TEST(MessageBoxWidgets, KindsGiveTheirIconsAndButtons) {
    const struct {
        storage::BoxKind kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    } cases[] = {
        {storage::BoxKind::Info, QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton},
        {storage::BoxKind::Warning, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton},
        {storage::BoxKind::Error, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton},
        {storage::BoxKind::Question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
        {storage::BoxKind::QuestionDefaultNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No},
    };
    for (const auto& c : cases) {
        auto box = gui::makeMessageBox(c.kind, QStringLiteral("Caption"), QStringLiteral("Text"), nullptr);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        if (c.defaultButton != QMessageBox::NoButton) {
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
        }
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(box->text(), QStringLiteral("Text"));
        EXPECT_TRUE(box->detailedText().isEmpty());
    }
}

// 400 zero-padded ids (for example i = 7 gives '20261211007') make a statement far past the
// long-message limit. The box shows only the first line, while the details keep the whole
// statement and the SQLite error, with every carriage return taken out.
TEST(MessageBoxWidgets, ALongSqlErrorKeepsItsWholeTextInTheDetails) {
    QString statement = QStringLiteral("select * from tPatients where PatientID in (");
    for (int i = 0; i < 400; ++i) statement += QStringLiteral("'20261211%1',").arg(i, 3, 10, QLatin1Char('0'));
    statement += QStringLiteral("'x')");
    const QString text = QStringLiteral("Error executing SQL!\n\rno such table: tPatient\n\r") + statement;
    auto box = gui::makeMessageBox(storage::BoxKind::Info, QStringLiteral("Information"), text, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Error executing SQL!"));
    EXPECT_TRUE(box->detailedText().contains(statement));  // not cut
    EXPECT_TRUE(box->detailedText().contains(QStringLiteral("no such table: tPatient")));
    EXPECT_FALSE(box->detailedText().contains(QLatin1Char('\r')));
}

// A text of exactly kLongMessageChars characters has no details and one more character moves the
// whole text there; kLongMessageLines + 1 lines give the first line as summary and every line as
// details.
TEST(MessageBoxWidgets, ShortAndManyLineTextsAreSplitByTheirLength) {
    EXPECT_TRUE(gui::splitLongMessage(QStringLiteral("Short\nmessage")).details.isEmpty());
    const QString exactly = QString(gui::kLongMessageChars, QLatin1Char('a'));
    EXPECT_TRUE(gui::splitLongMessage(exactly).details.isEmpty());
    EXPECT_EQ(gui::splitLongMessage(exactly + QLatin1Char('b')).details, exactly + QLatin1Char('b'));
    QString manyLines;
    for (int i = 0; i < gui::kLongMessageLines + 1; ++i) manyLines += QStringLiteral("line %1\n").arg(i);
    const gui::BoxText split = gui::splitLongMessage(manyLines.trimmed());
    EXPECT_EQ(split.summary, QStringLiteral("line 0"));
    EXPECT_EQ(split.details, manyLines.trimmed());
}

// Each description|pattern pair becomes one Qt filter, pairs are joined by ;; and ; between
// patterns becomes a space. A description that already holds its patterns in brackets gets nothing
// added.
TEST(MessageBoxWidgets, FileFiltersBecomeQtFilters) {
    EXPECT_EQ(gui::qtFileFilter(QStringLiteral("Access files (*.mdb)|*.mdb")), QStringLiteral("Access files (*.mdb)"));
    EXPECT_EQ(gui::qtFileFilter(QStringLiteral("Pictures|*.jpg;*.bmp|All|*.*")),
              QStringLiteral("Pictures (*.jpg *.bmp);;All (*.*)"));
}

}  // namespace
}  // namespace somnexa::app::test
