// The export dialog of the analysis window, offscreen, on a patient
// downloaded from the simulated ventilator. The steps run on a virtual
// scheduler, one round at a time, so a test can cancel between two sessions.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../cli/tool_runner.h"
#include "analysis/month_usage.h"
#include "gui/analysis/analysis_window.h"
#include "gui/analysis/export_dialog.h"
#include "app/init_application.h"
#include "analysis/column_cache.h"
#include "seams/virtual_scheduler.h"
#include "export/daily_csv.h"
#include "export/export_steps.h"
#include "gui/base/qt_presenter.h"
#include "storage/databases.h"
#include "testing/recording_presenter.h"
#include "gui/base/app_context.h"

namespace somnexa::gui {
namespace {

namespace fs = std::filesystem;
using somnexa::testing::runTool;

constexpr const char* kPatientID = "20200101001";

// Runs a fixed five passes of the event loop rather than waiting until it is idle, so the effects
// that show() and click() post as events are in place before a test looks at the widgets.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Goes through the date text, which the pattern reads as yyyy-MM-dd. Text in any other form gives
// an invalid QDate rather than an error.
QDate qdate(DateTime day) {
    return QDate::fromString(QString::fromStdString(day.format(DateTimeForm::DateText)), QStringLiteral("yyyy-MM-dd"));
}

// Lists only the top level, by name. Sorting lets two listings be compared with == whatever order
// the directory gives. A folder that does not exist throws from std::filesystem.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Searches the whole tree, so a .part file left inside a folder that was in the way of a write
// also counts.
bool anyPartFile(const std::string& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".part") return true;
    return false;
}

// Binary mode makes getline split only at '\n', so a '\r' before it stays in the line. A last line
// without a newline is still returned, and an empty file gives no lines.
std::vector<std::string> readLines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A program folder with the master database and one patient of four nights,
// made once by the tool; each test works on its own copy.
class ExportDialogTest : public ::testing::Test {
protected:
    // Runs once for the suite. The steps run in order: the flash image and both databases, then
    // the patient row, and last the download, which reads all of them. A failing step prints the
    // tool's error output.
    static void SetUpTestSuite() {
        made = new QTemporaryDir;
        const std::string root = made->path().toStdString();
        fs::create_directories(root + "/P");
        const auto run = [](const std::vector<std::string>& args) {
            const auto r = runTool(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        };
        run({"sim", "make-flash", "--out", root + "/flash.bin", "--nights", "4", "--max-session-seconds", "1500"});
        run({"initdb", "--master", root + "/DBQorvel.mdb"});
        run({"initdb", "--patient", root + "/P/" + kPatientID + ".mdb"});
        run({"sql", root + "/P/" + kPatientID + ".mdb", somnexa::testing::patientRowSql(kPatientID)});
        run({"download", "--simulate", root + "/flash.bin", "--patient-db", root + "/P/" + kPatientID + ".mdb",
             "--master", root + "/DBQorvel.mdb", "--all"});
    }
    // Deleting the QTemporaryDir removes the folder made above, as QTemporaryDir does by default.
    static void TearDownTestSuite() {
        delete made;
        made = nullptr;
    }

    // Each test gets a copy of the prepared folder, so files and rows it changes never reach
    // another test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fs::copy(made->path().toStdString(), dir.path().toStdString(), fs::copy_options::recursive);
        fs::create_directories(out());
        // The context reports through boxes, and the catalogue is handed back so the boxes get the
        // translated texts.
        context = std::make_unique<gui::AppContext>(dir.path(), &boxes);
        boxes.setCatalogue(&context->MessageCatalogue);
        // The application is initialised again after the Language option changes, so the texts the
        // tests compare with follow that setting.
        ASSERT_TRUE(app::InitApplication(*context));
        ASSERT_TRUE(context->dm().SetOption("Language", "3"));
        ASSERT_TRUE(app::InitApplication(*context));
        context->CurrentPatientID = kPatientID;
        // The patient database of kPatientID under P/ is opened on conn1, which the later queries
        // on the patient connection read.
        context->dm().OpenPatientDatabase(patientFile(std::string(kPatientID) + ".mdb"));
        ASSERT_TRUE(context->dm().conn1.isOpen());
        // The days come from the database in its own order and are sorted oldest first. At least
        // three are needed, because the tests build ranges reaching before and after them.
        for (const analysis::DayUsage& day : analysis::AllDayInfos(context->dm())) days.push_back(qdate(day.Date));
        std::sort(days.begin(), days.end());
        ASSERT_GE(days.size(), 3u);
    }

