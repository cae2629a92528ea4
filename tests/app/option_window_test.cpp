// The options window: the check-then-save protocol over its pages, the
// success message and the notice to registered windows, the refusals, the
// language page and the navigator.

#include <QCoreApplication>
#include <QTest>

#include "app/option_save.h"
#include "app/option_system_page.h"
#include "app/option_window.h"
#include "records/private_files.h"
#include "gui/base/window_helpers.h"
#include "gui/base/window_message.h"
#include "app_fixture.h"

namespace somnexa::app::test {
namespace {

// A settings page with scripted answers (the chart page's place).
class ScriptedPage : public gui::TranslatedWindow {
public:
    // The page sends its window name to TranslatedWindow, and both scripted answers start at zero.
    // runOptionSave counts zero as an accept, so an untouched page accepts both the check and the
    // save.
    ScriptedPage(AppContext& context, QWidget* owner) : TranslatedWindow(context, QStringLiteral("frmOptDiagram"), owner) {}
    std::intptr_t checkAnswer = 0;
    std::intptr_t saveAnswer = 0;
    // Each WM_OPTION_SAVE arrives as one (wParam, lParam) pair in arrival order, so a test can
    // check both the order of the rounds and the flag sent with each.
    std::vector<std::pair<std::intptr_t, std::intptr_t>> asked;

protected:
    // Only WM_OPTION_SAVE is answered; returning false for every other message leaves it to the
    // base window. Any wParam other than kOptionSave gets checkAnswer, so every round that is not
    // the save counts as the check.
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override {
        if (message != msg::WM_OPTION_SAVE) return false;
        asked.emplace_back(wParam, lParam);
        result = wParam == kOptionSave ? saveAnswer : checkAnswer;
        return true;
    }
};

// A window that counts settings-saved notices.
class Listener : public QObject {
public:
    int refreshes = 0;
    // Counts an event only when its type equals WM_REFRESH, and returns true so the notice counts
    // as handled. Every other event goes to QObject as usual.
    bool event(QEvent* event) override {
        if (static_cast<int>(event->type()) == msg::WM_REFRESH) {
            ++refreshes;
            return true;
        }
        return QObject::event(event);
    }
};

class OptionWindowTest : public ContextFixture {
protected:
    // Swaps the factory for kDiagramPageTag so each OptionWindow builds a ScriptedPage, and keeps
    // a pointer to the newest one. Registering the listener afterwards lets the settings-saved
    // notice reach it.
    void SetUp() override {
        ContextFixture::SetUp();
        init(1);
        context->optionPages[kDiagramPageTag] = [this](AppContext& c, QWidget* owner) {
            scripted = new ScriptedPage(c, owner);
            return scripted;
        };
        RegisterSettingsListener(*context, &listener);
    }
    // Gives the texts of the recorded message boxes in the order they were shown, so a test can
    // compare the whole sequence at once.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.boxes) texts.push_back(b.text);
        return texts;
    }
    SystemOptionsPage* systemPage(OptionWindow& window) {
        // The static_cast assumes the page under kSystemPageTag is a SystemOptionsPage; nothing
        // here checks that.
        return static_cast<SystemOptionsPage*>(window.pageWindow(kSystemPageTag));
    }

    ScriptedPage* scripted = nullptr;
    Listener listener;
};

TEST_F(OptionWindowTest, SavingAnUnchangedLanguageStoresItAndReportsSuccessOnly) {
    // With the sysOption rows gone, the save has to write the running language back as "1". It
    // still shows only the success box, with no language notice.
    ASSERT_GE(exec("delete from sysOption"), 0);
    OptionWindow window(*context, kSystemPageTag);
    window.btnSaveClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"System settings saved successfully!"});
    EXPECT_EQ(context->dm().GetOption("Language", ""), "1");
    // Check with messages, then save quietly, chart page first.
    const std::vector<std::pair<std::intptr_t, std::intptr_t>> asked = {{0, 1}, {1, 0}};
    EXPECT_EQ(scripted->asked, asked);
    EXPECT_EQ(listener.refreshes, 0);  // posted
    // The notice is posted, not sent, so it arrives only when the event loop runs; exactly one
    // arrives for one save.
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.refreshes, 1);
}

