#pragma once
// The ventilator's request/answer protocol: the command codes,
// the transfer kinds and the 65-byte command frame.

#include <array>
#include <cstdint>

#include "device/hid_backend.h"
#include "records/flash_map.h"

namespace somnexa::device {

// The link reads the flash through the one memory map.
using somnexa::kRegionAEnd;
using somnexa::kRegionAHeaderBytes;
using somnexa::kRegionAStart;
using somnexa::kRegionBEnd;
using somnexa::kRegionBHeaderBytes;
using somnexa::kRegionBStart;
using somnexa::kSectorSize;

// Command codes.
inline constexpr std::uint8_t kCmdState = 1;          // answer's top byte: 1 = idle
inline constexpr std::uint8_t kCmdStop = 83;
inline constexpr std::uint8_t kCmdReadRange = 85;     // 128 bytes from the address
inline constexpr std::uint8_t kCmdReadHeaders = 86;   // first 64 bytes of two sectors
inline constexpr std::uint32_t kEndOfTransfer = 0xFF000000;  // parameter of 85
inline constexpr std::uint8_t kDeviceIdle = 1;

// Transfer kinds (RegionType).
inline constexpr int kRegionNone = 0;
inline constexpr int kRegionAHeaders = 5;
inline constexpr int kRegionBHeaders = 6;
inline constexpr int kRegionBRange = 7;   // one log session
inline constexpr int kRegionARange = 8;   // one realtime session

// Bytes asked for by one request: two input reports.
inline constexpr std::uint32_t kRequestBytes = 128;
inline constexpr int kReportsPerRequest = 2;

using Frame = std::array<std::uint8_t, kOutputReportSize>;

// Report id 0, AA 55, the code, the parameter most significant byte first, the
// checksum of bytes 3..7, zeros.
constexpr Frame buildFrame(std::uint8_t code, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6,
                           std::uint8_t b7) {
    Frame f{};
    f[1] = 0xAA;
    f[2] = 0x55;
    f[3] = code;
    f[4] = b4;
    f[5] = b5;
    f[6] = b6;
    f[7] = b7;
    f[8] = static_cast<std::uint8_t>(code + b4 + b5 + b6 + b7);
    return f;
}

constexpr Frame buildFrame(std::uint8_t code, std::uint32_t parameter) {
    return buildFrame(code, static_cast<std::uint8_t>(parameter >> 24), static_cast<std::uint8_t>(parameter >> 16),
                      static_cast<std::uint8_t>(parameter >> 8), static_cast<std::uint8_t>(parameter));
}

constexpr bool isTransferKind(int type) { return type >= kRegionAHeaders && type <= kRegionARange; }

// The request command of a transfer kind.
constexpr std::uint8_t requestCommand(int type) {
    return (type == kRegionAHeaders || type == kRegionBHeaders) ? kCmdReadHeaders : kCmdReadRange;
}

// The ring a transfer kind reads: region A for 5 and 8, region B for 6 and 7.
constexpr std::uint32_t ringStart(int type) {
    return (type == kRegionAHeaders || type == kRegionARange) ? kRegionAStart : kRegionBStart;
}
constexpr std::uint32_t ringEnd(int type) {
    return (type == kRegionAHeaders || type == kRegionARange) ? kRegionAEnd : kRegionBEnd;
}

}  // namespace somnexa::device