    std::string root() const { return dir.path().toStdString(); }
    std::string patientFile(const std::string& name) const { return root() + "/P/" + name; }
    std::string out() const { return root() + "/out"; }

    // The dialog over the whole range of days, exporting into out().
    void openDialog(QDate first, QDate last) {
        // The scheduler is passed in so the export's steps wait there until the test runs them
        // with runPending, which is how a test cancels between two steps.
        dialog = std::make_unique<ExportDialog>(*context, DayRange{first, last}, &scheduler);
        dialog->show();
        settle();
        // The folder is queued before the click: the recording presenter answers the folder
        // chooser with it. Without it the edit keeps whatever folder it started with.
        boxes.folders.push_back(out());
        dialog->btnFolder->click();
    }
    void openDialog() { openDialog(days.front(), days.back()); }

    // Runs the export to its end, a round of the scheduler at a time.
    void runToEnd() {
        // The cap of 10000 rounds turns an export that never ends into a failed assertion instead
        // of a hang.
        for (int i = 0; i < 10000 && dialog->busy(); ++i) scheduler.runPending();
        ASSERT_FALSE(dialog->busy());
    }

    // An empty string stands for "no box was shown", so a comparison fails instead of reading past
    // an empty list.
    std::string lastBoxText() const { return boxes.boxes.empty() ? std::string() : boxes.boxes.back().text; }

    // Sessions (rows of tSession) of the patient.
    int sessionCount() {
        storage::Query q;
        // Counts every session of the patient, not only those of a range. The tests compare it
        // with exports over the whole range of days.
        EXPECT_GT(context->dm().ExecSQL(q, "select count(*) as n from tSession", storage::kPatientConnection, true), 0);
        return static_cast<int>(q.FieldByName("n").AsInteger());
    }