TEST_F(OptionWindowTest, SwitchingToEnglishGivesTheNoticeThenSuccessAndKeepsTheRunningLanguage) {
    OptionWindow window(*context, kSystemPageTag);
    // List index 1 is English. It is stored as "3", while the running LanguageCode stays 1 until
    // the next start. That is why the success box is still translated into Chinese.
    systemPage(window)->languageList()->setCurrentIndex(1);
    window.btnSaveClick();
    const std::vector<std::string> expected = {
        "The type of language has been modified, the next time you open the program effect!",
        "System settings saved successfully!"};
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(context->dm().GetOption("Language", ""), "3");
    EXPECT_EQ(context->LanguageCode, 1);
    EXPECT_EQ(boxes.boxes[1].translatedText, "系统设置保存成功!");
}

TEST_F(OptionWindowTest, ARefusalInTheCheckShowsThatPageAndSavesNothing) {
    OptionWindow window(*context, kSystemPageTag);
    systemPage(window)->languageList()->setCurrentIndex(1);
    // A -1 from the check stops everything before any save. The page is asked only once, no box
    // appears, the language stays "1", and no refresh is posted.
    scripted->checkAnswer = -1;
    window.btnSaveClick();
    EXPECT_EQ(window.currentTag(), kDiagramPageTag);
    EXPECT_TRUE(window.pageBox(kDiagramPageTag)->isVisibleTo(&window));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(context->dm().GetOption("Language", ""), "1");
    EXPECT_EQ(scripted->asked.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.refreshes, 0);
}

TEST_F(OptionWindowTest, ARefusalInTheSaveLeavesTheOtherPagesSavedWithoutSuccess) {
    OptionWindow window(*context, kSystemPageTag);
    systemPage(window)->languageList()->setCurrentIndex(1);
    // The check passes, so the save round runs over every page. The system page stores "3" and
    // shows its notice, but the refusal from the scripted page leaves out the success box and the
    // refresh.
    scripted->saveAnswer = -2;
    window.btnSaveClick();
    EXPECT_EQ(window.currentTag(), kDiagramPageTag);
    EXPECT_EQ(context->dm().GetOption("Language", ""), "3");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "The type of language has been modified, the next time you open the program effect!"});
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.refreshes, 0);
}

TEST_F(OptionWindowTest, AFailedLanguageWriteIsNotReportedAsSaved) {
    // Dropping the table makes the language write fail. The only boxes left must be the database
    // error, and the window stays on the system page.
    ASSERT_GE(exec("drop table sysOption"), 0);
    OptionWindow window(*context, kSystemPageTag);
    window.btnSaveClick();
    for (const auto& text : boxTexts()) EXPECT_NE(text, "System settings saved successfully!");
    EXPECT_FALSE(boxes.boxes.empty());  // the database error
    EXPECT_EQ(window.currentTag(), kSystemPageTag);
}

TEST_F(OptionWindowTest, TheFirstPageAndThePageMessageChooseTheFrontPage) {
    // The tag given to the constructor chooses the first front page. After that, WM_OPTION_PAGE
    // changes it only for a known tag; 0, 11 and -1 leave the diagram page in front.
    OptionWindow fromView(*context, kDiagramPageTag);
    EXPECT_EQ(fromView.currentTag(), kDiagramPageTag);
    OptionWindow fromHome(*context, kSystemPageTag);
    EXPECT_EQ(fromHome.currentTag(), kSystemPageTag);
    gui::SendMessage(&fromHome, msg::WM_OPTION_PAGE, kDiagramPageTag);
    EXPECT_EQ(fromHome.currentTag(), kDiagramPageTag);
    for (std::intptr_t tag : {0, 11, -1}) {
        gui::SendMessage(&fromHome, msg::WM_OPTION_PAGE, tag);
        EXPECT_EQ(fromHome.currentTag(), kDiagramPageTag) << tag;
    }
    // The device entry in the navigator is both hidden and disabled, so it cannot be hovered or
    // chosen.
    EXPECT_FALSE(fromHome.navigatorItem(kDevicePageTag)->isVisibleTo(&fromHome));
    EXPECT_FALSE(fromHome.navigatorItem(kDevicePageTag)->isEnabled());
}

