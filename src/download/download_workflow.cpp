/*
 * Drives the download page. Choosing a ventilator reads its log index and then its realtime index
 * into a session list. StartDownload fetches the checked sessions, first every realtime session
 * and then every log session, writing data files into the patient's folder and storing rows and
 * file digests in the database. All work runs as messages posted to the scheduler. handle turns
 * link events, phase starts and cancels into steps, and a Step guard defers messages that arrive
 * while a step runs the event loop. state_ says which completion is awaited; setState and
 * ProgressTick keep the download log, the progress timer and the view in step.
 */
#include "download/download_workflow.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "device/result_messages.h"
#include "storage/diagram_loader.h"
#include "device/hid_protocol.h"
#include "records/guid_names.h"
#include "records/data_file_name.h"
#include "records/data_file_writer.h"
#include "records/fixed_text.h"
#include "records/image_decoding.h"
#include "records/device_time.h"
#include "storage/file_digests.h"

namespace somnexa::download {

namespace {

// Channel-definition types passed to loadChannels, for realtime and log files.
constexpr int kLogChannels = 2;
constexpr int kRealtimeChannels = 1;
// Only a device with this model number gets kSlowLogPointsPerSample points per sample in its log
// channels; every other device gets 1.
constexpr std::int32_t kSlowLogModel = 10;
constexpr std::uint16_t kSlowLogPointsPerSample = 20;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // Whitespace-only text gives an empty string, which is how captions and names are tested for
    // being blank.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Replaces each "%s" of a translated text in turn.
std::string withValues(std::string text, std::initializer_list<std::string> values) {
    std::size_t at = 0;
    for (const std::string& v : values) {
        at = text.find("%s", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, v);
        // The search resumes after the inserted value, so a value that contains "%s" is not
        // replaced again; values beyond the placeholders are ignored.
        at += v.size();
    }
    return text;
}

// A data file that holds no frames is what a download without channel
// definitions left behind: it does not count as already downloaded.
bool hasFrames(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    DataFile reader;
    // A header that cannot be read also counts as not downloaded.
    return reader.ReadHeader(file) == Status::Ok && reader.FrameCount() > 0;
}

std::string timeOfDay(std::int32_t seconds) {
    // Wraps into one day, negatives included: 90061 s give 01:01:01 and -1 gives 23:59:59.
    const std::int32_t s = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

}  // namespace

// These names appear in the download log's trace lines.
const char* StateName(DownloadState state) {
    switch (state) {
        case DownloadState::NoDevice: return "no device chosen";
        case DownloadState::LoadingLogIndex: return "loading the log index";
        case DownloadState::LoadingRealtimeIndex: return "loading the realtime index";
        case DownloadState::ChoosingSessions: return "choosing sessions";
        case DownloadState::RealtimePhase: return "realtime phase";
        case DownloadState::LogPhase: return "log phase";
        case DownloadState::Done: return "done";
        case DownloadState::Failed: return "failed or cancelled";
    }
    return "";
}

DownloadWorkflow::DownloadWorkflow(device::HidBackend& backend, seams::Scheduler& scheduler, DownloadSettings settings)
    : backend_(backend), scheduler_(scheduler), settings_(std::move(settings)) {
    // The images hold the patient's recordings: never in a shared folder.
    if (settings_.imageFolder.empty()) {
        // The private folder is held by imageTemp_ for the workflow's lifetime.
        imageTemp_ = std::make_unique<PrivateTempFolder>("somnexa-images-");
        settings_.imageFolder = imageTemp_->path();
    }
    if (!settings_.loadChannels) {
        storage::Databases* dm = settings_.dm;
        // The default loader reads the definitions from the databases, and fails when none were
        // given.
        settings_.loadChannels = [dm](int type, arTChannleInfo& channels) -> Counted {
            if (!dm) return Status::Failed;
            return storage::LoadChannelInfos(*dm, type, false, channels);
        };
    }
}

DownloadWorkflow::~DownloadWorkflow() {
    // The timer is stopped first so that no tick runs during teardown. The link goes next, so
    // dropImage finds no image held open and can remove the file.
    if (progressTimer_) scheduler_.stopTimer(progressTimer_);
    link_.reset();
    dropImage();
}

// ---- nesting -----------------------------------------------------------------
// The link waits for answers, and storing lets events run, by running the
// event loop. A message that arrives meanwhile waits until the step that is
// running has finished, so that the steps never interleave.

struct DownloadWorkflow::Step {
    // nesting_ counts the steps running. When the outermost step ends, it replays the messages
    // deferred meanwhile.
    explicit Step(DownloadWorkflow& w) : w(w) { ++w.nesting_; }
    ~Step() {
        if (--w.nesting_ == 0) w.flushDeferred();
    }
    DownloadWorkflow& w;
};

void DownloadWorkflow::flushDeferred() {
    auto deferred = std::move(deferred_);
    // The moved-from list is cleared so that it is surely empty before new messages are deferred
    // into it.
    deferred_.clear();
    for (auto& m : deferred) post(std::move(m));
}

// continuePhase uses this to avoid starting another read when a cancel or a failure is already
// waiting.
bool DownloadWorkflow::failurePending() const {
    return std::any_of(deferred_.begin(), deferred_.end(), [](const Message& m) {
        if (std::holds_alternative<Cancelled>(m)) return true;
        const auto* event = std::get_if<device::LinkEvent>(&m);
        return event && (event->type == device::LinkEvent::Type::TransferFailed || event->type == device::LinkEvent::Type::ReadFailed);
    });
}

// ---- messages ------------------------------------------------------------------

void DownloadWorkflow::devicesChanged() { post(device::LinkEvent::devices()); }
// Link callbacks are only posted and never handled inline, so each runs as a step of its own.
void DownloadWorkflow::transferDone(device::TransferKind kind) { post(device::LinkEvent::done(kind)); }
void DownloadWorkflow::transferFailed(device::TransferError error) { post(device::LinkEvent::failed(error)); }
void DownloadWorkflow::readFailed(int code) { post(device::LinkEvent::readError(code)); }

void DownloadWorkflow::post(Message message) {
    // A message still queued when the workflow is destroyed is dropped, because alive_ is gone by
    // then.
    std::weak_ptr<int> alive = alive_;
    scheduler_.post([this, alive, message = std::move(message)] {
        if (!alive.expired()) handle(message);
    });
}

void DownloadWorkflow::handle(const Message& message) {
    // The message arrived while the event loop spun inside the link or storage. It is queued in
    // order and replayed by the outermost Step.
    if (nesting_ > 0) {
        deferred_.push_back(message);
        return;
    }
    Step step(*this);
    if (const auto* event = std::get_if<device::LinkEvent>(&message)) {
        handleLink(*event);
    } else if (const auto* phase = std::get_if<SessionPhase>(&message)) {
        // The log phase follows the realtime phase; neither starts in any other state.
        if (state_ == DownloadState::RealtimePhase) beginPhase(*phase);
    } else {
        // The remaining alternative is a cancel.
        onCancel();
    }
}

void DownloadWorkflow::handleLink(const device::LinkEvent& event) {
    switch (event.type) {
        case device::LinkEvent::Type::DevicesChanged:
            refreshDeviceList();
            return;
        case device::LinkEvent::Type::ReadFailed:
            // A read error ends the transfer as lost, one step later.
            post(device::LinkEvent::failed(device::TransferError::Lost));
            return;
        case device::LinkEvent::Type::TransferFailed:
            onFailure(event.error);
            return;
        case device::LinkEvent::Type::TransferDone:
            break;
    }
    // Completions that belong to no step in progress (a stale one after a
    // cancel, say) are dropped.
    switch (event.kind) {
        case device::TransferKind::RealtimeIndex:
            if (state_ == DownloadState::LoadingRealtimeIndex) onRealtimeIndex();
            break;
        case device::TransferKind::LogIndex:
            if (state_ == DownloadState::LoadingLogIndex) onLogIndex();
            break;
        case device::TransferKind::RealtimeSession:
            if (state_ == DownloadState::RealtimePhase) onSessionImage(SessionPhase::Realtime);
            break;
        case device::TransferKind::LogSession:
            if (state_ == DownloadState::LogPhase) onSessionImage(SessionPhase::Log);
            break;
    }
}

// ---- showing, devices, indexes ---------------------------------------------------

void DownloadWorkflow::Show() {
    // Show resets everything from an earlier visit: progress, link, image, device list and
    // sessions.
    if (progressVisible_) CloseProgress();
    // The old link goes before dropImage, so an image it still held open can be removed.
    link_.reset();
    dropImage();
    devices_.clear();
    rows_.clear();
    rowIds_.clear();
    selected_ = -1;
    setState(DownloadState::NoDevice);
    // The new link lists the devices at once and tells devicesChanged.
    link_ = std::make_unique<VentilatorLink>(backend_, scheduler_, static_cast<device::LinkListener*>(this));
}

void DownloadWorkflow::setPatient(const std::string& patientId, const std::string& caption) {
    patientId_ = patientId;
    patientCaption_ = caption;
}

void DownloadWorkflow::refreshDeviceList() {
    devices_.clear();
    rows_.clear();
    rowIds_.clear();
    // A changed device list invalidates the selection and the sessions listed for it.
    selected_ = -1;
    if (link_)
        for (const auto& name : link_->DeviceNames()) {
            DeviceListItem item;
            item.caption = DeviceCaption(name);
            item.data = MakeItemData(name);
            item.icon = DeviceIcon(item.caption);
            devices_.push_back(std::move(item));
        }
    // A transfer in flight ends with its own failure message.
    if (state_ == DownloadState::ChoosingSessions || state_ == DownloadState::Done) setState(DownloadState::NoDevice);
    if (view_) {
        view_->devicesChanged();
        view_->sessionsChanged();
    }
}

// In these states a link completion is awaited; ChooseDevice and StartDownload refuse to start in
// them.
bool DownloadWorkflow::transferRunning() const {
    return state_ == DownloadState::LoadingLogIndex || state_ == DownloadState::LoadingRealtimeIndex ||
           state_ == DownloadState::RealtimePhase || state_ == DownloadState::LogPhase;
}

void DownloadWorkflow::ChooseDevice(int index) {
    // Refused inside a step too, so a click during a nested event loop cannot start a second read.
    if (!link_ || nesting_ > 0 || transferRunning()) return;
    if (index < 0 || static_cast<std::size_t>(index) >= devices_.size()) return;
    Step step(*this);
    // Resets every icon, which clears the downloaded mark an earlier device got.
    for (auto& item : devices_) item.icon = DeviceIcon(item.caption);
    selected_ = index;
    // The bar measures against the log index header until a tick replaces the measure.
    transferTotal_ = kRegionBHeaderBytes;
    rate_.reset();
    rows_.clear();
    rowIds_.clear();
    logIndex_.clear();
    realtimeIndex_.clear();
    if (view_) {
        view_->devicesChanged();
        view_->sessionsChanged();
    }
    // Logging starts before the device is opened, so a failed open is logged as a failed read.
    log_.begin(devices_[static_cast<std::size_t>(index)].data.ProductName, "device index", scheduler_.nowMs(),
               link_.get());
    link_->SelectDevice(devices_[static_cast<std::size_t>(index)].data.ProductName);
    // A failed open ends at once with the permission message, and no read is attempted.
    if (link_->openFailed()) {
        setState(DownloadState::Failed);
        showError(kNoPermissionText);
        return;
    }
    // This is the first of the two index reads; onLogIndex starts the second.
    if (const Status r = startRead(kRegionBStart, kRegionBHeaderBytes, device::TransferKind::LogIndex); r != Status::Ok) {
        setState(DownloadState::Failed);
        showError(refusedText(r));
        return;
    }
    setState(DownloadState::LoadingLogIndex);
    ShowProgress();
}

bool DownloadWorkflow::takeImage(std::vector<std::uint8_t>& image) {
    const bool read = ReadWholeFile(imageFile_, image);
    link_->SetRegionType(device::kRegionNone);
    dropImage();
    return read;
}

void DownloadWorkflow::onLogIndex() {
    // The whole step is guarded. An exception from decoding or from starting the next read ends
    // the download as failed instead of leaving the event loop.
    try {
        std::vector<std::uint8_t> image;
        // An image that cannot be read is reported as Unreadable, the same way as a decode
        // failure.
        const Counted r = takeImage(image) ? DecodeLogIndex(image, logIndex_) : Counted(Status::Unreadable);
        if (!r.ok()) {
            stopWithError(device::ImageFailedText(r.status));
            return;
        }
        // The realtime index header becomes the bar's next measure.
        transferTotal_ = kRegionAHeaderBytes;
        if (const Status s = startRead(kRegionAStart, kRegionAHeaderBytes, device::TransferKind::RealtimeIndex); s != Status::Ok) {
            stopWithError(refusedText(s));
            return;
        }
        setState(DownloadState::LoadingRealtimeIndex);
    } catch (...) {
        // Whatever went wrong, the user learns that the index could not be
        // read, and a transfer started before it is stopped with its image.
        CloseProgress();
        // A region that is still set means a transfer is running on the device, so it is stopped
        // before the image is released.
        if (link_ && link_->RegionType() != device::kRegionNone) link_->StopDevice();
        if (link_) link_->SetRegionType(device::kRegionNone);
        dropImage();
        setState(DownloadState::Failed);
        showInfo(device::ImageFailedText(Status::Failed));
    }
}

void DownloadWorkflow::onRealtimeIndex() {
    std::vector<std::uint8_t> image;
    const Counted r = takeImage(image) ? DecodeRealtimeIndex(image, realtimeIndex_) : Counted(Status::Unreadable);
    if (!r.ok()) {
        stopWithError(device::ImageFailedText(r.status));
        return;
    }
    // Both indexes are loaded now, so the list can mark the sessions that also have realtime data.
    FillSessionList();
    if (selected_ >= 0 && static_cast<std::size_t>(selected_) < devices_.size())
        devices_[static_cast<std::size_t>(selected_)].icon = kIconDownloaded;
    if (view_) view_->devicesChanged();
    CloseProgress();
    // ChoosingSessions ends the device-index read in the download log.
    setState(DownloadState::ChoosingSessions);
}

// mode 0 searches the log index and any other value the realtime index. The result is the position
// of the first entry with that id, or -1.
int DownloadWorkflow::FindSession(std::int32_t id, int mode) const {
    if (mode == 0) {
        for (std::size_t i = 0; i < logIndex_.size(); ++i)
            if (logIndex_[i].Id == id) return static_cast<int>(i);
    } else {
        for (std::size_t i = 0; i < realtimeIndex_.size(); ++i)
            if (realtimeIndex_[i].Id == id) return static_cast<int>(i);
    }
    return -1;
}

bool DownloadWorkflow::HasRealtimeData(std::int32_t id) const { return FindSession(id, 1) >= 0; }

void DownloadWorkflow::FillSessionList() {
    rows_.clear();
    rowIds_.clear();
    for (const TLogData& e : logIndex_) {
        // Sessions without a duration are never listed; with min10_ on, those shorter than
        // kMinListedSeconds are hidden too.
        if (e.Times <= 0) continue;
        if (min10_ && e.Times < kMinListedSeconds) continue;
        SessionRow row;
        row.id = e.Id;
        row.startTime = FormatDeviceTime(DateTimeForm::DateTimeText, e.Time).value_or("");
        row.timeLength = timeOfDay(e.Times);
        row.realtime = tr(HasRealtimeData(e.Id) ? "Yes" : "No");
        // Fixed-width gaps lay the columns out in one text line.
        row.text = row.startTime + std::string(16, ' ') + row.timeLength + std::string(14, ' ') + row.realtime;
        rows_.push_back(std::move(row));
        // rowIds_ stays parallel to rows_, so row i refers to session rowIds_[i].
        rowIds_.push_back(e.Id);
    }
    if (view_) view_->sessionsChanged();
}

void DownloadWorkflow::setMin10(bool on) {
    min10_ = on;
    // The list is rebuilt only while it is shown, including after a failure that left rows.
    // Rebuilding loses the rows' checks.
    if (state_ == DownloadState::ChoosingSessions || state_ == DownloadState::Done ||
        (state_ == DownloadState::Failed && !rows_.empty()))
        FillSessionList();
}

void DownloadWorkflow::setRowChecked(int row, bool checked) {
    // Rows out of range are ignored, and no view update is sent.
    if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) rows_[static_cast<std::size_t>(row)].checked = checked;
}

void DownloadWorkflow::SelectAll() {
    for (auto& row : rows_) row.checked = true;
    if (view_) view_->sessionsChanged();
}

void DownloadWorkflow::ReSelect() {
    for (auto& row : rows_) row.checked = !row.checked;
    if (view_) view_->sessionsChanged();
}

// ---- the download ------------------------------------------------------------------

bool DownloadWorkflow::StartDownload() {
    // Refused without a link, inside a step or while a transfer runs. Each check below shows its
    // own message and returns false before anything changes.
    if (!link_ || nesting_ > 0 || transferRunning()) return false;
    if (trimmed(patientCaption_).empty()) {
        showInfo("Please open a patient!");
        return false;
    }
    // At least one lead must be chosen.
    if (!leadPressure_ && !leadFlow_) {
        showInfo("请选择需要下载的导联！");
        return false;
    }
    if (std::none_of(rows_.begin(), rows_.end(), [](const SessionRow& r) { return r.checked; })) {
        showInfo("Please select your download data!");
        return false;
    }
    // Without channel definitions every data file would be written empty.
    for (const int type : {kRealtimeChannels, kLogChannels}) {
        arTChannleInfo channels;
        if (settings_.loadChannels(type, channels).count <= 0 || channels.empty()) {
            showError(kNoChannelsText);
            return false;
        }
    }
    // The patient's identity, the database and the folder are checked together; checkPatientStore
    // shows whichever fails.
    if (!checkPatientStore()) return false;
    Step step(*this);
    log_.begin(selected_ >= 0 && static_cast<std::size_t>(selected_) < devices_.size()
                   ? devices_[static_cast<std::size_t>(selected_)].data.ProductName
                   : std::string(),
               "download", scheduler_.nowMs(), link_.get());
    downloaded_.clear();
    writtenFiles_.clear();
    realtimeFiles_.clear();
    rate_.reset();
    link_->StopDevice();
    // The state is set before the phase is posted, because handle starts a phase only in
    // RealtimePhase. The phase itself begins after this step ends.
    setState(DownloadState::RealtimePhase);
    post(SessionPhase::Realtime);
    // transferTotal_ becomes the sum of every chosen row's log and realtime sizes.
    transferTotal_ = 0;
    // What each chosen row will fetch, looked up once: the estimate of the
    // time left sums what is still to come on every progress tick.
    rowBytes_.assign(rows_.size(), RowBytes{});
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].checked) continue;
        const int log = FindSession(rowIds_[i], 0);
        // A row missing from an index adds 0. Example: two chosen rows with a log of 100000 and
        // realtime data of 50000 each give 300000.
        if (log >= 0) rowBytes_[i].log = logIndex_[static_cast<std::size_t>(log)].Size;
        const int rt = FindSession(rowIds_[i], 1);
        if (rt >= 0) rowBytes_[i].realtime = realtimeIndex_[static_cast<std::size_t>(rt)].Size;
        transferTotal_ += rowBytes_[i].log + rowBytes_[i].realtime;
    }
    return true;
}