    // Shared by all tests and made in SetUpTestSuite. Each test copies it into dir.
    static QTemporaryDir* made;
    // Declared before the members that use it, so it is destroyed last, after the dialog,
    // scheduler and context are gone.
    QTemporaryDir dir;
    // Declared before context, which holds a pointer to it, so it outlives the context.
    storage::RecordingPresenter boxes;
    std::unique_ptr<gui::AppContext> context;
    seams::VirtualScheduler scheduler;
    // Declared last, so it is destroyed first, while the context and scheduler it refers to still
    // exist.
    std::unique_ptr<ExportDialog> dialog;
    std::vector<QDate> days;  // therapy days with use, oldest first
};
QTemporaryDir* ExportDialogTest::made = nullptr;

TEST(ExportRange, IsTheSelectionOrTodayWhenNothingIsSelected) {
    // A fixed "today" keeps the test free of the clock.
    const QDate today(2026, 3, 20);
    analysis::AnalysisSelection selection;
    // Emptied so that the first checks see a selection with no dates at all.
    selection.PatientData.Dates.clear();
    EXPECT_EQ(SelectionDayRange(selection, today).First, today);
    EXPECT_EQ(SelectionDayRange(selection, today).Last, today);

    // A picked day is kept at its noon; the range holds its date.
    selection.PickDay(*DateTime::parse("2026-02-11"));
    EXPECT_EQ(SelectionDayRange(selection, today).First, QDate(2026, 2, 11));
    EXPECT_EQ(SelectionDayRange(selection, today).Last, QDate(2026, 2, 11));

    // A period is listed newest first; the range runs from its oldest day.
    selection.PatientData.Dates = {*DateTime::parse("2026-02-13 12:00:00"), *DateTime::parse("2026-02-09 12:00:00"),
                                   *DateTime::parse("2026-02-11 12:00:00")};
    // The dates 13, 9 and 11 are not in order. The range takes the oldest (9) and the newest (13),
    // not the last and first entries.
    EXPECT_EQ(SelectionDayRange(selection, today).First, QDate(2026, 2, 9));
    EXPECT_EQ(SelectionDayRange(selection, today).Last, QDate(2026, 2, 13));
}

TEST(ExportFolder, ProblemsAreNamed) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::ofstream(folder + "/plain.txt") << "x";
    EXPECT_EQ(FolderProblem(folder), std::nullopt);
    // An empty path is reported as a folder that does not exist.
    EXPECT_EQ(FolderProblem(folder + "/absent"), "the folder does not exist");
    EXPECT_EQ(FolderProblem(""), "the folder does not exist");
    EXPECT_EQ(FolderProblem(folder + "/plain.txt"), "it is not a folder");
    if (::geteuid() != 0) {  // the superuser writes into any folder
        fs::create_directory(folder + "/locked");
        // Read and enter only, with no write permission for the owner.
        fs::permissions(folder + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(FolderProblem(folder + "/locked"), "the folder cannot be written to");
        // Write permission is given back so the temporary folder can be removed afterwards.
        fs::permissions(folder + "/locked", fs::perms::owner_all);
    }
}

TEST_F(ExportDialogTest, TheToolbarItemOpensTheDialogOnTheSelectedDay) {
    // With the option set beforehand, the dialog starts on this folder and no chooser is needed.
    ASSERT_TRUE(context->dm().SetOption(kExportFolderOption, out()));
    AnalysisWindow window(*context);
    window.resize(1200, 760);
    window.show();
    settle();
    QAbstractButton* item = window.toolButton(kExportItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Export"));
    EXPECT_FALSE(item->isCheckable());
    item->click();
    settle();
    ExportDialog* shown = window.exportDialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Export"));
    // The window picks the newest day on opening: that is the selection.
    EXPECT_EQ(shown->dtFrom->date(), days.back());
    EXPECT_EQ(shown->dtTo->date(), days.back());
    EXPECT_EQ(shown->edtFolder->text().toStdString(), out());
    EXPECT_TRUE(shown->rbEdf->isChecked());
    // Opening the dialog does not switch the page the window shows.
    EXPECT_EQ(window.currentPage(), 1) << "the page shown stays";

    // A second click brings the same dialog forward.
    item->click();
    settle();
    EXPECT_EQ(window.exportDialog(), shown);
    shown->btnClose->click();
    settle();
    // Closing frees the dialog, and the window then reports none.
    EXPECT_EQ(window.exportDialog(), nullptr) << "the dialog is freed when closed";
}

TEST_F(ExportDialogTest, ItsTextsAreChineseInChinese) {
    // The option value set here gives the Chinese texts checked below, once the application is
    // initialised again.
    ASSERT_TRUE(context->dm().SetOption("Language", "1"));
    ASSERT_TRUE(app::InitApplication(*context));
    AnalysisWindow window(*context);
    window.show();
    settle();
    EXPECT_EQ(window.toolButton(kExportItem)->text(), QStringLiteral("导出"));
    // Selecting the item by code opens the dialog just as the click does.
    window.SelectItem(kExportItem);
    settle();
    ExportDialog* shown = window.exportDialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("导出数据"));
    EXPECT_EQ(shown->btnExport->text(), QStringLiteral("导出(&E)"));
    EXPECT_EQ(shown->rbCsv->text(), QStringLiteral("CSV 每日汇总"));
    shown->close();
}

TEST_F(ExportDialogTest, CsvOfTheRangeHasARowPerDayWithUse) {
    // The range reaches three days before the first day with use and two after the last. With four
    // days of use the file would hold five lines.
    openDialog(days.front().addDays(-3), days.back().addDays(2));
    EXPECT_EQ(boxes.chooserTitles, std::vector<std::string>{"Choose the export folder"});
    EXPECT_EQ(dialog->edtFolder->text().toStdString(), out());
    dialog->rbCsv->click();
    dialog->btnExport->click();
    // Right after the click the export only has steps posted and nothing is written. The Close
    // button turns into Cancel until the export ends.
    ASSERT_TRUE(dialog->busy());
    EXPECT_FALSE(dialog->btnExport->isEnabled());
    EXPECT_EQ(dialog->btnClose->text(), QStringLiteral("&Cancel"));
    runToEnd();

    // The file name carries the range that was asked for, not the first and last days with use.
    const std::string name = std::string(kPatientID) + "_" + days.front().addDays(-3).toString(Qt::ISODate).toStdString() +
                             "_" + days.back().addDays(2).toString(Qt::ISODate).toStdString() + ".csv";
    EXPECT_EQ(filesIn(out()), std::vector<std::string>{name});
    const auto lines = readLines(out() + "/" + name);
    ASSERT_EQ(lines.size(), days.size() + 1) << "a header and one row per day with use";
    // The 22 characters cover the first three columns of the header.
    EXPECT_EQ(lines[0].substr(0, 22), "date,sessions,usage_h,");
    for (std::size_t i = 0; i < days.size(); ++i)
        EXPECT_EQ(lines[i + 1].substr(0, 10), days[i].toString(Qt::ISODate).toStdString());

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Info);
    EXPECT_EQ(lastBoxText(), "Written to " + out() + ":\n  " + name);
    // Only a folder that was used successfully is stored as the starting folder of the next
    // export.
    EXPECT_EQ(context->dm().GetOption(kExportFolderOption, ""), out()) << "the next export starts there";
    EXPECT_TRUE(dialog->btnExport->isEnabled());
    EXPECT_EQ(dialog->btnClose->text(), QStringLiteral("&Close"));
    EXPECT_EQ(dialog->lblProgress->text(), QStringLiteral("Done"));
}

