#include "app/analysis_view_pages.h"

#include <QPointer>

#include <cmath>
#include <memory>

#include "app/option_window.h"
#include "app/report_printing.h"
#include "seams/qt/qt_scheduler.h"
#include "gui/base/window_message.h"

namespace somnexa::app {

namespace {

using gui::AnalysisPage;
using gui::AnalysisWorkspace;
using gui::ViewState;

constexpr double kSecondsPerDay = 86400.0;

// A data view seen as a page. The view's toolbar index is its span in
// seconds (0 for the whole day), so the span handed over is that index: the
// other view then selects the same toolbar item rather than a span it may
// not offer. The position is the left edge in days after the picked day.
class DataViewPage : public AnalysisPage {
public:
    DataViewPage(gui::AppContext& context, gui::AnalysisWorkspace& workspace, gui::ViewKind kind, QWidget* owner) {
        view_ = new gui::DayView(context, scheduler_, workspace.Selection, kind, owner);
        const int page = kind == gui::ViewKind::Realtime ? 2 : 3;
        view_->isShownPage = [&workspace, page] { return workspace.ActivePage == page; };
        view_->onOptions = [&context](gui::DayView& view) { ShowChartOptions(context, &view); };
        view_->onPrint = [&context, &workspace](gui::DayView& view) {
            PrintDataView(context, view, workspace.Selection.PatientData.Info);
        };
    }

    // The view goes before the clock it runs its fades on.
    ~DataViewPage() override { delete view_.data(); }

    QWidget* widget() override { return view_; }

    gui::ViewState GetViewState() const override {
        const gui::DayView::ViewState state = view_->GetViewState();
        return {state.Offset / kSecondsPerDay, state.ToolbarIndex, view_->shownDay().days()};
    }

    void SetViewState(const gui::ViewState& state) override {
        view_->SetViewState(static_cast<std::int32_t>(std::lround(state.Position * kSecondsPerDay)), state.Span);
    }

    void ShowPickedDay() override {
        if (!view_->showsPickedDay()) view_->ShowPickedDay();
    }

private:
    seams::QtScheduler scheduler_;
    QPointer<gui::DayView> view_;
};

}  // namespace

gui::AnalysisPageFactory DataViewPageFactory(gui::ViewKind kind) {
    return [kind](gui::AppContext& context, gui::AnalysisWorkspace& workspace, QWidget* owner) -> gui::AnalysisPage* {
        return new DataViewPage(context, workspace, kind, owner);
    };
}

void AttachViewPages(gui::AnalysisWindow& window) {
    window.setViewPage(2, DataViewPageFactory(gui::ViewKind::Realtime));
    window.setViewPage(3, DataViewPageFactory(gui::ViewKind::Log));
}

void ShowChartOptions(gui::AppContext& context, QWidget* owner) {
    OptionWindow options(context, kDiagramPageTag, owner);
    gui::PostMessage(&options, msg::WM_OPTION_PAGE, kDiagramPageTag);
    options.exec();
}

}  // namespace somnexa::app
