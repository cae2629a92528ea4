#pragma once
// What the analysis window shares with its pages: the selection (the picked
// days, the day marker, the report lists), the page being shown and the
// newest day with data; and the seams through which the program hands in the
// pages built elsewhere (the realtime and log views) and the printed report.

#include <QDate>
#include <QObject>
#include <QWidget>

#include <functional>
#include <string>

#include "analysis/analysis_records.h"

namespace somnexa::gui {
class AppContext;
}

namespace somnexa::gui {

struct AnalysisWorkspace {
    analysis::AnalysisSelection Selection;
    int ActivePage = -1;       // toolbar item of the page shown; pages take wheel turns only while theirs
    std::string ReferenceDay;  // "YYYY-MM-DD" of the newest day, recorded at the first automatic pick
    QObject* AnalysisWindow = nullptr;  // receives the page requests (message 1125) of the pages
    // Today's date (replaced in tests).
    std::function<QDate()> Today = [] { return QDate::currentDate(); };
};

// Time position and span of a data view, handed between the realtime and the
// log view when the user switches between them.
struct ViewState {
    double Position = 0.0;  // day count of the left edge
    int Span = 0;           // seconds shown
    double Day = 0.0;       // the therapy day (at noon) the position belongs to; 0 before anything is shown
};

// A page the analysis window hosts without knowing its type (pages 2 and 3).
class AnalysisPage {
public:
    virtual ~AnalysisPage() = default;
    virtual QWidget* widget() = 0;
    virtual ViewState GetViewState() const = 0;
    virtual void SetViewState(const ViewState& state) = 0;
    // Shows the picked day (Selection.CurrentDay) with the page's own span,
    // unless the page shows it already.
    virtual void ShowPickedDay() = 0;
};

// Makes the page of a slot with owner as its parent; the window owns the result.
using AnalysisPageFactory =
    std::function<AnalysisPage*(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* owner)>;

// Prints the analysis report of the current selection (toolbar item 99 and
// the calendar's "&Print Report"). The pages' month pictures are available
// from the window for the report.
using PrintReportHandler = std::function<void(AnalysisWorkspace& workspace)>;

}  // namespace somnexa::gui
