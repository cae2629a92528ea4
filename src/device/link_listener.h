#pragma once
// What a device link tells its owner: the device list has changed, a transfer
// has completed, or it has failed and why. The link posts every call through
// its Scheduler, so calls arrive later, on the user-interface thread, in the
// order the link made them.

#include <iosfwd>
#include <vector>

#include "device/hid_protocol.h"

namespace somnexa::device {

// The four transfers of the link, by the region they read. The values are the
// region types StartRead takes.
enum class TransferKind : int {
    RealtimeIndex = kRegionAHeaders,
    LogIndex = kRegionBHeaders,
    LogSession = kRegionBRange,
    RealtimeSession = kRegionARange,
};

// Why a transfer was given up.
enum class TransferError {
    // The ventilator fell silent or went away, or its data kept missing.
    Lost,
    // The image file could not be written (the link's imageError() tells why).
    ImageWriteFailed,
    // Its answers kept coming out of place: no sound copy could be had.
    Garbled,
};

const char* TransferKindName(TransferKind kind);
const char* TransferErrorName(TransferError error);

class LinkListener {
public:
    virtual ~LinkListener() = default;
    // The device list has been built again (at once when the link is made).
    virtual void devicesChanged() {}
    // The transfer of this kind has completed and its image file is closed.
    virtual void transferDone(TransferKind /*kind*/) {}
    // The transfer in progress has been given up; its image file is closed.
    virtual void transferFailed(TransferError /*error*/) {}
    // Reading from the current device failed with the platform's code. A
    // transfer in progress has ended without a message of its own.
    virtual void readFailed(int /*code*/) {}
};

// One call of a LinkListener as a value: for queues, logs and tests.
struct LinkEvent {
    enum class Type { DevicesChanged, TransferDone, TransferFailed, ReadFailed };
    Type type = Type::DevicesChanged;
    TransferKind kind = TransferKind::LogIndex;    // TransferDone
    TransferError error = TransferError::Lost;     // TransferFailed
    int code = 0;                                  // ReadFailed

    static LinkEvent devices() { return {}; }
    static LinkEvent done(TransferKind kind) { return {Type::TransferDone, kind, TransferError::Lost, 0}; }
    static LinkEvent failed(TransferError error) { return {Type::TransferFailed, TransferKind::LogIndex, error, 0}; }
    static LinkEvent readError(int code) { return {Type::ReadFailed, TransferKind::LogIndex, TransferError::Lost, code}; }

    // Whether it ends a transfer: everything but a new device list.
    bool endsTransfer() const { return type != Type::DevicesChanged; }
    bool operator==(const LinkEvent&) const = default;
};

// "done log session", "failed garbled", "read error -5", "devices changed".
std::ostream& operator<<(std::ostream& out, const LinkEvent& event);

// Makes the listener's call the event stands for.
void deliver(LinkListener& listener, const LinkEvent& event);

// A listener that keeps every call as a LinkEvent, in order.
class LinkEventQueue : public LinkListener {
public:
    std::vector<LinkEvent> events;
    void devicesChanged() override { events.push_back(LinkEvent::devices()); }
    void transferDone(TransferKind kind) override { events.push_back(LinkEvent::done(kind)); }
    void transferFailed(TransferError error) override { events.push_back(LinkEvent::failed(error)); }
    void readFailed(int code) override { events.push_back(LinkEvent::readError(code)); }
};

}  // namespace somnexa::device
