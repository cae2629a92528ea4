#pragma once
// The download workflow without widgets: device list, the two session indexes,
// the session list, then for every ticked session its realtime data and its
// log data, each decoded into its data file, and the session stored in the
// patient database. Driven by what the link tells it (LinkListener) and by
// the start of each session phase, which it queues for itself: one step at a
// time, each handled later from the event loop.
//
// The download window shows what the workflow holds and forwards the user's
// actions; somnexa-tool runs the same workflow without windows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "download/device_item.h"
#include "download/download_log.h"
#include "download/download_progress.h"
#include "device/hid_backend.h"
#include "device/link_listener.h"
#include "device/ventilator_link.h"
#include "seams/scheduler.h"
#include "download/session_store.h"
#include "download/transfer_rate.h"
#include "records/data_file.h"
#include "records/device_records.h"
#include "records/private_files.h"
#include "storage/databases.h"
#include "seams/presenter.h"

namespace somnexa::download {

// Shown when a listed ventilator cannot be opened.
inline constexpr const char* kNoPermissionText =
    "The ventilator was found but cannot be opened: this user has no permission to use it. Install the program's "
    "package (it adds the device rule 70-somnexa.rules), then unplug the ventilator and plug it in again.";

enum class DownloadState {
    NoDevice,              // nothing chosen yet, or the device list changed
    LoadingLogIndex,       // headers of the log region
    LoadingRealtimeIndex,  // headers of the realtime region
    ChoosingSessions,      // the session list is shown
    RealtimePhase,
    LogPhase,
    Done,                  // "Data download!"
    Failed,                // failed or cancelled
};

const char* StateName(DownloadState state);

struct DeviceListItem {
    std::string caption;
    DeviceModel data;
    int icon = kIconOtherModel;
};

struct SessionRow {
    std::int32_t id = 0;
    std::string startTime;  // "YYYY-MM-DD HH:NN:SS"
    std::string timeLength; // "HH:NN:SS" (wraps at 24 h)
    std::string realtime;   // translated "Yes" / "No"
    std::string text;       // the three columns in one line
    bool checked = false;
};

// What the workflow stored and wrote for one session.
struct DownloadedSession {
    std::int32_t id = 0;
    StoreResult store;
    std::string logFile;
    std::string realtimeFile;  // empty when not fetched this time
};

// The windows' side: told when something to show has changed.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void devicesChanged() {}
    virtual void sessionsChanged() {}
    virtual void progressShown() {}
    virtual void progressChanged(const ProgressFigures&) {}
    virtual void progressClosed() {}
    virtual void stateChanged(DownloadState) {}
    // A data file has been completed (.hidr or .hidl).
    virtual void fileWritten(const std::string&) {}
    // A session's log has been handled: stored, kept, or its storing failed.
    virtual void sessionHandled(const DownloadedSession&) {}
};

// Loads the channel list of a data file kind (1 realtime, 2 log): the count
// or the failure, as the chart definition loader answers.
using ChannelLoader = std::function<Counted(int type, arTChannleInfo& channels)>;

struct DownloadSettings {
    storage::Databases* dm = nullptr;               // patient database (PatientDBPath) and master
    seams::Presenter* presenter = nullptr;  // message boxes
    Translator translate;                     // window texts (identity when empty)
    ChannelLoader loadChannels;               // by default the tDiagram rows of the master database
    // Where image files go; empty: a private folder (0700) of the workflow's
    // own in the temporary folder, removed with the workflow.
    std::string imageFolder;
};

class DownloadWorkflow : private device::LinkListener {
public:
    static constexpr int kProgressIntervalMs = 100;
    static constexpr int kMinListedSeconds = 600;
    static constexpr char kNoChannelsText[] = "The channel definitions could not be read from the master database.";
    static constexpr char kWriteFailedText[] = "The data file %s could not be written: %s.";
    static constexpr char kNoPatientText[] =
        "The patient %s has no name in the database %s: enter the patient's details before downloading.";
    static constexpr char kInvalidStartText[] = "Session %s has no valid start date and was skipped.";
    static constexpr char kStoredText[] = "%s sessions stored";
    static constexpr char kStoredKeptText[] = "%s sessions stored, %s already present and kept";
    static constexpr char kStoredOverwrittenText[] = "%s sessions stored, %s already present and overwritten";