TEST_F(ExportDialogTest, EdfWritesEverySessionOfTheRangeWithProgress) {
    openDialog();
    dialog->btnExport->click();
    const int sessions = sessionCount();
    ASSERT_GE(sessions, 3);
    // Each session is one step. Before any round the label already names session 1, and after one
    // round the bar stands at 1 and the label names session 2.
    EXPECT_EQ(dialog->pbExport->maximum(), sessions);
    EXPECT_EQ(dialog->lblProgress->text(), QStringLiteral("Session 1 of %1").arg(sessions));
    scheduler.runPending();
    EXPECT_EQ(dialog->pbExport->value(), 1);
    EXPECT_EQ(dialog->lblProgress->text(), QStringLiteral("Session 2 of %1").arg(sessions));
    runToEnd();

    const auto written = filesIn(out());
    // Files without "_log" in their names are the recordings. Log files may be added beside them,
    // so the folder can hold more files than there are sessions.
    EXPECT_EQ(static_cast<int>(std::count_if(written.begin(), written.end(),
                                             [](const std::string& n) { return n.find("_log") == std::string::npos; })),
              sessions)
        << "one recording per session, its log channels beside it where they cannot share it";
    // Written lists every file, log files included.
    EXPECT_EQ(dialog->lastResult().Written.size(), written.size());
    EXPECT_TRUE(dialog->lastResult().Skipped.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Info);
    std::string expected = "Written to " + out() + ":";
    // The message names the files by their file name alone, in the order of Written.
    for (const std::string& file : dialog->lastResult().Written) expected += "\n  " + fs::path(file).filename().string();
    EXPECT_EQ(lastBoxText(), expected);
}

