// somnexa_screens [OUTDIR]: starts the program offscreen on a demo copy of
// the program folder, in English and in Chinese, visits every page and
// dialog that exists and writes a PNG of each into OUTDIR ("screens").

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

#include "gui/base/loading_window.h"
#include "app/main_window.h"
#include "app/option_window.h"
#include "app/program.h"
#include "gui/base/program_style.h"
#include "gui/base/qt_presenter.h"
#include "demo_patients.h"
#include "gui/patients/new_patient_window.h"
#include "chart_gallery.h"
#include "download_screens.h"
#include "gui/chart_settings/chart_settings_page.h"
#include "devsim/simulated_source.h"
#include "testing/recording_presenter.h"
#include "views/view_screens.h"

namespace {

using namespace somnexa;
using namespace somnexa::app;

// Five event-loop passes before each picture.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Saves the widget as name.png in out and prints wrote or FAILED with the path.
bool save(QWidget* widget, const QDir& out, const QString& name) {
    settle();
    const bool ok = widget->grab().save(out.filePath(name + QStringLiteral(".png")), "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(out.filePath(name + QStringLiteral(".png"))));
    return ok;
}

// Builds a demo program folder: copies of the files the program needs, the Language option in the
// master database, a demo flash image and the demo patients. A missing file is reported by name,
// and having no demo patients also counts as failure.
bool prepareDemo(const QString& programDir, const QString& demo, int language) {
    for (const char* name : {"DBQorvel.mdb", "Patient.mdb", "face.rcc", "help.html", "Loading1.gif"}) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::copy(QDir(programDir).filePath(file), QDir(demo).filePath(file))) {
            std::fprintf(stderr, "missing %s in %s\n", name, qPrintable(programDir));
            return false;
        }
    }
    // A Databases instance of its own, used only to store the option before the program is started
    // on this folder.
    storage::Databases dm;
    dm.MasterDBPath = QDir(demo).filePath(QStringLiteral("DBQorvel.mdb")).toStdString();
    if (!dm.ConnectDatabase(storage::kMasterConnection) || !dm.SetOption("Language", std::to_string(language)))
        return false;
    if (!device::windows::WriteDemoFlash(QDir(demo).filePath(QStringLiteral("flash.bin")).toStdString())) return false;
    return !patients::AddDemoPatients(demo.toStdString(), language).empty();
}

// Steps the slide timer by hand until the page change is over, so the picture shows the final
// layout.
void finishSlide(MainWindow* main) {
    while (main->sliding()) main->tmrSlideTimer();
}