TEST_F(OptionWindowTest, HoverMarksFollowTheMouseAndChoosingHidesThem) {
    OptionWindow window(*context, kSystemPageTag);
    window.show();
    // One mark widget is re-parented into the navigator item under the mouse. Hovering tag 0 hides
    // it, and choosing a page hides it even while the mouse is still over an item.
    window.hoverOver(kDiagramPageTag);
    EXPECT_TRUE(window.hoverMark()->isVisible());
    EXPECT_EQ(window.hoverMark()->parentWidget(), window.navigatorItem(kDiagramPageTag));
    window.hoverOver(0);
    EXPECT_FALSE(window.hoverMark()->isVisible());
    window.hoverOver(kDiagramPageTag);
    window.ChoosePage(kDiagramPageTag);
    EXPECT_FALSE(window.hoverMark()->isVisible());
}

TEST_F(OptionWindowTest, TheMouseMovingOverTheNavigatorMarksEachItemOnceAndKeepsTheWindowAlive) {
    // Real mouse events, so the marks appearing under the mouse produce the
    // Enter and Leave events a screen would.
    OptionWindow window(*context, kSystemPageTag);
    window.show();
    // Mouse moves are only delivered properly to a window the system has exposed, so the test
    // waits for that first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Three rounds check that the mark comes back after each time it is hidden.
    for (int round = 0; round < 3; ++round) {
        for (int tag : {kSystemPageTag, kDiagramPageTag}) {
            QWidget* item = window.navigatorItem(tag);
            // Each item is probed 4 pixels inside its top-left corner, at its centre and 4 pixels
            // inside its bottom-right corner. The mark must stay on that item at all three points.
            for (QPoint at : {QPoint(4, 4), item->rect().center(), QPoint(item->width() - 4, item->height() - 4)}) {
                QTest::mouseMove(&window, item->mapTo(&window, at));
                QCoreApplication::processEvents();
                EXPECT_TRUE(window.hoverMark()->isVisible()) << tag;
                EXPECT_EQ(window.hoverMark()->parentWidget(), item) << tag;
            }
        }
        // The test treats this point, 10 pixels in from the right edge and 10 from the top, as off
        // the navigator, so the mark must hide there.
        QTest::mouseMove(&window, QPoint(window.width() - 10, 10));
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.hoverMark()->isVisible());
    }
}

