// somnexa-tool download: the download workflow without windows, from a
// simulated ventilator into a patient's folder and database. Prints, as JSON,
// the sessions it handled and the data files it wrote. A failure is one
// sentence on standard error; the steps that led to it, the link's reports
// and the database's own words go to the log file somnexa-tool.log beside the
// master database (--verbose echoes them on standard error).

#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/patient_access.h"
#include "cli/simulator_options.h"
#include "records/private_files.h"
#include "download/download_workflow.h"
#include "seams/qt/qt_scheduler.h"
#include "devsim/simulated_backend.h"
#include "storage/catalogue_presenter.h"

namespace somnexa::cli {

namespace {

namespace fs = std::filesystem;
using download::DownloadState;

// A box's text on one line: the database layer's texts join their parts
// with line breaks.
std::string oneLine(const std::string& text) {
    // Each run of CR or LF characters becomes one space, a leading break adds nothing, and
    // trailing spaces are dropped. For example, "Cannot open\r\nfile\n" becomes "Cannot open
    // file".
    std::string line;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Messages from the database layer can span lines, so they are flattened to keep the failure to
// one line of standard error.
int fail(const std::string& message) {
    std::fprintf(stderr, "download: %s\n", oneLine(message).c_str());
    return 1;
}

// Created next to the master database; runs append to it.
constexpr char kToolLogName[] = "somnexa-tool.log";

// Where the log lines go while the download runs.
struct ToolLog {
    // Stays null if the file cannot be opened; lines are then only echoed, when echo is set.
    std::FILE* file = nullptr;
    bool echo = false;
};
// Global because a Qt message handler is a plain function pointer with nowhere to carry state.
ToolLog toolLog;

// Writes each Qt message as "time kind category: text". Critical and fatal messages are both
// labelled "error", and a message without a category shows "default". Each line is flushed at
// once, so the log holds everything written before an abrupt exit.
void writeToToolLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const char* kind = type == QtDebugMsg ? "debug" : type == QtInfoMsg ? "info" : type == QtWarningMsg ? "warning"
                                                                                                          : "error";
    const QByteArray line = QStringLiteral("%1 %2 %3: %4")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODate), QLatin1String(kind),
                                     QLatin1String(context.category ? context.category : "default"), text)
                                .toUtf8();
    if (toolLog.file) {
        std::fprintf(toolLog.file, "%s\n", line.constData());
        std::fflush(toolLog.file);
    }
    if (toolLog.echo) std::fprintf(stderr, "%s\n", line.constData());
}

// Sends Qt's log lines to the log file from now on, and back when it ends.
class ToolLogScope {
public:
    ToolLogScope(const fs::path& file, bool echo) {
        toolLog.file = std::fopen(file.c_str(), "a");
        toolLog.echo = echo;
        // The previous handler is kept so the destructor can put it back.
        before_ = qInstallMessageHandler(writeToToolLog);
    }
    ~ToolLogScope() {
        // The old handler is restored before the file is closed, so no message is written to a
        // closed file.
        qInstallMessageHandler(before_);
        if (toolLog.file) std::fclose(toolLog.file);
        // Also clears echo, so a later scope starts from the defaults.
        toolLog = {};
    }
    ToolLogScope(const ToolLogScope&) = delete;
    ToolLogScope& operator=(const ToolLogScope&) = delete;

private:
    QtMessageHandler before_ = nullptr;
};

// Status 2 marks a command-line mistake, against 1 from fail.
int usageError(const std::string& message) {
    std::fprintf(stderr, "download: %s\n", message.c_str());
    return 2;
}

// Keeps the boxes the workflow would show; the last one tells the outcome.
constexpr char kImageFolderPrefix[] = "somnexa-download-";