// Posted, so a cancel during a step runs after that step, and continuePhase, seeing it pending,
// starts no further read.
void DownloadWorkflow::Cancel() { post(Cancelled{}); }

// The result is empty when the identity is usable or there is no database; otherwise it is the
// message to show.
std::string DownloadWorkflow::readPatientIdentity(TPatientInfo& info) const {
    storage::Databases* dm = settings_.dm;
    if (!dm) return {};
    const int read = dm->ReadPatientInfo(patientId_, info, false);
    // A result of -1 is a database failure. Any other nonzero result, or a blank name, is reported
    // as a missing patient.
    if (read == -1) return databaseFailureText(device::PatientIdentityFailedText(dm->lastFailure().fault), dm->lastFailure());
    // Every data file carries the patient's identity: none goes out without a name.
    if (read != 0 || trimmed(fixedText(info.PatientName)).empty())
        return withValues(catalogue(kNoPatientText), {patientId_, "'" + dm->PatientDBPath + "'"});
    return {};
}

bool DownloadWorkflow::checkPatientStore() {
    storage::Databases* dm = settings_.dm;
    // Without databases there is nothing to check.
    if (!dm) return true;
    TPatientInfo info{};
    if (const std::string problem = readPatientIdentity(info); !problem.empty()) {
        showError(problem);
        return false;
    }
    if (!dm->ProbeWrite(storage::kPatientConnection, false)) {
        showError(databaseFailureText(device::DatabaseFaultText(dm->lastFailure().fault), dm->lastFailure()));
        return false;
    }
    const std::string folder = patientFolder();
    // When no folder is known, the folder probe is skipped.
    if (folder.empty()) return true;
    // One byte written and removed again: a folder that takes it takes the
    // data files (short of a disk that fills up meanwhile).
    const std::string probe = folder + ".somnexa-write-check-" + std::to_string(::getpid());
    int error = 0;
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
    } else {
        const char byte = 0;
        // A short write may leave errno at 0; EIO is reported then, so the failure is not lost.
        if (::write(fd, &byte, 1) != 1) error = errno ? errno : EIO;
        // A failed close counts only when the write succeeded, and the probe is removed either
        // way.
        if (::close(fd) != 0 && error == 0) error = errno ? errno : EIO;
        ::unlink(probe.c_str());
    }
    if (error == 0) return true;
    // The error number goes into the reason, and the reason and folder go into the shown message.
    const std::string reason = withValues(catalogue(device::FileErrorReason(error)), {std::to_string(error)});
    showError(withValues(catalogue(device::FolderFailedText(error)), {folder, reason}));
    return false;
}

