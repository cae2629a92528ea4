/*
 * Each test gets its own temporary folder in which SetUp builds both databases before the test
 * body runs. It then points the data module at the master file, gives it a clock and opens the
 * master connection. The presenter is declared before dm, so it is built first and outlives dm.
 * Tests can move the clock by changing now.
 */
#pragma once
// A program folder of its own for each test: the master database, the
// template patient database and a data module on a fixed clock.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "storage/databases.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"
#include "../storage/temp_folder.h"

namespace somnexa::patients::test {

using storage::test::TempFolder;

class ProgramFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(storage::createDatabase(folder.file("DBQorvel.mdb"), storage::DatabaseKind::Master, error))
            << error;
        ASSERT_TRUE(storage::createDatabase(folder.file("Patient.mdb"), storage::DatabaseKind::Patient, error))
            << error;
        dm.MasterDBPath = folder.file("DBQorvel.mdb");
        // The lambda captures this and reads now on every call, so an assignment to now inside a
        // test moves the module's clock.
        dm.setClock([this] { return now; });
        ASSERT_TRUE(dm.ConnectDatabase(storage::kMasterConnection));
    }

    std::string programDir() const { return folder.path() + "/"; }

    // Returns whatever ExecSQL reports for the statement; the tests read it as the number of rows
    // selected or inserted.
    int count(const std::string& sql, int kind = storage::kMasterConnection) {
        storage::Query q;
        return dm.ExecSQL(q, sql, kind, true);
    }

    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : presenter.boxes) texts.push_back(box.text);
        return texts;
    }

    TempFolder folder;
    storage::RecordingPresenter presenter;
    storage::Databases dm{&presenter};
    // 2012-09-06 10:30 as a day count; patient IDs made by the module take their date part from
    // it.
    double now = DateTime::fromCalendar(2012, 9, 6, 10, 30)->days();
};

}  // namespace somnexa::patients::test
