/*
 * Downloads a simulated ventilator's nights into the open patient, finds the longest realtime
 * recording and saves pictures of the realtime and log views over it. DownloadDemoNights and
 * LongestNight must run first, in that order, because SaveViewScreens draws on the sessions the
 * download writes. Each view is saved whole, then as a five-minute window with the read-out and
 * the faded-in scale buttons. The log view also goes through marking an event. Its popups are
 * painted onto the view's grab by withPopups.
 */
#include "view_screens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "analysis/analysis_records.h"
#include "analysis/patient_data.h"
#include "records/data_file.h"
#include "analysis/therapy_day.h"
#include "gui/base/app_context.h"
#include "download/download_workflow.h"
#include "seams/qt/qt_scheduler.h"
#include "seams/virtual_scheduler.h"
#include "devsim/simulated_backend.h"
#include "storage/databases.h"
#include "gui/base/chart_panel.h"
#include "gui/day_views/day_view.h"
#include "gui/day_views/scale_buttons.h"
#include "gui/day_views/chart_readout.h"
#include "gui/day_views/event_mark_dialog.h"
#include "gui/day_views/view_toolbar.h"

namespace somnexa::views {

namespace {

// Runs the Qt event loop in slices of at most 20 ms until done holds, and returns false once more
// than limitMs have passed. done is checked first, so a condition that already holds returns true
// at once.
bool pumpUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// These are the states where the workflow waits for a choice or has finished. Pumping stops on any
// of them, and the caller then checks which one it reached.
bool settled(download::DownloadState s) {
    using download::DownloadState;
    return s == DownloadState::ChoosingSessions || s == DownloadState::Done || s == DownloadState::Failed ||
           s == DownloadState::NoDevice;
}

}  // namespace

bool DownloadDemoNights(gui::AppContext& context, const std::string& flash) {
    // A Qt-backed scheduler, so the workflow's and backend's timers fire while pumpUntil processes
    // events.
    seams::QtScheduler scheduler;
    devsim::SimulatedBackend backend(scheduler);
    std::string error;
    if (!backend.plugInFile(flash, {}, &error)) {
        std::fprintf(stderr, "view screens: %s\n", error.c_str());
        return false;
    }
    download::DownloadSettings settings;
    settings.dm = &context.dm();
    settings.presenter = &context.presenter();
    download::DownloadWorkflow workflow(backend, scheduler, settings);
    workflow.setPatient(context.CurrentPatientID, context.CurrentPatientCaption);
    workflow.setMin10(true);
    workflow.Show();
    // Waits up to five seconds for a device to appear, then always takes the first one.
    if (!pumpUntil([&] { return !workflow.devices().empty(); }, 5000)) return false;
    workflow.ChooseDevice(0);
    // Waits up to two minutes for the session list. Done, Failed or NoDevice at this point count
    // as failure.
    if (!pumpUntil([&] { return settled(workflow.state()); }, 120000) ||
        workflow.state() != download::DownloadState::ChoosingSessions)
        return false;
    workflow.SelectAll();
    if (!workflow.StartDownload()) return false;
    // The download itself gets up to ten minutes and succeeds only on Done.
    return pumpUntil([&] { return settled(workflow.state()); }, 600000) &&
           workflow.state() == download::DownloadState::Done;
}



bool LongestNight(storage::Databases& dm, DateTime& day, DateTime& realtime, std::int32_t& seconds) {
    storage::Query q;
    // With no session rows (or a failed query) there is nothing to measure.
    if (dm.ExecSQL(q, "select * from tSession where realtime is not null", storage::kPatientConnection, true) <= 0)
        return false;
    // The recording whose realtime file holds the most seconds: the ring of
    // the ventilator may have kept only part of a night's waveforms.
    const std::string folder = analysis::PatientFolder(dm);
    DataFile file;
    seconds = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const DateTime begin = q.FieldByName("realtime").AsDateTime();
        // Sessions whose realtime file header cannot be read are skipped rather than failing the
        // search.
        if (file.ReadHeader(folder + begin.format(DateTimeForm::FileStamp) + ".hidr") != Status::Ok) continue;
        const auto frames = static_cast<std::int32_t>(file.FrameCount());
        // The comparison is strict, so among recordings of equal length the first row read wins.
        if (frames <= seconds) continue;
        seconds = frames;
        realtime = begin;
    }
    // If no header gave any frames, day and realtime are left as they came in.
    if (seconds == 0) return false;
    day = analysis::TherapyDayOf(realtime);
    return true;
}