std::string DownloadWorkflow::databaseFailureText(const std::string& key,
                                                  const storage::DatabaseFailure& failure) const {
    // The full failure, with path, message and SQL, goes to the log only; the user sees the
    // catalogue message with the path.
    qCWarning(lcDownload).noquote() << QString::fromStdString("database " + failure.path + ": " + failure.message +
                                                              (failure.sql.empty() ? "" : " in: " + failure.sql));
    std::string path = failure.path;
    // When the failure names no path, the patient database path is shown.
    if (path.empty() && settings_.dm) path = settings_.dm->PatientDBPath;
    return withValues(catalogue(key), {"'" + path + "'"});
}

bool DownloadWorkflow::preparePhase(SessionPhase phase) {
    const int type = phase == SessionPhase::Realtime ? kRealtimeChannels : kLogChannels;
    // Each phase scans the rows from the top again.
    nextRow_ = 0;
    fileHeader_ = DataFileHeader{};
    patientInfoBlock_ = TPatientInfo{};
    channelList_.clear();
    // Data files never go out without the patient's identity: a database that
    // cannot be read now (locked past the busy timeout, gone, damaged) stops
    // the download before anything is written.
    if (const std::string problem = readPatientIdentity(patientInfoBlock_); !problem.empty()) {
        stopWithError(problem);
        return false;
    }
    // A failed load leaves no channels; StartDownload has already refused when none were defined.
    if (settings_.loadChannels(type, channelList_).count <= 0) channelList_.clear();
    std::uint16_t points = 1;
    // Only log channels of the kSlowLogModel device get more points per sample; realtime channels
    // always get 1.
    if (type == kLogChannels && selected_ >= 0 && static_cast<std::size_t>(selected_) < devices_.size() &&
        devices_[static_cast<std::size_t>(selected_)].data.ModelNumber == kSlowLogModel)
        points = kSlowLogPointsPerSample;
    for (auto& channel : channelList_) channel.PointsPerSample = points;
    return true;
}

