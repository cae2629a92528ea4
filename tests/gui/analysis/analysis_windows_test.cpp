// The analysis window and its pages, offscreen.

#include <QAbstractButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "gui/analysis/analysis_window.h"
#include "gui/analysis/column_chart_picture.h"
#include "gui/analysis/day_list_widget.h"
#include "gui/analysis/calendar_page.h"
#include "gui/analysis/column_list_page.h"
#include "gui/analysis/column_chart_page.h"
#include "gui/analysis/statistics_page.h"
#include "analysis_window_fixture.h"
#include "gui/base/window_message.h"
#include "gui/base/window_messages.h"
#include "export/daily_csv.h"

namespace somnexa::gui {
namespace {

// Five passes of processEvents let posted events, and the events they post in turn, be delivered
// before the test checks any state.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class AnalysisWindowTest : public test::AnalysisWindowFixture {
protected:
    void open() {
        // Today is pinned to 20 March 2026, so any choice that depends on the current date gives
        // the same result on every run.
        window = std::make_unique<AnalysisWindow>(*context);
        window->workspace().Today = [] { return QDate(2026, 3, 20); };
        window->resize(1200, 760);
        window->show();
        settle();
    }
    // Text of a named label on the statistics page; the label must exist, because the result is
    // not checked for null.
    QString text(const char* label) { return window->tableStatic()->label(QString::fromLatin1(label))->text(); }
    std::unique_ptr<AnalysisWindow> window;
};

TEST_F(AnalysisWindowTest, OpeningPicksTheNewestDayAndShowsTheTable) {
    addSession("2026-03-02 22:00:00", 28800);
    // Work mode 4 stores 120 in MaxPress. As the newest session, this day becomes the reference
    // day.
    addSession("2026-03-05 22:30:00", 25200, 4, 120);
    open();
    EXPECT_EQ(window->workspace().ReferenceDay, "2026-03-05");
    // Page 1 is the statistics table.
    EXPECT_EQ(window->currentPage(), 1);
    const auto& dates = window->workspace().Selection.PatientData.Dates;
    ASSERT_EQ(dates.size(), 1u);
    // The selected day is stored at noon, not at the session's opening time.
    EXPECT_EQ(dates[0].format(DateTimeForm::DateTimeText), "2026-03-05 12:00:00");
    EXPECT_TRUE(window->dayList()->isMarked(0));
    EXPECT_EQ(text("lblUsingDate"), QStringLiteral("2026-03-05"));
    // A session in AUTO mode: "Min press" / "Max press", the delay row hidden.
    gui::StatisticsPage* table = window->tableStatic();
    EXPECT_FALSE(table->label(QStringLiteral("lblDelayPress"))->isVisible());
    // Captions are compared with the page's own Translate output, so the check does not depend on
    // the catalogue's language.
    EXPECT_EQ(table->captionOf(QStringLiteral("lblEPAP")), QString::fromStdString(table->Translate(std::string_view("Min press"))));
    EXPECT_EQ(table->captionOf(QStringLiteral("lblIPAP")), QString::fromStdString(table->Translate(std::string_view("Max press"))));
    EXPECT_EQ(table->captionOf(QStringLiteral("lblISlop")), QString::fromStdString(table->Translate(std::string_view("EPR"))));
    // The pressure is stored in tenths, so 120 reads as 12.0.
    EXPECT_EQ(text("lblIPAP"), QStringLiteral("12.0"));
}

TEST_F(AnalysisWindowTest, PageOneRefreshesTheColumnStatisticsFirst) {
    addSession("2026-03-02 22:00:00", 28800);
    open();
    // The trace is cleared so that only the refreshes caused by SelectItem(1) are recorded: page 4
    // first, then page 1.
    window->trace.clear();
    window->SelectItem(1);
    EXPECT_EQ(window->trace, (std::vector<std::string>{"refresh 4", "refresh 1"}));
}

TEST_F(AnalysisWindowTest, PickedDayMovesTheColumnChartToItsMonth) {
    addSession("2026-02-10 22:00:00", 28800);
    addSession("2026-03-02 22:00:00", 28800);
    open();
    // Item 6 is the column chart; two left clicks move its month from March back to January.
    window->SelectItem(6);
    window->tableColumn()->navigator->btnLeftClick();
    window->tableColumn()->navigator->btnLeftClick();
    EXPECT_EQ(window->tableColumn()->navigator->month(), 1);
    // The day list is newest first, so index 1 is 10 February.
    window->PickDay(1);  // 10 February
    settle();
    // After the pick, the chart follows the selection and shows February.
    EXPECT_TRUE(window->tableColumn()->following());
    EXPECT_EQ(window->tableColumn()->navigator->month(), 2);
}

TEST_F(AnalysisWindowTest, ViewDetailsSelectsTheDayInTheTable) {
    addSession("2026-03-02 22:00:00", 28800);
    addSession("2026-03-05 22:00:00", 3600);
    open();
    window->SelectItem(5);
    gui::CalendarPage* calc = window->tableCalc();
    calc->navigator->setMonth(2026, 3);
    calc->MonthChange();
    // FirstCell is the grid cell of the 1st, so FirstCell + 1 is the cell of the 2nd.
    const int cell = calc->grid().FirstCell + 1;  // the 2nd
    // Cells are numbered from 1, row by row, seven per row, and row 0 holds the weekday heads. For
    // example, cell 10 gives row (9 / 7) + 1 = 2 and column (9 % 7) + 1 = 3.
    calc->imgPageMouseDown(gui::CellRect((cell - 1) / 7 + 1, (cell - 1) % 7 + 1).center());
    calc->menSeeClick();
    settle();
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(text("lblUsingDate"), QStringLiteral("2026-03-02"));
    // The session's 28800 s reads as 08:00:00.
    EXPECT_EQ(text("lblTotal"), QStringLiteral("08:00:00"));
}

TEST_F(AnalysisWindowTest, OneWeekWithDataOnTwoDays) {
    addSession("2026-03-02 22:00:00", 28800);
    addSession("2026-03-05 22:00:00", 3600);
    addSession("2026-01-05 22:00:00", 3600);
    open();
    // Choice 2 counts only the days with data in the period: the 2nd and the 5th, not the January
    // session.
    window->tableStatic()->cbDateUseChange(2);
    EXPECT_EQ(text("lblDays"), QStringLiteral("2"));
    EXPECT_EQ(text("lblUsingDate"), QStringLiteral("2026-03-02  -  2026-03-05"));
    EXPECT_TRUE(window->dayList()->isMarked(0));
    EXPECT_TRUE(window->dayList()->isMarked(1));
    // Row 2 of the day list is the January day, which lies outside the period.
    EXPECT_FALSE(window->dayList()->isMarked(2));
    // Without column statistics every pressure figure reads 0.0.
    EXPECT_EQ(text("lblMaxP"), QStringLiteral("0.0"));
    EXPECT_EQ(text("lbl95thP"), QStringLiteral("0.0"));
    EXPECT_EQ(text("lblAvgP"), QStringLiteral("0.0"));
    // Another page and back: the same period figures.
    window->SelectItem(5);
    window->SelectItem(1);
    EXPECT_EQ(text("lblDays"), QStringLiteral("2"));
    EXPECT_EQ(text("lblUsingDate"), QStringLiteral("2026-03-02  -  2026-03-05"));
}

TEST_F(AnalysisWindowTest, BeginAfterEndRunsNoQuery) {
    addSession("2026-03-02 22:00:00", 28800);
    open();
    gui::StatisticsPage* table = window->tableStatic();
    // Choice 0 turns on the begin and end pickers.
    table->cbDateUseChange(0);
    // The end is set first, so once the begin is set it lies after the end. No box is shown and
    // the shown day is unchanged.
    table->dtEnd->setDate(QDate(2026, 1, 1));
    table->dtBegin->setDate(QDate(2026, 2, 1));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(text("lblUsingDate"), QStringLiteral("2026-03-02"));
}

TEST_F(AnalysisWindowTest, RangeWithoutDaysWarns) {
    addSession("2026-03-02 22:00:00", 28800);
    open();
    gui::StatisticsPage* table = window->tableStatic();
    table->cbDateUseChange(0);
    table->dtEnd->setDate(QDate(2025, 2, 1));  // before the begin: nothing yet
    table->dtBegin->setDate(QDate(2025, 1, 1));
    // A range that holds no sessions records one warning box and keeps the previously shown day.
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "The current user data!");
    EXPECT_EQ(text("lblUsingDate"), QStringLiteral("2026-03-02"));
}

