#pragma once
// VentilatorLink: the link to the ventilator. It lists the Qorvel devices among the HID
// devices, lets its owner choose one, and copies ranges of the device's flash
// into image files by a request/answer protocol in 64-byte reports. It tells
// its owner what happened through its LinkListener.
//
// Everything runs on the user-interface thread. Time, the 200 ms resend timer
// and the waits come from the Scheduler; devices from the HidBackend.
//
// Data reports carry raw flash bytes and nothing else, so a lost, doubled,
// swapped or stray report cannot be told from data by looking at it. The link
// therefore reads every 64-byte block twice, in two different places of the
// stream: consecutive requests step by one report, so block b comes as the
// second report of the request at b-1 and as the first of the request at b,
// and a block counts only when both copies agree. Every few requests a state
// query goes along; its answer has to come exactly where it is due, which
// pins the count of reports in between. Blocks reach the image file only
// once such an answer vouches for them, in order. Anything out of place
// stops the stream (two stop commands, everything up to their answer is
// dropped) and asks again from the last block written.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "device/hid_protocol.h"
#include "device/image_file.h"
#include "device/link_listener.h"
#include "device/report_trace.h"
#include "seams/scheduler.h"
#include "seams/status.h"

namespace somnexa::device {

class VentilatorLink {
public:
    static constexpr int kRetryIntervalMs = 200;
    static constexpr int kAnswerTimeoutMs = 2000;
    static constexpr int kAnswerPollMs = 10;
    static constexpr int kFirstResendTick = 2;
    static constexpr int kLastResendTick = 14;
    static constexpr int kGiveUpTick = 15;
    // Reports the link lets be on their way before it asks for more.
    static constexpr std::size_t kWindowReports = 4;
    // Requests between two state queries: few after a restart, growing to
    // the most while the stream stays sound.
    static constexpr std::uint32_t kFirstSegment = 2;
    static constexpr std::uint32_t kLargestSegment = 16;
    // Blocks at the range's start kept back until more have been agreed on.
    static constexpr std::size_t kHeldAtStart = 2;
    // Restarts in a row without a block written before the transfer is given
    // up as garbled (or lost, when data kept missing); also given up when
    // there are more than this plus one for every block written.
    static constexpr int kMaxRestartsPerBlock = 16;
    // The state asked before a transfer: an answer lost or garbled on the
    // bus is asked again (after another stop) before the device is taken as
    // busy or as not answering.
    static constexpr int kStateQueryAttempts = 3;

    // Installs the device-change handler and builds the device list at once
    // (devicesChanged follows). owner may be null (nothing is told).
    // backend, scheduler and owner must outlive the link.
    VentilatorLink(HidBackend& backend, seams::Scheduler& scheduler, LinkListener* owner);
    ~VentilatorLink();
    VentilatorLink(const VentilatorLink&) = delete;
    VentilatorLink& operator=(const VentilatorLink&) = delete;

    // Product strings of the listed devices, in the order found.
    const std::vector<std::string>& DeviceNames() const { return deviceNames_; }
    // Rebuilds the device list; no device is current afterwards.
    void RefreshDevices();
    // Makes the first listed device with exactly this product string current.
    // No match (or a device that cannot be opened) changes nothing.
    void SelectDevice(const std::string& productName);
    // Whether the last SelectDevice found its device but could not open it
    // (on Linux: the user may not use the hidraw node).
    bool openFailed() const { return openFailed_; }

    // The answer to a command: Ok with the answer's 32-bit result in value,
    // or WriteFailed, Timeout, or Failed when the link went away meanwhile.
    struct CommandAnswer {
        Status status = Status::Failed;
        std::int64_t value = 0;
        bool ok() const { return status == Status::Ok; }
    };
    // Sends a command and waits up to 2000 ms for its answer, letting events
    // run.
    CommandAnswer SendCommand(std::uint8_t code, std::uint32_t parameter);
    // Stops the device and ends a transfer in progress (no message).
    void StopDevice();
    // Optionally stops the device and checks it is idle, then writes a frame and
    // optionally arms a transfer. Ok, or what kept it from starting: Failed
    // when the device answered that it is busy, Timeout when no well-formed
    // answer came to any of the state queries, WriteFailed when a request
    // could not be written.
    Status SendFrame(std::uint8_t code, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7,
                           bool queryState, bool preStop, bool arm);
    // Starts copying size bytes from address (transfer kind type 5..8) into the
    // file fileName, or a fresh GUID-named file in the working directory when
    // fileName is blank. Ok = started; otherwise not started, file closed.
    Status StartRead(const std::string& fileName, std::uint32_t address, std::uint32_t size, int type);

    std::uint32_t Received() const { return received_; }
    const std::string& ImageFileName() const { return imageFileName_; }
    int RegionType() const { return regionType_; }
    void SetRegionType(int type) { regionType_ = type; }

    // Handlers of the platform events; public so that tests can drive them.
    void OnReport(const HidDevice* device, std::span<const std::uint8_t> data);
    void RetryTick();
    void OnDataError(const HidDevice* device, int code);