namespace {

// The view with its floating popups drawn where the screen shows them.
QImage withPopups(gui::DayView& view) {
    // The grab is made premultiplied ARGB so that painting popups at their window opacity blends
    // correctly.
    QImage picture = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    // The popups are top-level windows whose pos() is in screen coordinates, so the view's global
    // origin is subtracted to place them on the picture.
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    for (QWidget* popup : {static_cast<QWidget*>(&view.scaleButtons()), static_cast<QWidget*>(&view.readout())}) {
        if (!popup->isVisible()) continue;
        painter.setOpacity(popup->windowOpacity());
        painter.drawPixmap(popup->pos() - origin, popup->grab());
    }
    return picture;
}

}  // namespace

bool SaveViewScreens(gui::AppContext& context, const std::string& flash, const QString& tag,
                     const SaveViewScreen& save, const SaveViewImage& saveImage) {
    // The download is not attempted at all when no patient is open.
    if (context.CurrentPatientID.empty() || !DownloadDemoNights(context, flash)) {
        std::fprintf(stderr, "view screens: the download from the simulated ventilator failed\n");
        return false;
    }
    DateTime day;
    DateTime realtime;
    std::int32_t seconds = 0;
    if (!LongestNight(context.dm(), day, realtime, seconds)) return false;
    // A virtual scheduler lets the fade of the scale buttons be stepped by hand instead of waiting
    // in real time.
    seams::VirtualScheduler scheduler;
    analysis::AnalysisSelection selection;
    selection.PickDay(day);
    bool ok = true;
    for (gui::ViewKind kind : {gui::ViewKind::Realtime, gui::ViewKind::Log}) {
        const QString name = kind == gui::ViewKind::Realtime ? QStringLiteral("_realtime") : QStringLiteral("_log");
        gui::DayView view(context, scheduler, selection, kind);
        view.resize(1280, 860);
        view.move(0, 0);
        view.show();
        QApplication::processEvents();
        view.SetViewState(0, 0);
        // Putting save first keeps every later picture being saved after an earlier one has
        // failed.
        ok = save(&view, tag + name + QStringLiteral("_night")) && ok;

        // Five minutes from up to an hour into the recording, read out in its middle.
        const std::int32_t offset = analysis::SecondsBetween(selection.CurrentDay, realtime) + std::min(3600, seconds / 2);
        view.SetViewState(offset, 300);
        QApplication::processEvents();
        gui::ChartPanel& chart = view.panel(1);
        int x = 0;
        // 150 seconds is the middle of the 300-second window, and the hover lands at half the
        // chart's height.
        chart.chart().timeToX(150.0, x);
        const QPoint inside = chart.mapToGlobal(QPoint(x, chart.height() / 2));
        view.hover(x, QPoint(inside.x(), inside.y()));
        QApplication::processEvents();
        // The scale buttons of the second chart, faded in.
        gui::ChartPanel& second = view.panel(2);
        const QRect band = second.screenRect();
        view.scaleButtons().Request(band.right() + 1, band.top());
        // Forty steps of kFadeMs drive the fade-in to its end before the picture is taken.
        for (int tick = 0; tick < 40; ++tick) scheduler.advance(gui::ScaleButtons::kFadeMs);
        QApplication::processEvents();
        ok = saveImage(withPopups(view), tag + name + QStringLiteral("_5min_readout")) && ok;

        if (kind == gui::ViewKind::Log) {
            // A stretch marked as an apnoea, shown after the reload.
            int from = 0;
            int to = 0;
            chart.chart().timeToX(100.0, from);
            chart.chart().timeToX(125.0, to);
            // Stands in for the user. It shows the dialog, checks its first box if there is one,
            // saves it and hands back a single code.
            view.eventMark = [&](std::int32_t length, DateTime start, arByte& codes) {
                gui::EventMarkDialog dialog(context, length, start);
                dialog.show();
                if (!dialog.boxes.empty()) dialog.boxes.front()->setChecked(true);
                ok = save(&dialog, tag + QStringLiteral("_event_mark")) && ok;
                codes = {9};
                return true;
            };
            // Selects the stretch from 100 to 125 seconds into the window, which calls eventMark
            // above.
            view.select(from, to, false);
            QApplication::processEvents();
            view.readout().hide();
            view.scaleButtons().Request(-1, 0);
            for (int tick = 0; tick < 40; ++tick) scheduler.advance(gui::ScaleButtons::kFadeMs);
            ok = save(&view, tag + QStringLiteral("_log_event_marked")) && ok;
        }
        // Both popups are hidden before this view is left, so none stays shown when the next view
        // is built.
        view.readout().hide();
        view.scaleButtons().hide();
    }
    return ok;
}

}  // namespace somnexa::views
