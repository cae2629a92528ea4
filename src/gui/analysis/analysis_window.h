#pragma once
// AnalysisWindow "Data Analysis": the therapy days of the current patient on
// the left (month groups of day rows, a legend of the pressure colours) and,
// on the right, a toolbar of seven pages and Print over the page shown. One
// pick in the day list is the whole selection and refreshes the page shown.
//
// The toolbar is built here from the window's tToolBar rows as latching
// buttons. The realtime and log views (pages 2 and 3) and the printed report
// are handed in by the program (setViewPage, setPrintReport).

#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>

#include <array>
#include <memory>

#include "gui/analysis/analysis_workspace.h"
#include "gui/base/translated_window.h"

namespace somnexa::gui {

class DayListWidget;
class StatisticsPage;
class CalendarPage;
class ColumnChartPage;
class ColumnListPage;
class CompliancePage;
class ExportDialog;

inline constexpr int kExportItem = 98;
inline constexpr int kPrintItem = 99;
inline constexpr int kCompliancePage = 7;

class AnalysisWindow : public gui::TranslatedWindow {
public:
    AnalysisWindow(gui::AppContext& context, QWidget* parent = nullptr);
    ~AnalysisWindow() override;

    AnalysisWorkspace& workspace() { return *workspace_; }

    // Page 2 (realtime view) or 3 (log view); before the first showing.
    void setViewPage(int slot, AnalysisPageFactory factory);
    void setPrintReport(PrintReportHandler handler) { print_ = std::move(handler); }

    // Selects a toolbar item as a click on it does (message 1125 lands here).
    void SelectItem(int itemIndex);
    void MarkDays(const std::vector<std::string>& days);
    // A click on a day row (index into the day list).
    void PickDay(int dayIndex);

    int currentPage() const { return currentPage_; }
    QWidget* pageWindow(int page) const;
    DayListWidget* dayList() const { return dayList_; }
    StatisticsPage* tableStatic() const { return tableStatic_; }
    CalendarPage* tableCalc() const { return tableCalc_; }
    ColumnChartPage* tableColumn() const { return tableColumn_; }
    ColumnListPage* tableColumnList() const { return tableColumnList_; }
    CompliancePage* compliance() const { return compliance_; }
    // The export dialog while it is open (item 98 opens it over the window).
    ExportDialog* exportDialog() const;
    QAbstractButton* toolButton(int itemIndex) const;
    // What happened, in order, for tests: "refresh N" when page N got 1325.
    std::vector<std::string> trace;

protected:
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;
    void FormShow() override;

private:
    void buildToolBar();
    void drawLegend();
    void rebuildDayList();
    void showPage(int page);
    void refreshPage(QWidget* window, int page);
    void openExport();

    std::unique_ptr<AnalysisWorkspace> workspace_;
    DayListWidget* dayList_ = nullptr;
    QScrollArea* dayScroll_ = nullptr;
    QLabel* img3_ = nullptr;
    QLabel* legendCaption_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QButtonGroup* toolButtons_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, 8> panels_{};
    std::array<AnalysisPageFactory, 4> viewFactories_{};
    std::array<std::unique_ptr<AnalysisPage>, 4> views_;  // slots 2 and 3; the window owns them
    StatisticsPage* tableStatic_ = nullptr;
    CalendarPage* tableCalc_ = nullptr;
    ColumnChartPage* tableColumn_ = nullptr;
    ColumnListPage* tableColumnList_ = nullptr;
    CompliancePage* compliance_ = nullptr;
    QPointer<QWidget> export_;
    PrintReportHandler print_;
    int currentPage_ = -1;
    bool picked_ = false;  // the first automatic pick after an opening is done
};

}  // namespace somnexa::gui
