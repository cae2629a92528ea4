/*
 * Shows a movable time window of one therapy day as a stack of charts under a shared time axis,
 * and turns mouse, key, wheel and toolbar input into new windows, zooms, rescales and event marks.
 * A toolbar item sets span_ and calls Refresh. Refresh sets the scroll bar and calls
 * scrMoveChange, which derives start_ from the current day plus the scroll position (or an exact
 * offset). LoadDiagrams then loads the series through loader_, sets up every chart and the axis,
 * and keeps their pictures and scales. The panels report the mouse back through the ChartListener
 * methods, which drive the read-out and scale-button popups by posted messages. span_ stays 0
 * until the first load, and most actions do nothing while it is.
 */
#include "gui/day_views/day_view.h"

#include <QKeyEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <filesystem>

#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "download/event_marks.h"
#include "gui/base/window_helpers.h"
#include "gui/base/window_message.h"
#include "report/view_charts.h"
#include "storage/databases.h"
#include "storage/window_lists.h"
#include "gui/base/chart_panel.h"
#include "gui/day_views/scale_buttons.h"
#include "gui/day_views/chart_readout.h"
#include "gui/day_views/event_mark_dialog.h"
#include "gui/day_views/view_toolbar.h"
#include "gui/day_views/readout_popups.h"
#include "gui/day_views/view_pictures.h"

