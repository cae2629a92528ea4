/*
 * Keeps the link's latest reports and events in a fixed ring and turns them into text lines. Each
 * record overwrites the slot after the newest one, so once the ring is full the oldest entry is
 * lost. The lines function walks the surviving entries from oldest to newest.
 */
#include "device/report_trace.h"

#include <algorithm>
#include <cstdio>

namespace somnexa::device {

namespace {

const char* kindName(ReportTrace::Kind kind) {
    switch (kind) {
        case ReportTrace::Kind::Sent: return "out";
        case ReportTrace::Kind::Received: return "in";
        case ReportTrace::Kind::Resent: return "resend at address";
        case ReportTrace::Kind::GaveUp: return "gave up after silence";
        case ReportTrace::Kind::ReadError: return "read error";
        case ReportTrace::Kind::WriteFailed: return "write failed";
    }
    return "?";
}

}  // namespace

void ReportTrace::record(Kind kind, std::int64_t nowMs, std::span<const std::uint8_t> bytes, std::int64_t value) {
    // The slot is count_ modulo kCapacity: the 97th record (count_ 96) overwrites slot 0, which
    // held the oldest entry.
    Entry& e = ring_[count_ % kCapacity];
    e.ms = nowMs;
    e.kind = kind;
    // A report's length takes the place of value whenever bytes are given; otherwise the caller's
    // value (resend address, error code) is kept.
    e.value = bytes.empty() ? value : static_cast<std::int64_t>(bytes.size());
    e.kept = static_cast<std::uint8_t>(std::min(bytes.size(), kBytesKept));
    std::copy_n(bytes.begin(), e.kept, e.head.begin());
    ++count_;
}

std::vector<std::string> ReportTrace::lines(std::int64_t sinceMs) const {
    std::vector<std::string> out;
    out.reserve(size());
    // Starts at the oldest surviving entry: with count_ 100 and size 96, i runs from 4 to 99,
    // which are slots 4..95 and then 0..3.
    for (std::size_t i = count_ - size(); i < count_; ++i) {
        const Entry& e = ring_[i % kCapacity];
        std::string line = std::to_string(e.ms - sinceMs) + " ms " + kindName(e.kind);
        // Reports show their length and kept head bytes, a give-up shows nothing more, and every
        // other kind shows its value.
        if (e.kind == Kind::Sent || e.kind == Kind::Received) {
            line += " " + std::to_string(e.value) + " bytes";
            char hex[4];
            for (std::size_t b = 0; b < e.kept; ++b) {
                std::snprintf(hex, sizeof hex, " %02x", e.head[b]);
                line += hex;
            }
        } else if (e.kind != Kind::GaveUp) {
            line += " " + std::to_string(e.value);
        }
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace somnexa::device