TEST_F(ExportDialogTest, CancelKeepsTheSessionsDoneAndStopsThere) {
    openDialog();
    dialog->btnExport->click();
    const int sessions = sessionCount();
    // One round writes the files of exactly one session.
    scheduler.runPending();  // the first session
    const std::vector<std::string> first = filesIn(out());
    ASSERT_FALSE(first.empty());
    // While busy, the Close button cancels instead of closing.
    dialog->btnClose->click();  // Cancel: the window stays open
    EXPECT_TRUE(dialog->isVisible());
    // The rounds still pending are run to show that they write nothing after the cancel.
    runToEnd();

    EXPECT_EQ(filesIn(out()), first) << "nothing after the cancel";
    EXPECT_FALSE(anyPartFile(out()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Info);
    // Only the first line is compared. The lines after it list what was written.
    EXPECT_EQ(lastBoxText().substr(0, lastBoxText().find('\n')),
              "The export was cancelled after 1 of " + std::to_string(sessions) + " sessions.");
    EXPECT_NE(lastBoxText().find("Written to " + out() + ":\n  " + first.front()), std::string::npos);
    EXPECT_EQ(dialog->lblProgress->text(), QStringLiteral("Cancelled"));
    EXPECT_TRUE(dialog->btnExport->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ExportDialogTest, CancelOfTheSummaryWritesNoFile) {
    // Starting 100 days earlier makes the summary take several steps, so one round leaves work
    // undone. The file is written by the last step alone.
    openDialog(days.front().addDays(-100), days.back());  // several stretches of days
    dialog->rbCsv->click();
    dialog->btnExport->click();
    scheduler.runPending();
    dialog->btnClose->click();
    runToEnd();
    // Cancelling before that last step leaves the folder empty.
    EXPECT_TRUE(filesIn(out()).empty());
    EXPECT_EQ(lastBoxText(), "The export was cancelled before the file was written.\nNo file was written.");
}

TEST_F(ExportDialogTest, ClosingTheWindowStopsTheExport) {
    openDialog();
    dialog->btnExport->click();
    scheduler.runPending();
    const std::vector<std::string> first = filesIn(out());
    dialog->close();
    // Closing stops the export at once instead of waiting for a round to end.
    EXPECT_FALSE(dialog->busy());
    EXPECT_FALSE(dialog->isVisible());
    scheduler.runPending();  // the step posted before the close does nothing
    EXPECT_EQ(filesIn(out()), first);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The 26 characters reach the "a" of "after", so the text must be the one that counts the
    // sessions already done.
    EXPECT_EQ(lastBoxText().substr(0, 26), "The export was cancelled a");
}

TEST_F(ExportDialogTest, AFolderThatCannotBeUsedIsNamedAndNothingStarts) {
    std::ofstream(root() + "/plain.txt") << "x";
    struct Case {
        std::string folder;
        std::string reason;
    };
    // A new dialog is built for each case, since openDialog would pick out() as the folder. The
    // scheduler is shared, so a count of 0 after the second case means neither case posted a step.
    for (const Case& c : {Case{root() + "/absent", "the folder does not exist"},
                          Case{root() + "/plain.txt", "it is not a folder"}}) {
        boxes.boxes.clear();
        dialog = std::make_unique<ExportDialog>(*context, DayRange{days.front(), days.back()}, &scheduler);
        dialog->show();
        boxes.folders.push_back(c.folder);
        dialog->btnFolder->click();
        dialog->btnExport->click();
        EXPECT_FALSE(dialog->busy()) << c.folder;
        EXPECT_EQ(scheduler.postedCount(), 0u);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.folder;
        EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Error);
        EXPECT_EQ(boxes.boxes[0].text, "The folder " + c.folder + " cannot be used: " + c.reason + ".");
        // The option may hold another folder, but never the one that failed.
        EXPECT_NE(context->dm().GetOption(kExportFolderOption, ""), c.folder) << "a folder that failed is not kept";
    }
    // The checks never create the missing folder.
    EXPECT_FALSE(fs::exists(root() + "/absent"));
}

TEST_F(ExportDialogTest, AFileThatCannotBeWrittenLeavesNothingHalfWritten) {
    // Where the first session's recording should go, a folder is in the way:
    // that recording fails, the other sessions are written whole.
    openDialog();
    dialog->btnExport->click();
    runToEnd();
    // A first export over the whole range gives the names of the files. The first name in sorted
    // order is then blocked.
    const std::vector<std::string> all = filesIn(out());
    const std::string blocked = all.front();
    for (const std::string& name : all) fs::remove(out() + "/" + name);
    // A folder that is not empty sits under that name, so the export cannot replace it with a
    // file.
    fs::create_directories(out() + "/" + blocked + "/keep");
    boxes.boxes.clear();

    // The same dialog runs a second export.
    dialog->btnExport->click();
    runToEnd();
    EXPECT_FALSE(anyPartFile(out()));
    EXPECT_TRUE(fs::is_directory(out() + "/" + blocked + "/keep")) << "what was in the way stays";
    // The blocking folder takes the place of the failed file, so the count matches the first
    // export only if every other file was written.
    EXPECT_EQ(filesIn(out()).size(), all.size()) << "the other files were written";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Warning);
    // Files that were not written are named by their full path.
    EXPECT_NE(lastBoxText().find("\nNot written:\n  " + out() + "/" + blocked), std::string::npos) << lastBoxText();
    // The written list names its files after two spaces, so finding the blocked name there would
    // mean it was listed as written.
    EXPECT_EQ(lastBoxText().find("  " + blocked + "\n"), std::string::npos) << "not listed as written";
}

