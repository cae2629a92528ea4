#pragma once
// The print preview of a filled report: the platform's preview (print, page
// setup, zoom, page navigation) with "Save as PDF" beside printing.

#include <QPrintPreviewDialog>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "report/report_painter.h"
#include "report/report_template.h"

class QAction;
class QPrinter;

namespace somnexa::seams {
class Presenter;
}

namespace somnexa::gui {

namespace detail {
// The printer of the preview, made before the dialog that is given it.
struct HighResolutionPrinter {
    HighResolutionPrinter();
    ~HighResolutionPrinter();
    std::unique_ptr<QPrinter> highResolution;
};
}  // namespace detail

// The preview prints at the printer's own resolution (not the screen's), so
// that the charts come out as fine as the paper allows.
class ReportPreviewDialog : private detail::HighResolutionPrinter, public QPrintPreviewDialog {
public:
    using Translator = std::function<std::string(std::string_view)>;

    // report and presenter must outlive the dialog. translate gives the
    // window texts ("Save as PDF"); none leaves them as written.
    ReportPreviewDialog(const report::ReportTemplate& report, seams::Presenter& presenter, const report::RenderOptions& options,
                        const Translator& translate = {}, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    // Asks the presenter for a file and writes the report there; an error box
    // when it cannot be written. Returns the file written, empty otherwise.
    std::string saveAsPdf();

    QAction* saveAsPdfAction() const { return saveAction_; }
    // The file name offered first (the folder of the last save, the report's name).
    void setSuggestedPath(std::string path) { suggestedPath_ = std::move(path); }

private:
    void paint(QPrinter* printer);

    const report::ReportTemplate& report_;
    seams::Presenter& presenter_;
    report::RenderOptions options_;
    Translator translate_;
    QAction* saveAction_ = nullptr;
    std::string suggestedPath_;
};

// Shows the preview modally at 100 % and returns when it is closed.
void ShowReportPreview(const report::ReportTemplate& report, seams::Presenter& presenter, const report::RenderOptions& options,
                       const ReportPreviewDialog::Translator& translate, QWidget* parent);

inline constexpr const char* kPdfNotWritten = "The PDF file could not be written!";

}  // namespace somnexa::gui