// Image folders of downloads that were killed: a folder is named after the
// process that made it, and one whose process is gone is left over.
void clearStaleImageFolders(const fs::path& temp) {
    // The error_code overloads mean an unreadable temporary folder or entry just ends the scan.
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kImageFolderPrefix, 0) != 0) continue;
        // For example, "somnexa-download-4242" gives the digits "4242".
        const std::string digits = name.substr(sizeof kImageFolderPrefix - 1);
        // At most nine digits, all numeric, so stol cannot overflow and the value fits a process
        // id.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // The running process's own folder is left alone.
        if (pid == ::getpid()) continue;
        std::error_code alive;
        // /proc/<pid> exists while a process with that id is running, so such a folder is kept.
        // Removal errors are ignored.
        if (fs::exists(fs::path("/proc") / digits, alive)) continue;
        std::error_code removed;
        fs::remove_all(it->path(), removed);
    }
}

// Refuses every file and folder chooser and records each box's text instead of showing it. showBox
// returns false for every box. The last text is used as the failure message.
struct BoxList : storage::CataloguePresenter {
    std::vector<std::string> texts;
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }

protected:
    bool showBox(storage::BoxKind, const std::string&, const std::string& text, const std::string&,
                 const std::string&) override {
        texts.push_back(text);
        return false;
    }
};

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "somnexa-tool";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until done() holds or the time limit passes.
bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    // Each pass processes events for at most 50 ms, then checks done and the deadline again. done
    // is tested first, so a condition already true succeeds at once.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// The states where the workflow stops on its own: waiting for a session choice, finished, failed,
// or without a device. Every other state is still working.
bool settled(DownloadState s) {
    return s == DownloadState::ChoosingSessions || s == DownloadState::Done || s == DownloadState::Failed ||
           s == DownloadState::NoDevice;
}

// Writes one object per downloaded session. Outcomes other than Stored and Kept are written as
// "failed".
void writeSessions(JsonWriter& json, const download::DownloadWorkflow& workflow) {
    json.key("sessions").beginArray();
    for (const auto& d : workflow.downloaded()) {
        json.beginObject()
            .field("id", static_cast<std::int64_t>(d.id))
            .field("outcome", d.store.outcome == download::StoreOutcome::Stored ? "stored"
                              : d.store.outcome == download::StoreOutcome::Kept ? "kept"
                                                                              : "failed")
            .field("sessionId", d.store.sessionId)
            .field("openTime", d.store.openTime)
            .field("realTime", d.store.realTime)
            .field("events", d.store.events)
            .field("logFile", d.logFile)
            .field("realtimeFile", d.realtimeFile)
            .endObject();
    }
    json.endArray();
}

}  // namespace

