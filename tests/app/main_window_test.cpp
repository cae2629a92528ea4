// The main window: menu selection and its refusals, the sliding marker, the
// window messages, the footer, the window buttons and the minimum size.

#include <QCoreApplication>
#include <QDialog>
#include <QTextBrowser>
#include <QFile>
#include <QMouseEvent>

#include "app/help_window.h"
#include "app/main_window.h"
#include "gui/base/qt_presenter.h"
#include "gui/base/window_message.h"
#include "app_fixture.h"

namespace somnexa::app::test {
namespace {

// A page that counts the lay-out requests and the shows it gets.
class ProbePage : public gui::TranslatedWindow {
public:
    // Probe pages stand in for the real pages, so the tests see exactly which requests the main
    // window sends to a page.
    ProbePage(AppContext& context, QWidget* owner) : TranslatedWindow(context, QStringLiteral("frmProbe"), owner) {}
    int layouts = 0;
    int shows = 0;

protected:
    // Only WM_USER_RESIZE is counted and marked handled by returning true; every other message
    // returns false and goes on to the base handling.
    bool WindowMessage(int message, std::intptr_t, std::intptr_t, std::intptr_t&) override {
        if (message != msg::WM_USER_RESIZE) return false;
        ++layouts;
        return true;
    }
    void FormShow() override { ++shows; }
};

class MainWindowTest : public ContextFixture {
protected:
    // Language 3 gives the English captions checked below. Pages go into slots 0 to 3 only; slot
    // 4, the analysis page, stays empty until a test sets it.
    void SetUp() override {
        ContextFixture::SetUp();
        init(3);
        main = std::make_unique<MainWindow>(*context);
        ASSERT_TRUE(main->created());
        for (int i = 0; i < 4; ++i) {
            pages[i] = new ProbePage(*context, main.get());
            pages[i]->hide();  // as start-up leaves them until they are chosen
            main->setPage(i, pages[i]);
        }
        main->show();
        main->setWindowState(Qt::WindowNoState);  // sizes of its own, not the offscreen screen's
        QCoreApplication::processEvents();
    }
    void TearDown() override { main.reset(); }

    // Ticks the slide timer by hand until the marker stops; the 1000-tick limit keeps a marker
    // that never arrives from hanging the test.
    void finishSlide() {
        for (int i = 0; i < 1000 && main->sliding(); ++i) main->tmrSlideTimer();
    }
    // Makes and connects a patient database with one tSession row per duration given, in Times.
    // Each insert must report exactly one row written.
    void openPatientWithSessions(const std::vector<int>& durations) {
        folder.addPatientDatabase(QStringLiteral("20261211001.mdb"));
        context->CurrentPatientID = "20261211001";
        context->dm().PatientDBPath = folder.file(QStringLiteral("20261211001.mdb")).toStdString();
        ASSERT_TRUE(context->dm().ConnectDatabase(storage::kPatientConnection));
        for (int times : durations) {
            ASSERT_EQ(exec("insert into tSession (OpenTime, Times, WorkPress) values (#2026-12-10 22:30:00#, " +
                               std::to_string(times) + ", 80)",
                           storage::kPatientConnection),
                      1);
        }
    }

