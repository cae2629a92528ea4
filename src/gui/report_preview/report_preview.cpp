/*
 * Wraps QPrintPreviewDialog so that report::RenderReport draws a report template onto a
 * high-resolution QPrinter, and adds a Save as PDF toolbar action. The printer is owned through a
 * unique_ptr in the HighResolutionPrinter base, and its pointer is handed to QPrintPreviewDialog.
 * Preview painting and PDF writing use the same report and options. After a successful write, that
 * path becomes the suggested name for the next save. ShowReportPreview runs the dialog modally on
 * the stack.
 */
#include "gui/report_preview/report_preview.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include "report/report_painter.h"
#include "seams/presenter.h"

namespace somnexa::gui {

namespace detail {
HighResolutionPrinter::HighResolutionPrinter() : highResolution(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}
HighResolutionPrinter::~HighResolutionPrinter() = default;
}  // namespace detail

// An empty translator is replaced by one that returns its text unchanged.
ReportPreviewDialog::ReportPreviewDialog(const report::ReportTemplate& report, seams::Presenter& presenter,
                                         const report::RenderOptions& options, const Translator& translate, QWidget* parent)
    : detail::HighResolutionPrinter(), QPrintPreviewDialog(highResolution.get(), parent),
      report_(report),
      presenter_(presenter),
      options_(options),
      translate_(translate ? translate : Translator([](std::string_view s) { return std::string(s); })),
      suggestedPath_(report.Name + ".pdf") {
    // The preview draws the printer's own pages; our origin is the paper's corner.
    QPrintPreviewDialog::printer()->setFullPage(true);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { paint(p); });

    saveAction_ = new QAction(QString::fromStdString(translate_("Save as PDF")), this);
    saveAction_->setObjectName(QStringLiteral("actSaveAsPdf"));
    saveAction_->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    connect(saveAction_, &QAction::triggered, this, [this] { saveAsPdf(); });
    // The action joins the first toolbar found. With no toolbar, the action exists but is not
    // shown.
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(saveAction_);
    }
    if (auto* view = findChild<QPrintPreviewWidget*>()) {
        view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view->setZoomFactor(1.0);
    }
    setWindowTitle(QString::fromStdString(translate_("Print Preview")));
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::paint(QPrinter* p) {
    // Full-page mode is set again on the printer passed in, since paint uses whichever printer the
    // signal hands it.
    p->setFullPage(true);
    report::RenderReport(report_, *p, options_);
}

std::string ReportPreviewDialog::saveAsPdf() {
    auto file = presenter_.ChooseSaveFile(translate_("Save as PDF"), "PDF files (*.pdf)|*.pdf", suggestedPath_);
    if (!file || file->empty()) return {};
    // A negative result counts as failure. The error is shown, an empty path is returned and the
    // suggested path stays as it was.
    if (report::WriteReportPdf(report_, *file, options_) < 0) {
        presenter_.ShowError(kPdfNotWritten);
        return {};
    }
    suggestedPath_ = *file;
    return *file;
}

void ShowReportPreview(const report::ReportTemplate& report, seams::Presenter& presenter, const report::RenderOptions& options,
                       const ReportPreviewDialog::Translator& translate, QWidget* parent) {
    ReportPreviewDialog dialog(report, presenter, options, translate, parent);
    dialog.exec();
}

}  // namespace somnexa::gui
