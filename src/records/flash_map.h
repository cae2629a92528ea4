#pragma once
// The ventilator's flash: 16 MiB in sectors of 4096 bytes, with two rings that
// hold the recordings. The decoder, the link and the simulated ventilator all
// read addresses through this one map, so they cannot drift apart.

#include <cstdint>

namespace somnexa {

inline constexpr std::uint32_t kFlashSize = 16u * 1024u * 1024u;
inline constexpr std::uint32_t kSectorSize = 4096;
// A header image keeps only the first bytes of every sector: one report's worth.
inline constexpr std::uint32_t kHeaderUnitSize = 64;

struct FlashRegion {
    std::uint32_t start;
    std::uint32_t end;  // first address past the region
    constexpr std::uint32_t size() const { return end - start; }
    constexpr std::uint32_t sectors() const { return size() / kSectorSize; }
    constexpr std::uint32_t headerBytes() const { return sectors() * kHeaderUnitSize; }
    constexpr bool contains(std::uint32_t address) const { return address >= start && address < end; }
    // The address of sector index i of the ring (i taken modulo the sector count).
    constexpr std::uint32_t sectorAddress(std::uint32_t i) const { return start + (i % sectors()) * kSectorSize; }
};

// Region A: realtime waveforms; region B: session logs (they touch).
inline constexpr FlashRegion kRegionA{0x8000, 0x423000};
inline constexpr FlashRegion kRegionB{0x423000, 0xFFB000};

inline constexpr std::uint32_t kRegionAStart = kRegionA.start;
inline constexpr std::uint32_t kRegionAEnd = kRegionA.end;
inline constexpr std::uint32_t kRegionASize = kRegionA.size();
inline constexpr std::uint32_t kRegionBStart = kRegionB.start;
inline constexpr std::uint32_t kRegionBEnd = kRegionB.end;
inline constexpr std::uint32_t kRegionBSize = kRegionB.size();
inline constexpr std::uint32_t kRegionAHeaderBytes = kRegionA.headerBytes();
inline constexpr std::uint32_t kRegionBHeaderBytes = kRegionB.headerBytes();

static_assert(kRegionA.sectors() == 1051 && kRegionB.sectors() == 3032);
static_assert(kRegionAHeaderBytes == 67264 && kRegionBHeaderBytes == 194048);
static_assert(kRegionB.end <= kFlashSize);

}  // namespace somnexa
