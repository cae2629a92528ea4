/*
 * Shows one month of per-day usage as a column chart: the navigator picks the month, Redraw reads
 * that month's day infos and paints the picture into imgPage. Nothing is drawn until the first
 * show or a refresh sets shown_. While follow_ is set, each redraw takes the month of the
 * selection's first date instead of the navigator's month.
 */
#include "analysis/windows/table_column_window.h"

#include <QDate>
#include <QVBoxLayout>

#include "analysis/windows/column_chart_picture.h"
#include "analysis/windows/month_caption.h"
#include "records/window_messages.h"

namespace somnexa::analysis::windows {

TfrmTableColumn::TfrmTableColumn(app::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent)
    : TQvForm(context, QStringLiteral("frmTableColumn"), parent), workspace_(workspace) {
    setWindowTitle(QStringLiteral("Column Chart"));
    navigator = new MonthNavigator(this);
    imgPage = new QLabel(this);
    imgPage->setObjectName(QStringLiteral("imgPage"));
    imgPage->setFixedSize(kMonthPictureWidth, kMonthPictureHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(navigator);
    layout->addWidget(imgPage, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Stepping by hand stops following the selection, so the month the user picked stays.
    navigator->onNavigate = [this] {
        follow_ = false;
        Redraw();
    };
    navigator->onToday = [this] { btnNowMonthClick(); };
    navigator->onFieldExit = [this] { Redraw(); };
    const QDate today = workspace_.Today();
    navigator->setMonth(today.year(), today.month());
}

void TfrmTableColumn::FormShow() {
    // Only the first show jumps to the selection; later shows keep the month already on screen.
    if (shown_) return;
    shown_ = true;
    btnNowMonthClick();
}

void TfrmTableColumn::btnNowMonthClick() {
    const arTDate& dates = workspace_.Selection.PatientData.Dates;
    // With no selected dates, the window falls back to the current month.
    if (dates.empty()) {
        const QDate today = workspace_.Today();
        navigator->setMonth(today.year(), today.month());
    } else {
        const CalendarTime c = dates.front().calendar();
        navigator->setMonth(c.year, c.month);
    }
    Redraw();
}

void TfrmTableColumn::WMRefreshColumn() {
    // A refresh counts as shown, so the window draws even before its first show.
    follow_ = true;
    shown_ = true;
    Redraw();
}

void TfrmTableColumn::Redraw() {
    if (!shown_) return;
    const arTDate& dates = workspace_.Selection.PatientData.Dates;
    int year = navigator->year();
    int month = navigator->month();
    if (follow_ && !dates.empty()) {
        const CalendarTime c = dates.front().calendar();
        year = c.year;
        month = c.month;
    }
    const auto first = DateTime::fromCalendar(year, month, 1);
    // An invalid first day gives an empty day list, and the chart is drawn with no columns.
    days_ = first ? MonthDayInfos(context().dm(), *first) : std::vector<TDayInfo>{};
    navigator->lblDateTime->setText(MonthCaption(*this, year, month));
    // Writing the month back keeps the navigator in step when following the selection overrode it.
    navigator->setMonth(year, month);
    picture_ = MonthPicture(QSize(kMonthPictureWidth, kMonthPictureHeight));
    imgPage->setPixmap(QPixmap::fromImage(picture_));
}

// Reads days_ and the navigator's month, so it agrees with the screen only after Redraw has set
// both.
QImage TfrmTableColumn::MonthPicture(QSize size) {
    ColumnChartTitles titles{Translate(QStringLiteral("(Hour)")), Translate(QStringLiteral("(Day)"))};
    return DrawColumnChart(days_, navigator->year(), navigator->month(), titles, size);
}

bool TfrmTableColumn::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message == msg::WM_REFRESH) {
        WMRefreshColumn();
        return true;
    }
    return TQvForm::WindowMessage(message, wParam, lParam, result);
}

}  // namespace somnexa::analysis::windows
