/*
 * Decodes the simulated ventilator's 65-byte command frames and answers them with reports built
 * from its flash. handleFrame parses a frame and drops a malformed one silently by returning no
 * reports; handle switches on the command code. buildFrame and answerReport encode the two
 * directions, and buildFrame produces exactly what parseFrame accepts.
 */
#include "devsim/ventilator_protocol.h"

#include <algorithm>

namespace somnexa::devsim {

bool parseFrame(std::span<const std::uint8_t> frame, Command& command) {
    // Frame layout: byte 0 is zero, bytes 1–2 are 0xAA 0x55, byte 3 is the code, bytes 4–7 are the
    // parameter big-endian and byte 8 is the checksum; any other length is rejected.
    if (frame.size() != 65 || frame[0] != 0 || frame[1] != 0xAA || frame[2] != 0x55) return false;
    const unsigned sum = frame[3] + frame[4] + frame[5] + frame[6] + frame[7];
    // The checksum is the low byte of the sum of bytes 3–7. For example, code 0x10 with parameter
    // 0x000000F5 sums to 0x105, so byte 8 must be 0x05.
    if ((sum & 0xFF) != frame[8]) return false;
    command.code = frame[3];
    command.parameter = (std::uint32_t{frame[4]} << 24) | (std::uint32_t{frame[5]} << 16) |
                        (std::uint32_t{frame[6]} << 8) | frame[7];
    return true;
}

// Inverse of parseFrame: a zeroed array with the marker, code, big-endian parameter and checksum,
// so parsing buildFrame(c, p) yields c and p again.
std::array<std::uint8_t, 65> buildFrame(std::uint8_t code, std::uint32_t parameter) {
    std::array<std::uint8_t, 65> f{};
    f[1] = 0xAA;
    f[2] = 0x55;
    f[3] = code;
    f[4] = static_cast<std::uint8_t>(parameter >> 24);
    f[5] = static_cast<std::uint8_t>(parameter >> 16);
    f[6] = static_cast<std::uint8_t>(parameter >> 8);
    f[7] = static_cast<std::uint8_t>(parameter);
    f[8] = static_cast<std::uint8_t>(f[3] + f[4] + f[5] + f[6] + f[7]);
    return f;
}

// Unlike a frame, an answer has the marker at byte 0 with no leading zero, then the code, then a
// big-endian 32-bit result; the rest stays zero.
Report answerReport(std::uint8_t code, std::uint32_t result) {
    Report r{};
    r[0] = 0xAA;
    r[1] = 0x55;
    r[2] = code;
    r[3] = static_cast<std::uint8_t>(result >> 24);
    r[4] = static_cast<std::uint8_t>(result >> 16);
    r[5] = static_cast<std::uint8_t>(result >> 8);
    r[6] = static_cast<std::uint8_t>(result);
    return r;
}

std::vector<Report> VentilatorProtocol::handleFrame(std::span<const std::uint8_t> frame) {
    Command command;
    if (!parseFrame(frame, command)) return {};
    return handle(command);
}

Report VentilatorProtocol::headerOf(std::uint32_t sectorAddress) const {
    Report r;
    flash_.read(sectorAddress, r);
    return r;
}

std::vector<Report> VentilatorProtocol::handle(const Command& command) {
    switch (command.code) {
    case kCmdState:
        // The state goes in the top byte of the result, so it lands in report byte 3.
        return {answerReport(kCmdState, std::uint32_t{state_} << 24)};
    case kCmdStop:
        return {answerReport(kCmdStop, 0)};
    case kCmdReadHeaders: {
        // Subtracting the remainder gives the start of the sector that holds the parameter.
        const std::uint32_t sector = command.parameter - command.parameter % kSectorSize;
        const FlashRegion* region = regionOf(sector);
        // Inside a region, the following sector is asked of the region by index plus one; outside
        // any region it is the next sector in plain address order.
        const std::uint32_t next = region ? region->sectorAddress((sector - region->start) / kSectorSize + 1)
                                          : sector + kSectorSize;
        // Two reports: the header of the requested sector, then the header of the one after it.
        return {headerOf(sector), headerOf(next)};
    }
    case kCmdReadRange: {
        // The end-of-transfer marker gets no reports.
        if (command.parameter == kEndOfTransfer) return {};
        std::array<std::uint8_t, 128> bytes;
        const FlashRegion* region = regionOf(command.parameter);
        // Addresses inside a region go through readRing and others are read directly; either way
        // the 128 bytes come back as two consecutive 64-byte reports.
        if (region)
            flash_.readRing(*region, command.parameter, bytes);
        else
            flash_.read(command.parameter, bytes);
        std::vector<Report> out(2);
        std::copy_n(bytes.begin(), 64, out[0].begin());
        std::copy_n(bytes.begin() + 64, 64, out[1].begin());
        return out;
    }
    default:
        // Unknown codes get no answer.
        return {};
    }
}

}  // namespace somnexa::devsim
