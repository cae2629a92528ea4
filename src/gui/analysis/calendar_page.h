#pragma once
// CalendarPage "Statistics": one month of use as a calendar of six weeks,
// each day with a bar of its pieces and a mark when it has a log file. A
// day picked here opens in the statistics table or goes to print.

#include <QImage>
#include <QLabel>
#include <QMenu>

#include <array>

#include "analysis/month_usage.h"
#include "gui/analysis/analysis_workspace.h"
#include "gui/analysis/month_navigator.h"
#include "gui/analysis/usage_bars.h"
#include "gui/base/translated_window.h"

namespace somnexa::gui {

class CalendarPage : public gui::TranslatedWindow {
public:
    CalendarPage(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent = nullptr);

    // Moves to the month of the two fields and the remembered day.
    void MonthChange();
    void btnNowMonthClick();
    // A left press at a point of the drawing.
    void imgPageMouseDown(QPoint point);
    // The pop-up menu asked for at a point: a day of the month there becomes
    // the selection, so the menu's items act on it.
    void imgPageMenuAt(QPoint point);
    void menSeeClick();
    void menPrintClick();

    int selectedCell() const { return selected_; }
    int rememberedDay() const { return rememberedDay_; }
    const CalendarGrid& grid() const { return grid_; }
    bool cellHasLogMark(int cell) const { return logMark_[static_cast<std::size_t>(cell)]; }
    const QImage& picture() const { return picture_; }

    MonthNavigator* navigator;
    QLabel* imgPage;
    QMenu* pmSelect;
    QAction* menSee;
    QAction* menPrint;

protected:
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void opening();
    void drawMonth();
    void showPicture();
    void pickDayAndPost(int item);

    AnalysisWorkspace& workspace_;
    bool opened_ = false;
    std::int64_t followedDay_ = 0;  // the selected day (day number) the page last opened on
    int rememberedDay_ = 1;
    int selected_ = 0;  // cell, 0 for none
    CalendarGrid grid_;
    std::vector<analysis::DayUsage> days_;
    std::array<bool, 43> logMark_{};
    QImage base_;     // the month without selection
    QImage picture_;  // as shown
};

}  // namespace somnexa::gui