    std::unique_ptr<MainWindow> main;
    ProbePage* pages[4] = {};
};

TEST_F(MainWindowTest, ShowingBuildsTheMenuAndSelectsTheHomePage) {
    EXPECT_EQ(main->currentItem(), 0);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_EQ(pages[0]->parentWidget(), main->pageArea());
    const char* captions[] = {"Home", "Open Patient", "Patient Info", "Download", "Data Analysis"};
    for (int i = 0; i < kMenuItemCount; ++i) EXPECT_EQ(main->menuLabel(i)->text(), QString::fromUtf8(captions[i]));
    EXPECT_EQ(main->titleLabel()->text(), QStringLiteral("Qorvel Somnexa Management System"));
    EXPECT_EQ(main->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    EXPECT_EQ(main->patientLabel()->text(), QStringLiteral("Selected patient: none"));
}

// Selecting an item shows its page in front, sends it one lay-out request and one show. Selecting
// the current item again sends neither, and the home page never gets a lay-out request.
TEST_F(MainWindowTest, SelectingAnItemShowsItsPageAndAsksItToLayOutOnce) {
    main->SelectItem(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->currentItem(), 1);
    EXPECT_TRUE(pages[1]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());  // behind the front page
    EXPECT_EQ(pages[1]->layouts, 1);
    EXPECT_EQ(pages[1]->shows, 1);

    main->SelectItem(1);  // the current item again: nothing happens
    QCoreApplication::processEvents();
    EXPECT_EQ(pages[1]->layouts, 1);
    EXPECT_EQ(pages[1]->shows, 1);

    main->SelectItem(0);  // the home page gets no lay-out request
    QCoreApplication::processEvents();
    EXPECT_EQ(pages[0]->layouts, 0);
}

// The click goes to whatever widget lies under the label's centre, in that widget's own
// coordinates, just as a real press would.
TEST_F(MainWindowTest, AClickOnAMenuItemSelectsIt) {
    QLabel* label = main->menuLabel(2);
    const QPoint centre = label->mapTo(main.get(), label->rect().center());
    QWidget* area = main->childAt(centre);
    ASSERT_NE(area, nullptr);
    const QPoint local = area->mapFrom(main.get(), centre);
    QMouseEvent press(QEvent::MouseButtonPress, local, area->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(area, &press);
    EXPECT_EQ(main->currentItem(), 2);
    EXPECT_TRUE(pages[2]->isVisible());
}

// The marker's target starts less than 40 pixels left of the label. Each tick moves it 30 pixels,
// except the last, which may be shorter and ends exactly on the target. Going back to item 0
// slides to the left of the first label.
TEST_F(MainWindowTest, TheMarkerSlidesThirtyPixelsATickUnderTheChosenItem) {
    finishSlide();
    main->SelectItem(3);
    const int target = main->markerTarget();
    QLabel* label = main->menuLabel(3);
    EXPECT_LT(target, label->x());  // centred under the label, wider than it
    EXPECT_GT(target + 40, label->x());
    ASSERT_TRUE(main->sliding());
    int previous = main->markerLeft();
    int ticks = 0;
    while (main->sliding()) {
        main->tmrSlideTimer();
        const int step = main->markerLeft() - previous;
        EXPECT_TRUE(step == 30 || (step < 30 && main->markerLeft() == target)) << step;
        previous = main->markerLeft();
        ++ticks;
    }
    EXPECT_EQ(main->markerLeft(), target);
    EXPECT_GT(ticks, 2);
    main->SelectItem(0);  // and back to the left
    finishSlide();
    EXPECT_EQ(main->markerLeft(), main->markerTarget());
    EXPECT_LT(main->markerLeft(), main->menuLabel(0)->x());
}

// Without a current patient the analysis item shows one box, keeps the home page and starts no
// slide.
TEST_F(MainWindowTest, AnalysisIsRefusedWithoutAPatient) {
    finishSlide();
    main->SelectItem(4);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "View data analysis prior to select the current required to operate a patient!");
    EXPECT_EQ(main->currentItem(), 0);
    EXPECT_FALSE(main->sliding());
}

// Sessions that exist but all have zero duration count as no use. The box carries the catalogue
// key as text and the English sentence as translated text, and the marker does not move.
TEST_F(MainWindowTest, AnalysisIsRefusedWhenNoSessionHasAnyUse) {
    openPatientWithSessions({0, 0});
    finishSlide();
    const int marker = main->markerLeft();
    main->SelectItem(4);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The current user data!");
    EXPECT_EQ(boxes.boxes[0].translatedText, "The current patient has no therapy data.");
    EXPECT_EQ(main->currentItem(), 0);
    EXPECT_EQ(main->markerLeft(), marker);
    EXPECT_FALSE(main->sliding());
}

// A session of 3600 is use, so no box appears; with slot 4 still empty nothing is selected. Once a
// page is set, the same selection shows it.
TEST_F(MainWindowTest, AnalysisWithUseShowsItsPageWhenThereIsOne) {
    openPatientWithSessions({0, 3600});
    main->SelectItem(4);  // no analysis page in this window: nothing is selected
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(main->currentItem(), 0);
    auto* analysis = new ProbePage(*context, main.get());
    main->setPage(4, analysis);
    main->SelectItem(4);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(main->currentItem(), 4);
    EXPECT_TRUE(analysis->isVisible());
}

// A row whose OpenTime is a bare number instead of a date literal must not stop the check from
// finding the 3600 row's use.
TEST_F(MainWindowTest, ADamagedSessionRowDoesNotHideTheOthers) {
    openPatientWithSessions({3600});
    ASSERT_EQ(exec("insert into tSession (OpenTime, Times, WorkPress) values (1000000000000, 1500, 80)",
                   storage::kPatientConnection),
              1);
    auto* analysis = new ProbePage(*context, main.get());
    main->setPage(4, analysis);
    main->SelectItem(4);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    EXPECT_EQ(main->currentItem(), 4);
}

// A posted message waits for the event loop, while a sent one runs at once. Numbers outside the
// menu (-1, 5 and 99) leave the selection alone and show no box.
TEST_F(MainWindowTest, ChangePageMessagesSelectItemsAndIgnoreOtherNumbers) {
    gui::PostMessage(main.get(), msg::WM_CHANGE_PAGE, 2);
    EXPECT_EQ(main->currentItem(), 0);  // posted: handled by the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(main->currentItem(), 2);
    for (std::intptr_t item : {-1, 5, 99}) {
        gui::SendMessage(main.get(), msg::WM_CHANGE_PAGE, item);
        EXPECT_EQ(main->currentItem(), 2) << item;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// The footer is rebuilt from CurrentPatientCaption on each WM_USER_INFO; an empty caption gives
// the None text.
TEST_F(MainWindowTest, TheFooterShowsTheSelectedPatient) {
    context->CurrentPatientCaption = "20261211001, Li Na, F, 47";
    gui::SendMessage(main.get(), msg::WM_USER_INFO);
    EXPECT_EQ(main->patientLabel()->text(), QStringLiteral("Selected patient: 20261211001, Li Na, F, 47"));
    context->CurrentPatientCaption.clear();  // the patient was deleted
    gui::SendMessage(main.get(), msg::WM_USER_INFO);
    EXPECT_EQ(main->patientLabel()->text(), QStringLiteral("Selected patient: None"));
}

// A size below the minimum is raised to at least kMinimumWidth by kMinimumHeight, while a larger
// size is kept exactly.
TEST_F(MainWindowTest, TheWindowSnapsBackToItsMinimumSize) {
    main->resize(800, 600);
    EXPECT_GE(main->width(), kMinimumWidth);
    EXPECT_GE(main->height(), kMinimumHeight);
    main->resize(1300, 900);
    EXPECT_EQ(main->size(), QSize(1300, 900));
}

// The scripted answers are used one per question. No ends nothing; Yes ends with code 0. Each
// click asks once, so there are two boxes.
TEST_F(MainWindowTest, CloseAsksFirstAndEndsOnlyOnYes) {
    boxes.answers = {false};
    main->btnCloseClick();
    EXPECT_TRUE(terminations.empty());
    boxes.answers = {true};
    main->btnCloseClick();
    EXPECT_EQ(terminations, std::vector<int>{0});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Sure you want to exit the system?");
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Question);
}

// An exit guard is an owner, a test for running work and a stop step that gets a done callback.
// After Yes, the stop is called, but the program ends only when done is called once the work has
// stopped.
TEST_F(MainWindowTest, AConfirmedCloseStopsRunningWorkFirstAndEndsWhenItHasStopped) {
    QObject owner;
    bool running = true;
    std::vector<std::function<void()>> stops;
    context->exitGuards.push_back({&owner, [&] { return running; }, [&](std::function<void()> done) {
                                       stops.push_back(std::move(done));
                                   }});
    boxes.answers = {false};
    main->btnCloseClick();
    EXPECT_TRUE(stops.empty());  // No: nothing is stopped
    boxes.answers = {true};
    main->btnCloseClick();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(terminations.empty());  // not while the work runs
    running = false;
    stops[0]();
    EXPECT_EQ(terminations, std::vector<int>{0});
}

// A box gets the stays-on-top flag only while a window kept on top is shown; before that it has
// none.
TEST_F(MainWindowTest, AMessageBoxComesAboveAWindowKeptOnTop) {
    QWidget onTop(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    auto plain = gui::makeMessageBox(storage::BoxKind::Question, QStringLiteral("Q"), QStringLiteral("T"), main.get());
    EXPECT_FALSE(plain->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    onTop.show();
    auto box = gui::makeMessageBox(storage::BoxKind::Question, QStringLiteral("Q"), QStringLiteral("T"), main.get());
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Without help.html there is one error box and no URL opened. Once it is copied in, the program's
// own help window shows it: the source is the local file and the text has a menu caption. A second
// click reuses that window, so the main window has one dialog child.
TEST_F(MainWindowTest, HelpOpensTheHelpFileOrReportsThatItIsMissing) {
    main->btnHelpClick();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, "Help file does not exist, please contact the supplier!");
    EXPECT_TRUE(openedUrls.empty());

    folder.addBuiltFile("help.html");
    main->btnHelpClick();
    // The program's own window, not the desktop's browser (there may be none).
    EXPECT_TRUE(openedUrls.empty());
    auto* help = dynamic_cast<HelpWindow*>(main->helpWindow());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->browser()->source().toLocalFile(), folder.file(QStringLiteral("help.html")));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Patient Info")));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    main->btnHelpClick();  // shown again, not a second window
    EXPECT_EQ(main->helpWindow(), help);
    EXPECT_EQ(main->findChildren<QDialog*>().size(), 1);
}

// LanguageCode 1 opens the help at the zh fragment and 3 at the en fragment.
TEST_F(MainWindowTest, HelpOpensAtTheSectionOfTheLanguageInUse) {
    folder.addBuiltFile("help.html");
    for (auto [code, section] : {std::pair{1, "zh"}, std::pair{3, "en"}}) {
        context->LanguageCode = code;
        main->btnHelpClick();
        auto* help = dynamic_cast<HelpWindow*>(main->helpWindow());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->browser()->source().fragment(), QString::fromLatin1(section));
        delete help;
    }
}

// The same button maximises a normal window and restores a maximised one.
TEST_F(MainWindowTest, TheMaximiseButtonMaximisesAndRestores) {
    main->show();
    main->showNormal();
    ASSERT_FALSE(main->isMaximized());
    main->btnMaxClick();
    EXPECT_TRUE(main->isMaximized());
    main->btnMaxClick();
    EXPECT_FALSE(main->isMaximized());
}

}  // namespace
}  // namespace somnexa::app::test
