#pragma once
// ColumnListPage "ColumnList": one month of daily values as column
// charts, one per column chart definition, over a shared date axis. Showing
// the page brings the per-day cache up to date first. The month pictures can
// be drawn again at any size for the printed report.

#include <QImage>
#include <QScrollArea>
#include <QToolButton>

#include <functional>
#include <vector>

#include "gui/analysis/analysis_workspace.h"
#include "charts/chart_host.h"
#include "charts/chart_snapshot.h"
#include "gui/base/translated_window.h"
#include "records/device_records.h"
#include "storage/diagram_loader.h"

namespace somnexa::charts {
class Chart;
}

namespace somnexa::gui {
class ChartPanel;
}

namespace somnexa::gui {


class ColumnListPage : public gui::TranslatedWindow, public charts::ChartListener {
public:
    ColumnListPage(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent = nullptr);

    // A column chart definition (tDiagram type 3).
    using Definition = storage::DiagramRow;

    void Refresh();              // the cache, then the month of CurrentDay
    void DrawMonth(DateTime dayInMonth);
    void PageMonth(int step);    // -1 previous, +1 next; no cache refresh
    void ToolBarItem(int itemIndex);

    DateTime shownMonth() const { return month_; }
    const std::vector<Definition>& definitions() const { return definitions_; }
    // Picture 0 is the date axis, i the chart of definition i - 1.
    const std::vector<QImage>& monthPictures() const { return pictures_; }
    // The month pictures drawn again at width pixels wide (heights in proportion).
    std::vector<QImage> MonthPictures(int width);
    // The shown month's charts as laid out width panel pixels wide, the date
    // axis first, for drawing again at the paper's resolution.
    charts::ChartSnapshotList MonthCharts(int width);
    // The width the month is laid out in on screen.
    int chartWidth() const;
    // The read-out lines of the charts at pixel column x.
    std::vector<std::string> ReadOut(int x);
    // The read-out of the charts under the mouse, as a tooltip beside it.
    void hover(int x, QPoint screen) override;
    void hoverLegend(int tag, QPoint corner) override;
    ChartPanel* chartPanel(int i) const { return panels_[static_cast<std::size_t>(i)]; }

    // Print of this window's month (toolbar item -4); set by the program.
    std::function<void(ColumnListPage&)> onPrint;

    QScrollArea* scr1;

protected:
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showReadOut(int x, QPoint at);

    void buildToolBar(QWidget* bar);
    void drawChart(int i, charts::Chart& chart, int width);
    void drawAxis(charts::Chart& axis, const charts::Chart& first, int width);
    void layoutPanels();

    AnalysisWorkspace& workspace_;
    std::vector<Definition> definitions_;
    std::vector<ChartPanel*> panels_;  // 0 the axis
    QWidget* chartsBox_ = nullptr;
    std::vector<QImage> pictures_;
    arTEventList readOutDefinitions_;
    DateTime month_;
    bool drawn_ = false;
};

}  // namespace somnexa::gui