// One pass in one language, in a fresh temporary folder. It starts the program there and pictures
// every menu page, patient selection and entry, the download page, the data views, both option
// windows, the charts, message boxes and the loading animation. A failed picture clears ok without
// stopping the pass; only a failed setup or start returns early.
bool visit(const QString& programDir, const QDir& out, int language, const QString& tag) {
    QTemporaryDir demo;
    if (!demo.isValid() || !prepareDemo(programDir, demo.path(), language)) return false;
    storage::RecordingPresenter boxes;
    ProgramOptions options;
    options.programDir = demo.path();
    options.lockFolder = demo.path();
    options.presenter = &boxes;
    // The download page finds a simulated ventilator, paced as over USB.
    options.deviceSource =
        devsim::SimulatedDeviceSource(QDir(demo.path()).filePath(QStringLiteral("flash.bin")).toStdString(), 1000);
    Program program(options);
    // Any start result other than Running ends the pass.
    if (program.start() != Program::Start::Running) return false;
    gui::AppContext& context = *program.context();
    gui::registerDiagramOptionPage(context);
    boxes.setCatalogue(&context.MessageCatalogue);
    MainWindow* main = program.mainWindow();
    // Clears any window state so that the fixed 1280×800 size applies.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1280, 800);
    finishSlide(main);
    bool ok = save(main, out, tag + QStringLiteral("_main_home"));
    // names is indexed by menu item and so needs an entry for each item below kMenuItemCount; item
    // 0 was saved above as the home picture.
    const char* names[] = {"home", "open_patient", "patient_info", "down_data", "data_analysis"};
    for (int item = 1; item < kMenuItemCount; ++item) {
        main->SelectItem(item);
        finishSlide(main);
        // A page that did not become current gets no picture and does not count as a failure.
        if (main->currentItem() == item) ok = save(main, out, tag + "_main_" + names[item]) && ok;
    }
    // A demo patient opened from the patient list, then a new one being entered.
    main->SelectItem(1);
    finishSlide(main);
    if (QWidget* page = main->page(1))
        if (auto* list = page->findChild<QPushButton*>(QStringLiteral("btnSelect"))) list->click();
    settle();
    finishSlide(main);
    ok = save(main, out, tag + QStringLiteral("_main_patient_info_selected")) && ok;
    // Used only if page 2 is a NewPatientWindow; btnCancelClick follows the picture.
    if (auto* info = dynamic_cast<gui::NewPatientWindow*>(main->page(2))) {
        info->btnNewClick();
        // Language 1 gets a Chinese sample name.
        info->edtName->setText(language == 1 ? QStringLiteral("王芳") : QStringLiteral("Anna Berg"));
        info->edtHeight->setText(QStringLiteral("168"));
        info->edtWeight->setText(QStringLiteral("77"));
        ok = save(main, out, tag + QStringLiteral("_main_patient_info_new")) && ok;
        info->btnCancelClick();
    }
    // The download page with the simulated ventilator: its sessions, then
    // the progress window while the index and then the data are read.
    main->SelectItem(3);
    finishSlide(main);
    // Download pictures are taken only if page 3 became current.
    if (main->currentItem() == 3)
        ok = device::windows::SaveDownloadScreens(main, main->page(3), tag, [&](QWidget* w, const QString& name) {
                 return save(w, out, name);
             }) && ok;
    // Back to item 0 to picture the home page with a patient selected.
    main->SelectItem(0);
    finishSlide(main);
    ok = save(main, out, tag + QStringLiteral("_main_patient_selected")) && ok;
    // The data views on the selected patient's nights, downloaded from the simulated ventilator.
    ok = views::SaveViewScreens(
             context, QDir(demo.path()).filePath(QStringLiteral("flash.bin")).toStdString(), tag,
             [&](QWidget* w, const QString& name) { return save(w, out, name); },
             [&](const QImage& image, const QString& name) {
                 // The second saver takes ready-made images, with the same naming and message as
                 // save but no widget grab.
                 const QString file = out.filePath(name + QStringLiteral(".png"));
                 const bool written = image.save(file, "PNG");
                 std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
                 return written;
             }) &&
         ok;

    {
        // Each option window lives in its own block, so it is destroyed before the next one opens.
        OptionWindow option(context, kSystemPageTag, main);
        option.show();
        ok = save(&option, out, tag + QStringLiteral("_options_system")) && ok;
        option.hoverOver(kSystemPageTag);
        option.close();
    }
    {
        OptionWindow option(context, kDiagramPageTag, main);
        option.show();
        ok = save(&option, out, tag + QStringLiteral("_options_diagram")) && ok;
        option.close();
    }
    // Chart pictures with this pass's tag and the main window's font.
    ok = charts::writeChartGallery(out.path(), tag, main->font()) && ok;
    // Builds a box with the catalogue's caption and translated text, made non-modal before it is
    // shown; it is destroyed when the lambda returns, after its picture.
    const auto box = [&](storage::BoxKind kind, const std::string& text, const QString& name) {
        auto messageBox = gui::makeMessageBox(kind, QString::fromStdString(context.CatalogueText(storage::boxCaption(kind))),
                                         QString::fromStdString(context.CatalogueText(text)), main);
        messageBox->setWindowModality(Qt::NonModal);
        messageBox->show();
        ok = save(messageBox.get(), out, tag + name) && ok;
    };
    box(storage::BoxKind::Question, "Sure you want to exit the system?", QStringLiteral("_box_question"));
    box(storage::BoxKind::Info, "System settings saved successfully!", QStringLiteral("_box_info"));
    // A long error text, so the box is pictured with far more text than usual: the translated
    // heading, a made-up SQL error and a query that grows below.
    std::string longError = context.CatalogueText("Error executing SQL!") + "\n\rno such column: PatientNam\n\r" +
                            "select PatientID, PatientNam from tPatients where PatientID like '2026%'";
    // Appends 30 conditions, whose identifiers end in 100 to 129.
    for (int i = 0; i < 30; ++i) longError += " or PatientID = '20261211" + std::to_string(100 + i) + "'";
    box(storage::BoxKind::Info, longError, QStringLiteral("_box_sql_error"));
    {
        // The loading window is see-through where the animation is white:
        // pictured over a white desktop, one frame after the other.
        gui::LoadingWindow loading(demo.path());
        loading.show();
        settle();
        QMovie* movie = loading.picture()->movie();
        // Without a movie there are zero frames; the strip is then one blank white slot and
        // nothing is drawn.
        const int frames = movie != nullptr ? movie->frameCount() : 0;
        // Frames sit side by side, each slot the window's width plus 8 pixels of white gap.
        QImage strip(std::max(1, frames) * (loading.width() + 8), loading.height(), QImage::Format_RGB32);
        strip.fill(Qt::white);
        QPainter painter(&strip);
        for (int f = 0; f < frames; ++f) {
            // jumpToFrame then currentPixmap gives each frame in turn; drawn over white, its
            // see-through parts show as white.
            movie->jumpToFrame(f);
            painter.drawPixmap(f * (loading.width() + 8), 0, movie->currentPixmap());
        }
        painter.end();
        const QString file = out.filePath(tag + QStringLiteral("_loading.png"));
        ok = strip.save(file, "PNG") && ok;
        std::printf("wrote %s (%d frames)\n", qPrintable(file), frames);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Renders offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    gui::applyProgramStyle(application);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens"));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    // Both passes copy from the folder this program runs from.
    const QString programDir = QCoreApplication::applicationDirPath();
    // Each pass makes its own demo folder, so the zh pass starts from fresh databases. Both passes
    // run, and the exit code is 0 only if both succeed.
    const bool english = visit(programDir, out, 3, QStringLiteral("en"));
    const bool chinese = visit(programDir, out, 1, QStringLiteral("zh"));
    return english && chinese ? 0 : 1;
}
