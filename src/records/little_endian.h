#pragma once
// Integers stored least significant byte first, as the device writes them.

#include <cstddef>
#include <cstdint>
#include <span>

namespace somnexa {

// Sum of bytes[i] * 256^i over at most four bytes, as a 32-bit signed value:
// erased flash (FF FF FF FF) gives -1.
inline std::int32_t LittleEndianValue(std::span<const std::uint8_t> bytes) {
    std::uint32_t v = 0;
    const std::size_t n = bytes.size() < 4 ? bytes.size() : 4;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

}  // namespace somnexa
