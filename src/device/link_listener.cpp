/*
 * Names transfer kinds, transfer errors and link events for logs and streams, and dispatches a
 * LinkEvent to the LinkListener method of its type. Each event type uses only its own field: kind
 * for a finished transfer, error for a failed one, and code for a read error.
 */
#include "device/link_listener.h"

#include <ostream>

namespace somnexa::device {

const char* TransferKindName(TransferKind kind) {
    switch (kind) {
        case TransferKind::RealtimeIndex: return "realtime index";
        case TransferKind::LogIndex: return "log index";
        case TransferKind::LogSession: return "log session";
        case TransferKind::RealtimeSession: return "realtime session";
    }
    // Reached only for a value that names no listed kind, which then prints as nothing.
    return "";
}

const char* TransferErrorName(TransferError error) {
    switch (error) {
        case TransferError::Lost: return "lost";
        case TransferError::ImageWriteFailed: return "image write failed";
        case TransferError::Garbled: return "garbled";
    }
    // An error value outside the listed ones prints as nothing.
    return "";
}

std::ostream& operator<<(std::ostream& out, const LinkEvent& event) {
    switch (event.type) {
        case LinkEvent::Type::DevicesChanged: return out << "devices changed";
        case LinkEvent::Type::TransferDone: return out << "done " << TransferKindName(event.kind);
        case LinkEvent::Type::TransferFailed: return out << "failed " << TransferErrorName(event.error);
        case LinkEvent::Type::ReadFailed: return out << "read error " << event.code;
    }
    // An unlisted event type writes nothing and leaves the stream unchanged.
    return out;
}

// An event whose type is not listed is dropped without calling the listener.
void deliver(LinkListener& listener, const LinkEvent& event) {
    switch (event.type) {
        case LinkEvent::Type::DevicesChanged: listener.devicesChanged(); break;
        case LinkEvent::Type::TransferDone: listener.transferDone(event.kind); break;
        case LinkEvent::Type::TransferFailed: listener.transferFailed(event.error); break;
        case LinkEvent::Type::ReadFailed: listener.readFailed(event.code); break;
    }
}

}  // namespace somnexa::device