int cmdDownload(const Words& words) {
    {
        // Leftovers of killed runs are cleared before anything else. If no temporary folder is
        // known, this step is skipped.
        std::error_code ec;
        const fs::path temp = fs::temp_directory_path(ec);
        if (!ec) clearStaleImageFolders(temp);
    }
    Args args(words, {.values = {"simulate", "patient-db", "master", "latency-us", "fault"},
                      .flags = {"all", "overwrite", "min10", "verbose"},
                      .repeated = {"session"}});
    if (!args.positional().empty()) return usageError("unexpected word '" + args.positional().front() + "'");
    // required() only records a missing option. All such errors are checked together at the
    // args.ok() test.
    const std::string flash = args.required("simulate");
    const std::string patientDb = args.required("patient-db");
    const std::string master = defaultMasterPath(args.value("master"));
    const auto options = simulatorOptions(args);
    std::vector<std::int32_t> wanted;
    // Each --session value must be a whole integer. With "12x", used stops at 2, so it is
    // rejected. Out-of-range values throw and are caught as well.
    for (const auto& id : args.values("session")) {
        try {
            std::size_t used = 0;
            wanted.push_back(static_cast<std::int32_t>(std::stol(id, &used)));
            if (used != id.size()) throw std::invalid_argument(id);
        } catch (...) {
            return usageError("--session takes a session number, not '" + id + "'");
        }
    }
    if (!args.ok()) return usageError(args.error());
    // Exactly one of the two is needed. Both given makes true == true and neither makes false ==
    // false, and each is rejected.
    if (args.has("all") == !wanted.empty()) return usageError("give either --all or --session ID ...");
    // A null options means the simulator options were rejected, and args.error() holds why.
    if (!options) return usageError(args.error());
    std::error_code ec;
    if (!fs::is_regular_file(patientDb, ec)) return fail("patient database not found: " + patientDb);
    if (!fs::is_regular_file(master, ec)) return fail("master database not found: " + master + " (give --master FILE)");

    application();
    // absolute() gives a bare file name like "master.db" a real parent folder for the log. The
    // scope restores Qt's handler when cmdDownload returns.
    const ToolLogScope logScope(fs::absolute(master, ec).parent_path() / kToolLogName, args.has("verbose"));
    seams::QtScheduler scheduler;
    devsim::SimulatedBackend backend(scheduler);
    std::string error;
    if (!backend.plugInFile(flash, *options, &error)) return fail(error);

    BoxList boxes;
    storage::Databases dm(&boxes);
    dm.MasterDBPath = master;
    dm.PatientDBPath = fs::absolute(patientDb).string();
    // Named after this process id, so a later run can tell whether the process that made it is
    // gone.
    const fs::path images = fs::temp_directory_path() / (kImageFolderPrefix + std::to_string(::getpid()));
    makePrivateFolders(images.string());

    int result = 0;
    {
        download::DownloadSettings settings;
        settings.dm = &dm;
        settings.presenter = &boxes;
        settings.imageFolder = images.string();
        download::DownloadWorkflow workflow(backend, scheduler, settings);
        // The patient database's file name without extension serves as the patient id: "p17.db"
        // gives "p17".
        const std::string patientId = fs::path(patientDb).stem().string();
        workflow.setPatient(patientId, patientId);
        workflow.setMin10(args.has("min10"));
        workflow.setOverwrite(args.has("overwrite"));
        // The last recorded box explains a failure. If no box was shown, a fixed sentence is used.
        auto lastBox = [&] { return boxes.texts.empty() ? std::string("the download failed") : boxes.texts.back(); };

        workflow.Show();
        // The simulated device gets five seconds to appear in the device list.
        if (!pumpUntil([&] { return !workflow.devices().empty(); }, std::chrono::seconds(5))) {
            result = fail("no ventilator found");
        } else {
            workflow.ChooseDevice(0);
            // The return value is ignored. The state reached is what decides the next step.
            pumpUntil([&] { return settled(workflow.state()); }, std::chrono::hours(24));
            if (workflow.state() != DownloadState::ChoosingSessions) {
                result = fail(lastBox());
            } else {
                if (args.has("all")) workflow.SelectAll();
                // Every requested id must match a row. An unknown id records a usage error, but
                // the loop still checks the rest.
                for (const std::int32_t id : wanted) {
                    bool found = false;
                    for (std::size_t i = 0; i < workflow.rows().size(); ++i)
                        if (workflow.rows()[i].id == id) workflow.setRowChecked(static_cast<int>(i), found = true);
                    if (!found) result = usageError("session " + std::to_string(id) + " is not in the list");
                }
                // When StartDownload refuses, the last box gives the reason.
                if (result == 0 && !workflow.StartDownload()) result = fail(lastBox());
                if (result == 0) {
                    pumpUntil([&] { return settled(workflow.state()); }, std::chrono::hours(24));
                    if (workflow.state() != DownloadState::Done) {
                        result = fail(lastBox());
                    } else {
                        // What the download skipped, before its closing "Data download!".
                        for (std::size_t i = 0; i + 1 < boxes.texts.size(); ++i)
                            std::fprintf(stderr, "somnexa-tool download: %s\n", boxes.texts[i].c_str());
                        JsonWriter json;
                        json.beginObject();
                        writeSessions(json, workflow);
                        json.key("files").beginArray();
                        for (const auto& f : workflow.writtenFiles()) json.value(f);
                        json.endArray().endObject();
                        std::printf("%s\n", json.text().c_str());
                    }
                }
            }
        }
    }
    // Runs on every path once the workflow is gone. A removal error is ignored.
    fs::remove_all(images, ec);
    return result;
}

}  // namespace somnexa::cli