TEST_F(AnalysisWindowTest, PrintGoesToTheHandler) {
    addSession("2026-03-02 22:00:00", 28800);
    int printed = 0;
    window = std::make_unique<AnalysisWindow>(*context);
    // Replaces the print handler; it receives the workspace whose selection is to be printed.
    window->setPrintReport([&](gui::AnalysisWorkspace& w) {
        ++printed;
        EXPECT_EQ(w.Selection.PatientData.Dates.size(), 1u);
    });
    window->show();
    settle();
    // Item 99 calls the print handler without changing the page, and item 42 changes nothing.
    window->SelectItem(99);
    EXPECT_EQ(printed, 1);
    window->SelectItem(42);  // no such item: nothing
    EXPECT_EQ(window->currentPage(), 1);
}

// A day's use reads the same on the statistics table, the column chart and
// in the daily CSV, short sessions and nights across a month's end included.
TEST_F(AnalysisWindowTest, ADayShowsTheSameUseEverywhere) {
    addSession("2026-01-10 23:00:00", 25200);  // the night of the 10th, 7 h
    addSession("2026-01-11 09:00:00", 504);    // a nap of 8.4 min the next morning: still the 10th
    addSession("2026-01-31 20:00:00", 72000);  // 16 h on the 31st, then 4 h on 1 February
    // 21132 s plus the 300 s next-morning session makes 21432 s. That gives 05:57:12 in the table,
    // 5.9533 h shown as 6.0 above the column, and 5.95 in the CSV.
    addSession("2026-02-04 22:00:00", 21132);
    addSession("2026-02-05 08:00:00", 300);
    open();
    struct Case {
        const char* day;
        const char* table;  // lblTotal
        const char* chart;  // hours above the column
        const char* csv;    // usage_h
    };
    // Each case picks the day, then reads lblTotal on page 1, the column label on page 6 and
    // column 2 of the day's CSV row.
    for (const Case c : {Case{"2026-01-10", "07:08:24", "7.1", "7.14"}, Case{"2026-01-31", "16:00:00", "16.0", "16.00"},
                         Case{"2026-02-01", "04:00:00", "4.0", "4.00"}, Case{"2026-02-04", "05:57:12", "6.0", "5.95"}}) {
        SCOPED_TRACE(c.day);
        const DateTime day = *DateTime::parse(c.day);
        // The day is picked on the selection directly; the following SelectItem calls make each
        // page refresh for it.
        window->workspace().Selection.PickDay(day);
        window->SelectItem(1);
        EXPECT_EQ(text("lblTotal"), QString::fromLatin1(c.table));
        window->SelectItem(6);
        // FindDay returns null when the month shown holds no entry for that day number.
        const analysis::DayUsage* shown = FindDay(window->tableColumn()->monthDays(), day.calendar().day);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(gui::ColumnHoursText(gui::LayoutDayColumn(day.calendar().day, *shown).TotalSeconds), QString::fromLatin1(c.chart));
        // A range of one day must give exactly one row, and column 2 holds usage_h.
        const auto rows = exporting::DailySummaryRows(context->dm(), kPatientID, day, day);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][2], c.csv);
    }
}

