#pragma once
// The day view of one therapy day, of one of two kinds: ViewKind::Realtime
// ("RealTime Data", translation key "frmTableDetail": the realtime
// waveforms) and ViewKind::Log ("Log Data", "frmTableEvent": the waveforms
// plus the log trends and the timed events). Both show a movable time window of
// the picked day (span seconds from CurrentDay + ScrollStep · position),
// paged with the toolbar, the scroll bar, the mouse wheel and the keys, read
// out under the mouse, rescaled per chart, zoomed by a selection on the time
// axis and marked with events by a selection on a chart. A stretch whose
// data file was left out as damaged is hatched over the charts that lack it,
// under the caption "Damaged data", and the read-out there names the file.
//
// The analysis window hosts them as its pages 2 and 3, carries the window
// from one to the other with GetViewState and SetViewState, and has the
// page shown follow every day picked (ShowPickedDay); posting 1325 with an
// offset in seconds reloads the charts there.

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/analysis_records.h"
#include "charts/chart_host.h"
#include "charts/chart_snapshot.h"
#include "gui/base/translated_window.h"
#include "seams/scheduler.h"
#include "records/device_records.h"
#include "analysis/series_loader.h"
#include "storage/diagram_loader.h"
#include "gui/day_views/view_logic.h"

namespace somnexa::gui {

class ChartPanel;
using analysis::ChartSource;
using analysis::LoadedSeries;
using analysis::SeriesLoader;
class ViewToolBar;
class ToolBarButton;
class ChartReadout;
class ScaleButtons;

enum class ViewKind { Realtime, Log };

// The information box of a marked stretch that no single session holds.
inline constexpr const char* kOutsideSessionText = "The marked stretch must lie within one recorded session.";

// LParam of a refresh the view posts to itself (the options window's
// broadcast comes with 0).
inline constexpr std::intptr_t kOwnRefresh = 1;

// Tags from here on name no chart: the mouse is over the scale buttons' window.
inline constexpr int kScaleButtonsTag = 200;

class DayView : public gui::TranslatedWindow, public charts::ChartListener {
public:
    DayView(gui::AppContext& context, seams::Scheduler& scheduler, analysis::AnalysisSelection& selection,
             ViewKind kind, QWidget* parent = nullptr);
    ~DayView() override;

    ViewKind kind() const { return kind_; }

    // ---- hosting ------------------------------------------------------
    struct ViewState {
        std::int32_t Offset = 0;        // ScrollStep(span) · position: seconds after CurrentDay
        std::int32_t StartOffset = 0;   // the shown start, seconds after CurrentDay
        std::int32_t ToolbarIndex = 0;  // the toolbar item of the span shown (0 the whole day)
    };
    ViewState GetViewState() const;
    // Selects toolbar index (as a click would); for an index other than the
    // whole day, moves to offset with the span that index set.
    void SetViewState(std::int32_t offset, std::int32_t toolbarIndex);

    // ---- what the owner plugs in ----------------------------------------
    // The print button: the owner builds the printout (RenderCharts gives the pictures).
    std::function<void(DayView&)> onPrint;
    // The options button: the owner opens the options window on its chart page.
    std::function<void(DayView&)> onOptions;
    // The event-mark question: true with the ticked codes when confirmed.
    std::function<bool(std::int32_t length, DateTime start, arByte& codes)> eventMark;
    // Whether the view is the page its host shows (the mouse wheel acts only then).
    std::function<bool()> isShownPage;

    // The charts as shown (series, scales, panel sizes) for a printout: slot
    // i is chart i (0 the time axis); a chart without a name or with a
    // hidden panel is null.
    charts::ChartSnapshotList PrintCharts() const;
    // The charts of one report day, taken as PrintCharts does from the day's
    // whole-day window; the view then shows its own window again.
    charts::ChartSnapshotList DayCharts(DateTime day);
    // The charts as shown drawn ratio times finer than on screen (null
    // images where PrintCharts has none).
    std::vector<QImage> RenderCharts(double ratio) const;
    // The picture table of the last load (slot 0 the time axis).
    const std::vector<QImage>& pictures() const { return pictures_; }

