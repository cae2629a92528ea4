#pragma once
// ColumnChartPage "Column Chart": one month of use as stacked daily columns.
// It follows the selection's month after every refresh until the user pages.

#include <QImage>
#include <QLabel>

#include "analysis/month_usage.h"
#include "gui/analysis/analysis_workspace.h"
#include "gui/analysis/month_navigator.h"
#include "gui/base/translated_window.h"

namespace somnexa::gui {

class ColumnChartPage : public gui::TranslatedWindow {
public:
    ColumnChartPage(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent = nullptr);

    void Redraw();
    void btnNowMonthClick();

    bool following() const { return follow_; }
    const QImage& monthPicture() const { return picture_; }
    // The shown month's picture at another size (the report's resolution).
    QImage MonthPicture(QSize size);
    const std::vector<analysis::DayUsage>& monthDays() const { return days_; }

    MonthNavigator* navigator;
    QLabel* imgPage;

protected:
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;
    void FormShow() override;

private:
    void WMRefreshColumn();

    AnalysisWorkspace& workspace_;
    bool follow_ = false;
    bool shown_ = false;
    std::vector<analysis::DayUsage> days_;
    QImage picture_;
};

}  // namespace somnexa::gui