class StubView : public AnalysisPage {
public:
    // The widget is parented to owner, so Qt deletes it together with its owner.
    explicit StubView(QWidget* owner) : widget_(new QWidget(owner)) {}
    QWidget* widget() override { return widget_; }
    gui::ViewState GetViewState() const override { return state; }
    // Each handover from the window overwrites the state and is counted.
    void SetViewState(const gui::ViewState& s) override {
        state = s;
        ++handedOver;
    }
    void ShowPickedDay() override { ++pickedDayShown; }
    gui::ViewState state;
    int handedOver = 0;
    int pickedDayShown = 0;

private:
    QWidget* widget_;
};

TEST_F(AnalysisWindowTest, ViewsHandEachOtherTheirPosition) {
    addSession("2026-03-02 22:00:00", 28800);
    StubView* realtime = nullptr;
    StubView* log = nullptr;
    window = std::make_unique<AnalysisWindow>(*context);
    // The factories save each created view in a test local, so the test can reach a view only
    // after the window has made it.
    window->setViewPage(2, [&](gui::AppContext&, gui::AnalysisWorkspace&, QWidget* owner) { return realtime = new StubView(owner); });
    window->setViewPage(3, [&](gui::AppContext&, gui::AnalysisWorkspace&, QWidget* owner) { return log = new StubView(owner); });
    window->show();
    settle();
    // Item 3 is opened first, so only the log view exists at this point.
    window->SelectItem(3);
    ASSERT_NE(log, nullptr);
    const double day = window->workspace().Selection.CurrentDay.days();
    // The fields are Position, Span and Day. Day is set to the current day, so this window
    // qualifies for a handover.
    log->state = {46000.5, 600, day};
    // Showing item 2 creates the realtime view, which receives the log view's state.
    window->SelectItem(2);
    ASSERT_NE(realtime, nullptr);
    EXPECT_EQ(realtime->state.Position, 46000.5);
    EXPECT_EQ(realtime->state.Span, 600);
    EXPECT_EQ(realtime->state.Day, day);
}

