#pragma once
// SHA-256 (FIPS 180-4) of bytes and of files, as lowercase hexadecimal: the
// digest kept for every downloaded data file so that a report can show the
// file it was made from is the one that was stored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace somnexa::storage {

class Sha256 {
public:
    Sha256();
    void update(std::span<const std::uint8_t> bytes);
    // 64 hexadecimal digits; the object is spent afterwards.
    std::string finishHex();

private:
    void compress(const std::uint8_t* block);

    std::uint32_t state_[8];
    std::uint8_t buffer_[64];
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes so far
};

std::string Sha256Hex(std::span<const std::uint8_t> bytes);
// nullopt when the file cannot be read whole.
std::optional<std::string> FileSha256Hex(const std::string& fileName);

}  // namespace somnexa::storage
