#pragma once
// ExportDialog "Export": writes the current patient's data of a range of
// therapy days into a folder, as EDF+ recordings of the sessions or as the CSV
// daily summary. The range starts as the analysis selection. The export runs
// a step at a time through the scheduler, so the window shows how far it got
// and Cancel stops it between two steps; whatever was written by then is
// whole, since export files are completed under a part name and renamed.
// A message at the end says which files were written and which data files
// were skipped, and why.

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis_records.h"
#include "export/export_result.h"
#include "storage/catalogue_presenter.h"
#include "gui/base/translated_window.h"

namespace somnexa::seams {
class Scheduler;
}
namespace somnexa::exporting {
class ExportSteps;
}

namespace somnexa::gui {

// The option that remembers the folder of the last export.
inline constexpr const char* kExportFolderOption = "ExportFolder";

struct DayRange {
    QDate First;
    QDate Last;
};

// The first and the last day of the selection; today alone when nothing is selected.
DayRange SelectionDayRange(const analysis::AnalysisSelection& selection, QDate today);

// Why files cannot be written into folder (a message-catalogue text), or
// nothing when they can.
std::optional<std::string> FolderProblem(const std::string& folder);

// The message at the end of an export. Information when every file was
// written whole; a warning naming what was skipped or not written whole; an
// error when nothing was written. A session without a realtime file (many
// are downloaded without realtime data) loses nothing: the message counts
// them, as information. The text stays short enough for a message box to
// show it whole: a long list of written files becomes their number, a long
// list of skipped files ends with how many more there are.
struct ExportMessage {
    storage::BoxKind Kind = storage::BoxKind::Info;
    std::string Text;
};
struct ExportProgressCounts {
    bool Cancelled = false;
    bool Sessions = true;  // the steps were sessions (EDF+), else stretches of days (CSV)
    int Done = 0;
    int Total = 0;
};
ExportMessage ComposeExportMessage(const exporting::ExportResult& result, const ExportProgressCounts& progress,
                                   const std::string& folder, const std::function<std::string(const char*)>& text);

class ExportDialog : public gui::TranslatedWindow {
public:
    // scheduler runs the steps; null: the dialog uses the event loop's own.
    ExportDialog(gui::AppContext& context, DayRange range, seams::Scheduler* scheduler = nullptr,
               QWidget* parent = nullptr);
    ~ExportDialog() override;

    QRadioButton* rbEdf;
    QRadioButton* rbCsv;
    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QLineEdit* edtFolder;
    QPushButton* btnFolder;
    QProgressBar* pbExport;
    QLabel* lblProgress;
    QPushButton* btnExport;
    QPushButton* btnClose;

    void btnFolderClick();
    void btnExportClick();
    // Stops a running export after its current step; otherwise closes the window.
    void btnCloseClick();

    bool busy() const { return steps_ != nullptr; }
    // What the last export did (for the final message and for tests).
    const exporting::ExportResult& lastResult() const { return result_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void start(std::unique_ptr<exporting::ExportSteps> steps, bool sessions);
    void postNextStep();
    void runStep();
    void showProgress();
    void finish(bool cancelled);
    std::string text(const char* reference) const;

    std::unique_ptr<seams::Scheduler> ownScheduler_;
    seams::Scheduler* scheduler_;
    std::unique_ptr<exporting::ExportSteps> steps_;
    exporting::ExportResult result_;
    std::string folder_;
    bool sessions_ = true;  // the steps are sessions (EDF+), else stretches of days (CSV)
    int done_ = 0;
    int total_ = 0;
    int dayCount_ = 0;
    bool cancelRequested_ = false;
};

}  // namespace somnexa::gui