    // Observers for tests, tools and progress displays.
    const HidDevice* currentDevice() const { return current_.get(); }
    bool busy() const { return busy_; }
    bool reading() const { return reading_; }
    bool timerEnabled() const { return timerId_ != 0; }
    bool imageOpen() const { return image_.isOpen(); }
    // The errno of the image file's last failure (0 when none): a StartRead
    // that could not create it, or a transfer that failed with ImageWriteFailed.
    int imageError() const { return image_.lastError(); }
    int idleTicks() const { return idleTicks_; }
    std::uint32_t currentAddress() const { return address_; }
    // Restarts of a transfer's stream (after silence or a report out of
    // place), since construction.
    std::uint32_t resendCount() const { return resends_; }
    // Of those, the ones caused by a report out of place.
    std::uint32_t restartsForGarbling() const { return garbledRestarts_; }
    // Bytes written into image files, since construction.
    std::uint64_t receivedTotal() const { return receivedTotal_; }
    // The last reports both ways, for the log of a failed transfer.
    const ReportTrace& reportTrace() const { return trace_; }

private:
    // The last answer is the awaited command's, with the protocol's header.
    bool answerIsWellFormed(std::uint8_t code) const;
    // Calls the owner later, from the event loop, like a posted message.
    void tellOwner(const LinkEvent& event);
    bool writeFrame(const Frame& frame);
    void enableTimer();
    void disableTimer();
    void completeTransfer();

    // The checked stream of a transfer (ventilator_link_transfer.cpp).
    using Block = std::array<std::uint8_t, 64>;
    enum class Due : std::uint8_t { FirstCopy, SecondCopy, Answer };
    struct Expected {
        Due due;
        std::uint32_t block;  // for copies: the block the report holds
    };
    std::uint32_t blockAddress(std::uint32_t block) const;
    std::uint32_t blocksConfirmed() const { return committed_ + static_cast<std::uint32_t>(tentative_.size()); }
    // Plans a run of requests from the last block written; firstSent: its
    // first request has been written already.
    void startRun(bool firstSent);
    std::uint32_t runRequestBlock(std::uint32_t index) const;
    std::uint32_t wrapBlock() const;
    bool wrapAskedTwice() const;
    void sendRequest();
    void sendFrames();  // keeps the window full
    void takeReport(std::span<const std::uint8_t> data);
    bool takeCopy(std::uint32_t block, std::span<const std::uint8_t> data);
    bool commitBlocks(bool runDone);
    enum class Restart { Silence, OutOfPlace, DataMissing };
    void restart(Restart why);
    // Ends a transfer that cannot go on: file closed, flags and timer cleared.
    void abandonTransfer();
    void releaseCurrent();
    void installHandlers();

    HidBackend& backend_;
    seams::Scheduler& scheduler_;
    LinkListener* owner_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // guards handlers queued past our life

    std::vector<HidDeviceInfo> devices_;
    std::vector<std::string> deviceNames_;
    std::unique_ptr<HidDevice> current_;
    std::string currentPath_;
    std::uint64_t currentSerial_ = 0;  // tells the current device's deliveries from stale ones

    int regionType_ = 0;
    ImageFile image_;
    std::string imageFileName_;
    std::uint32_t address_ = 0;
    std::uint32_t total_ = 0;
    std::uint32_t received_ = 0;
    std::uint32_t start_ = 0;       // the range's first address
    std::uint32_t blocks_ = 0;      // 64-byte blocks it holds (the last may be partial)
    std::uint32_t committed_ = 0;   // blocks in the image file
    Block lastCommitted_{};
    std::vector<Block> tentative_;  // agreed on, waiting for the next answer to vouch for them
    std::optional<Block> candidate_;  // a first copy of the block after them
    std::deque<Expected> expected_;   // what the reports on their way are due to be
    std::uint32_t wrapBlock_ = 0;     // the block at the ring's start, when the range wraps exactly there
    std::uint32_t runFirst_ = 0;      // block of the run's first request
    bool runDoubleStart_ = false;     // the run asks for block 0 twice
    std::uint32_t runRequests_ = 0;
    std::uint32_t runSent_ = 0;       // requests of the run written
    std::uint32_t segment_ = 0;       // requests between state queries now
    std::uint32_t segmentLeft_ = 0;
    bool runFinished_ = false;        // its last state query has been written
    bool runFresh_ = false;           // nothing of the run taken yet
    bool restarting_ = false;         // waiting for the answer to the stop
    int stopsAwaited_ = 0;            // stops written whose answers have not come
    int restartsAtBlock_ = 0;
    std::uint32_t restartsInTransfer_ = 0;
    std::uint32_t garbledRestarts_ = 0;
    bool busy_ = false;
    bool reading_ = false;
    int idleTicks_ = 0;
    std::uint32_t resends_ = 0;
    bool openFailed_ = false;
    std::uint64_t receivedTotal_ = 0;

    bool waiting_ = false;
    std::uint8_t awaitedCode_ = 0;
    std::uint8_t answer_[8] = {};

    seams::Scheduler::TimerId timerId_ = 0;
    ReportTrace trace_;
};

}  // namespace somnexa::device