// The session's data file, named after its start, when the session holds
// samples. false when it could not be written: the failure has been shown and
// nothing of the file is left.
template <typename Decoded>
bool DownloadWorkflow::writeDataFile(const Decoded& session, std::uint8_t fileKind, const TDeviceTime& indexTime,
                                     std::string& written) {
    written.clear();
    // A session without samples writes no file; written stays empty and the phase goes on.
    if (!session.frames.started) return true;
    const auto name = DataFileName(session.start, fileKind);
    if (!name) return true;  // unreachable: a session without a start decodes as InvalidTime
    DataFileHeader header = fileHeader_;
    header.FileKind = fileKind;
    const auto start = DeviceTimeToDateTime(indexTime);
    // The start day comes from the index time, or from the decoded start when the index time does
    // not convert.
    header.StartTime = (start ? *start : *DeviceTimeToDateTime(session.start)).days();
    PatientBlock patient{};
    patient.Info = patientInfoBlock_;
    const std::string file = patientFolder() + *name;
    int error = 0;
    if (WriteDataFile(file, header, patient, channelList_, session.frames.samples, EventBytes(session.events),
                      &error) != Status::Ok) {
        // The download ends here: progress closed, region reset, image removed and Failed set
        // before the file and its errno reason are shown.
        CloseProgress();
        if (link_) link_->SetRegionType(device::kRegionNone);
        dropImage();
        setState(DownloadState::Failed);
        const std::string reason = catalogue(device::FileErrorReason(error));
        showError(withValues(catalogue(device::DataFileFailedText(error)), {file, withValues(reason, {std::to_string(error)})}));
        return false;
    }
    written = file;
    return true;
}