TEST_F(OptionWindowTest, TheSystemPageOffersBothLanguagesTranslatedAndSelectsTheRunningOne) {
    SystemOptionsPage page(*context);
    ASSERT_EQ(page.languageList()->count(), 2);
    EXPECT_EQ(page.languageList()->itemText(0), QString::fromUtf8("简体中文"));
    EXPECT_EQ(page.languageList()->itemText(1), QStringLiteral("English"));
    EXPECT_EQ(page.languageList()->currentIndex(), 0);
    // A check with the message flag set must accept (0) and show nothing when the selection
    // matches the running language.
    EXPECT_EQ(gui::SendMessage(&page, msg::WM_OPTION_SAVE, kOptionCheck, 1), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OptionWindowTest, TheSharedExportsChoiceIsStoredAndTakesEffectAtOnce) {
    // The guard resets the process-wide sharing setting even when an expectation fails, so later
    // tests still create private files.
    struct Restore {
        ~Restore() { setExportsShared(false); }
    } restore;
    {
        OptionWindow window(*context, kSystemPageTag);
        QCheckBox* box = systemPage(window)->sharedExportsBox();
        window.show();
        EXPECT_EQ(box->text(), QString::fromUtf8("我导出的文件可由本计算机的其他用户读取"));
        EXPECT_FALSE(box->isChecked()) << "exports are private unless the clinic says otherwise";
        EXPECT_EQ(context->dm().GetOption("SharedExports", ""), "0");
        box->setChecked(true);
        window.btnSaveClick();
        EXPECT_EQ(context->dm().GetOption("SharedExports", ""), "1");
        // The new file mode applies as soon as the save returns, without a restart.
        EXPECT_EQ(exportFileMode(), kSharedFileMode);
    }
    // The next opening shows the stored choice; turning it off closes new exports again.
    OptionWindow window(*context, kSystemPageTag);
    QCheckBox* box = systemPage(window)->sharedExportsBox();
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    window.btnSaveClick();
    EXPECT_EQ(context->dm().GetOption("SharedExports", ""), "0");
    EXPECT_EQ(exportFileMode(), kPrivateFileMode);
}

TEST_F(OptionWindowTest, TheStoredChoiceIsReadAtTheStart) {
    // Each InitApplication call reads SharedExports again, so flipping the stored value and
    // starting again must flip exportsShared.
    ASSERT_TRUE(context->dm().SetOption("SharedExports", "1"));
    ASSERT_TRUE(InitApplication(*context));
    EXPECT_TRUE(exportsShared());
    ASSERT_TRUE(context->dm().SetOption("SharedExports", "0"));
    ASSERT_TRUE(InitApplication(*context));
    EXPECT_FALSE(exportsShared());
}

TEST(OptionSave, AsksEveryPageInOrderAndStopsAfterARoundWithARefusal) {
    struct Case {
        // Each case gives the check and save answers per page, what runOptionSave should report,
        // and how many save calls to expect. For example, {{0,-2},{0,0}} makes two save calls but
        // reports tag 2 as refused and saved false: a refusal in the save round does not stop the
        // other pages.
        std::vector<std::pair<int, int>> answers;  // per page: check, save
        bool saved;
        bool failedInCheck;
        std::vector<int> refused;
        int saveCalls;
    };
    const Case cases[] = {
        {{{0, 0}, {0, 0}}, true, false, {}, 2},
        {{{-1, 0}, {0, 0}}, false, true, {2}, 0},
        {{{-1, 0}, {-1, 0}}, false, true, {2, 1}, 0},
        {{{0, -2}, {0, 0}}, false, false, {2}, 2},
        {{{5, 3}, {0, 0}}, true, false, {}, 2},  // zero or more accepts
    };
    for (const Case& c : cases) {
        int saveCalls = 0;
        std::vector<OptionPageLink> links;
        // The pages are tagged 2 and then 1. The reported order {2, 1} therefore shows that pages
        // are asked in list order, not in tag order.
        const int tags[] = {2, 1};
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            const auto answer = c.answers[i];
            // Each page lambda asserts the flag it gets: lParam 0 on a save and 1 on a check.
            links.push_back({tags[i], [answer, &saveCalls](std::intptr_t w, std::intptr_t l) -> std::intptr_t {
                                 if (w == kOptionSave) {
                                     ++saveCalls;
                                     EXPECT_EQ(l, 0);
                                     return answer.second;
                                 }
                                 EXPECT_EQ(l, 1);
                                 return answer.first;
                             }});
        }
        // The check lambdas never count calls, so saveCalls 0 in the refusal cases shows that no
        // save round ran at all.
        const OptionSaveResult result = runOptionSave(links);
        EXPECT_EQ(result.saved, c.saved);
        EXPECT_EQ(result.failedInCheck, c.failedInCheck);
        EXPECT_EQ(result.refusedTags, c.refused);
        EXPECT_EQ(saveCalls, c.saveCalls);
    }
}

}  // namespace
}  // namespace somnexa::app::test
