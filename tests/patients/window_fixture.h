/*
 * Built on the Qt event loop: SetUp creates both databases before the AppContext and then wires
 * the recording presenter to the context's message catalogue. It sets the fixed clock and runs
 * InitApplication, then stores the Language option and runs InitApplication a second time. posted
 * flushes pending Qt events so that messages the pages queued have reached the recorder before a
 * test reads them. Members are destroyed in reverse order, so context, which was given &boxes,
 * goes before boxes.
 */
#pragma once
// The widget tests' program folder: master and template databases, a
// context with the recording presenter on a fixed clock, in English, and a
// stand-in main window that records the messages the pages post to it.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui/base/app_context.h"
#include "app/init_application.h"
#include "gui/base/window_message.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace somnexa::patients::test {

class MessageRecorder : public QObject {
public:
    std::vector<std::pair<int, std::intptr_t>> messages;

protected:
    // Window-message events are stored as (message, wParam) pairs and consumed by returning true.
    // Every other event goes to QObject's handling.
    bool event(QEvent* event) override {
        if (gui::isWindowMessage(static_cast<int>(event->type()))) {
            // The downcast relies on isWindowMessage having accepted the event's type.
            auto* m = static_cast<gui::MessageEvent*>(event);
            messages.emplace_back(m->message(), m->wParam());
            return true;
        }
        return QObject::event(event);
    }
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::string error;
        ASSERT_TRUE(storage::createDatabase(file("DBQorvel.mdb"), storage::DatabaseKind::Master, error)) << error;
        ASSERT_TRUE(storage::createDatabase(file("Patient.mdb"), storage::DatabaseKind::Patient, error)) << error;
        context = std::make_unique<gui::AppContext>(dir.path(), &boxes);
        // Set after the context exists, because the catalogue is a member of the context.
        boxes.setCatalogue(&context->MessageCatalogue);
        context->dm().setClock([this] { return now; });
        ASSERT_TRUE(app::InitApplication(*context));
        ASSERT_TRUE(context->dm().SetOption("Language", "3"));
        // Run again after the option is stored, so that initialisation reads the Language value
        // now in the database.
        ASSERT_TRUE(app::InitApplication(*context));
    }

    std::string file(const std::string& name) const { return QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString(); }
    std::string programDir() const { return dir.path().toStdString() + "/"; }

    int exec(const std::string& sql, int kind = storage::kMasterConnection) {
        storage::Query q;
        return context->dm().ExecSQL(q, sql, kind, true);
    }

    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes) texts.push_back(box.text);
        return texts;
    }

    std::vector<std::pair<int, std::intptr_t>> posted() {
        // Without this, events posted but not yet delivered would be missing from messages.
        QApplication::processEvents();
        return mainWindow.messages;
    }

    QTemporaryDir dir;
    storage::RecordingPresenter boxes;
    std::unique_ptr<gui::AppContext> context;
    MessageRecorder mainWindow;
    double now = DateTime::fromCalendar(2012, 9, 6, 10, 30)->days();
};

}  // namespace somnexa::patients::test