void DownloadWorkflow::beginPhase(SessionPhase phase) {
    // StartDownload has already set RealtimePhase; only the log phase sets its own state.
    if (phase == SessionPhase::Log) setState(DownloadState::LogPhase);
    if (!preparePhase(phase)) return;
    continuePhase(phase);
}

void DownloadWorkflow::onSessionImage(SessionPhase phase) {
    const bool realtime = phase == SessionPhase::Realtime;
    const std::size_t entries = realtime ? realtimeIndex_.size() : logIndex_.size();
    // A completion with no session in flight is ignored.
    if (currentSession_ < 0 || static_cast<std::size_t>(currentSession_) >= entries) return;
    const auto at = static_cast<std::size_t>(currentSession_);
    // The previous session's records are cleared first, so a failure leaves none behind.
    if (realtime) realtimeSessions_.clear();
    else logSessions_.clear();
    std::vector<std::uint8_t> image;
    if (!takeImage(image)) {
        stopWithError(device::ImageFailedText(Status::Unreadable));
        return;
    }
    const bool goOn = realtime ? takeRealtimeSession(realtimeIndex_[at], image) : takeLogSession(logIndex_[at], image);
    // A false result means the step has already stopped the download; otherwise the next row is
    // fetched.
    if (goOn) continuePhase(phase);
}

bool DownloadWorkflow::takeRealtimeSession(const TRealTimeData& entry, const std::vector<std::uint8_t>& image) {
    DecodedRealtimeSession session = DecodeRealtimeSession(image, channelList_);
    // A session without a valid start is named and skipped by its log step.
    if (session.status == Status::InvalidTime) return true;
    if (!session.ok()) {
        stopWithError(device::ImageFailedText(session.status));
        return false;
    }
    std::string file;
    if (!writeDataFile(session, kRealtimeFileKind, entry.Time, file)) return false;
    realtimeSessions_ = std::move(session.records);
    if (!file.empty()) {
        writtenFiles_.push_back(file);
        // realtimeFiles_ lets the log step for the same id find the realtime file written in this
        // download.
        realtimeFiles_.emplace_back(entry.Id, file);
        if (view_) view_->fileWritten(file);
    }
    return true;
}

