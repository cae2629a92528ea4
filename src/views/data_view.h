#pragma once
// The data views of one therapy day: TfrmTableDetail ("RealTime Data", the
// realtime waveforms) and TfrmTableEvent ("Log Data", the waveforms plus
// the log trends and the timed events). Both show a movable time window of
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
#include "ui/qv_form.h"
#include "device/scheduler.h"
#include "records/device_records.h"
#include "analysis/series_loader.h"
#include "views/view_logic.h"

namespace somnexa::app {
class ChartPanel;
}

namespace somnexa::views {

using analysis::ChartSource;
using analysis::LoadedSeries;
using analysis::SeriesLoader;
using app::ChartPanel;
class TQvToolBar;
class TToolBarButton;
class TfrmDiagramInfo;
class TfrmDiagramButton;

enum class ViewKind { Realtime, Log };

// The information box of a marked stretch that no single session holds.
inline constexpr const char* kOutsideSessionText = "The marked stretch must lie within one recorded session.";

// LParam of a refresh the view posts to itself (the options window's
// broadcast comes with 0).
inline constexpr std::intptr_t kOwnRefresh = 1;

// Tags from here on name no chart: the mouse is over the scale buttons' window.
inline constexpr int kScaleButtonsTag = 200;

class DataView : public app::TQvForm, public charts::ChartListener {
public:
    DataView(app::AppContext& context, device::Scheduler& scheduler, analysis::AnalysisSelection& selection,
             ViewKind kind, QWidget* parent = nullptr);
    ~DataView() override;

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
    std::function<void(DataView&)> onPrint;
    // The options button: the owner opens the options window on its chart page.
    std::function<void(DataView&)> onOptions;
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
    void OnSelectItem(TToolBarButton& button);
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
    ChartPanel& panel(int index) const { return *panels_[static_cast<std::size_t>(index)]; }
    TQvToolBar& toolbar() const { return *toolbar_; }
    TfrmDiagramInfo& readout() const { return *info_; }
    TfrmDiagramButton& scaleButtons() const { return *buttons_; }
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
    };

    void scrMoveChange();
    void moveBy(int steps);
    void settleLayouts();
    int readoutColumns() const;
    void renderReportDays();
    // Loads and draws every chart for the window; report (when not null)
    // receives the log pictures of the day.
    void LoadDiagrams(std::int32_t span, DateTime start, bool ownPictures, analysis::TPatientData* report);
    void layoutPanels();
    void markEvents(DateTime t, std::int32_t n, const arByte& codes);
    std::vector<std::int32_t> toolbarItemIndices() const;
    DateTime currentDay() const { return selection_.CurrentDay; }
    void removeCursorLines();

    ViewKind kind_;
    device::Scheduler& scheduler_;
    analysis::AnalysisSelection& selection_;
    SeriesLoader loader_;
    std::vector<Row> rows_;
    std::vector<ChartPanel*> panels_;  // 0 the time axis
    QWidget* stack_ = nullptr;         // the panels' parent inside scr1
    TQvToolBar* toolbar_ = nullptr;
    TfrmDiagramInfo* info_ = nullptr;
    TfrmDiagramButton* buttons_ = nullptr;
    arTEventList events_;
    std::vector<ChartScale> defined_;
    std::vector<QImage> pictures_;
    std::int32_t span_ = 0;
    std::int32_t spanItem_ = 0;  // the toolbar item of the span shown (0 the whole day)
    std::optional<std::int32_t> exactOffset_;  // the offset the last refresh asked for
    DateTime start_;
    DateTime loadedDay_;  // the day the shown charts belong to
    int selected_ = 0;
    bool shown_ = false;
    bool rendering_ = false;
};

class TfrmTableDetail : public DataView {
public:
    TfrmTableDetail(app::AppContext& context, device::Scheduler& scheduler, analysis::AnalysisSelection& selection,
                    QWidget* parent = nullptr)
        : DataView(context, scheduler, selection, ViewKind::Realtime, parent) {}
};

class TfrmTableEvent : public DataView {
public:
    TfrmTableEvent(app::AppContext& context, device::Scheduler& scheduler, analysis::AnalysisSelection& selection,
                   QWidget* parent = nullptr)
        : DataView(context, scheduler, selection, ViewKind::Log, parent) {}
};

}  // namespace somnexa::views