TEST_F(ExportDialogTest, ASummaryThatCannotBeWrittenIsAnError) {
    const QDate first = days.front();
    const QDate last = days.back();
    const std::string name = std::string(kPatientID) + "_" + first.toString(Qt::ISODate).toStdString() + "_" +
                             last.toString(Qt::ISODate).toStdString() + ".csv";
    fs::create_directories(out() + "/" + name + "/keep");  // a folder where the summary should go
    openDialog(first, last);
    dialog->rbCsv->click();
    dialog->btnExport->click();
    runToEnd();
    EXPECT_TRUE(fs::is_directory(out() + "/" + name + "/keep"));
    EXPECT_FALSE(anyPartFile(out()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, storage::BoxKind::Error);
    EXPECT_EQ(lastBoxText().substr(0, 29), "No file was written.\nNot writ") << lastBoxText();
}

// A session without its realtime file (downloaded without realtime data)
// loses nothing: the export is a success that counts it. A missing log file
// is a loss: a warning naming it.
TEST_F(ExportDialogTest, AMissingDataFileIsNamedAsWhatItMeans) {
    struct Case {
        const char* removed;  // extension of the newest session's file taken away
        storage::BoxKind kind;
        const char* said;     // part of the message, %s the file's stamp
    };
    storage::Query q;
    // The newest session by OpenTime. Its stamp names its data files under P/ and the .edf
    // recording made from them.
    ASSERT_GT(context->dm().ExecSQL(q, "select OpenTime from tSession order by OpenTime desc", storage::kPatientConnection,
                                    true),
              0);
    const std::string stamp = q.FieldByName("OpenTime").AsDateTime().format(DateTimeForm::FileStamp);
    // Without the realtime file, the session is only counted and the box stays an Info. Without
    // the log file, the file is named under the skipped files and the box becomes a Warning.
    for (const Case c : {Case{".hidr", storage::BoxKind::Info, "\nSessions without a realtime file (their log data were exported): 1"},
                         Case{".hidl", storage::BoxKind::Warning, "\nData files skipped:\n  %s.hidl: missing"}}) {
        SCOPED_TRACE(c.removed);
        const std::string file = patientFile(stamp + c.removed);
        // The file is moved aside instead of deleted, and it is put back before the first
        // assertion that could end the test, so the next case finds it.
        fs::rename(file, file + ".aside");
        // The output folder is emptied between cases, so the check below sees only this run's
        // recording.
        for (const std::string& name : filesIn(out())) fs::remove(out() + "/" + name);
        boxes.boxes.clear();
        openDialog();
        dialog->btnExport->click();
        runToEnd();
        fs::rename(file + ".aside", file);
        EXPECT_TRUE(fs::exists(out() + "/" + stamp + ".edf")) << "the other file still gives a recording";
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, c.kind);
        std::string said = c.said;
        if (const auto at = said.find("%s"); at != std::string::npos) said.replace(at, 2, stamp);
        EXPECT_NE(lastBoxText().find(said), std::string::npos) << lastBoxText();
        // The dialog is closed before the next case replaces it.
        dialog->close();
    }
}