    // ---- actions --------------------------------------------------------
    void Refresh(std::int32_t offset);  // message 1325
    void btnPreClick();
    void btnNextClick();
    void btnPrintClick();
    void btnOptionClick();
    void OnSelectItem(ToolBarButton& button);
    void GoFirstSession();
    void GoLastSession();
    void ChangeSpan(int direction);
    // The whole-day window of the picked day, or the shown span there from
    // its first session (what the first view of the page shows).
    void ShowPickedDay();
    // Whether the charts shown belong to the picked day.
    bool showsPickedDay() const;
    // The therapy day the charts shown belong to; 0 before the first load.
    DateTime shownDay() const { return span_ > 0 ? loadedDay_ : DateTime(); }

    // ---- for tests and the host ------------------------------------------
    std::int32_t span() const { return span_; }
    std::int32_t position() const { return scrMove->value(); }
    DateTime start() const { return start_; }
    int selectedChart() const { return selected_; }
    int chartCount() const { return static_cast<int>(panels_.size()); }  // the axis included
    gui::ChartPanel& panel(int index) const { return *panels_[static_cast<std::size_t>(index)]; }
    ViewToolBar& toolbar() const { return *toolbar_; }
    ChartReadout& readout() const { return *info_; }
    ScaleButtons& scaleButtons() const { return *buttons_; }
    const arTEventList& eventDefinitions() const { return events_; }
    SeriesLoader& loader() { return loader_; }
    QScrollBar* scrMove;
    QScrollArea* scr1;
    QWidget* pnlTool;
    QWidget* pnlInfo0;

    // What the charts tell of the mouse (through their panels).
    void hover(int x, QPoint screen) override;
    // Over a chart's legend band, or (tag kScaleButtonsTag) over the scale buttons' window.
    void hoverLegend(int tag, QPoint corner) override;
    void select(int from, int to, bool timeAxis) override;
    void click(int tick) override;
    void press() override;
    void ScaleButton(int button);

protected:
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        ChartSource source;
        int height = 0;
        bool visible = true;
        std::int32_t moveStep = 0;
        // Read once per day loaded (readDefinitions); empty when the source has none.
        std::optional<storage::DiagramDefinition> definition;
    };

    void scrMoveChange();
    void moveBy(int steps);
    void settleLayouts();
    int readoutColumns() const;
    void renderReportDays();
    // Loads and draws every chart for the window; report (when not null)
    // receives the log pictures of the day.
    void LoadDiagrams(std::int32_t span, DateTime start, bool ownPictures);
    void layoutPanels();
    // Reads every chart's definition, unless read for the day shown and not
    // changed by the options since: the windows of one day share them.
    void readDefinitions();
    void markEvents(DateTime t, std::int32_t n, const arByte& codes);
    std::vector<std::int32_t> toolbarItemIndices() const;
    DateTime currentDay() const { return selection_.CurrentDay; }
    void removeCursorLines();

    ViewKind kind_;
    seams::Scheduler& scheduler_;
    analysis::AnalysisSelection& selection_;
    SeriesLoader loader_;
    std::vector<Row> rows_;
    std::vector<gui::ChartPanel*> panels_;  // 0 the time axis
    QWidget* stack_ = nullptr;         // the panels' parent inside scr1
    ViewToolBar* toolbar_ = nullptr;
    ChartReadout* info_ = nullptr;
    ScaleButtons* buttons_ = nullptr;
    arTEventList events_;
    std::vector<ChartScale> defined_;
    std::vector<QImage> pictures_;
    std::int32_t span_ = 0;
    std::int32_t spanItem_ = 0;  // the toolbar item of the span shown (0 the whole day)
    std::optional<std::int32_t> exactOffset_;  // the offset the last refresh asked for
    DateTime start_;
    DateTime loadedDay_;  // the day the shown charts belong to
    std::optional<DateTime> definitionsDay_;  // the day the chart definitions were read for
    int selected_ = 0;
    bool shown_ = false;
    bool rendering_ = false;
};

}  // namespace somnexa::gui