    DownloadWorkflow(device::HidBackend& backend, seams::Scheduler& scheduler, DownloadSettings settings);
    ~DownloadWorkflow() override;
    DownloadWorkflow(const DownloadWorkflow&) = delete;
    DownloadWorkflow& operator=(const DownloadWorkflow&) = delete;

    void setView(DownloadView* view) { view_ = view; }

    // Showing the window: a new link (the device list fills at once) and a new decoder.
    void Show();
    // The selected patient: its identifier and caption ("" when none).
    void setPatient(const std::string& patientId, const std::string& caption);
    const std::string& patientCaption() const { return patientCaption_; }

    // ---- the user's actions ------------------------------------------------
    void ChooseDevice(int index);  // a click on the device list
    void setMin10(bool on);        // "Less than 10 minutes." (refills the list)
    bool min10() const { return min10_; }
    void setOverwrite(bool on) { overwrite_ = on; }  // "Forced overlay data"
    bool overwrite() const { return overwrite_; }
    void setLeads(bool pressure, bool flow) { leadPressure_ = pressure, leadFlow_ = flow; }
    void setRowChecked(int row, bool checked);
    void SelectAll();
    void ReSelect();
    // "&Down Data": false when refused (with its information box).
    bool StartDownload();
    // "&Cancel" of the progress window.
    void Cancel();

    // ---- state ---------------------------------------------------------------
    DownloadState state() const { return state_; }
    const std::vector<DeviceListItem>& devices() const { return devices_; }
    int selectedDevice() const { return selected_; }
    const std::vector<SessionRow>& rows() const { return rows_; }
    const arTLogData& LogIndex() const { return logIndex_; }
    const arTRealTimeData& RealtimeIndex() const { return realtimeIndex_; }
    const arTLogData& LogSessions() const { return logSessions_; }
    const arTChannleInfo& ChannelList() const { return channelList_; }
    std::int64_t TransferTotal() const { return transferTotal_; }
    int CurrentSession() const { return currentSession_; }
    int SavedEvents() const { return savedEvents_; }
    bool progressVisible() const { return progressVisible_; }
    const ProgressFigures& lastProgress() const { return lastProgress_; }
    device::VentilatorLink* link() { return link_.get(); }
    const DownloadLog& log() const { return log_; }
    const std::vector<DownloadedSession>& downloaded() const { return downloaded_; }
    // Data files written since the last StartDownload, in order.
    const std::vector<std::string>& writtenFiles() const { return writtenFiles_; }

    int FindSession(std::int32_t id, int mode) const;  // mode 0 log index, 1 realtime index
    bool HasRealtimeData(std::int32_t id) const;
    void FillSessionList();
    // One tick of the progress display (the timer calls it every 100 ms).
    void ProgressTick();

private:
    // The two phases of a download that read sessions: the realtime data of
    // every chosen session first, then their logs.
    enum class SessionPhase { Realtime, Log };
    struct Cancelled {};
    // What the workflow handles, one at a time: what the link told, the start
    // of a session phase, the user's cancel.
    using Message = std::variant<device::LinkEvent, SessionPhase, Cancelled>;

    // What the link tells; each is queued as a Message.
    void devicesChanged() override;
    void transferDone(device::TransferKind kind) override;
    void transferFailed(device::TransferError error) override;
    void readFailed(int code) override;

