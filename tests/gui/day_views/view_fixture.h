#pragma once
// A program folder, a patient with recorded nights and the two data views
// on it, offscreen, with the recording presenter and a virtual clock.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../app/app_fixture.h"
#include "analysis/analysis_records.h"
#include "seams/virtual_scheduler.h"
#include "gui/base/chart_panel.h"
#include "gui/day_views/day_view.h"
#include "night_files.h"

namespace somnexa::gui::test {

class ViewFixture : public app::test::ContextFixture {
protected:
    void SetUp() override {
        app::test::ContextFixture::SetUp();
        init(language());
        folder.addPatientDatabase(QStringLiteral("P1.mdb"));
        context->dm().OpenPatientDatabase(folder.file(QStringLiteral("P1.mdb")).toStdString());
        context->CurrentPatientID = "P1";
        patientFolder = folder.path().toStdString() + "/";
    }

    void TearDown() override {
        view.reset();
    }

    // 3 English, 1 Chinese.
    virtual int language() const { return 3; }

    storage::Databases& dm() { return context->dm(); }

    void pickDay(const std::string& day) { selection.PickDay(at(day)); }

    // The view at the usual size, shown, on the picked day.
    gui::DayView& open(gui::ViewKind kind, int width = 1200, int height = 900) {
        view = std::make_unique<gui::DayView>(*context, scheduler, selection, kind);
        view->eventMark = [this](std::int32_t length, DateTime start, arByte& codes) {
            marks.push_back({length, start});
            codes = markCodes;
            return !markCodes.empty();
        };
        view->resize(width, height);
        view->show();
        QApplication::processEvents();
        return *view;
    }

    struct Mark {
        std::int32_t length;
        DateTime start;
    };

    int rows(const std::string& sql) {
        storage::Query q;
        return dm().ExecSQL(q, sql, storage::kPatientConnection, true);
    }

    seams::VirtualScheduler scheduler;
    analysis::AnalysisSelection selection;
    std::unique_ptr<gui::DayView> view;
    std::string patientFolder;
    std::vector<Mark> marks;
    arByte markCodes;
};

}  // namespace somnexa::gui::test