// A pick in the day list reaches the view shown, whether or not the other
// view was ever opened; a window of another day is never handed over.
TEST_F(AnalysisWindowTest, PickedDayReachesTheViewShown) {
    addSession("2026-03-02 22:00:00", 28800);
    addSession("2026-03-05 22:00:00", 3600);
    StubView* realtime = nullptr;
    StubView* log = nullptr;
    window = std::make_unique<AnalysisWindow>(*context);
    window->setViewPage(2, [&](gui::AppContext&, gui::AnalysisWorkspace&, QWidget* owner) { return realtime = new StubView(owner); });
    window->setViewPage(3, [&](gui::AppContext&, gui::AnalysisWorkspace&, QWidget* owner) { return log = new StubView(owner); });
    window->show();
    settle();
    // A reference to CurrentDay, so later picks can be read through it.
    const DateTime& picked = window->workspace().Selection.CurrentDay;
    window->SelectItem(2);
    ASSERT_NE(realtime, nullptr);
    ASSERT_EQ(log, nullptr);
    // Its first showing gives one picked-day call and no handover, because the log view does not
    // exist yet.
    EXPECT_EQ(realtime->pickedDayShown, 1);
    realtime->state = {0.5, 3600, picked.days()};

    window->PickDay(1);  // the older day, with only the realtime view ever opened
    settle();
    EXPECT_EQ(picked.format(DateTimeForm::DateText), "2026-03-02");
    EXPECT_EQ(realtime->pickedDayShown, 2);
    // The pick reaches the realtime view through ShowPickedDay, not through a handover.
    EXPECT_EQ(realtime->handedOver, 0);
    // The stub does not move its own Day, so it is set to the picked day by hand.
    realtime->state.Day = picked.days();

    // The log view takes the realtime view's window of the picked day.
    window->SelectItem(3);
    ASSERT_NE(log, nullptr);
    // The newly made log view receives the realtime view's window and gets no picked-day call.
    EXPECT_EQ(log->handedOver, 1);
    EXPECT_EQ(log->pickedDayShown, 0);
    log->state = {0.25, 600, picked.days()};

    // Another pick on the log page: the realtime view's window is of the old
    // day, so the log view follows the pick itself...
    window->PickDay(0);
    settle();
    EXPECT_EQ(picked.format(DateTimeForm::DateText), "2026-03-05");
    EXPECT_EQ(log->handedOver, 1);
    EXPECT_EQ(log->pickedDayShown, 1);
    // Set by hand again, so the log view's window now belongs to the picked day.
    log->state.Day = picked.days();
    // ...and hands its window on when the realtime view is shown again.
    window->SelectItem(2);
    // The realtime view receives the log view's window: position 0.25, span 600.
    EXPECT_EQ(realtime->handedOver, 1);
    EXPECT_EQ(realtime->state.Position, 0.25);
    EXPECT_EQ(realtime->state.Span, 600);
}