    struct Step;  // one step of the workflow; messages wait until it ends
    // Queues the message; it is handled later, from the event loop.
    void post(Message message);
    void handle(const Message& message);
    void handleLink(const device::LinkEvent& event);
    void flushDeferred();
    bool failurePending() const;
    bool transferRunning() const;
    std::int64_t bytesAfterCurrent() const;
    void showErrorAfter(DownloadState state, const std::string& text);
    void setState(DownloadState state);
    void refreshDeviceList();
    void onLogIndex();
    void onRealtimeIndex();
    // A phase begins: its channels and the patient's details, then its first session.
    void beginPhase(SessionPhase phase);
    // The image of the phase's current session has come: it is decoded and
    // handled, then the phase goes on.
    void onSessionImage(SessionPhase phase);
    // Starts reading the phase's next chosen session, or ends the phase.
    void continuePhase(SessionPhase phase);
    // The phase's own part of handling a session's image: false when the
    // download has stopped.
    bool takeRealtimeSession(const TRealTimeData& entry, const std::vector<std::uint8_t>& image);
    bool takeLogSession(const TLogData& entry, const std::vector<std::uint8_t>& image);
    // A realtime file kept from before: not read again.
    bool keepsRealtimeFile(const TRealTimeData& entry) const;
    void onFailure(device::TransferError error);
    void onCancel();
    // false when the patient's details cannot be read: the download has stopped.
    bool preparePhase(SessionPhase phase);
    // The patient's details as every data file carries them: empty when read,
    // otherwise the sentence that says why the download cannot go on (the
    // database cannot be read, or it holds no row or no name for the patient).
    std::string readPatientIdentity(TPatientInfo& info) const;
    // Before anything is read from the ventilator: the patient's details can be
    // read, and the patient database and folder can be written. false (with
    // the error box) when not.
    bool checkPatientStore();
    // The box text for a database that failed (key: a sentence with one "%s"
    // for the file); the engine's words and the statement go to the log.
    std::string databaseFailureText(const std::string& key, const storage::DatabaseFailure& failure) const;
    // The data files of a log session on disk: its realtime file (kept from
    // before or written now) and its log file; empty names for files absent.
    std::pair<std::string, std::string> sessionFiles(const TLogData& entry) const;
    // Records the digests of a handled session's files: replaced for the files
    // written now, kept for those recorded before. false with failure set.
    bool recordDigests(const DownloadedSession& done, const std::pair<std::string, std::string>& files,
                       storage::DatabaseFailure& failure);
    // Reads the image the link wrote and lets the link and the file go.
    bool takeImage(std::vector<std::uint8_t>& image);
    template <typename Decoded>
    bool writeDataFile(const Decoded& session, std::uint8_t fileKind, const TDeviceTime& indexTime,
                       std::string& written);
    std::string catalogue(const std::string& text) const;
    Status startRead(std::uint32_t address, std::uint32_t size, device::TransferKind kind);
    // The box text for a transfer StartRead refused.
    std::string refusedText(Status status) const;
    std::string tempFolderText() const;
    void dropImage();
    void ShowProgress();
    void CloseProgress();
    void stopWithError(const std::string& text);
    std::string tr(const std::string& text) const;
    std::string patientFolder() const;
    void showInfo(const std::string& text);
    // The closing box: what the download stored, kept and overwrote.
    std::string summaryText() const;
    void showError(const std::string& text);

    device::HidBackend& backend_;
    seams::Scheduler& scheduler_;
    std::unique_ptr<PrivateTempFolder> imageTemp_;  // outlives every image in it
    DownloadSettings settings_;
    DownloadView* view_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::unique_ptr<device::VentilatorLink> link_;
    DownloadLog log_;
    std::string patientId_;
    std::string patientCaption_;

    DownloadState state_ = DownloadState::NoDevice;
    std::vector<DeviceListItem> devices_;
    int selected_ = -1;
    std::vector<SessionRow> rows_;
    std::vector<std::int32_t> rowIds_;
    // Bytes each row fetches in this download (0 for a row not chosen).
    struct RowBytes {
        std::int64_t realtime = 0;
        std::int64_t log = 0;
    };
    std::vector<RowBytes> rowBytes_;
    bool min10_ = true;
    bool overwrite_ = false;
    bool leadPressure_ = true;
    bool leadFlow_ = true;

    arTLogData logIndex_;
    arTRealTimeData realtimeIndex_;
    arTLogData logSessions_;
    arTRealTimeData realtimeSessions_;
    std::size_t nextRow_ = 0;
    int currentSession_ = -1;
    int savedEvents_ = 0;
    std::int64_t transferTotal_ = 0;
    bool tickDone_ = true;
    DataFileHeader fileHeader_{};
    TPatientInfo patientInfoBlock_{};
    arTChannleInfo channelList_;

    std::string imageFile_;  // image of the transfer in flight or just completed
    bool progressVisible_ = false;
    seams::Scheduler::TimerId progressTimer_ = 0;
    ProgressFigures lastProgress_;
    TransferRate rate_;
    std::vector<DownloadedSession> downloaded_;
    std::vector<std::string> writtenFiles_;
    std::vector<std::pair<std::int32_t, std::string>> realtimeFiles_;  // session Id, .hidr written
    int nesting_ = 0;
    std::vector<Message> deferred_;
};

}  // namespace somnexa::download
