/*
 * Shows one month of daily usage columns under a month navigator and redraws the picture from that
 * month's day usage whenever the month changes. Nothing is drawn before the first showing or the
 * first refresh. A refresh turns following on: Redraw then takes the month of the selection's
 * first date and writes it back into the navigator. Paging with the navigator turns following off.
 * MonthPicture draws the same month at any size from the days and month left by the last Redraw.
 */
#include "gui/analysis/column_chart_page.h"

#include <QDate>
#include <QVBoxLayout>

#include "gui/analysis/column_chart_picture.h"
#include "gui/analysis/month_caption.h"
#include "gui/base/window_messages.h"

namespace somnexa::gui {

ColumnChartPage::ColumnChartPage(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmTableColumn"), parent), workspace_(workspace) {
    setWindowTitle(QStringLiteral("Column Chart"));
    navigator = new MonthNavigator(this);
    imgPage = new QLabel(this);
    imgPage->setObjectName(QStringLiteral("imgPage"));
    imgPage->setFixedSize(kMonthPictureWidth, kMonthPictureHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(navigator);
    layout->addWidget(imgPage, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Paging stops following the selection, while leaving the month fields redraws without
    // changing it.
    navigator->onNavigate = [this] {
        follow_ = false;
        Redraw();
    };
    navigator->onToday = [this] { btnNowMonthClick(); };
    navigator->onFieldExit = [this] { Redraw(); };
    // Starts on today's month; the first showing moves to the selection's month.
    const QDate today = workspace_.Today();
    navigator->setMonth(today.year(), today.month());
}

void ColumnChartPage::FormShow() {
    // Only the first showing moves the month; later showings keep the month the user paged to.
    if (shown_) return;
    shown_ = true;
    btnNowMonthClick();
}

void ColumnChartPage::btnNowMonthClick() {
    const arTDate& dates = workspace_.Selection.PatientData.Dates;
    if (dates.empty()) {
        const QDate today = workspace_.Today();
        navigator->setMonth(today.year(), today.month());
    } else {
        const CalendarTime c = dates.front().calendar();
        navigator->setMonth(c.year, c.month);
    }
    Redraw();
}

void ColumnChartPage::WMRefreshColumn() {
    follow_ = true;
    // Setting shown_ here lets a refresh draw even before the page was ever shown.
    shown_ = true;
    Redraw();
}

void ColumnChartPage::Redraw() {
    if (!shown_) return;
    const arTDate& dates = workspace_.Selection.PatientData.Dates;
    int year = navigator->year();
    int month = navigator->month();
    // While following, the selection's month overrides the navigator; with no selection the
    // navigator's month stays.
    if (follow_ && !dates.empty()) {
        const CalendarTime c = dates.front().calendar();
        year = c.year;
        month = c.month;
    }
    const auto first = DateTime::fromCalendar(year, month, 1);
    days_ = first ? analysis::MonthDayInfos(context().dm(), *first) : std::vector<analysis::DayUsage>{};
    navigator->lblDateTime->setText(MonthCaption(*this, year, month));
    // Written back so that the navigator, and MonthPicture which reads it, match the month just
    // loaded.
    navigator->setMonth(year, month);
    picture_ = MonthPicture(QSize(kMonthPictureWidth, kMonthPictureHeight));
    imgPage->setPixmap(QPixmap::fromImage(picture_));
}

QImage ColumnChartPage::MonthPicture(QSize size) {
    ColumnChartTitles titles{Translate(QStringLiteral("(Hour)")), Translate(QStringLiteral("(Day)"))};
    return DrawColumnChart(days_, navigator->year(), navigator->month(), titles, size);
}

bool ColumnChartPage::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message == msg::WM_REFRESH) {
        WMRefreshColumn();
        return true;
    }
    return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
}

}  // namespace somnexa::gui