// A realtime session is skipped only when overwriting is off and its file already exists with
// frames.
bool DownloadWorkflow::keepsRealtimeFile(const TRealTimeData& entry) const {
    const auto name = DataFileName(entry.Time, kRealtimeFileKind);
    if (!name || overwrite_) return false;
    const std::string file = patientFolder() + *name;
    if (!hasFrames(file)) return false;
    // Kept as it is: what a cut-off overwrite of it left goes.
    RemoveStalePart(file);
    return true;
}

void DownloadWorkflow::continuePhase(SessionPhase phase) {
    // A cancel or failure waiting in deferred_ wins, so no new read starts before it runs.
    if (failurePending()) return;
    const bool realtime = phase == SessionPhase::Realtime;
    // -1 while no session is in flight; the tick then shows no session label.
    currentSession_ = -1;
    for (std::size_t i = nextRow_; i < rows_.size(); ++i) {
        if (!rows_[i].checked) continue;
        // A row whose id is missing from this phase's index is passed over, such as a session
        // without realtime data.
        currentSession_ = FindSession(rowIds_[i], realtime ? 1 : 0);
        if (currentSession_ < 0) continue;
        const auto at = static_cast<std::size_t>(currentSession_);
        if (realtime && keepsRealtimeFile(realtimeIndex_[at])) continue;
        const std::int32_t address = realtime ? realtimeIndex_[at].Address : logIndex_[at].Address;
        const std::int32_t size = realtime ? realtimeIndex_[at].Size : logIndex_[at].Size;
        if (const Status r = startRead(static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(size),
                                       realtime ? device::TransferKind::RealtimeSession : device::TransferKind::LogSession);
            r != Status::Ok) {
            stopWithError(refusedText(r));
            return;
        }
        ShowProgress();
        // The cursor moves past the row only once its read has started, and the completion resumes
        // the scan from there.
        nextRow_ = i + 1;
        return;
    }
    // The log phase is posted, and handle starts it only while still in RealtimePhase, so a cancel
    // in between prevents it.
    if (realtime) {
        post(SessionPhase::Log);
        return;
    }
    CloseProgress();
    // Done ends the download in the log before the summary box is shown.
    setState(DownloadState::Done);
    showInfo(summaryText());
}

bool DownloadWorkflow::takeLogSession(const TLogData& entry, const std::vector<std::uint8_t>& image) {
    DecodedLogSession session = DecodeLogSession(image, channelList_);
    // A bad start time, whether the decoder reports it or the first record shows it, skips only
    // this session; the phase goes on.
    if (session.status == Status::InvalidTime ||
        (session.ok() && !session.records.empty() && !DeviceTimeToDateTime(session.records.front().Time))) {
        // One session the device dated wrongly must not cost the others.
        showError(withValues(catalogue(kInvalidStartText), {std::to_string(entry.Id)}));
        return true;
    }
    // Any other decode failure, or a session without records, stops the download.
    if (!session.ok() || session.records.empty()) {
        stopWithError(device::ImageFailedText(session.status));
        return false;
    }
    if (!settings_.dm) {
        stopWithError("Database connection failed!");
        return false;
    }
    logSessions_ = std::move(session.records);
    DownloadedSession done;
    done.id = entry.Id;
    // Picks the realtime file written in this download for the same id; the last match wins.
    for (const auto& [id, file] : realtimeFiles_)
        if (id == entry.Id) done.realtimeFile = file;

    StoreOptions options;
    options.overwrite = overwrite_;
    // The store counts stored rows in savedEvents_, which the tick shows as progress.
    options.savedEvents = &savedEvents_;
    // The box below says what failed, in one sentence.
    options.showErrors = false;
    // The log file is written only for a session that is going to be stored:
    // a kept session keeps its files as they are, and a file that cannot be
    // written stores nothing.
    bool writeFailed = false;
    // writeFailed is read after the store returns, because writeDataFile has then already shown
    // its error and set Failed.
    options.beforeStore = [&] {
        writeFailed = !writeDataFile(session, kLogFileKind, entry.Time, done.logFile);
        return !writeFailed;
    };
    // The digests of the session's files are committed with its rows, so a
    // stored session never lacks them, also when it is interrupted after.
    storage::DatabaseFailure digestFailure;
    bool digestsFailed = false;
    options.afterRows = [&] {
        digestsFailed = !recordDigests(done, sessionFiles(entry), digestFailure);
        return !digestsFailed;
    };
    done.store = StoreSessionRows(*settings_.dm, logSessions_.front(), realtimeIndex_, options);
    if (writeFailed) return false;
    // The rows are committed: now the progress may show them.
    ProgressTick();
    if (!done.logFile.empty()) {
        writtenFiles_.push_back(done.logFile);
        if (view_) view_->fileWritten(done.logFile);
    }
    // A session stored before keeps its files; those an interrupted download
    // left without a digest get one now.
    if (done.store.outcome == StoreOutcome::Kept) {
        // A kept session's files stay; only a leftover partial log file is removed before its
        // digests are recorded.
        if (const auto name = DataFileName(entry.Time, kLogFileKind)) RemoveStalePart(patientFolder() + *name);
        digestsFailed = !recordDigests(done, sessionFiles(entry), digestFailure);
    }
    downloaded_.push_back(done);
    if (view_) view_->sessionHandled(done);
    // A digest failure is reported instead of the store's own failure. Either one ends the
    // download after the session has been added to downloaded_.
    if (done.store.outcome == StoreOutcome::Failed || digestsFailed) {
        const storage::DatabaseFailure& failure = digestsFailed ? digestFailure : done.store.failure;
        CloseProgress();
        setState(DownloadState::Failed);
        showError(databaseFailureText(device::DatabaseFaultText(failure.fault), failure));
        return false;
    }
    return true;
}

