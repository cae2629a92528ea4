// The print preview: its "Save as PDF" choice goes through the presenter.

#include "gui/report_preview/report_preview.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QToolBar>

#include <filesystem>

#include "../storage/temp_folder.h"
#include "pdf_tools.h"
#include "report/report_templates.h"
#include "testing/recording_presenter.h"

namespace somnexa::report {
namespace {

// The dialog needs QApplication rather than only a GUI application. The presenter answers file
// choosers from its queued saveFiles and records chooser titles and message boxes in chooserTitles
// and boxes.
class ReportPreview : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }

    // A patient name is put into the template so the written PDF can be searched for it.
    ReportPreview() { report.find("mmoName1")->Text = "Zhao Lei"; }

    ReportTemplate report = AnalysisReportTemplate();
    storage::RecordingPresenter presenter;
    storage::test::TempFolder folder;

private:
    static inline int argc_ = 1;
    static inline char name_[] = "report_preview_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline QApplication* app_ = nullptr;
};

TEST_F(ReportPreview, SaveAsPdfSitsInTheToolbarWithItsTranslatedCaption) {
    // The last argument translates the dialog's texts; wrapping each text in angle brackets shows
    // that both the action caption and the window title went through it.
    gui::ReportPreviewDialog dialog(report, presenter, {}, [](std::string_view s) { return "<" + std::string(s) + ">"; });
    ASSERT_NE(dialog.saveAsPdfAction(), nullptr);
    EXPECT_EQ(dialog.saveAsPdfAction()->text(), QStringLiteral("<Save as PDF>"));
    auto* toolBar = dialog.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->actions().contains(dialog.saveAsPdfAction()));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("<Print Preview>"));
}

TEST_F(ReportPreview, SaveAsPdfWritesTheFileTheUserChose) {
    gui::ReportPreviewDialog dialog(report, presenter, {});
    const std::string pdf = folder.file("report.pdf");
    // The queued path is the answer the presenter gives to the next file chooser.
    presenter.saveFiles.push_back(pdf);
    dialog.saveAsPdfAction()->trigger();
    EXPECT_EQ(presenter.chooserTitles, std::vector<std::string>{"Save as PDF"});
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(test::pdfPages(pdf), 1);
    EXPECT_NE(test::pdfText(pdf).find("Zhao Lei"), std::string::npos);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(ReportPreview, CancellingTheChooserWritesNothing) {
    gui::ReportPreviewDialog dialog(report, presenter, {});
    // A nullopt answer is a cancelled chooser: saveAsPdf returns an empty string, leaves the
    // folder empty and shows no box.
    presenter.saveFiles.push_back(std::nullopt);
    EXPECT_EQ(dialog.saveAsPdf(), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(ReportPreview, AFileThatCannotBeWrittenIsReported) {
    gui::ReportPreviewDialog dialog(report, presenter, {});
    // The folder in this path does not exist, so the write fails; the dialog still returns an
    // empty string and reports the failure with exactly one error box.
    presenter.saveFiles.push_back(folder.file("no/such/folder/report.pdf"));
    EXPECT_EQ(dialog.saveAsPdf(), "");
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].kind, storage::BoxKind::Error);
    EXPECT_EQ(presenter.boxes[0].text, "The PDF file could not be written!");
}

}  // namespace
}  // namespace somnexa::report