class Calendar : public test::AnalysisWindowFixture {
protected:
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        // Today is 29 February 2028, so the remembered day starts at 29.
        workspace.Today = [] { return QDate(2028, 2, 29); };
        // Messages the page sends to its analysis window are delivered to the recorder.
        workspace.AnalysisWindow = &recorder;
        calc = std::make_unique<gui::CalendarPage>(*context, workspace);
        calc->show();
    }
    // A left press at the centre of a numbered cell, using the same row and column arithmetic as
    // above.
    void click(int cell) { calc->imgPageMouseDown(gui::CellRect((cell - 1) / 7 + 1, (cell - 1) % 7 + 1).center()); }

    // Records the wParam of each WM_USER_INFO event it receives and marks the event handled; every
    // other event goes on to QObject.
    class Recorder : public QObject {
    public:
        std::vector<std::intptr_t> pages;
        bool event(QEvent* e) override {
            if (static_cast<int>(e->type()) == msg::WM_USER_INFO) {
                pages.push_back(static_cast<gui::MessageEvent*>(e)->wParam());
                return true;
            }
            return QObject::event(e);
        }
    } recorder;
    gui::AnalysisWorkspace workspace;
    std::unique_ptr<gui::CalendarPage> calc;
};

TEST_F(Calendar, RememberedDayFollowsMonthLengths) {
    EXPECT_EQ(calc->rememberedDay(), 29);
    calc->navigator->btnRightClick();  // March 2028
    // March has a 29th, so the selection keeps day 29.
    EXPECT_EQ(calc->grid().DayNumber[static_cast<std::size_t>(calc->selectedCell())], 29);
    click(calc->grid().FirstCell + 30);  // the 31st
    EXPECT_EQ(calc->rememberedDay(), 31);
    // April has 30 days, so the remembered 31 drops to 30, in cell FirstCell + 29.
    calc->navigator->btnRightClick();  // April: the 30th
    EXPECT_EQ(calc->rememberedDay(), 30);
    EXPECT_EQ(calc->selectedCell(), calc->grid().FirstCell + 29);
}

TEST_F(Calendar, ShadedCellKeepsTheSelectionAndAHeadClearsIt) {
    calc->navigator->setMonth(2026, 4);
    calc->MonthChange();
    const int selected = calc->selectedCell();
    ASSERT_GT(selected, 0);
    // Cell 1 lies before 1 April, so the click leaves the selection as it was.
    click(1);  // 29 March, shaded
    EXPECT_EQ(calc->selectedCell(), selected);
    // Row 0 holds the weekday heads; a press there clears the selection to 0, and the details item
    // then sends nothing.
    calc->imgPageMouseDown(gui::CellRect(0, 3).center());  // a weekday head
    EXPECT_EQ(calc->selectedCell(), 0);
    calc->menSeeClick();
    settle();
    EXPECT_TRUE(recorder.pages.empty());
}

TEST_F(Calendar, PrintReportAsksTheWindowForItem99) {
    calc->navigator->setMonth(2026, 3);
    calc->MonthChange();
    // Cell 5 is expected to print 5 March, so the 1st of March is in cell 1.
    click(5);
    calc->menPrintClick();
    settle();
    EXPECT_EQ(recorder.pages, (std::vector<std::intptr_t>{99}));
    ASSERT_EQ(workspace.Selection.PatientData.Dates.size(), 1u);
    EXPECT_EQ(workspace.Selection.PatientData.Dates[0].format(somnexa::DateTimeForm::DateText), "2026-03-05");
}

// The pop-up menu acts on the day it was opened on, whatever day the page
// preselected (today's day number, 29 here) or the user clicked before.
TEST_F(Calendar, PrintReportPrintsTheRightClickedDay) {
    struct Case {
        int clickedBefore;  // day of month clicked with the left button first, 0 for none
        int rightClicked;   // day of month under the right click, 0 for a shaded cell
        const char* printed;
    };
    for (const Case c : {Case{0, 25, "2026-04-25"}, Case{20, 25, "2026-04-25"}, Case{0, 12, "2026-04-12"},
                         Case{20, 20, "2026-04-20"}, Case{18, 0, "2026-04-18"}}) {
        SCOPED_TRACE(c.printed);
        calc->navigator->setMonth(2026, 4);  // starts on a Wednesday: cells 1..3 are shaded
        calc->MonthChange();
        if (c.clickedBefore > 0) click(calc->grid().FirstCell + c.clickedBefore - 1);
        // A rightClicked of 0 uses cell 2, a shaded cell, and the print is then expected to use
        // the day clicked before.
        const int cell = c.rightClicked > 0 ? calc->grid().FirstCell + c.rightClicked - 1 : 2;
        // Emitting the signal directly stands in for a right click at that point; the menu is
        // hidden again before Print is triggered.
        emit calc->imgPage->customContextMenuRequested(gui::CellRect((cell - 1) / 7 + 1, (cell - 1) % 7 + 1).center());
        calc->pmSelect->hide();
        // Cleared for each case, so every case expects exactly one request for 99.
        recorder.pages.clear();
        calc->menPrint->trigger();
        settle();
        EXPECT_EQ(recorder.pages, (std::vector<std::intptr_t>{99}));
        ASSERT_EQ(workspace.Selection.PatientData.Dates.size(), 1u);
        EXPECT_EQ(workspace.Selection.PatientData.Dates[0].format(somnexa::DateTimeForm::DateText), c.printed);
        // The day marker moves with it, so the other pages show that day's month.
        EXPECT_EQ(workspace.Selection.CurrentDay.format(somnexa::DateTimeForm::DateText), c.printed);
    }
}