// first is the realtime file and second the log file. Each is set only when a regular file exists,
// and empty otherwise.
std::pair<std::string, std::string> DownloadWorkflow::sessionFiles(const TLogData& entry) const {
    const std::string folder = patientFolder();
    std::pair<std::string, std::string> files;
    std::error_code ec;
    const int rt = FindSession(entry.Id, 1);
    if (rt >= 0)
        if (const auto name = DataFileName(realtimeIndex_[static_cast<std::size_t>(rt)].Time, kRealtimeFileKind);
            name && std::filesystem::is_regular_file(folder + *name, ec))
            files.first = folder + *name;
    if (const auto name = DataFileName(entry.Time, kLogFileKind);
        name && std::filesystem::is_regular_file(folder + *name, ec))
        files.second = folder + *name;
    return files;
}

bool DownloadWorkflow::recordDigests(const DownloadedSession& done, const std::pair<std::string, std::string>& files,
                                     storage::DatabaseFailure& failure) {
    for (const std::string& file : {files.first, files.second}) {
        if (file.empty()) continue;
        // A file counts as written now when it matches a path recorded in done. The first database
        // failure stops the loop and is returned in failure.
        const bool writtenNow = file == done.realtimeFile || file == done.logFile;
        const bool ok = writtenNow ? storage::RecordFileDigest(*settings_.dm, file, false)
                                   : storage::RecordMissingFileDigest(*settings_.dm, file, false);
        if (!ok) {
            failure = settings_.dm->lastFailure();
            return false;
        }
    }
    return true;
}

std::string DownloadWorkflow::summaryText() const {
    int added = 0;
    int kept = 0;
    int replaced = 0;
    for (const DownloadedSession& d : downloaded_) {
        if (d.store.outcome == StoreOutcome::Kept) ++kept;
        else if (d.store.outcome == StoreOutcome::Stored) ++(d.store.replaced ? replaced : added);
    }
    const std::string n = std::to_string(added);
    std::string counts;
    // Replacements take precedence over kept sessions. Example: 3 added, 1 replaced and 2 kept
    // give the overwritten text with 3 and 1.
    if (replaced > 0) counts = withValues(catalogue(kStoredOverwrittenText), {n, std::to_string(replaced)});
    else if (kept > 0) counts = withValues(catalogue(kStoredKeptText), {n, std::to_string(kept)});
    else counts = withValues(catalogue(kStoredText), {n});
    return catalogue("Data download!") + "\n" + counts;
}

void DownloadWorkflow::onFailure(device::TransferError error) {
    // Each transfer error closes the progress window and ends the download as Failed with its own
    // message.
    if (progressVisible_) CloseProgress();
    switch (error) {
        case device::TransferError::ImageWriteFailed: showErrorAfter(DownloadState::Failed, tempFolderText()); return;
        case device::TransferError::Garbled: showErrorAfter(DownloadState::Failed, device::GarbledLinkText()); return;
        case device::TransferError::Lost: showErrorAfter(DownloadState::Failed, device::ImageFailedText(Status::Failed)); return;
    }
}

void DownloadWorkflow::onCancel() {
    if (progressVisible_) CloseProgress();
    // Stops a transfer still running on the device and releases its image; Failed is logged as
    // failed or cancelled.
    if (link_ && link_->RegionType() != device::kRegionNone) link_->StopDevice();
    if (link_) link_->SetRegionType(device::kRegionNone);
    dropImage();
    setState(DownloadState::Failed);
}

// ---- helpers -------------------------------------------------------------------------

Status DownloadWorkflow::startRead(std::uint32_t address, std::uint32_t size, device::TransferKind kind) {
    // A previous image is removed first, so only one image file is tracked at a time.
    dropImage();
    std::string name;
    // Each transfer gets a fresh GUID name. The name actually used is read back from the link
    // afterwards.
    if (!settings_.imageFolder.empty())
        name = (std::filesystem::path(settings_.imageFolder) / somnexa::NewGuidName()).string();
    const Status r = link_->StartRead(name, address, size, static_cast<int>(kind));
    // Recorded even when the read is refused, so dropImage can remove whatever the link created.
    imageFile_ = link_->ImageFileName();
    if (r != Status::Ok) {
        link_->SetRegionType(device::kRegionNone);
        dropImage();
    }
    return r;
}

std::string DownloadWorkflow::refusedText(Status status) const {
    // A transfer that could not even create its image file.
    if (status == Status::Failed && link_ && link_->imageError() != 0) return tempFolderText();
    return device::TransferRefusedText(status);
}

std::string DownloadWorkflow::tempFolderText() const {
    // EIO is reported when the link gives no error.
    const int error = link_ && link_->imageError() != 0 ? link_->imageError() : EIO;
    std::string folder = settings_.imageFolder;
    if (folder.empty()) {
        std::error_code ec;
        // With no image folder set, the current directory is named.
        folder = std::filesystem::current_path(ec).string();
    }
    const std::string reason = withValues(catalogue(device::FileErrorReason(error)), {std::to_string(error)});
    return withValues(catalogue(device::TempFolderFailedText(error)), {folder, reason});
}

void DownloadWorkflow::dropImage() {
    if (imageFile_.empty()) return;
    // imageFile_ keeps its name in this case, so a later call can remove the file.
    if (link_ && link_->imageOpen()) return;  // still being written; removed when it ends
    std::error_code ec;
    std::filesystem::remove(imageFile_, ec);
    imageFile_.clear();
}

