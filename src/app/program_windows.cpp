// The windows of the program after the main window, in their order of
// creation, and what they ask of one another. Windows not yet part of the
// program have no maker; their menu items select nothing.

#include "app/analysis_view_pages.h"
#include "app/option_window.h"
#include "app/report_printing.h"
#include "gui/analysis/analysis_window.h"
#include "app/program.h"
#include "gui/download/download_page.h"
#include "gui/patients/home_page.h"
#include "gui/patients/new_patient_window.h"
#include "gui/patients/open_patient_window.h"
#include "gui/base/window_message.h"

namespace somnexa::app {

void connectWindows(gui::AppContext& context) {
    // Both hooks capture context by reference, so the AppContext must outlive every call to them.
    // ChoosePatient runs the patient list as a modal dialog and tells it the main window when one
    // is given.
    context.ChoosePatient = [&context](QWidget* owner, QObject* mainWindow) {
        gui::OpenPatientWindow dialog(context, gui::ListMode::Dialog, owner);
        if (mainWindow != nullptr) dialog.setMainWindow(mainWindow);
        dialog.ShowModal();
    };
    context.ShowSystemOptions = [&context](QWidget* owner) {
        OptionWindow options(context, kSystemPageTag, owner);
        // The page request is posted before exec, which then runs the dialog until it is closed.
        gui::PostMessage(&options, msg::WM_OPTION_PAGE, kSystemPageTag);
        options.exec();
    };
}

// Each entry pairs a form name with an index and a maker that builds the window under owner.
std::vector<ProgramWindow> programWindows() {
    return {
        {"frmHomePage", 0,
         [](gui::AppContext& context, QWidget* owner) -> QWidget* { return new gui::HomePage(context, owner); }},
        {"frmOpenPatient", 1,
         [](gui::AppContext& context, QWidget* owner) -> QWidget* {
             return new gui::OpenPatientWindow(context, gui::ListMode::Page, owner);
         }},
        {"frmNewPatient", 2,
         [](gui::AppContext& context, QWidget* owner) -> QWidget* { return new gui::NewPatientWindow(context, owner); }},
        {"frmDownData", 3, gui::CreateDownDataPage},
        {"frmAnalysis", 4,
         [](gui::AppContext& context, QWidget* owner) -> QWidget* {
             // The analysis window's maker also attaches its view pages and printing. The printing
             // object is parented to the window, so it lives exactly as long as the window does.
             auto* window = new gui::AnalysisWindow(context, owner);
             AttachViewPages(*window);
             AttachPrinting(context, *window);
             return window;
         }},
        {"frmTableStatic", -1, nullptr},
        {"frmTableDetail", -1, nullptr},
        {"frmTableEvent", -1, nullptr},
        {"frmTableCalc", -1, nullptr},
        {"frmTableColumn", -1, nullptr},
        {"frmTableColumnList", -1, nullptr},
    };
}

}  // namespace somnexa::app
