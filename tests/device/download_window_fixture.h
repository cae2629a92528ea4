/*
 * Sets up a download test by building a temporary program folder, then running the application
 * start-up against it. SetUp creates the master database and the patient's folder and database,
 * adds the patient row, and runs InitApplication twice around the language option. After SetUp,
 * open() plugs a simulated ventilator into the backend and creates the page on the shared virtual
 * clock, and chooseDevice() then drives it to the session list. Nothing in the page or the device
 * moves unless runUntil or clock.advance steps that clock, so tests call open() before any helper
 * that reads page.
 */
#pragma once
// The download page offscreen on a virtual clock: a program folder with the
// master database (English), a patient with an open database, the simulated
// ventilator, the recording presenter and a stand-in main window that
// records the messages the page posts to it.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/base/app_context.h"
#include "app/init_application.h"
#include "gui/base/window_message.h"
#include "seams/virtual_scheduler.h"
#include "gui/download/download_page.h"
#include "gui/download/download_progress_dialog.h"
#include "devsim/flash_generator.h"
#include "devsim/simulated_backend.h"
#include "storage/connection.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace somnexa::gui::test {

// Stands in for the main window: it keeps each window message posted to it as a (message, wParam)
// pair, in the order received, and passes every other event to QObject.
class MessageRecorder : public QObject {
public:
    std::vector<std::pair<int, std::intptr_t>> messages;

protected:
    bool event(QEvent* event) override {
        if (gui::isWindowMessage(static_cast<int>(event->type()))) {
            auto* m = static_cast<gui::MessageEvent*>(event);
            messages.emplace_back(m->message(), m->wParam());
            // Returning true marks the message handled, so QObject::event never sees these custom
            // event types.
            return true;
        }
        return QObject::event(event);
    }
};

// Generated once per process by the function-local static and shared by every test that uses it.
// The fixed seed 11 gives the same three nights of sessions, each at most 1500 seconds, on every
// run.
inline const devsim::GeneratedFlash& threeNights() {
    static const devsim::GeneratedFlash flash = [] {
        devsim::GeneratorOptions o;
        o.nights = 3;
        o.seed = 11;
        o.maxSessionSeconds = 1500;
        return devsim::generateFlash(o);
    }();
    return flash;
}

// Must match both the folder name and the PatientID of the row SetUp inserts, or the page would
// name a patient the database does not hold.
inline constexpr const char* kPatientID = "20200101001";
inline constexpr const char* kPatientCaption = "20200101001, Anna Berg, F, 47";

