/*
 * Creates a master database and one patient's database in a temporary folder, then builds an
 * AppContext over that folder whose message boxes are recorded by a RecordingPresenter. SetUp runs
 * InitApplication, writes the Language option and runs InitApplication again, then makes
 * kPatientID current and opens its database. exec runs SQL on the patient connection and fails
 * when ExecSQL returns a negative value. addSession and addEvent build their insert statements on
 * top of exec. context is declared last, so it is destroyed before the presenter and the folder it
 * refers to.
 */
#pragma once
// A program folder with a master database and one patient's database, a
// context in English on it with the patient selected, and helpers that add
// sessions and events.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/base/app_context.h"
#include "app/init_application.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace somnexa::gui::test {

class AnalysisWindowFixture : public ::testing::Test {
protected:
    // Names the patient database file and becomes CurrentPatientID.
    static constexpr const char* kPatientID = "20260101001";

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::string error;
        ASSERT_TRUE(storage::createDatabase(file("DBQorvel.mdb"), storage::DatabaseKind::Master, error)) << error;
        ASSERT_TRUE(storage::createDatabase(file(std::string(kPatientID) + ".mdb"), storage::DatabaseKind::Patient, error))
            << error;
        context = std::make_unique<gui::AppContext>(dir.path(), &boxes);
        // The presenter is given the context's message catalogue, which only exists once the
        // context has been constructed.
        boxes.setCatalogue(&context->MessageCatalogue);
        ASSERT_TRUE(app::InitApplication(*context));
        ASSERT_TRUE(context->dm().SetOption("Language", "3"));
        // Runs a second time, after the Language option has been stored.
        ASSERT_TRUE(app::InitApplication(*context));
        context->CurrentPatientID = kPatientID;
        // The return of OpenPatientDatabase is not checked; the next assertion checks that the
        // connection is open instead.
        context->dm().OpenPatientDatabase(file(std::string(kPatientID) + ".mdb"));
        ASSERT_TRUE(context->dm().conn1.isOpen());
    }

    // Joins a name to the temporary folder, e.g. "20260101001.mdb" becomes
    // <folder>/20260101001.mdb.
    std::string file(const std::string& name) const {
        return QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString();
    }

    void exec(const std::string& sql) {
        storage::Query q;
        // An ASSERT in this void helper returns only from exec, not from the test; the failed
        // statement is printed.
        ASSERT_GE(context->dm().ExecSQL(q, sql, storage::kPatientConnection, true), 0) << sql;
    }

    // A session in CPAP (pressure in tenths, the StartPress) or another mode.
    void addSession(const std::string& open, int seconds, int workMode = 0, int pressure = 100) {
        // Work mode 0 writes StartPress, 4 writes MaxPress and any other mode writes InspPress;
        // e.g. addSession(t, s, 4, 120) stores 120 in MaxPress.
        const char* column = workMode == 0 ? "StartPress" : workMode == 4 ? "MaxPress" : "InspPress";
        // The open time is wrapped in # signs as a date literal; the duration goes into Times in
        // seconds.
        exec("insert into tSession (OpenTime, Times, WorkMode, " + std::string(column) + ") values (#" + open + "#, " +
             std::to_string(seconds) + ", " + std::to_string(workMode) + ", " + std::to_string(pressure) + ")");
    }
    void addEvent(const std::string& time, int type) {
        // Every event is attached to SessionID 1.
        exec("insert into tData (SessionID, DataTime, DataType) values (1, #" + time + "#, " + std::to_string(type) + ")");
    }

    QTemporaryDir dir;
    storage::RecordingPresenter boxes;
    std::unique_ptr<gui::AppContext> context;
};

}  // namespace somnexa::gui::test