void DownloadWorkflow::ShowProgress() {
    if (!progressVisible_) {
        progressVisible_ = true;
        if (view_) view_->progressShown();
    }
    // One timer serves the whole download: it is started once and stopped only by CloseProgress.
    if (!progressTimer_) {
        std::weak_ptr<int> alive = alive_;
        // The same expiry guard as in post: a tick after destruction does nothing.
        progressTimer_ = scheduler_.startTimer(kProgressIntervalMs, [this, alive] {
            if (!alive.expired()) ProgressTick();
        });
    }
}

void DownloadWorkflow::CloseProgress() {
    if (progressTimer_) scheduler_.stopTimer(progressTimer_);
    // Zero marks that no timer runs, so ShowProgress can start one again.
    progressTimer_ = 0;
    // A tick never waits, so one that has started has finished here.
    if (progressVisible_) {
        progressVisible_ = false;
        if (view_) view_->progressClosed();
    }
}

void DownloadWorkflow::ProgressTick() {
    // tickDone_ is false only while a tick is being computed.
    tickDone_ = false;
    ProgressInputs in;
    in.regionType = link_ ? link_->RegionType() : 0;
    in.received = link_ ? link_->Received() : 0;
    in.transferTotal = transferTotal_;
    in.currentSession = currentSession_;
    in.savedEvents = savedEvents_;
    in.logIndex = &logIndex_;
    in.realtimeIndex = &realtimeIndex_;
    in.logSessions = &logSessions_;
    // Session numbers and the bytes still to come are given only while a session is in flight.
    if ((state_ == DownloadState::RealtimePhase || state_ == DownloadState::LogPhase) && currentSession_ >= 0) {
        // nextRow_ is just past the row in flight.
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (!rows_[i].checked) continue;
            ++in.sessionCount;
            // Example: with rows 0, 2 and 3 checked and nextRow_ 3, so that row 2 is in flight,
            // the text shows session 2 of 3.
            if (i < nextRow_) in.sessionNumber = in.sessionCount;
        }
        in.bytesAfterCurrent = bytesAfterCurrent();
    }
    if (link_) {
        // The link's lifetime byte count is sampled against time; until the rate gives a value, 0
        // makes the estimate use kBytesPerSecond.
        rate_.sample(scheduler_.nowMs(), link_->receivedTotal());
        in.measuredBytesPerSecond = rate_.bytesPerSecond().value_or(0.0);
    }
    lastProgress_ = download::ProgressTick(in, settings_.translate);
    // The tick may switch the measure to a session's size, and the next tick starts from it.
    transferTotal_ = lastProgress_.transferTotal;
    if (view_) view_->progressChanged(lastProgress_);
    tickDone_ = true;
}

// What the chosen sessions still hold after the one in flight: the realtime
// data of the later rows while that phase runs, and every log after it.
std::int64_t DownloadWorkflow::bytesAfterCurrent() const {
    std::int64_t bytes = 0;
    const bool realtimePhase = state_ == DownloadState::RealtimePhase;
    for (std::size_t i = 0; i < rowBytes_.size(); ++i) {
        // In the realtime phase, later rows' realtime bytes and all logs count; in the log phase,
        // only logs from nextRow_ on. Example: realtime phase, three rows of 10 realtime and 20
        // log bytes each, nextRow_ 1: 20 + 60 = 80.
        if (realtimePhase && i >= nextRow_) bytes += rowBytes_[i].realtime;
        if (realtimePhase || i >= nextRow_) bytes += rowBytes_[i].log;
    }
    return bytes;
}

void DownloadWorkflow::stopWithError(const std::string& text) {
    // The full teardown for a failure found here: progress closed, region reset and image removed
    // before Failed is set and the message shown.
    CloseProgress();
    if (link_) link_->SetRegionType(device::kRegionNone);
    dropImage();
    showErrorAfter(DownloadState::Failed, text);
}

void DownloadWorkflow::showErrorAfter(DownloadState state, const std::string& text) {
    dropImage();
    // The state changes before the box is shown, so the log and the view see the failure first.
    setState(state);
    showError(text);
}

void DownloadWorkflow::setState(DownloadState state) {
    // Repeated states are ignored, so the log and the view see each change once.
    if (state_ == state) return;
    const DownloadState before = state_;
    state_ = state;
    // The session count passed to the log is the number of sessions handled so far.
    log_.stateChanged(before, state, scheduler_.nowMs(), link_.get(), static_cast<int>(downloaded_.size()));
    if (view_) view_->stateChanged(state);
}

std::string DownloadWorkflow::catalogue(const std::string& text) const {
    // Without databases the key text itself is shown.
    return settings_.dm ? settings_.dm->CatalogueText(text) : text;
}

std::string DownloadWorkflow::tr(const std::string& text) const {
    return settings_.translate ? settings_.translate(text) : text;
}

std::string DownloadWorkflow::patientFolder() const {
    // Empty without a database path; data file names are then relative to the current directory.
    if (!settings_.dm || settings_.dm->PatientDBPath.empty()) return {};
    const auto folder = std::filesystem::path(settings_.dm->PatientDBPath).parent_path();
    if (folder.empty()) return {};
    std::string text = folder.string();
    // Ends in '/' so file names can be appended directly.
    if (text.back() != '/') text += '/';
    return text;
}

void DownloadWorkflow::showInfo(const std::string& text) {
    // Messages are dropped when no presenter is set.
    if (settings_.presenter) settings_.presenter->ShowInfo(text);
}

void DownloadWorkflow::showError(const std::string& text) {
    if (settings_.presenter) settings_.presenter->ShowError(text);
}

}  // namespace somnexa::download
