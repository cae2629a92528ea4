#pragma once
// The last reports that went over the link, both ways, for support staff: when
// a clinic reports a failed download, the log shows what the ventilator was
// asked and what it answered just before the failure. A fixed ring, filled at
// a report a millisecond without allocating; turned into text only when a
// transfer fails.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace somnexa::device {

class ReportTrace {
public:
    static constexpr std::size_t kCapacity = 96;
    static constexpr std::size_t kBytesKept = 8;  // the frame's head: command, address, length

    enum class Kind : std::uint8_t { Sent, Received, Resent, GaveUp, ReadError, WriteFailed };

    void record(Kind kind, std::int64_t nowMs, std::span<const std::uint8_t> bytes = {}, std::int64_t value = 0);
    void clear() { count_ = 0; }

    std::size_t size() const { return count_ < kCapacity ? count_ : kCapacity; }
    // Oldest first, times relative to sinceMs: "12 ms in 64 bytes 01 02 ...".
    std::vector<std::string> lines(std::int64_t sinceMs) const;

private:
    struct Entry {
        std::int64_t ms = 0;
        std::int64_t value = 0;  // size of a report, address of a resend, error code
        Kind kind = Kind::Sent;
        std::uint8_t kept = 0;
        std::array<std::uint8_t, kBytesKept> head{};
    };
    std::array<Entry, kCapacity> ring_{};
    std::size_t count_ = 0;  // entries ever recorded since the last clear
};

}  // namespace somnexa::device
