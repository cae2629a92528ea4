#pragma once
// The realtime and log views as pages 2 and 3 of the analysis window. The
// window knows its pages only as AnalysisPage; the program joins the two
// window libraries here.

#include "gui/analysis/analysis_window.h"
#include "gui/day_views/day_view.h"

namespace somnexa::app {

// Makes the page of one view kind for the analysis window.
gui::AnalysisPageFactory DataViewPageFactory(gui::ViewKind kind);

// Hands the window its realtime page (2) and log page (3).
void AttachViewPages(gui::AnalysisWindow& window);

// The options window on its chart page, as the views' options button opens it.
void ShowChartOptions(gui::AppContext& context, QWidget* owner);

}  // namespace somnexa::app