class DownloadWindowTest : public ::testing::Test {
protected:
    // The ASSERTs stop SetUp at the first failed step, and the error string from createDatabase or
    // open is printed with the failure.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::string error;
        ASSERT_TRUE(storage::createDatabase(file("DBQorvel.mdb"), storage::DatabaseKind::Master, error)) << error;
        QDir(dir.path()).mkpath(QStringLiteral("Patients/20200101001"));
        QDir(dir.path()).mkpath(QStringLiteral("images"));
        // The trailing slash lets file names be appended directly, as in folder +
        // "20200101001.mdb".
        folder = file("Patients/20200101001") + "/";
        ASSERT_TRUE(storage::createDatabase(folder + "20200101001.mdb", storage::DatabaseKind::Patient, error))
            << error;
        {
            // The patient the caption names: a download refuses a patient without a name.
            storage::Connection c;
            ASSERT_TRUE(c.open(folder + "20200101001.mdb", error)) << error;
            ASSERT_EQ(c.run("insert into tPatients (PatientID, PatientName) values ('20200101001', 'Anna Berg')",
                            nullptr, error),
                      1)
                << error;
        }
        // The context shows its message boxes through the recording presenter. Giving the
        // presenter the message catalogue lets each recorded box carry its translated text beside
        // the text the program wrote.
        context = std::make_unique<gui::AppContext>(dir.path(), &boxes);
        boxes.setCatalogue(&context->MessageCatalogue);
        ASSERT_TRUE(app::InitApplication(*context));
        // The option is written through dm(), which only exists once the first InitApplication has
        // run. The second run then starts again with language 3 in place, so the page shows the
        // English texts the tests expect.
        ASSERT_TRUE(context->dm().SetOption("Language", "3"));
        ASSERT_TRUE(app::InitApplication(*context));
        context->dm().PatientDBPath = folder + "20200101001.mdb";
        context->CurrentPatientID = kPatientID;
        context->CurrentPatientCaption = kPatientCaption;
    }
    void TearDown() override {
        // The page goes first so that the progress windows it deletes later are handled by the
        // processEvents call while the context and backend still exist.
        page.reset();
        QApplication::processEvents();  // deferred deletes of progress windows
    }

    // Plugs in the ventilator and shows the page, which lists it at once.
    void open(const devsim::FlashImage& flash = threeNights().flash, const devsim::VentilatorOptions& options = {}) {
        vent = backend.plugIn(flash, options);
        page = std::make_unique<gui::DownloadPage>(*context, backend, clock, nullptr, file("images"));
        page->setMainWindow(&mainWindow);
        page->resize(1100, 720);
        page->show();
        // One virtual millisecond lets the device arrival the backend scheduled reach the page
        // before the test looks at the list.
        clock.advance(1);
    }
    // Steps the virtual clock 10 ms at a time and calls each after every step, until done() holds
    // or limitMs is used up. The default limit is an hour of virtual time, which is 360,000 steps.
    // The last done() is returned, so a timeout gives false.
    bool runUntil(const std::function<bool()>& done, std::int64_t limitMs = 3'600'000,
                  const std::function<void()>& each = {}) {
        for (std::int64_t t = 0; t < limitMs && !done(); t += 10) {
            clock.advance(10);
            if (each) each();
        }
        return done();
    }
    // These are the states where the workflow waits for the user or has finished, so runUntil can
    // stop on them after any step of the transfer.
    bool settled() const {
        const auto s = page->workflow().state();
        return s == download::DownloadState::ChoosingSessions || s == download::DownloadState::Done || s == download::DownloadState::Failed ||
               s == download::DownloadState::NoDevice;
    }
    // Clicks the ventilator and waits for both indexes.
    void chooseDevice() {
        ASSERT_GT(page->lvList->count(), 0);
        // Emitting the signal directly starts the index download without a mouse click on an
        // offscreen widget.
        emit page->lvList->itemClicked(page->lvList->item(0));
        ASSERT_TRUE(runUntil([&] { return settled(); }));
        ASSERT_EQ(page->workflow().state(), download::DownloadState::ChoosingSessions);
    }

    std::string file(const std::string& name) const {
        return QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString();
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes) texts.push_back(box.text);
        return texts;
    }
    // Reads the first field as an integer. A query that returns no rows also gives 0, so a failed
    // query looks the same as an empty table.
    int count(const std::string& sql) {
        storage::Query q;
        if (context->dm().ExecSQL(q, sql, storage::kPatientConnection, false) <= 0) return 0;
        return static_cast<int>(q.Fields(0).AsInteger());
    }
    int filesEndingIn(const std::string& ext) const {
        int n = 0;
        // extension() includes the dot, so callers pass ".hidl". Only the patient folder itself is
        // searched, not its subfolders.
        for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ext ? 1 : 0;
        return n;
    }
    std::vector<std::pair<int, std::intptr_t>> posted() {
        // Processing events first delivers the messages the page posted, so the recorder holds
        // them before the copy is returned.
        QApplication::processEvents();
        return mainWindow.messages;
    }

    // Declaration order matters. clock comes before backend, which is built from it, and members
    // are destroyed in reverse, so dir and the databases inside it outlive the page.
    QTemporaryDir dir;
    std::string folder;
    storage::RecordingPresenter boxes;
    std::unique_ptr<gui::AppContext> context;
    MessageRecorder mainWindow;
    seams::VirtualScheduler clock;
    devsim::SimulatedBackend backend{clock};
    std::shared_ptr<devsim::SimulatedVentilator> vent;
    std::unique_ptr<gui::DownloadPage> page;
};

}  // namespace somnexa::gui::test
