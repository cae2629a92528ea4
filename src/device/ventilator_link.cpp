#include "device/ventilator_link.h"

#include <algorithm>
#include <utility>

#include "seams/status.h"
#include "records/text_case.h"

namespace somnexa::device {

namespace {

constexpr const char* kManufacturer = "Qorvel";

}  // namespace

VentilatorLink::VentilatorLink(HidBackend& backend, seams::Scheduler& scheduler, LinkListener* owner)
    : backend_(backend), scheduler_(scheduler), owner_(owner) {
    std::weak_ptr<int> alive = alive_;
    backend_.setChangeHandler([this, alive] {
        if (!alive.expired()) RefreshDevices();
    });
    // The platform announces the devices present once, when the handler is installed.
    RefreshDevices();
}

VentilatorLink::~VentilatorLink() {
    // The change handler stays installed: a link that replaces this one may
    // have installed its own already, and ours turns inert with alive_.
    disableTimer();
    releaseCurrent();
    image_.close();
}

void VentilatorLink::tellOwner(const LinkEvent& event) {
    if (!owner_) return;
    LinkListener* listener = owner_;
    scheduler_.post([listener, event] { deliver(*listener, event); });
}

void VentilatorLink::releaseCurrent() {
    if (current_) {
        current_->setReportHandler({});
        current_->setErrorHandler({});
    }
    current_.reset();
    currentPath_.clear();
    ++currentSerial_;
}

void VentilatorLink::RefreshDevices() {
    // A transfer cannot outlive its device: the list is rebuilt with no device
    // current, so a transfer in progress ends now, with one failure message,
    // rather than resending into the void until it gives up.
    const bool transferring = busy_ && reading_;
    releaseCurrent();
    devices_.clear();
    deviceNames_.clear();
    try {
        for (auto& info : backend_.enumerate()) {
            if (!records::equalsIgnoringCase(info.manufacturer, kManufacturer)) continue;
            deviceNames_.push_back(info.product);
            devices_.push_back(std::move(info));
        }
    } catch (...) {
        // A failing platform leaves the list as far as it got.
    }
    if (transferring) {
        abandonTransfer();
        tellOwner(LinkEvent::failed(TransferError::Lost));
    }
    tellOwner(LinkEvent::devices());
}

void VentilatorLink::installHandlers() {
    std::weak_ptr<int> alive = alive_;
    const std::uint64_t serial = currentSerial_;
    // Deliveries are matched by serial, not by pointer: a report queued by a
    // device released since must not pass for one of a device opened later.
    current_->setReportHandler([this, alive, serial](std::span<const std::uint8_t> report) {
        if (!alive.expired()) OnReport(serial == currentSerial_ ? current_.get() : nullptr, report);
    });
    current_->setErrorHandler([this, alive, serial](int code) {
        if (!alive.expired()) OnDataError(serial == currentSerial_ ? current_.get() : nullptr, code);
    });
}

void VentilatorLink::SelectDevice(const std::string& productName) {
    openFailed_ = false;
    try {
        for (const auto& info : devices_) {
            if (info.product != productName) continue;
            if (current_ && currentPath_ == info.path) {
                installHandlers();
                return;
            }
            auto device = backend_.open(info);
            if (!device) {
                openFailed_ = true;
                return;
            }
            releaseCurrent();
            current_ = std::move(device);
            currentPath_ = info.path;
            installHandlers();
            return;
        }
    } catch (...) {
        // Selection errors leave the link as it was.
    }
}

bool VentilatorLink::writeFrame(const Frame& frame) {
    if (!current_) return false;
    bool written = false;
    try {
        written = current_->write(frame);
    } catch (...) {
        written = false;
    }
    trace_.record(written ? ReportTrace::Kind::Sent : ReportTrace::Kind::WriteFailed, scheduler_.nowMs(), frame);
    return written;
}

void VentilatorLink::enableTimer() {
    if (timerId_ != 0) return;
    std::weak_ptr<int> alive = alive_;
    timerId_ = scheduler_.startTimer(kRetryIntervalMs, [this, alive] {
        if (!alive.expired()) RetryTick();
    });
}

void VentilatorLink::disableTimer() {
    if (timerId_ == 0) return;
    scheduler_.stopTimer(timerId_);
    timerId_ = 0;
}

bool VentilatorLink::answerIsWellFormed(std::uint8_t code) const {
    return answer_[0] == 0xAA && answer_[1] == 0x55 && answer_[2] == (code & 0x7F);
}

VentilatorLink::CommandAnswer VentilatorLink::SendCommand(std::uint8_t code, std::uint32_t parameter) {
    std::fill(std::begin(answer_), std::end(answer_), std::uint8_t{0});
    disableTimer();
    reading_ = false;

    waiting_ = true;
    awaitedCode_ = code;
    if (!writeFrame(buildFrame(code, parameter))) {
        waiting_ = false;
        return {Status::WriteFailed};
    }
    // Events run while waiting: they may deliver the answer, and they may even
    // destroy this link (the owner replacing it), which ends the wait.
    std::weak_ptr<int> alive = alive_;
    const std::int64_t start = scheduler_.nowMs();
    for (;;) {
        scheduler_.processEvents();
        if (alive.expired()) return {Status::Failed};
        if (!waiting_) break;
        if (scheduler_.nowMs() - start > kAnswerTimeoutMs) {
            waiting_ = false;  // a late answer must not end a later wait
            return {Status::Timeout};
        }
        scheduler_.sleepMs(kAnswerPollMs);
    }

    const std::uint8_t* a = answer_;
    if (answerIsWellFormed(code))
        return {Status::Ok, (std::int64_t{a[3]} << 24) | (std::int64_t{a[4]} << 16) | (std::int64_t{a[5]} << 8) | a[6]};
    return {Status::Ok, std::int64_t{a[0]} + a[1] + a[2] + code};
}

void VentilatorLink::StopDevice() {
    SendCommand(kCmdStop, 0);
    // The stop also ends a transfer in progress; its image file is closed.
    busy_ = false;
    reading_ = false;
    restarting_ = false;
    expected_.clear();
    image_.close();
}

Status VentilatorLink::SendFrame(std::uint8_t code, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7,
                               bool queryState, bool preStop, bool arm) {
    std::weak_ptr<int> alive = alive_;
    if (preStop) {
        SendCommand(kCmdStop, 0);
        if (alive.expired()) return Status::Failed;
    }
    if (queryState) {
        CommandAnswer r{Status::Timeout};
        for (int attempt = 0; attempt < kStateQueryAttempts; ++attempt) {
            if (attempt > 0 && preStop) {
                SendCommand(kCmdStop, 0);
                if (alive.expired()) return Status::Failed;
            }
            r = SendCommand(kCmdState, 0);
            if (alive.expired()) return Status::Failed;
            if (r.status == Status::WriteFailed) return Status::WriteFailed;
            if (r.ok() && answerIsWellFormed(kCmdState)) break;
            r = {Status::Timeout};
        }
        if (!r.ok()) return r.status;
        if (((r.value >> 24) & 0xFF) != kDeviceIdle) return Status::Failed;
    }
    if (!writeFrame(buildFrame(code, b4, b5, b6, b7))) return Status::WriteFailed;
    if (arm) {
        received_ = 0;
        busy_ = true;
        idleTicks_ = 0;
        waiting_ = false;
        enableTimer();
    }
    return Status::Ok;
}

}  // namespace somnexa::device