TEST_F(Calendar, OpensOnTheSelectedDaysMonth) {
    // The day is picked before the page is built, so the new page opens on November 2025 with the
    // 7th selected.
    workspace.Selection.PickDay(*somnexa::DateTime::parse("2025-11-07"));
    calc = std::make_unique<gui::CalendarPage>(*context, workspace);
    calc->show();
    EXPECT_EQ(calc->navigator->year(), 2025);
    EXPECT_EQ(calc->navigator->month(), 11);
    ASSERT_GT(calc->selectedCell(), 0);
    EXPECT_EQ(calc->grid().DayNumber[static_cast<std::size_t>(calc->selectedCell())], 7);
    // With the same selection the page opens where the user left it.
    calc->navigator->btnLeftClick();
    // A refresh with the same selection keeps the month the user moved to.
    gui::SendMessage(calc.get(), msg::WM_REFRESH, 0, 0);
    EXPECT_EQ(calc->navigator->month(), 10);
    // A new selection: the page opens on it.
    workspace.Selection.PickDay(*somnexa::DateTime::parse("2026-01-12"));
    gui::SendMessage(calc.get(), msg::WM_REFRESH, 0, 0);
    EXPECT_EQ(calc->navigator->year(), 2026);
    EXPECT_EQ(calc->navigator->month(), 1);
    EXPECT_EQ(calc->grid().DayNumber[static_cast<std::size_t>(calc->selectedCell())], 12);
}

TEST_F(Calendar, DayWithUseHasABarAndNoMarkWithoutLogFile) {
    // Work mode 0 with pressure 100 stores 100 in StartPress; the bar is expected in
    // PressureQColor(10).
    addSession("2026-03-03 22:00:00", 28800, 0, 100);
    calc->navigator->setMonth(2026, 3);
    calc->MonthChange();
    // FirstCell + 2 is the cell of the 3rd.
    const int cell = calc->grid().FirstCell + 2;
    const QRect r = gui::CellRect((cell - 1) / 7 + 1, (cell - 1) % 7 + 1);
    click(1);  // select elsewhere so the cell shows its own colours
    // The point 10 px right of and 38 px below the cell's top left is expected in the bar's
    // colour.
    EXPECT_EQ(calc->picture().pixelColor(r.left() + 10, r.top() + 38), gui::PressureQColor(10));
    EXPECT_FALSE(calc->cellHasLogMark(cell));
}

TEST_F(AnalysisWindowTest, ColumnListDrawsOneChartPerDefinitionAndPictures) {
    addSession("2026-03-02 22:00:00", 28800);
    open();
    window->SelectItem(4);
    gui::ColumnListPage* list = window->tableColumnList();
    ASSERT_FALSE(list->definitions().empty());
    // One picture more than there are definitions.
    EXPECT_EQ(list->monthPictures().size(), list->definitions().size() + 1);
    EXPECT_EQ(list->shownMonth().format(somnexa::DateTimeForm::DateText), "2026-03-01");
    // -1 moves the shown month back one, from March to February.
    list->ToolBarItem(-1);
    EXPECT_EQ(list->shownMonth().format(somnexa::DateTimeForm::DateText), "2026-02-01");
    // Renders the pictures again at a width of 2400 px; picture 1 is checked.
    const auto big = list->MonthPictures(2400);
    ASSERT_EQ(big.size(), list->definitions().size() + 1);
    EXPECT_EQ(big[1].width(), 2400);
}

}  // namespace
}  // namespace somnexa::gui