// Every end message shows whole in a message box, and its kind says how the
// export went.
TEST(ExportMessage, KindAndAWholeText) {
    // Returns each reference text unchanged, so the message is checked in its reference wording.
    const auto text = [](const char* reference) { return std::string(reference); };
    // Name i is built from i % 10 and i. For example i = 0 gives /out/20260100220000 and i = 1
    // gives /out/20260101220001, the names the expected texts list.
    const auto files = [](int n, const char* extension) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back("/out/2026010" + std::to_string(i % 10) + "22000" + std::to_string(i) + extension);
        return names;
    };
    struct Case {
        const char* name;
        int written;
        int absentRealtime;
        int unreadable;
        bool failed;
        storage::BoxKind kind;
        std::vector<std::string> said;
    };
    // Three files are listed by name while forty are only counted. Missing realtime files are
    // counted, unreadable log files are listed, and past some number the list says "more". An
    // Error with nothing written makes the box an Error.
    const std::vector<Case> cases = {
        {"a few files", 3, 0, 0, false, storage::BoxKind::Info, {"Written to /out:\n  20260100220000.edf"}},
        {"many files", 40, 0, 0, false, storage::BoxKind::Info, {"40 files written to /out."}},
        {"sessions without realtime", 30, 30, 0, false, storage::BoxKind::Info,
         {"30 files written to /out.", "Sessions without a realtime file (their log data were exported): 30"}},
        {"a few skipped", 2, 0, 2, false, storage::BoxKind::Warning,
         {"Data files skipped:\n  20260100220000.hidl: unreadable\n  20260101220001.hidl: unreadable"}},
        {"many skipped", 20, 0, 30, false, storage::BoxKind::Warning,
         {"20 files written to /out.", "Data files skipped:\n  20260100220000.hidl: unreadable", "more"}},
        {"nothing written", 0, 0, 1, true, storage::BoxKind::Error, {"No file was written.", "Not written:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exporting::ExportResult result;
        result.Written = files(c.written, ".edf");
        for (const std::string& f : files(c.absentRealtime, ".hidr")) result.Skipped.push_back({f, "missing"});
        for (const std::string& f : files(c.unreadable, ".hidl")) result.Skipped.push_back({f, "unreadable"});
        if (c.failed) result.Error = "session 1: no data file could be read";
        const ExportMessage m = ComposeExportMessage(result, {false, true, 1, 1}, "/out", text);
        EXPECT_EQ(m.Kind, c.kind);
        for (const std::string& part : c.said) EXPECT_NE(m.Text.find(part), std::string::npos) << m.Text;
        // No part of the text is moved into a details section, so the whole message shows in the
        // box.
        EXPECT_TRUE(gui::splitLongMessage(QString::fromStdString(m.Text)).details.isEmpty()) << m.Text;
    }
}

TEST_F(ExportDialogTest, ARangeWithoutTherapyOrBackwardsExportsNothing) {
    // The first and last day are swapped on purpose.
    openDialog(days.back(), days.front());
    dialog->btnExport->click();
    EXPECT_EQ(lastBoxText(), "The first day lies after the last day.");

    // The dates are moved in an order that keeps the first day before the last. The range lies
    // past the last day with therapy.
    dialog->dtFrom->setDate(days.back().addDays(10));
    dialog->dtTo->setDate(days.back().addDays(12));
    dialog->btnExport->click();
    EXPECT_EQ(lastBoxText(), "No therapy was recorded on the days from " +
                                 days.back().addDays(10).toString(Qt::ISODate).toStdString() + " to " +
                                 days.back().addDays(12).toString(Qt::ISODate).toStdString() + ".");
    EXPECT_FALSE(dialog->busy());
    // Neither case posts a step or writes a file.
    EXPECT_EQ(scheduler.postedCount(), 0u);
    EXPECT_TRUE(filesIn(out()).empty());
}

TEST_F(ExportDialogTest, TheSummaryGatheredInStepsIsTheSummaryGatheredAtOnce) {
    storage::Databases& dm = context->dm();
    // The column cache is refreshed in full before either summary is made.
    ASSERT_TRUE(analysis::RefreshColumnCache(dm).Complete);
    const DateTime first = *DateTime::parse(days.front().addDays(-2).toString(Qt::ISODate).toStdString());
    const DateTime last = *DateTime::parse(days.back().addDays(1).toString(Qt::ISODate).toStdString());
    // The summary written at once, over a range one or two days wider than the days with use, is
    // the reference.
    ASSERT_TRUE(exporting::ExportDailyCsv(dm, kPatientID, first, last, out() + "/whole.csv").ok());
    const auto whole = readLines(out() + "/whole.csv");
    ASSERT_EQ(whole.size(), days.size() + 1);
    // Stretches of one day, of two (the last one shorter) and one stretch for everything.
    for (const int perStep : {1, 2, 31}) {
        const std::string file = out() + "/steps" + std::to_string(perStep) + ".csv";
        auto steps = exporting::DailyCsvSteps(dm, kPatientID, first, last, file, perStep);
        // The count includes both ends. For example, days of use spanning four days give a range
        // of 7 days. With 1 day per step that is 8 steps, with 2 it is 5, and with 31 it is 2: the
        // stretches of days plus one step that writes the file.
        const int dayCount = static_cast<int>(last.dayNumber() - first.dayNumber() + 1);
        EXPECT_EQ(steps->count(), (dayCount + perStep - 1) / perStep + 1) << perStep;
        exporting::ExportResult result;
        for (int i = 0; i < steps->count(); ++i) {
            // The file must be missing before every step, the last one included. Only that step's
            // run writes it.
            EXPECT_FALSE(fs::exists(file)) << "written by the last step alone";
            steps->run(i, result);
        }
        EXPECT_TRUE(result.ok()) << result.Error;
        EXPECT_EQ(result.Written, std::vector<std::string>{file});
        // The lines are compared one by one, header and rows alike, for each stretch length.
        EXPECT_EQ(readLines(file), whole) << perStep;
    }
}

}  // namespace
}  // namespace somnexa::gui
