/*
 * Runs the export window. It checks the chosen days and folder, picks either CSV summary steps or
 * EDF+ session steps, and runs them one at a time through a scheduler. btnExportClick validates
 * the input and builds the steps. start disables the inputs and posts the first step, and each
 * runStep runs one step, updates the progress and posts the next until finish is called. busy()
 * means steps_ is non-null; done_, total_, result_ and cancelRequested_ are shared by these
 * methods and reset by start. finish re-enables the window and shows the text built by
 * ComposeExportMessage, which shortens long lists so they fit a message box.
 */
#include "gui/analysis/export_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "analysis/column_cache.h"
#include "seams/qt/qt_scheduler.h"
#include "export/export_steps.h"
#include "export/session_sources.h"
#include "storage/databases.h"
#include "storage/diagram_loader.h"
#include "gui/base/date_typing.h"
#include "gui/base/qt_presenter.h"

namespace somnexa::gui {

namespace {

namespace fs = std::filesystem;

// The daily summary gathers a month of days per step: short enough for the
// window to answer Cancel at once, long enough not to slow the export down.
constexpr int kCsvDaysPerStep = 31;

// Goes through the DateText form, read back as yyyy-MM-dd; a text in any other form gives an
// invalid QDate.
QDate toQDate(DateTime day) {
    const auto text = day.format(DateTimeForm::DateText);
    return QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"));
}

DateTime fromQDate(QDate date) {
    // The reverse of toQDate, again through the yyyy-MM-dd text handed to DateTime::parse.
    return *DateTime::parse(date.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

// Messages name files without their folder, because the folder is named once in the head line.
std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

std::string dayText(QDate day) { return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }


}  // namespace

// Days are compared by days() and reduced to their date part, so the order of Dates does not
// matter: days 10, 3 and 7 give the range 3 to 10. An empty selection gives today as both ends.
DayRange SelectionDayRange(const analysis::AnalysisSelection& selection, QDate today) {
    const arTDate& dates = selection.PatientData.Dates;
    if (dates.empty()) return {today, today};
    const auto [first, last] =
        std::minmax_element(dates.begin(), dates.end(), [](DateTime a, DateTime b) { return a.days() < b.days(); });
    return {toQDate(first->datePart()), toQDate(last->datePart())};
}

// fs::status is called with an error code, so a missing or unreadable path gives a status that
// exists() rejects instead of throwing. The returned texts are catalogue references that
// btnExportClick translates. Creating files in a directory needs both write and search permission,
// hence W_OK | X_OK. An empty folder is reported as not existing, which btnExportClick relies on
// before it reads folder_.back().
std::optional<std::string> FolderProblem(const std::string& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (folder.empty() || !fs::exists(status)) return "the folder does not exist";
    if (!fs::is_directory(status)) return "it is not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder cannot be written to";
    return std::nullopt;
}

ExportDialog::ExportDialog(gui::AppContext& context, DayRange range, seams::Scheduler* scheduler, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmExport"), parent), scheduler_(scheduler) {
    // Without a given scheduler the dialog owns a QtScheduler, so scheduler_ is never null
    // afterwards and ownScheduler_ keeps it alive as long as the dialog.
    if (scheduler_ == nullptr) {
        ownScheduler_ = std::make_unique<seams::QtScheduler>();
        scheduler_ = ownScheduler_.get();
    }
    setWindowFlags(Qt::Dialog);
    setWindowTitle(QStringLiteral("Export"));

    auto* lblFormat = new QLabel(QStringLiteral("Format"), this);
    rbEdf = new QRadioButton(QStringLiteral("EDF+ recordings of the sessions"), this);
    rbEdf->setObjectName(QStringLiteral("rbEdf"));
    rbEdf->setChecked(true);
    rbCsv = new QRadioButton(QStringLiteral("CSV daily summary"), this);
    rbCsv->setObjectName(QStringLiteral("rbCsv"));

    auto* lblFrom = new QLabel(QStringLiteral("From"), this);
    auto* lblTo = new QLabel(QStringLiteral("To"), this);
    dtFrom = new QDateEdit(range.First, this);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo = new QDateEdit(range.Last, this);
    dtTo->setObjectName(QStringLiteral("dtTo"));
    for (QDateEdit* edit : {dtFrom, dtTo}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        gui::SelectSectionOnClick(edit);
    }

    auto* lblFolder = new QLabel(QStringLiteral("Folder"), this);
    edtFolder = new QLineEdit(this);
    edtFolder->setObjectName(QStringLiteral("edtFolder"));
    // Read-only, so the folder changes only through btnFolderClick and the presenter's folder
    // chooser.
    edtFolder->setReadOnly(true);
    edtFolder->setMinimumWidth(300);
    // Restores the folder of the last export from the option, or uses the home folder when the
    // option was never set.
    edtFolder->setText(qs(context.dm().GetOption(kExportFolderOption, QDir::homePath().toStdString())));
    btnFolder = new QPushButton(QStringLiteral("Choose..."), this);
    btnFolder->setObjectName(QStringLiteral("btnFolder"));

    pbExport = new QProgressBar(this);
    pbExport->setObjectName(QStringLiteral("pbExport"));
    pbExport->setTextVisible(false);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    // The line keeps its height while empty, so the window does not jump when an export starts.
    lblProgress->setMinimumHeight(lblProgress->fontMetrics().height());

    btnExport = new QPushButton(QStringLiteral("&Export"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* grid = new QGridLayout(this);
    // SetFixedSize sizes the window to its layout, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(lblFormat, 0, 0);
    auto* formats = new QHBoxLayout;
    formats->addWidget(rbEdf);
    formats->addWidget(rbCsv);
    formats->addStretch();
    grid->addLayout(formats, 0, 1, 1, 2);
    grid->addWidget(lblFrom, 1, 0);
    auto* days = new QHBoxLayout;
    days->addWidget(dtFrom);
    days->addSpacing(12);
    days->addWidget(lblTo);
    days->addWidget(dtTo);
    days->addStretch();
    grid->addLayout(days, 1, 1, 1, 2);
    grid->addWidget(lblFolder, 2, 0);
    grid->addWidget(edtFolder, 2, 1);
    grid->addWidget(btnFolder, 2, 2);
    grid->addWidget(pbExport, 3, 0, 1, 3);
    grid->addWidget(lblProgress, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);
    grid->addLayout(buttons, 5, 0, 1, 3);

    // Connecting with this as context drops the connections when the dialog is destroyed.
    connect(btnFolder, &QPushButton::clicked, this, [this] { btnFolderClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

ExportDialog::~ExportDialog() = default;

std::string ExportDialog::text(const char* reference) const { return context().CatalogueText(reference); }

void ExportDialog::btnFolderClick() {
    // The chooser starts at the current folder; an empty result leaves the field as it was.
    const auto chosen = context().presenter().ChooseFolder(Translate(std::string_view("Choose the export folder")),
                                                           edtFolder->text().toStdString());
    if (chosen) edtFolder->setText(qs(*chosen));
}

void ExportDialog::btnExportClick() {
    // A second Export click while steps run is ignored; start also disables the button.
    if (busy()) return;
    const QDate first = dtFrom->date();
    const QDate last = dtTo->date();
    // Equal days are accepted, so a one-day range exports that day.
    if (last < first) {
        ShowInfo(text("The first day lies after the last day."));
        return;
    }
    folder_ = edtFolder->text().toStdString();
    if (const auto problem = FolderProblem(folder_)) {
        ShowError(qs(text("The folder %1 cannot be used: %2."))
                      .arg(qs(folder_), qs(text(problem->c_str())))
                      .toStdString());
        return;
    }
    storage::Databases& dm = context().dm();
    // The folder is remembered only after it passed FolderProblem.
    dm.SetOption(kExportFolderOption, folder_);
    // folder_ cannot be empty here, because FolderProblem rejects an empty folder. "/data" becomes
    // "/data/" and "/data/" stays as it is, so file names can be appended directly.
    const std::string into = folder_.back() == '/' ? folder_ : folder_ + '/';

    const DateTime from = fromQDate(first);
    const DateTime to = fromQDate(last);
    const exporting::EventNames names = exporting::LoadEventNames(dm);
    // Sessions are loaded for both formats, so days without any session stop the CSV export too,
    // with the information below.
    std::vector<exporting::SessionFiles> sessions = exporting::LoadSessionsOfDays(dm, from, to, names);
    if (sessions.empty()) {
        ShowInfo(qs(text("No therapy was recorded on the days from %1 to %2."))
                     .arg(qs(dayText(first)), qs(dayText(last)))
                     .toStdString());
        return;
    }

    if (rbCsv->isChecked()) {
        // The figures of the summary come from the per-day cache; figures
        // that could not be computed must not reach the file as zeros.
        const analysis::CacheRefreshResult cache = analysis::RefreshColumnCache(dm);
        // An incomplete cache stops the export before any step exists; StoreError names the cause.
        if (!cache.Complete) {
            ShowError(qs(text("The statistics of the days could not be computed: %1"))
                          .arg(qs(cache.StoreError))
                          .toStdString());
            return;
        }
        // The count is inclusive: day 1 to day 31 of a month gives 31. It scales the "Day n of m"
        // progress line.
        dayCount_ = static_cast<int>(to.dayNumber() - from.dayNumber() + 1);
        // The name joins the patient ID, the first day and the last day with underscores, inside
        // the chosen folder.
        const std::string file = into + context().CurrentPatientID + "_" + dayText(first) + "_" + dayText(last) + ".csv";
        // false: the steps are stretches of at most kCsvDaysPerStep days, which showProgress
        // reports as days.
        start(exporting::DailyCsvSteps(dm, context().CurrentPatientID, from, to, file, kCsvDaysPerStep), false);
        return;
    }
    exporting::ChannelDefinitions definitions;
    // The channel definitions of the realtime and log diagrams are loaded once and moved into the
    // steps together with the sessions.
    storage::LoadChannelInfos(dm, storage::kRealtimeDiagrams, false, definitions.Realtime);
    storage::LoadChannelInfos(dm, storage::kLogDiagrams, false, definitions.Log);
    start(exporting::EdfSessionSteps(std::move(sessions), exporting::LoadEdfPatient(dm), std::move(definitions),
                                     into),
          true);
}

// Only start makes busy() true. steps_ is set first and every counter of the previous export is
// reset, so a second export reports nothing of the first. The inputs and Export stay disabled and
// Close reads Cancel until finish. The progress bar runs from 0 to the step count and shows 0
// before the first step is posted.
void ExportDialog::start(std::unique_ptr<exporting::ExportSteps> steps, bool sessions) {
    steps_ = std::move(steps);
    sessions_ = sessions;
    result_ = {};
    done_ = 0;
    total_ = steps_->count();
    cancelRequested_ = false;
    for (QWidget* w : {static_cast<QWidget*>(rbEdf), static_cast<QWidget*>(rbCsv), static_cast<QWidget*>(dtFrom),
                       static_cast<QWidget*>(dtTo), static_cast<QWidget*>(btnFolder), static_cast<QWidget*>(btnExport)})
        w->setEnabled(false);
    btnClose->setText(Translate(QStringLiteral("&Cancel")));
    pbExport->setRange(0, total_);
    showProgress();
    postNextStep();
}

void ExportDialog::postNextStep() {
    // The callback may arrive after the dialog was destroyed; QPointer makes it do nothing then.
    // Each post carries exactly one step.
    QPointer<ExportDialog> self(this);
    scheduler_->post([self] {
        if (self) self->runStep();
    });
}

void ExportDialog::runStep() {
    // closeEvent may have called finish between the post and this call; steps_ is null then, so
    // this check must come before any use of it.
    if (!busy()) return;  // finished meanwhile (closed, cancelled)
    // Cancel is checked before a step, never during one: the step that was running when Cancel was
    // pressed completes, and the next one is not started.
    if (cancelRequested_) {
        finish(true);
        return;
    }
    // Steps run by index from 0 to total_-1, each adding to result_. With three steps, indexes 0,
    // 1 and 2 run and the third call ends in finish(false).
    steps_->run(done_, result_);
    ++done_;
    showProgress();
    if (done_ >= total_)
        finish(false);
    else
        postNextStep();
}

// For sessions the line names the step about to run, clamped so the end reads "Session 3 of 3"
// rather than 4 of 3. For CSV, "Writing the file" is shown while the last step runs and after it.
// Earlier steps are shown as days: with 70 days and done_ at 1 the line reads "Day 62 of 70",
// since min(2 × 31, 70) is 62.
void ExportDialog::showProgress() {
    pbExport->setValue(done_);
    QString line;
    if (sessions_) {
        line = Translate(QStringLiteral("Session %1 of %2")).arg(std::min(done_ + 1, total_)).arg(total_);
    } else if (done_ >= total_ - 1) {
        line = Translate(QStringLiteral("Writing the file"));
    } else {
        line = Translate(QStringLiteral("Day %1 of %2"))
                   .arg(std::min((done_ + 1) * kCsvDaysPerStep, dayCount_))
                   .arg(dayCount_);
    }
    lblProgress->setText(line);
}

void ExportDialog::btnCloseClick() {
    // While busy, Close is labelled Cancel and only sets the flag; runStep ends the export before
    // its next step.
    if (busy()) {
        cancelRequested_ = true;
        return;
    }
    close();
}

void ExportDialog::closeEvent(QCloseEvent* event) {
    // Closing the window stops the export there; what was written stays.
    if (busy()) finish(true);
    // finish(true) has cleared steps_ by now, so a step that was already posted finds the dialog
    // idle and does nothing.
    TranslatedWindow::closeEvent(event);
}

void ExportDialog::finish(bool cancelled) {
    // steps_ is cleared first, so busy() is false and any step still posted returns without
    // running.
    steps_.reset();
    for (QWidget* w : {static_cast<QWidget*>(rbEdf), static_cast<QWidget*>(rbCsv), static_cast<QWidget*>(dtFrom),
                       static_cast<QWidget*>(dtTo), static_cast<QWidget*>(btnFolder), static_cast<QWidget*>(btnExport)})
        w->setEnabled(true);
    btnClose->setText(Translate(QStringLiteral("&Close")));
    lblProgress->setText(Translate(cancelled ? QStringLiteral("Cancelled") : QStringLiteral("Done")));
    // Done and Total let the message say after how many sessions a cancelled export stopped.
    const ExportMessage message = ComposeExportMessage(result_, {cancelled, sessions_, done_, total_}, folder_,
                                                       [this](const char* reference) { return text(reference); });
    // Any kind other than Error or Warning is shown as information.
    switch (message.Kind) {
        case storage::BoxKind::Error: ShowError(message.Text); break;
        case storage::BoxKind::Warning: ShowWarning(message.Text); break;
        default: ShowInfo(message.Text); break;
    }
}

namespace {

// A missing realtime file is not listed as skipped: the message only counts such files. Any other
// skipped file is listed with its reason.
bool isAbsentRealtimeFile(const exporting::SkippedFile& s) {
    return s.Reason == "missing" && fs::path(s.File).extension() == ".hidr";
}

// A head line and its indented items.
struct MessageSection {
    QString Head;
    QStringList Items;
};

// Empty heads are left out, so a section may give only items. Items are indented by two spaces,
// and the lines are joined without a final newline.
QString joinSections(const std::vector<MessageSection>& sections) {
    QStringList lines;
    for (const MessageSection& s : sections) {
        if (!s.Head.isEmpty()) lines << s.Head;
        for (const QString& item : s.Items) lines << QStringLiteral("  ") + item;
    }
    return lines.join(QLatin1Char('\n'));
}

// Both limits must hold; a text without newlines counts as one line.
bool showsWhole(const QString& text) {
    return text.size() <= gui::kLongMessageChars && text.count(QLatin1Char('\n')) + 1 <= gui::kLongMessageLines;
}

}  // namespace

ExportMessage ComposeExportMessage(const exporting::ExportResult& result, const ExportProgressCounts& progress,
                                   const std::string& folder, const std::function<std::string(const char*)>& text) {
    // t looks up a catalogue reference through the caller's text function and turns it into a
    // QString.
    const auto t = [&text](const char* reference) { return qs(text(reference)); };
    int absentRealtime = 0;
    QStringList skipped;
    for (const exporting::SkippedFile& s : result.Skipped) {
        if (isAbsentRealtimeFile(s)) {
            ++absentRealtime;
            continue;
        }
        // The reason is itself a catalogue reference, translated like the other texts.
        skipped << qs(fileNameOf(s.File)) + QStringLiteral(": ") + qs(text(s.Reason.c_str()));
    }

    ExportMessage message;
    // Error when something failed and nothing was written. Warning when something failed after
    // files were written, when files were skipped, or when files were written but not whole.
    // Information otherwise. Sessions counted as lacking a realtime file never raise the kind.
    if (!result.ok() && result.Written.empty())
        message.Kind = storage::BoxKind::Error;
    else if (!result.ok() || !skipped.isEmpty() || !result.Notes.empty())
        message.Kind = storage::BoxKind::Warning;

    std::vector<MessageSection> sections;
    // The cancel line leads the text; for CSV it gives no count.
    if (progress.Cancelled)
        sections.push_back({progress.Sessions ? t("The export was cancelled after %1 of %2 sessions.")
                                                    .arg(progress.Done)
                                                    .arg(progress.Total)
                                              : t("The export was cancelled before the file was written."),
                            {}});
    MessageSection written;
    if (result.Written.empty()) {
        written.Head = t("No file was written.");
    } else {
        written.Head = t("Written to %1:").arg(qs(folder));
        for (const std::string& file : result.Written) written.Items << qs(fileNameOf(file));
    }
    // writtenAt remembers where the written section sits, so the count can replace it below.
    const std::size_t writtenAt = sections.size();
    sections.push_back(written);
    if (absentRealtime > 0)
        sections.push_back({t("Sessions without a realtime file (their log data were exported): %1").arg(absentRealtime), {}});
    std::vector<std::size_t> lists;  // sections whose items may be shortened
    if (!skipped.isEmpty()) {
        // The index is taken before the push, so it points at the section pushed next.
        lists.push_back(sections.size());
        sections.push_back({t("Data files skipped:"), skipped});
    }
    if (!result.Notes.empty()) {
        QStringList notes;
        for (const std::string& note : result.Notes) notes << qs(note);
        lists.push_back(sections.size());
        sections.push_back({t("Written, but not whole:"), notes});
    }
    if (!result.ok()) sections.push_back({t("Not written:"), {qs(result.Error)}});

    QString whole = joinSections(sections);
    // Shortening starts by replacing the names of the written files with their number. With
    // nothing written, that section is already one line.
    if (!showsWhole(whole) && !result.Written.empty()) {
        // The files written: their number, the folder holds their names.
        sections[writtenAt] = {t("%1 files written to %2.").arg(result.Written.size()).arg(qs(folder)), {}};
        whole = joinSections(sections);
    }
    // Then the lists, a line at a time from the longest, each ending with how many more there are.
    std::vector<QStringList> full;
    // full keeps the untrimmed lists and kept holds how many items of each stay; each pass
    // rebuilds every list from these two.
    for (const std::size_t i : lists) full.push_back(sections[i].Items);
    std::vector<int> kept;
    for (const QStringList& items : full) kept.push_back(static_cast<int>(items.size()));
    while (!showsWhole(whole)) {
        // max_element takes the first of equal counts, so ties trim the skipped list before the
        // notes. With 10 skipped files and 4 notes, the skipped list is trimmed down to 4, and
        // then the two lists take turns.
        const auto longest = std::max_element(kept.begin(), kept.end());
        // Once every list is down to its "... and n more" line, the loop stops even if the text is
        // still too long, so the heads are never dropped.
        if (longest == kept.end() || *longest == 0) break;
        --*longest;
        for (std::size_t k = 0; k < lists.size(); ++k) {
            QStringList items = full[k].mid(0, static_cast<qsizetype>(kept[k]));
            // With 10 items and 7 kept, the list shows 7 names and "... and 3 more". The first
            // trim of a list removes one name but adds this line, so the line count drops only
            // from the second trim on.
            if (static_cast<qsizetype>(kept[k]) < full[k].size()) items << t("... and %1 more").arg(full[k].size() - kept[k]);
            sections[lists[k]].Items = items;
        }
        whole = joinSections(sections);
    }
    message.Text = whole.toStdString();
    return message;
}

}  // namespace somnexa::gui
