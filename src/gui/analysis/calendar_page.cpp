/*
 * Draws one month as a 728 by 352 picture: a weekday row, a week-number column and six week rows
 * of day cells, each cell with its usage bar in pressure colours and a log or damaged-file mark.
 * opening() takes the month and day from the selection's first date (or today). MonthChange()
 * loads that month's usage and redraws it, then a synthetic press selects the remembered day.
 * Presses and the context menu move the selection, which is painted by XOR over an unselected base
 * picture. The menu items hand the selected day to the workspace selection and post a page request
 * to the analysis window.
 */
#include "gui/analysis/calendar_page.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "analysis/patient_data.h"
#include "gui/analysis/month_caption.h"
#include "gui/base/window_message.h"
#include "gui/base/window_messages.h"

namespace somnexa::gui {

namespace {

constexpr int kPictureWidth = 728;
constexpr int kPictureHeight = 352;
const QColor kShadow(160, 160, 160);
const QColor kWorkspace(171, 171, 171);
const QColor kHighlight(0, 120, 215);
const QColor kHeadGrey(213, 213, 213);
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Frame of a cell's usage bar, from 3 px inside the cell's left edge to 2 px inside its right and
// from 31 to 46 px below its top; drawMonth draws the pieces one pixel inside it.
QRect barFrame(const QRect& cell) { return QRect(QPoint(cell.left() + 3, cell.top() + 31), QPoint(cell.right() - 2, cell.top() + 46)); }
// The 16 by 16 square near a cell's top-right corner that holds the log mark and the damaged-file
// cross; showPicture inverts this same square back.
QRect markArea(const QRect& cell) { return QRect(cell.right() - 24, cell.top() + 7, 16, 16); }

void drawLogMark(QPainter& p, const QRect& r) {
    p.save();
    p.setPen(QColor(40, 90, 160));
    p.setBrush(QColor(230, 240, 255));
    p.drawRect(r.adjusted(2, 0, -3, -1));
    p.drawLine(r.left() + 5, r.top() + 5, r.right() - 5, r.top() + 5);
    p.drawLine(r.left() + 5, r.top() + 8, r.right() - 5, r.top() + 8);
    p.drawLine(r.left() + 5, r.top() + 11, r.right() - 7, r.top() + 11);
    p.restore();
}

}  // namespace

CalendarPage::CalendarPage(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmTableCalc"), parent), workspace_(workspace) {
    setWindowTitle(QStringLiteral("Statistics"));
    navigator = new MonthNavigator(this);
    imgPage = new QLabel(this);
    imgPage->setObjectName(QStringLiteral("imgPage"));
    imgPage->setFixedSize(kPictureWidth, kPictureHeight);
    imgPage->installEventFilter(this);
    imgPage->setContextMenuPolicy(Qt::CustomContextMenu);
    pmSelect = new QMenu(this);
    pmSelect->setObjectName(QStringLiteral("pmSelect"));
    menSee = pmSelect->addAction(QStringLiteral("View &Details"));
    menSee->setObjectName(QStringLiteral("menSee"));
    menPrint = pmSelect->addAction(QStringLiteral("&Print Report"));
    menPrint->setObjectName(QStringLiteral("menPrint"));
    connect(menSee, &QAction::triggered, this, [this] { menSeeClick(); });
    connect(menPrint, &QAction::triggered, this, [this] { menPrintClick(); });
    // A right press first moves the selection to the cell under it, and the item texts are
    // translated again on every popup.
    connect(imgPage, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        imgPageMenuAt(at);
        menSee->setText(Translate(QStringLiteral("View &Details")));
        menPrint->setText(Translate(QStringLiteral("&Print Report")));
        pmSelect->popup(imgPage->mapToGlobal(at));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(navigator);
    layout->addWidget(imgPage, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Paging and leaving the month fields both redraw the navigator's month at the remembered day;
    // Today jumps to the current month.
    navigator->onNavigate = [this] { MonthChange(); };
    navigator->onToday = [this] { btnNowMonthClick(); };
    navigator->onFieldExit = [this] { MonthChange(); };
}

void CalendarPage::FormShow() { opening(); }

void CalendarPage::opening() {
    // The page opens on the selected day; when the selection has not changed
    // since the last opening, on the month the user left it at.
    const arTDate& dates = workspace_.Selection.PatientData.Dates;
    // Day number of the selection's first date, or 0 when nothing is selected.
    const std::int64_t selected = dates.empty() ? 0 : dates.front().dayNumber();
    // The selection is the same as at the last opening, so the page keeps the navigator's month
    // and only redraws it.
    if (opened_ && selected == followedDay_) {
        MonthChange();
        return;
    }
    opened_ = true;
    followedDay_ = selected;
    // With no selection the page opens on today's month and day.
    if (selected == 0) {
        rememberedDay_ = workspace_.Today().day();
        btnNowMonthClick();
        return;
    }
    const CalendarTime c = dates.front().calendar();
    rememberedDay_ = c.day;
    navigator->setMonth(c.year, c.month);
    MonthChange();
}

void CalendarPage::btnNowMonthClick() {
    const QDate today = workspace_.Today();
    navigator->setMonth(today.year(), today.month());
    MonthChange();
}

void CalendarPage::MonthChange() {
    const int year = navigator->year();
    const int month = navigator->month();
    const int last = analysis::DaysInMonth(year, month);
    // Clamps the remembered day into the new month's 1..last range, so a remembered 31 becomes 28
    // in a 28-day February.
    if (rememberedDay_ > last) rememberedDay_ = last;
    if (rememberedDay_ < 1) rememberedDay_ = 1;
    const auto first = DateTime::fromCalendar(year, month, 1);
    // If the first day cannot be built, the month gets no usage and every cell shows an empty bar.
    days_ = first ? analysis::MonthDayInfos(context().dm(), *first) : std::vector<analysis::DayUsage>{};
    grid_ = MakeCalendarGrid(year, month);
    navigator->lblDateTime->setText(MonthCaption(*this, year, month));
    // Cleared before the synthetic press below, because a press on the cell that is already
    // selected would clear the selection instead of setting it.
    selected_ = 0;
    drawMonth();
    // Cell of the remembered day, numbered 1 to 42 row by row; for example FirstCell 4 and day 10
    // give cell 13, which is row 2, column 6.
    const int cell = grid_.FirstCell + rememberedDay_ - 1;
    const QRect r = CellRect((cell - 1) / 7 + 1, (cell - 1) % 7 + 1);
    imgPageMouseDown(r.center());
}

void CalendarPage::drawMonth() {
    // Rebuilt from white on every month change, and logMark_ is cleared with it, so only this
    // month's cells carry marks.
    base_ = QImage(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    base_.fill(Qt::white);
    logMark_.fill(false);
    QPainter p(&base_);
    for (int cell = 1; cell <= 42; ++cell) {
        if (grid_.inMonth(cell)) continue;
        p.fillRect(CellRect((cell - 1) / 7 + 1, (cell - 1) % 7 + 1), kShadow);
    }
    // Row 0 (weekday names) and column 0 (week numbers) are the grey headers of a grid of 8
    // columns by 7 rows.
    p.fillRect(QRect(kGridLeft, kGridTop, 8 * kCellWidth, kCellHeight), kHeadGrey);
    p.fillRect(QRect(kGridLeft, kGridTop, kCellWidth, 7 * kCellHeight), kHeadGrey);
    QFont weekFont = font();
    weekFont.setPointSize(9);
    p.setFont(weekFont);
    p.setPen(Qt::black);
    for (int c = 1; c <= 7; ++c)
        p.drawText(CellRect(0, c), Qt::AlignCenter, Translate(QString::fromLatin1(kWeekdays[c - 1])));
    const QDate first(grid_.Year, grid_.Month, 1);
    for (int row = 1; row <= 6; ++row) {
        // Date in the row's first cell: row 1 starts FirstCell - 1 days before the 1st and each
        // later row starts 7 days on; that date's ISO week number labels the row.
        const QDate sunday = first.addDays((row - 1) * 7 + 1 - grid_.FirstCell);
        p.drawText(CellRect(row, 0), Qt::AlignCenter,
                   QString::number(sunday.weekNumber()) + QStringLiteral(" ") + Translate(QStringLiteral("Weeks")));
    }
    p.setPen(kWorkspace);
    for (int k = 0; k <= 8; ++k) p.drawLine(kGridLeft + k * kCellWidth, kGridTop, kGridLeft + k * kCellWidth, kGridTop + 7 * kCellHeight);
    for (int k = 0; k <= 7; ++k) p.drawLine(kGridLeft, kGridTop + k * kCellHeight, kGridLeft + 8 * kCellWidth, kGridTop + k * kCellHeight);

    QFont numberFont = font();
    numberFont.setPointSize(11);
    numberFont.setBold(true);
    const std::string monthPrefix = QStringLiteral("%1-%2-").arg(grid_.Year, 4, 10, QLatin1Char('0')).arg(grid_.Month, 2, 10, QLatin1Char('0')).toStdString();
    // Every cell gets its day number, grey outside the month and blue in columns 1 and 7 (Sunday
    // and Saturday); only cells of the month get a bar and marks.
    for (int cell = 1; cell <= 42; ++cell) {
        const int column = (cell - 1) % 7 + 1;
        const QRect r = CellRect((cell - 1) / 7 + 1, column);
        const int number = grid_.DayNumber[static_cast<std::size_t>(cell)];
        p.setFont(numberFont);
        p.setPen(!grid_.inMonth(cell) ? kShadow : (column == 1 || column == 7) ? QColor(Qt::blue) : QColor(Qt::black));
        p.drawText(QRect(r.left() + 3, r.top() + 3, 35, 25), Qt::AlignCenter, QString::number(number));
        if (!grid_.inMonth(cell)) continue;
        p.setPen(kWorkspace);
        p.setBrush(kShadow);
        p.drawRoundedRect(barFrame(r), 2, 2);
        // A day without usage keeps the empty grey frame.
        if (const analysis::DayUsage* day = FindDay(days_, number)) {
            p.setPen(Qt::white);
            for (const BarPiece& piece : LayoutBar(*day, r.left() + 4, r.right() - 3, kCellWidth - 5)) {
                p.setBrush(PressureQColor(piece.Level));
                p.drawRoundedRect(QRect(QPoint(piece.Left, r.top() + 32), QPoint(piece.Right, r.top() + 45)), 1.5, 1.5);
            }
        }
        // Day key in YYYY-MM-DD form with the day padded to two digits, for example 2024-03-05.
        const std::string dayText = monthPrefix + (number < 10 ? "0" : "") + std::to_string(number);
        if (analysis::DayHasLogFile(context().dm(), dayText)) {
            drawLogMark(p, markArea(r));
            logMark_[static_cast<std::size_t>(cell)] = true;
        }
        if (analysis::DayHasDamagedFile(context().dm(), dayText)) {
            // A red cross over the mark: a damaged data file was left out of the day's figures.
            const QRect m = markArea(r);
            p.setPen(QPen(QColor(200, 0, 0), 2));
            p.drawLine(m.topLeft(), m.bottomRight());
            p.drawLine(m.topRight(), m.bottomLeft());
            // A damaged file also sets logMark_, so the selection's inversion restores the cross
            // as well.
            logMark_[static_cast<std::size_t>(cell)] = true;
        }
        p.setBrush(Qt::NoBrush);
    }
    p.end();
    showPicture();
}

void CalendarPage::showPicture() {
    picture_ = base_;
    // The selection is XORed onto a copy of base_, so moving it never redraws the month.
    if (selected_ > 0) {
        QPainter p(&picture_);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QRect r = CellRect((selected_ - 1) / 7 + 1, (selected_ - 1) % 7 + 1).adjusted(1, 1, -1, -1);
        p.fillRect(r, kHighlight);
        // The bar and the mark keep their colours: inverted back.
        p.fillRect(barFrame(r.adjusted(-1, -1, 1, 1)), kHighlight);
        if (logMark_[static_cast<std::size_t>(selected_)]) p.fillRect(markArea(r.adjusted(-1, -1, 1, 1)), kHighlight);
    }
    imgPage->setPixmap(QPixmap::fromImage(picture_));
}

void CalendarPage::imgPageMouseDown(QPoint point) {
    int row = 0;
    int column = 0;
    CellAt(point, row, column);
    // A point outside the grid changes nothing.
    if (row < 0) return;
    // A header cell (row or column 0) gives 0, which clears the selection.
    const int cell = row >= 1 && column >= 1 ? (row - 1) * 7 + column : 0;
    if (cell > 0 && !grid_.inMonth(cell)) return;  // a shaded cell keeps the selection
    const int previous = selected_;
    selected_ = 0;
    // A press on the selected cell toggles it off; any other day of the month becomes the
    // selection, and its day is remembered for the next month change.
    if (cell > 0 && cell != previous) {
        selected_ = cell;
        rememberedDay_ = grid_.DayNumber[static_cast<std::size_t>(cell)];
    }
    showPicture();
}

void CalendarPage::imgPageMenuAt(QPoint point) {
    int row = 0;
    int column = 0;
    CellAt(point, row, column);
    // Headers and points outside the grid leave the selection as it is; unlike a press, the menu
    // never clears it.
    if (row < 1 || column < 1) return;
    const int cell = (row - 1) * 7 + column;
    // The menu acts on the day it was opened on: that day becomes the selection.
    if (!grid_.inMonth(cell) || cell == selected_) return;
    selected_ = cell;
    rememberedDay_ = grid_.DayNumber[static_cast<std::size_t>(cell)];
    showPicture();
}

void CalendarPage::pickDayAndPost(int item) {
    // With no selected cell the menu items do nothing.
    if (selected_ <= 0) return;
    const auto day = DateTime::fromCalendar(navigator->year(), navigator->month(),
                                            grid_.DayNumber[static_cast<std::size_t>(selected_)]);
    if (!day) return;
    // The day marker moves with the selection, so that every page (and the
    // report's month charts) shows the picked day's month.
    workspace_.Selection.PickDay(*day);
    // Recorded so that the next opening compares the selection against the day picked here.
    followedDay_ = day->dayNumber();
    // Item 1 (View Details) or 99 (Print Report) is posted to the analysis window as a page
    // request.
    gui::PostMessage(workspace_.AnalysisWindow, msg::WM_USER_INFO, item);
}

void CalendarPage::menSeeClick() { pickDayAndPost(1); }
void CalendarPage::menPrintClick() { pickDayAndPost(99); }

bool CalendarPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgPage && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button selects here; the right button reaches the selection through the
        // context menu handler.
        if (mouse->button() == Qt::LeftButton) imgPageMouseDown(mouse->position().toPoint());
    }
    return TranslatedWindow::eventFilter(watched, event);
}

bool CalendarPage::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    // A refresh from the window runs the opening again, so a changed selection is followed.
    if (message == msg::WM_REFRESH) {
        opening();
        return true;
    }
    return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
}

}  // namespace somnexa::gui
