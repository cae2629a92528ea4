// Start-up: the order of creation, one instance per session, the failures
// that end the start, and the initialisation's values.

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>

#include "app_fixture.h"
#include "app/main_window.h"
#include "app/program.h"
#include "gui/base/qt_presenter.h"

namespace somnexa::app::test {
namespace {

// Bundles one start attempt. The program is kept as a member, so a started program, and with it
// the single-instance session, lives until the run or its program is reset.
struct StartRun {
    ProgramFolder& folder;
    storage::RecordingPresenter boxes;
    std::vector<QString> plainBoxes;
    std::unique_ptr<Program> program;

    explicit StartRun(ProgramFolder& f) : folder(f) {}
    // The program folder and the lock folder both point at the same temporary folder, so two runs
    // on one folder compete for the same instance lock. Error boxes go to the recording presenter
    // and plain-box texts go to a list.
    Program::Start start() {
        ProgramOptions options;
        options.programDir = folder.path();
        options.lockFolder = folder.path();
        options.presenter = &boxes;
        options.plainBox = [this](const QString& text) { plainBoxes.push_back(text); };
        program = std::make_unique<Program>(options);
        return program->start();
    }
};

TEST(Startup, CreatesTheDataModuleTheMainWindowAndThePagesInOrder) {
    ProgramFolder folder;
    folder.addStandardFiles();
    StartRun run(folder);
    ASSERT_EQ(run.start(), Program::Start::Running);
    // The whole sequence is compared, so adding, dropping or reordering a creation step, including
    // the second InitApplication entry, fails this test.
    const std::vector<std::string> expected = {"Databases",         "frmMain",        "InitApplication", "InitApplication",
                                               "frmHomePage", "frmOpenPatient", "frmNewPatient",
                                               "frmDownData", "frmAnalysis"};
    EXPECT_EQ(run.program->context()->startupSteps, expected);
    MainWindow* main = run.program->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->currentItem(), 0);  // the home page is shown first
    EXPECT_EQ(main->page(0), run.program->window(QStringLiteral("frmHomePage")));
    EXPECT_EQ(run.program->context()->ProductTitle, "Qorvel Somnexa Management System");
    EXPECT_TRUE(run.boxes.boxes.empty());
}

TEST(Startup, ASecondStartShowsThePlainBoxAndCreatesNoWindow) {
    ProgramFolder folder;
    folder.addStandardFiles();
    StartRun first(folder);
    ASSERT_EQ(first.start(), Program::Start::Running);

    // Started while the first program is still alive, so it must stop at the plain box with no
    // context, no main window and no presenter box.
    StartRun second(folder);
    EXPECT_EQ(second.start(), Program::Start::AlreadyRunning);
    ASSERT_EQ(second.plainBoxes.size(), 1u);
    EXPECT_EQ(second.plainBoxes[0], QString::fromUtf8("程序已经启动，请检查任务栏!"));
    EXPECT_EQ(second.program->context(), nullptr);
    EXPECT_EQ(second.program->mainWindow(), nullptr);
    EXPECT_TRUE(second.boxes.boxes.empty());
    // The running program is untouched and still holds the session.
    EXPECT_TRUE(first.program->mainWindow()->isVisible());

    // Once the first program has ended, a new start runs.
    first.program.reset();
    // The third attempt comes after both programs are released and must get the session back.
    second.program.reset();
    StartRun third(folder);
    EXPECT_EQ(third.start(), Program::Start::Running);
}

TEST(Startup, AMissingMasterDatabaseEndsAfterTheConnectionError) {
    ProgramFolder folder;
    // Only the skin is present, so the master database cannot be opened. By then the main window
    // exists, since frmMain precedes InitApplication in the step order, but it is never shown.
    folder.addBuiltFile("face.rcc");
    StartRun run(folder);
    EXPECT_EQ(run.start(), Program::Start::Failed);
    ASSERT_EQ(run.boxes.boxes.size(), 1u);
    EXPECT_EQ(run.boxes.boxes[0].kind, storage::BoxKind::Error);
    // rfind at position 0 is a starts-with test, so any text after the fixed prefix does not
    // matter.
    EXPECT_EQ(run.boxes.boxes[0].text.rfind("Database connection failed!", 0), 0u) << run.boxes.boxes[0].text;
    const auto& steps = run.program->context()->startupSteps;
    EXPECT_EQ(steps.back(), "InitApplication");  // no page was created
    EXPECT_FALSE(run.program->mainWindow()->isVisible());
}

TEST(Startup, AMissingSkinEndsAfterResourceLoadingFailed) {
    ProgramFolder folder;
    folder.addMasterDatabase();
    StartRun run(folder);
    EXPECT_EQ(run.start(), Program::Start::Failed);
    ASSERT_EQ(run.boxes.boxes.size(), 1u);
    EXPECT_EQ(run.boxes.boxes[0].kind, storage::BoxKind::Info);
    EXPECT_EQ(run.boxes.boxes[0].text, "Resource loading failed!");
    // A differing translated text shows that the message catalogue was already loaded when the
    // skin check failed.
    EXPECT_NE(run.boxes.boxes[0].translatedText, "Resource loading failed!");  // the catalogue was loaded
}

TEST(Startup, ADamagedSkinFileEndsTheStartToo) {
    ProgramFolder folder;
    folder.addMasterDatabase();
    QFile skin(folder.file(QStringLiteral("face.rcc")));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    // A present but unreadable resource file must fail the same way as a missing one.
    skin.write("not a resource file");
    skin.close();
    StartRun run(folder);
    EXPECT_EQ(run.start(), Program::Start::Failed);
    ASSERT_EQ(run.boxes.boxes.size(), 1u);
    EXPECT_EQ(run.boxes.boxes[0].text, "Resource loading failed!");
}

class InitApplicationTest : public ContextFixture {};

TEST_F(InitApplicationTest, AnEmptyOptionTableGivesLanguageOne) {
    ASSERT_TRUE(InitApplication(*context));
    // With the option table emptied and a different code set beforehand, InitApplication must fall
    // back to language 1 and load its Chinese catalogue rather than keep the old code.
    ASSERT_GE(exec("delete from sysOption"), 0);
    context->LanguageCode = 3;
    ASSERT_TRUE(InitApplication(*context));
    EXPECT_EQ(context->LanguageCode, 1);
    EXPECT_EQ(context->CatalogueText("Error"), "错误");
}

// Qt's own texts follow the language: a Chinese user's question box answers
// with "是" and "否", an English one with Yes and No, also after a second start.
TEST_F(InitApplicationTest, MessageBoxButtonsSpeakTheProgramsLanguage) {
    // Builds a fresh question box on each call, so every check sees the button texts Qt uses at
    // that moment.
    const auto yesText = [] {
        auto box = gui::makeMessageBox(storage::BoxKind::Question, QStringLiteral("t"), QStringLiteral("q"), nullptr);
        return box->button(QMessageBox::Yes)->text();
    };
    init(1);
    EXPECT_TRUE(yesText().contains(QString::fromUtf8("是"))) << yesText().toStdString();
    ASSERT_TRUE(InitApplication(*context));
    EXPECT_TRUE(yesText().contains(QString::fromUtf8("是"))) << yesText().toStdString();
    init(3);
    EXPECT_EQ(yesText(), QStringLiteral("&Yes"));
}

TEST_F(InitApplicationTest, ReadsTheLanguageAndItsCatalogueAndCanRunTwice) {
    init(3);
    EXPECT_EQ(context->LanguageCode, 3);
    EXPECT_EQ(context->CatalogueText("Questions"), "Question");
    // Kept to show that a second InitApplication replaces the catalogue instead of adding to it.
    const auto catalogueSize = context->MessageCatalogue.table.references.size();
    ASSERT_TRUE(InitApplication(*context));
    EXPECT_EQ(context->LanguageCode, 3);
    EXPECT_EQ(context->MessageCatalogue.table.references.size(), catalogueSize);  // replaced, not appended
    EXPECT_EQ(context->dm().MasterDBPath, folder.file(QStringLiteral("DBQorvel.mdb")).toStdString());
}

TEST_F(InitApplicationTest, RemovesTemporaryDownloadFilesOfTheProgramFolder) {
    // A GUID-shaped name counts as a temporary download file and is removed, while any other file
    // in the folder is kept.
    const QString guid = folder.file(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    const QString other = folder.file(QStringLiteral("keep-this-file.txt"));
    for (const QString& name : {guid, other}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(InitApplication(*context));
    EXPECT_FALSE(QFile::exists(guid));
    EXPECT_TRUE(QFile::exists(other));
}

TEST(LanguageOption, ReadsTheCodesThatHaveTranslations) {
    // Only the codes 1, 2 and 3 are accepted, with surrounding blanks ignored. Empty text, words,
    // out-of-range, negative and two-digit values all give 1.
    const std::pair<const char*, int> cases[] = {
        {"1", 1}, {"3", 3}, {" 3 ", 3}, {"2", 2}, {"", 1}, {"English", 1}, {"4", 1}, {"-3", 1}, {"33", 1},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(languageFromOption(text), code) << "'" << text << "'";
}

}  // namespace
}  // namespace somnexa::app::test