namespace somnexa::gui {

namespace {

const QColor kPanelColour(0xD2, 0xDC, 0xE6);  // $E6DCD2
const QString kNoValue = QStringLiteral("--");  // the read-out of a chart over a damaged stretch
constexpr int kToolHeight = 36;
constexpr int kAxisHeight = 32;
constexpr int kScrollHeight = 20;
constexpr int kFillMinimum = 40;  // a chart that fills the rest never gets less

}  // namespace

// Builds every widget once. The chart panels come from the diagram rows read here, so their number
// is fixed for the view's life: panels_[0] is the axis and panels_[i] draws rows_[i-1].
DayView::DayView(gui::AppContext& context, seams::Scheduler& scheduler, analysis::AnalysisSelection& selection,
                   ViewKind kind, QWidget* parent)
    : gui::TranslatedWindow(context, kind == ViewKind::Realtime ? QStringLiteral("frmTableDetail") : QStringLiteral("frmTableEvent"),
                   parent),
      kind_(kind),
      scheduler_(scheduler),
      selection_(selection),
      loader_(context.dm()) {
    setWindowTitle(kind == ViewKind::Realtime ? QStringLiteral("RealTime Data") : QStringLiteral("Log Data"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    setPalette(palette);
    const ViewPictures& pictures = LoadViewPictures(context.programFile(QStringLiteral("face.rcc")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlTool = new QWidget(this);
    pnlTool->setObjectName(QStringLiteral("pnlTool"));
    pnlTool->setFixedHeight(kToolHeight);
    pnlInfo0 = new QWidget(this);
    pnlInfo0->setObjectName(QStringLiteral("pnlInfo0"));
    pnlInfo0->setFixedHeight(kAxisHeight);
    scr1 = new QScrollArea(this);
    scr1->setObjectName(QStringLiteral("scr1"));
    scr1->setFrameShape(QFrame::NoFrame);
    scr1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scr1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Not resizable: stack_ keeps the size layoutPanels gives it, so rows taller than the viewport
    // scroll vertically instead of being squeezed.
    scr1->setWidgetResizable(false);
    // A click into the charts gives the keys to the view, whose PageUp and
    // PageDown move the window; the scroll box would take them for itself.
    scr1->setFocusPolicy(Qt::NoFocus);
    // Created without a parent; setWidget below reparents it into the scroll area. It shares the
    // panel colour, so the gaps between panels look like panel background.
    stack_ = new QWidget;
    stack_->setAutoFillBackground(true);
    stack_->setPalette(palette);
    scr1->setWidget(stack_);
    scrMove = new QScrollBar(Qt::Horizontal, this);
    scrMove->setObjectName(QStringLiteral("scrMove"));
    scrMove->setFixedHeight(kScrollHeight);
    scrMove->setPageStep(kPageStep);
    // An empty range until the first Refresh sets ScrollMax(span_).
    scrMove->setRange(0, 0);
    layout->addWidget(pnlTool);
    layout->addWidget(pnlInfo0);
    layout->addWidget(scr1, 1);
    layout->addWidget(scrMove);

    // The popups, owned by the view; the read-out takes the view's slot.
    info_ = new ChartReadout(this);
    buttons_ = new ScaleButtons(scheduler_, pictures, this);
    // The table slot is chosen by kind, so a later view of the same kind replaces this one's
    // entry.
    ReadoutPopups()[kind == ViewKind::Realtime ? kRealtimeReadout : kLogReadout] = info_;

    // Event definitions of the read-out.
    events_ = storage::LoadReadoutEvents(context.dm());

    toolbar_ = new ViewToolBar(pnlTool, pictures);
    toolbar_->ImageList = &pictures.ToolBar;
    // The view's object name is the translation key chosen in the initialiser, so the toolbar
    // reads the items stored under that key.
    toolbar_->Build(context.dm(), gui::ss(objectName()), [this](const QString& text) { return Translate(text); });
    toolbar_->OnSelectItem = [this](ToolBarButton& button) { OnSelectItem(button); };

    // The time axis, then one panel per chart definition.
    auto* axisLayout = new QVBoxLayout(pnlInfo0);
    axisLayout->setContentsMargins(0, 0, 0, 0);
    // The axis panel lives in pnlInfo0, outside the scroll area, so it stays in sight while the
    // charts scroll vertically.
    panels_.push_back(new ChartPanel(pnlInfo0, 0, kPanelColour, QStringLiteral("pnlDiagram")));
    axisLayout->addWidget(panels_.front());
    // The flag asks for the log rows when this is a Log view. Each new panel's index is
    // rows_.size() after the push, which keeps panel i paired with row i-1.
    for (const analysis::ViewDiagramRow& d : analysis::LoadViewDiagramRows(context.dm(), kind == ViewKind::Log)) {
        rows_.push_back(Row{d.Source, d.Height, d.Visible, d.MoveStep, std::nullopt});
        panels_.push_back(
            new ChartPanel(stack_, static_cast<int>(rows_.size()), kPanelColour, QStringLiteral("pnlDiagram")));
    }
    // One slot per panel, axis included, so both index the same way panels_ does.
    defined_.resize(panels_.size());
    pictures_.resize(panels_.size());
    // The focus proxy sends a click's key focus to the view. Listener routes the mouse reports
    // here, and the filter catches the wheel.
    for (ChartPanel* panel : panels_) {
        panel->setFocusProxy(this);
        panel->Listener = this;
        panel->installEventFilter(this);
    }
    // The viewport is watched for Leave; the toolbar, scroll bar and axis are watched for Enter,
    // which hides the scale buttons.
    scr1->viewport()->installEventFilter(this);
    pnlTool->installEventFilter(this);
    scrMove->installEventFilter(this);
    panels_.front()->installEventFilter(this);
    // Every change of position reloads the charts. Refresh blocks this signal while it sets range
    // and value, so it loads once.
    connect(scrMove, &QScrollBar::valueChanged, this, [this] { scrMoveChange(); });
    // A default that the owner may replace, since the member is public.
    eventMark = [this](std::int32_t length, DateTime start, arByte& codes) {
        return ShowEventMark(this->context(), length, start, codes, this);
    };
    // Places the empty panels before any data is loaded.
    layoutPanels();
}

DayView::~DayView() = default;

// shown_ lets resizeEvent repeat the listener registration and scale-button target only after a
// first show.
void DayView::FormShow() {
    shown_ = true;
    gui::RegisterSettingsListener(context(), this);
    buttons_->Target = this;
    // Shown for the first time, or again after another day was picked: the
    // charts of the picked day, never the panels' undrawn pictures.
    if (!showsPickedDay()) ShowPickedDay();
}

// span_ is positive only after a load with a window, so a view never loaded never counts as
// showing the day.
bool DayView::showsPickedDay() const { return span_ > 0 && loadedDay_ == currentDay(); }

// Collects the layouts from this widget up to the top window, then activates them in reverse. That
// way each inner layout works from the final size of the outer one.
void DayView::settleLayouts() {
    // A view that has just been embedded has not been laid out yet; its charts
    // take their panels' sizes, so the layouts settle first, outermost first.
    std::vector<QLayout*> layouts;
    for (QWidget* w = this; w != nullptr; w = w->parentWidget())
        if (w->layout() != nullptr) layouts.push_back(w->layout());
    for (auto it = layouts.rbegin(); it != layouts.rend(); ++it) (*it)->activate();
}

void DayView::ShowPickedDay() {
    // No patient picked: nothing to load.
    if (context().CurrentPatientID.empty()) return;
    settleLayouts();
    // Reselects the toolbar's current item, which acts as a click and loads the span it stands for
    // on the newly picked day.
    toolbar_->setIndex(toolbar_->Index());
}

// The scale buttons and the read-out are windows of their own: a view taken
// off the screen (another page shown) must take them along, or they stay
// over the page that replaced it.
void DayView::hideEvent(QHideEvent* event) {
    buttons_->HideNow();
    info_->hide();
    gui::TranslatedWindow::hideEvent(event);
}

// The base handler runs first so that layoutPanels reads the new viewport size. The charts are
// placed anew here but not redrawn.
void DayView::resizeEvent(QResizeEvent* event) {
    gui::TranslatedWindow::resizeEvent(event);
    if (shown_) {
        gui::RegisterSettingsListener(context(), this);
        buttons_->Target = this;
    }
    layoutPanels();
}

// ---- hosting --------------------------------------------------------------

DayView::ViewState DayView::GetViewState() const {
    ViewState state;
    // Offset keeps only whole scroll steps; StartOffset keeps the exact start, including any part
    // of an exact offset below a step.
    state.Offset = ScrollStep(span_) * scrMove->value();
    state.StartOffset = span_ > 0 ? analysis::SecondsBetween(currentDay(), start_) : 0;
    // The span item, never the last button released: handing over "Print"
    // or "Next" would press it again in the other view.
    state.ToolbarIndex = spanItem_;
    return state;
}

// The check compares the requested offset in steps with the current position. For example, with a
// step of 60, offsets 120 and 179 both map to position 2 and reload nothing. For item 0 the offset
// is ignored, since OnSelectItem works out the whole-day window itself.
void DayView::SetViewState(std::int32_t offset, std::int32_t toolbarIndex) {
    // Asked for the window it already shows: nothing to load again.
    if (showsPickedDay() && toolbarIndex == toolbar_->Index() &&
        (toolbarIndex == 0 || offset / ScrollStep(span_) == scrMove->value()))
        return;
    toolbar_->setIndex(toolbarIndex);
    // setValue emits valueChanged only when the position really changes, and that signal reloads
    // through scrMoveChange.
    if (toolbarIndex != 0 && span_ > 0) scrMove->setValue(offset / ScrollStep(span_));
}

// ---- loading --------------------------------------------------------------

void DayView::Refresh(std::int32_t offset) {
    // Without a patient or a span there is no window to compute.
    if (context().CurrentPatientID.empty() || span_ <= 0) return;
    // Without the blocker, setRange and setValue could each emit valueChanged and load the charts
    // twice before the explicit load below.
    const QSignalBlocker block(scrMove);
    scrMove->setRange(0, ScrollMax(span_));
    scrMove->setValue(offset / ScrollStep(span_));
    // The window starts where it was asked to, not at the scroll step below
    // it, so the whole day and a zoomed selection are shown from their start.
    if (offset >= 0 && scrMove->value() == offset / ScrollStep(span_)) exactOffset_ = offset;
    scrMoveChange();
}

// A Log view with two or more report days draws each of those days in turn instead of the scrolled
// window.
void DayView::scrMoveChange() {
    if (span_ <= 0) return;
    if (kind_ == ViewKind::Log) {
        if (selection_.ReportDays.size() >= 2) {
            renderReportDays();
            return;
        }
    }
    const std::int32_t stepped = ScrollStep(span_) * scrMove->value();
    // The exact offset is used only while the position still matches it, and it is dropped right
    // after. Any later scroll therefore starts on whole steps.
    const bool exact = exactOffset_ && *exactOffset_ / ScrollStep(span_) == scrMove->value();
    start_ = currentDay().addSeconds(exact ? *exactOffset_ : stepped);
    exactOffset_.reset();
    // The values under the mouse belong to the window that has just gone.
    gui::PostMessage(info_, msg::WM_REFRESH, 0, 0);
    // true: this load is the view's own, so its pictures and day are kept.
    LoadDiagrams(span_, start_, true);
}

// Skips indices outside the patient's dates. For each valid day it moves selection_.CurrentDay to
// that day's therapy start and loads its whole-day window without keeping pictures. After the
// loop, CurrentDay, start_ and span_ belong to the last valid day.
void DayView::renderReportDays() {
    for (std::size_t d = 0; d < selection_.ReportDays.size(); ++d) {
        const std::int32_t dayIndex = selection_.ReportDays[d];
        if (dayIndex < 0 || static_cast<std::size_t>(dayIndex) >= selection_.PatientData.Dates.size()) continue;
        selection_.CurrentDay = analysis::TherapyDayStart(selection_.PatientData.Dates[static_cast<std::size_t>(dayIndex)]);
        DateTime first;
        DateTime last;
        analysis::DaySessionRange(context().dm(), currentDay(), first, last);
        const DayWindow window = WholeDayWindow(currentDay(), first, last);
        start_ = currentDay().addSeconds(window.Offset);
        LoadDiagrams(window.Span, start_, false);
    }
}

// Stacks the rows top-down. A height of 0 or less fills what is left of the viewport, never less
// than kFillMinimum. A hidden fixed row gets 0. Example with a viewport 500 high and rows 100, 0
// and 80: y 0 h 100, y 100 h 399, y 499 h 80, stack 579 high.
void DayView::layoutPanels() {
    const int width = scr1->viewport()->width();
    int top = 1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        ChartPanel* panel = panels_[i + 1];
        int height = rows_[i].height;
        // The fill case comes before the visibility check, so a filling row is shown even when
        // marked invisible.
        if (height <= 0) height = std::max(kFillMinimum, scr1->viewport()->height() - top);
        else if (!rows_[i].visible) height = 0;
        panel->setGeometry(0, top - 1, width, height);
        panel->setVisible(height > 0);
        top += height;
    }
    // At least 1 high, so an empty view still has a widget size.
    stack_->resize(width, std::max(1, top - 1));
}

// Lays out first, so that the sample count passed to the loader matches the chart panels' current
// width minus the plot's left margin. loaded is then read by row index, one series per source.
void DayView::LoadDiagrams(std::int32_t span, DateTime start, bool ownPictures) {
    rendering_ = true;
    layoutPanels();
    std::vector<ChartSource> sources;
    for (const Row& row : rows_) sources.push_back(row.source);
    const int chartWidth = rows_.empty() ? scr1->viewport()->width() : panels_[1]->width();
    std::vector<LoadedSeries> loaded;
    loader_.Load(sources, start, span, chartWidth - charts::kPlotLeft, loaded);
    // Definitions are read after the loader runs and before the charts are set up from them.
    readDefinitions();
    const report::TextTranslator texts = [this](std::string_view text) { return Translate(text); };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        ChartPanel& panel = *panels_[i + 1];
        charts::Chart& chart = panel.chart();
        const auto& definition = rows_[i].definition;
        report::SetUpViewChart(definition ? &*definition : nullptr, start, span, std::move(loaded[i]), texts, chart);
        // A panel of height 0 is set up but not drawn, and gets an empty picture.
        if (panel.height() > 0) chart.ReDrawDiagram();
        panel.Listener = this;
        const QImage picture = panel.height() > 0 ? chart.GetPicture() : QImage();
        if (ownPictures) pictures_[i + 1] = picture;
        // The scale as set up is kept per chart, so the scale buttons can work relative to the
        // defined scale after the user rescales.
        defined_[i + 1] = {chart.MaxY, chart.MinY, chart.DigitalMax, chart.DigitalMin};
    }
    charts::Chart& axis = panels_.front()->chart();
    // The axis copies its columns and time length from the first chart. Without charts it falls
    // back to 60 columns over the span.
    if (!rows_.empty()) {
        axis.Cols = panels_[1]->chart().Cols;
        axis.TimeLength = panels_[1]->chart().TimeLength;
        axis.DrawWidth = panels_[1]->width();
    } else {
        axis.Cols = 60;
        axis.TimeLength = span;
        axis.DrawWidth = pnlInfo0->width();
    }
    axis.StartTime = start.days();
    axis.DrawCoordinateX(1, "HH:NN:SS", 10);
    panels_.front()->Listener = this;
    const QImage axisPicture = axis.GetPicture();
    if (ownPictures) pictures_.front() = axisPicture;
    // Only the view's own loads reset the vertical scroll and record the loaded day. Report-day
    // and DayCharts loads leave both as they were.
    if (ownPictures) {
        scr1->verticalScrollBar()->setValue(0);
        loadedDay_ = currentDay();
    }
    // span_ follows every load, own or not. DayCharts puts the view's own span back afterwards.
    span_ = span;
    rendering_ = false;
}

void DayView::readDefinitions() {
    // Cached per day. The options broadcast in WindowMessage clears definitionsDay_ to force a
    // reread.
    if (definitionsDay_ == currentDay()) return;
    storage::Databases& dm = context().dm();
    for (Row& row : rows_) {
        storage::DiagramDefinition definition;
        // A definition that fails to load leaves the row without one, and SetUpViewChart then gets
        // null.
        if (storage::LoadDiagramDefinition(dm, row.source.Type, row.source.Code, row.source.CodePos, definition) == Status::Ok)
            row.definition = std::move(definition);
        else
            row.definition.reset();
    }
    definitionsDay_ = currentDay();
}

charts::ChartSnapshotList DayView::PrintCharts() const {
    charts::ChartSnapshotList snapshots(panels_.size());
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const charts::Chart& live = panels_[i]->chart();
        // The axis (slot 0) is always taken; other skipped slots stay as null pointers.
        if (i > 0 && (live.Name.empty() || panels_[i]->height() == 0)) continue;
        snapshots[i] = std::make_shared<const charts::ChartSnapshot>(charts::SnapshotChart(live, "HH:NN:SS", 10));
    }
    return snapshots;
}

// Loads the day's whole-day window without keeping pictures, takes the snapshots, then reloads the
// view's own window from start_. A view that had never loaded goes back to span 0, so it still
// counts as never loaded.
charts::ChartSnapshotList DayView::DayCharts(DateTime day) {
    settleLayouts();

    // 43200 seconds is 12 hours: the day is looked up from its noon.
    const DateTime noon = day.datePart().addSeconds(43200);
    DateTime first;
    DateTime last;
    analysis::DaySessionRange(context().dm(), noon, first, last);
    const DayWindow window = WholeDayWindow(noon, first, last);
    const std::int32_t ownSpan = span_;
    LoadDiagrams(window.Span, noon.addSeconds(window.Offset), false);
    charts::ChartSnapshotList snapshots = PrintCharts();
    if (ownSpan > 0) LoadDiagrams(ownSpan, start_, true);
    else span_ = 0;
    return snapshots;
}

std::vector<QImage> DayView::RenderCharts(double ratio) const {
    std::vector<QImage> images;
    // Each slot becomes a picture ratio times finer, or a null image where the snapshot is null.
    for (const auto& snapshot : PrintCharts()) images.push_back(snapshot ? charts::DrawChartSnapshot(*snapshot, ratio) : QImage());
    return images;
}

// ---- toolbar ----------------------------------------------------------------

void DayView::OnSelectItem(ToolBarButton& button) {
    // Negative items are the command buttons, 0 is the whole day, and any other item is a span in
    // seconds.
    switch (button.ItemIndex) {
        case -4: btnPrintClick(); return;
        case -3: btnOptionClick(); return;
        case -2: btnNextClick(); return;
        case -1: btnPreClick(); return;
        case 0: {
            DateTime first;
            DateTime last;
            analysis::DaySessionRange(context().dm(), currentDay(), first, last);
            const DayWindow window = WholeDayWindow(currentDay(), first, last);
            // span_ is set before Refresh, because Refresh computes the scroll range and step from
            // it.
            span_ = window.Span;
            spanItem_ = 0;
            Refresh(window.Offset);
            return;
        }
        default: {
            // Items outside 60 .. kDaySeconds name no span and are ignored.
            if (button.ItemIndex < 60 || button.ItemIndex > kDaySeconds) return;
            std::int32_t offset = 0;
            if (showsPickedDay()) {
                // The new span keeps the middle of what was shown.
                offset = CentredOffset(analysis::SecondsBetween(currentDay(), start_), span_, button.ItemIndex);
            } else {
                // Nothing of this day shown yet: from the start of its first session.
                DateTime first;
                DateTime last;
                analysis::DaySessionRange(context().dm(), currentDay(), first, last);
                // A first session whose time is 0 means the day has none, and the window starts at
                // the day's start. The clamp keeps the window's end within kDaySeconds.
                if (first.days() != 0.0) offset = WholeDayWindow(currentDay(), first, last).Offset;
                offset = std::clamp(offset, 0, kDaySeconds - button.ItemIndex);
            }
            span_ = button.ItemIndex;
            spanItem_ = button.ItemIndex;
            Refresh(offset);
            return;
        }
    }
}

// One scroll page step each way, the same step the scroll bar pages by.
void DayView::btnNextClick() { moveBy(kPageStep); }

void DayView::btnPreClick() { moveBy(-kPageStep); }

void DayView::moveBy(int steps) {
    // Clamped to the scroll range. A change of value reloads through the valueChanged connection.
    scrMove->setValue(std::clamp(scrMove->value() + steps, 0, scrMove->maximum()));
}

void DayView::removeCursorLines() {
    // -1 takes the cursor line off each chart, axis included.
    for (ChartPanel* panel : panels_) panel->chart().DrawCursorLine(-1);
}

void DayView::btnPrintClick() {
    // The cursor lines are removed first so they do not appear in the printout.
    removeCursorLines();
    if (onPrint) onPrint(*this);
}

void DayView::btnOptionClick() {
    if (onOptions) onOptions(*this);
}

std::vector<std::int32_t> DayView::toolbarItemIndices() const {
    std::vector<std::int32_t> values;
    for (const ToolBarButton* button : toolbar_->Items()) values.push_back(button->ItemIndex);
    return values;
}

void DayView::ChangeSpan(int direction) {
    // Steps to the neighbouring toolbar span of the shown one; with none, nothing changes.
    const std::optional<std::int32_t> next = NeighbourSpan(toolbarItemIndices(), span_, direction);
    if (next) toolbar_->setIndex(*next);
}

void DayView::GoFirstSession() {
    if (span_ <= 0) return;
    DateTime first;
    DateTime last;
    analysis::DaySessionRange(context().dm(), currentDay(), first, last);
    // A first-session time of 0 means no session that day.
    if (first.days() == 0.0) return;
    Refresh(WholeDayWindow(currentDay(), first, last).Offset);
}

void DayView::GoLastSession() {
    if (span_ <= 0) return;
    DateTime first;
    DateTime last;
    analysis::DaySessionRange(context().dm(), currentDay(), first, last);
    if (last.days() == 0.0) return;
    // The window that ends with the day's last session.
    const DateTime end = std::min(last, currentDay().addSeconds(kDaySeconds));
    // Adding ScrollStep − 1 rounds the start up to a whole step. With the end at 30000 s, a span
    // of 3600 and a step of 60, this gives 26459, which Refresh maps to position 440. std::max
    // stops a session ending before the span from going negative.
    const std::int32_t offset = analysis::SecondsBetween(currentDay(), end) - span_ + ScrollStep(span_) - 1;
    Refresh(std::max(0, offset));
}

// ---- messages -------------------------------------------------------------

bool DayView::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    switch (message) {
        case msg::WM_REFRESH:
            // The options window's broadcast after saving (0, 0) redraws the
            // window that is shown, with the saved chart settings.
            if (wParam == 0 && lParam == 0) definitionsDay_.reset();
            // The (0, 0) broadcast redraws at the shown start. Any other refresh takes wParam as
            // the offset in seconds, so a (0, 0) while another day is picked loads from that day's
            // start.
            if (wParam == 0 && lParam == 0 && showsPickedDay())
                Refresh(analysis::SecondsBetween(currentDay(), start_));
            else
                Refresh(static_cast<std::int32_t>(wParam));
            return true;
        case msg::WM_CHART_HOVER:
            // From the scale buttons' window: the mouse has left the charts for it.
            hoverLegend(static_cast<int>(-wParam), QPoint());
            return true;
        case msg::WM_SCALE_BUTTON: ScaleButton(static_cast<int>(wParam)); return true;
        default: return gui::TranslatedWindow::WindowMessage(message, wParam, lParam, result);
    }
}

// tick is added to the position; setValue keeps it within the scroll range, and a change reloads.
void DayView::click(int tick) { scrMove->setValue(scrMove->value() + tick); }

void DayView::press() {
    // Clears any selection rectangle on every chart, axis included.
    for (ChartPanel* panel : panels_) panel->chart().ClearSelectRect();
}

// Tags below kScaleButtonsTag are chart indices. The chart is remembered in selected_ for
// ScaleButton, and the scale buttons are shown at corner. A Realtime view keeps its cursor lines
// here; a Log view removes them.
void DayView::hoverLegend(int tag, QPoint corner) {
    info_->Lines.clear();
    gui::PostMessage(info_, msg::WM_REFRESH, 0, 0);
    if (tag < kScaleButtonsTag) {
        selected_ = tag;
        gui::PostMessage(buttons_, msg::WM_REFRESH, corner.x(), corner.y());
    }
    if (kind_ == ViewKind::Realtime) return;
    removeCursorLines();
    gui::PostMessage(info_, msg::WM_REFRESH, 0, 0);
}

// Hides the scale buttons (-1) and rebuilds the read-out for column x. Chart lines come first;
// then Time, the damaged file names and a separator go on top, and the event lines go below.
void DayView::hover(int x, QPoint screen) {
    info_->Lines.clear();
    gui::PostMessage(buttons_, msg::WM_REFRESH, -1, 0);
    if (x < charts::kPlotLeft) {
        // Over the scale labels left of the plot: no moment, no values.
        removeCursorLines();
        gui::PostMessage(info_, msg::WM_REFRESH, 0, 0);
        return;
    }
    for (ChartPanel* panel : panels_) panel->chart().DrawCursorLine(x);
    const int columns = readoutColumns();
    QStringList lines;
    for (ChartPanel* panel : panels_) {
        const charts::Chart& chart = panel->chart();
        // Hidden panels and unnamed charts, the axis among them, add no line.
        if (panel->height() == 0 || chart.Name.empty()) continue;
        const QString name = Translate(QString::fromStdString(chart.Name));
        // Over a damaged stretch the chart has no value, not a zero.
        if (chart.IsMarkedAt(x)) {
            // The missing value is right-justified to width 6 after the padded name.
            lines.push_back(ReadoutName(name, columns) + kNoValue.rightJustified(6, QLatin1Char(' ')));
            continue;
        }
        // Zero values are padded like the others, so that no name runs into its value.
        const QString value = QString::fromStdString(chart.GetPointData(x));
        lines.push_back(ReadoutLine(name, value, Translate(QString::fromStdString(chart.Units)), columns));
    }
    if (!lines.isEmpty()) {
        // The moment under x, in days, taken from the axis; the damaged stretches are compared
        // with it in the same unit.
        const double t = panels_.front()->chart().GetPointStartTime(x);
        lines.push_front(QStringLiteral("-"));
        // Each damaged file under the mouse, by name.
        for (const SeriesLoader::DamagedStretch& stretch : loader_.DamagedStretches())
            if (stretch.Begin.days() <= t && t <= stretch.End.days())
                lines.push_front(Translate(QString::fromUtf8(report::kDamagedDataCaption)) + QStringLiteral(": ") +
                                 QString::fromStdString(std::filesystem::path(stretch.File).filename().string()));
        lines.push_front(Translate(QStringLiteral("Time")) + QStringLiteral(": ") +
                         QString::fromStdString(DateTime(t).format(DateTimeForm::DateTimeText)));
        if (!events_.empty()) {
            QStringList values = EventValueLines(events_, loader_.SessionEvents(), DateTime(t),
                                                 [this](const QString& text) { return Translate(text); }, columns);
            // A Log view replaces the values at the moment with LogViewEventLines; they are shown
            // only if not empty.
            if (kind_ == ViewKind::Log) values = LogViewEventLines(events_);
            if (!values.isEmpty()) {
                lines.push_back(QStringLiteral("-"));
                lines.append(values);
            }
        }
    }
    info_->Lines = lines;
    // The screen point passed along places the popup at the mouse.
    gui::PostMessage(info_, msg::WM_REFRESH, screen.x(), screen.y());
}

// Starts from kReadoutNameColumns and widens to the widest translated chart or event name.
int DayView::readoutColumns() const {
    // Wide enough for every name it may show, so that none is cut.
    int columns = kReadoutNameColumns;
    for (const ChartPanel* panel : panels_)
        if (!panel->chart().Name.empty())
            columns = std::max(columns, ReadoutColumns(Translate(QString::fromStdString(panel->chart().Name))));
    for (const TEventList& e : events_)
        columns = std::max(columns, ReadoutColumns(Translate(QString::fromStdString(e.DisplayName))));
    return columns;
}

// Converts the selected columns into a start time t and a length n in seconds, both truncated. The
// offset is t's distance from the current day in whole seconds; for example, 0.25 days after it
// gives 21600.
void DayView::select(int startX, int endX, bool timeAxis) {
    const charts::Chart& axis = panels_.front()->chart();
    const DateTime t(axis.GetPointStartTime(startX));
    const auto n = static_cast<std::int32_t>(std::trunc(axis.GetPointTimeLength(endX - startX)));
    const std::int32_t offset = static_cast<std::int32_t>(std::trunc((t.days() - currentDay().days()) * 86400.0));
    if (timeAxis) {
        // On the time axis the selection zooms: ZoomSpan picks a toolbar item for n seconds, and a
        // selection with no fitting item is ignored.
        const std::optional<std::int32_t> v = ZoomSpan(toolbarItemIndices(), n);
        if (!v) return;
        toolbar_->setIndex(*v);
        Refresh(offset);
        return;
    }
    arByte codes;
    // Nothing is stored when the question is missing, cancelled or confirmed with no codes ticked.
    if (!eventMark || !eventMark(n, t, codes) || codes.empty()) return;
    markEvents(t, n, codes);
    // The view moves to the marked stretch so that the new events show.
    if (kind_ == ViewKind::Log) gui::PostMessage(this, msg::WM_REFRESH, offset, kOwnRefresh);
}

void DayView::markEvents(DateTime t, std::int32_t n, const arByte& codes) {
    // The outcome decides the message shown: stored, outside any single session, or failed.
    const download::EventMarkResult result =
        download::StoreEventMarks(context().dm(), t, n, codes, analysis::SoundSessionCondition());
    switch (result.outcome) {
        case download::EventMarkOutcome::Stored: ShowInfo("Event marker of success!"); return;
        // Stored nowhere, so the user must not believe it was marked.
        case download::EventMarkOutcome::OutsideSession: ShowInfo(kOutsideSessionText); return;
        case download::EventMarkOutcome::Failed: ShowWarning(download::kEventMarkFailedText); return;
    }
}

// selected_ must name a chart panel, 1 or more and below panels_.size(); the axis and an unset
// selection are ignored. The row's move step and the defined scale feed ApplyScaleButton, and a
// false result changes nothing. Only this chart is redrawn, without reloading data.
void DayView::ScaleButton(int button) {
    removeCursorLines();
    if (selected_ <= 0 || static_cast<std::size_t>(selected_) >= panels_.size()) return;
    ChartPanel& panel = *panels_[static_cast<std::size_t>(selected_)];
    charts::Chart& chart = panel.chart();
    ChartScale current{chart.MaxY, chart.MinY, chart.DigitalMax, chart.DigitalMin};
    if (!ApplyScaleButton(button, rows_[static_cast<std::size_t>(selected_ - 1)].moveStep,
                          defined_[static_cast<std::size_t>(selected_)], current))
        return;
    chart.MaxY = current.MaxY;
    chart.MinY = current.MinY;
    chart.DigitalMax = current.DigitalMax;
    chart.DigitalMin = current.DigitalMin;
    chart.ReDrawDiagram();
}

// ---- keys, wheel, leaving -------------------------------------------------

void DayView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left: btnPreClick(); return;
        case Qt::Key_Right: btnNextClick(); return;
        // A whole window on.
        case Qt::Key_PageUp: moveBy(-WindowSteps(span_)); return;
        case Qt::Key_PageDown: moveBy(WindowSteps(span_)); return;
        case Qt::Key_Home: GoFirstSession(); return;
        case Qt::Key_End: GoLastSession(); return;
        case Qt::Key_Plus:
        // Both keys step the span one way (-1), Minus the other (+1), through NeighbourSpan.
        case Qt::Key_Equal: ChangeSpan(-1); return;
        case Qt::Key_Minus: ChangeSpan(1); return;
        default: gui::TranslatedWindow::keyPressEvent(event);
    }
}

// Watches the panels, viewport, toolbar panel, scroll bar and axis. Enter and Leave are passed on
// (false); the wheel is consumed.
bool DayView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Wheel: {
            // When the host says another page is shown, the wheel is left to others. Without that
            // callback the view always takes it.
            if (isShownPage && !isShownPage()) return false;
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // A downward or zero wheel delta moves on, upward moves back. Returning true keeps the
            // scroll area from scrolling the charts vertically.
            if (wheel->angleDelta().y() <= 0) btnNextClick();
            else btnPreClick();
            return true;
        }
        case QEvent::Enter:
            // Over the view's own parts (not a chart): the scale buttons go.
            if (watched == pnlTool || watched == scrMove || watched == panels_.front())
                gui::PostMessage(buttons_, msg::WM_REFRESH, -1, 0);
            return false;
        case QEvent::Leave:
            // Leaving the charts' viewport clears the cursor lines and the read-out.
            if (watched == scr1->viewport()) {
                removeCursorLines();
                gui::PostMessage(info_, msg::WM_REFRESH, 0, 0);
            }
            return false;
        default: return false;
    }
}

}  // namespace somnexa::gui
