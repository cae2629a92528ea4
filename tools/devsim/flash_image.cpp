/*
 * Keeps an in-memory copy of the whole flash, filled with 0xFF as erased, that can be loaded from
 * or saved to a file of exactly kFlashSize bytes. Plain read and write clip at the flash end, and
 * readRing wraps within a region. Sector erase and the erased check act on whole aligned sectors.
 * An identity block at address 0 holds the product text.
 */
#include "devsim/flash_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace somnexa::devsim {

namespace {

// Identity block at address 0: a tag, a length byte and the product text.
constexpr char kIdentityTag[8] = {'Q', 'V', 'S', 'I', 'M', 'I', 'D', '1'};
// The longest product text stored; its length fits in the one length byte.
constexpr std::size_t kIdentityMaxText = 64;

// Lets File close its stream on every return path.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The error pointer may be null, in which case the message is dropped.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// Returns the region holding the address, checking A before B, or null when neither does.
const FlashRegion* regionOf(std::uint32_t address) {
    if (kRegionA.contains(address)) return &kRegionA;
    if (kRegionB.contains(address)) return &kRegionB;
    return nullptr;
}

FlashImage::FlashImage() : data_(kFlashSize, 0xFF) {}

std::optional<FlashImage> FlashImage::load(const std::string& path, std::string* error) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        setError(error, "cannot open flash file '" + path + "'");
        return std::nullopt;
    }
    FlashImage image;
    const std::size_t got = std::fread(image.data_.data(), 1, image.data_.size(), f.get());
    // Trying to read one more byte detects files longer than the flash; shorter files leave got
    // below kFlashSize.
    const bool longer = std::fgetc(f.get()) != EOF;
    if (got != kFlashSize || longer) {
        setError(error, "flash file '" + path + "' is not " + std::to_string(kFlashSize) + " bytes");
        return std::nullopt;
    }
    return image;
}

bool FlashImage::save(const std::string& path, std::string* error) const {
    // Written beside the target and renamed, so a failed write never leaves a
    // truncated flash file under the real name.
    const std::string part = path + ".part";
    {
        File f(std::fopen(part.c_str(), "wb"));
        if (!f) {
            setError(error, "cannot create flash file '" + path + "'");
            return false;
        }
        // The flush is checked too, so buffered write errors surface before the rename.
        const bool ok = std::fwrite(data_.data(), 1, data_.size(), f.get()) == data_.size() &&
                        std::fflush(f.get()) == 0;
        if (!ok) {
            // The file is closed before it is removed.
            f.reset();
            std::remove(part.c_str());
            setError(error, "cannot write flash file '" + path + "'");
            return false;
        }
    }
    // The block above has already closed the file by this point.
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        setError(error, "cannot rename flash file to '" + path + "'");
        return false;
    }
    return true;
}

void FlashImage::read(std::uint32_t address, std::span<std::uint8_t> out) const {
    // Bytes beyond the flash read as 0xFF. For 8 bytes at kFlashSize-2, 2 are copied and 6 stay
    // 0xFF.
    std::fill(out.begin(), out.end(), std::uint8_t{0xFF});
    if (address >= kFlashSize) return;
    const std::size_t n = std::min<std::size_t>(out.size(), kFlashSize - address);
    std::memcpy(out.data(), data_.data() + address, n);
}

void FlashImage::readRing(const FlashRegion& region, std::uint32_t address, std::span<std::uint8_t> out) const {
    // An address outside the region falls back to a plain clipped read with no wrapping.
    if (!region.contains(address)) {
        read(address, out);
        return;
    }
    std::size_t done = 0;
    while (done < out.size()) {
        // Copies up to the region's end, then continues at its start; an output longer than the
        // region goes round it again.
        const std::size_t n = std::min<std::size_t>(out.size() - done, region.end - address);
        std::memcpy(out.data() + done, data_.data() + address, n);
        done += n;
        address += static_cast<std::uint32_t>(n);
        if (address >= region.end) address = region.start;
    }
}

void FlashImage::write(std::uint32_t address, std::span<const std::uint8_t> in) {
    // Bytes that would land past the flash end are dropped.
    if (address >= kFlashSize) return;
    const std::size_t n = std::min<std::size_t>(in.size(), kFlashSize - address);
    std::memcpy(data_.data() + address, in.data(), n);
}

void FlashImage::eraseSector(std::uint32_t address) {
    // Rounds down to the sector start, so any address inside a sector erases all of it.
    address -= address % kSectorSize;
    if (address >= kFlashSize) return;
    std::fill_n(data_.begin() + address, kSectorSize, std::uint8_t{0xFF});
}

bool FlashImage::sectorErased(std::uint32_t address) const {
    address -= address % kSectorSize;
    // Addresses beyond the flash count as erased.
    if (address >= kFlashSize) return true;
    const auto begin = data_.begin() + address;
    return std::all_of(begin, begin + kSectorSize, [](std::uint8_t b) { return b == 0xFF; });
}

std::optional<std::string> FlashImage::product() const {
    // Without the tag, as in an erased image, there is no product.
    if (std::memcmp(data_.data(), kIdentityTag, sizeof kIdentityTag) != 0) return std::nullopt;
    const std::size_t length = data_[sizeof kIdentityTag];
    // A length above 64 means no valid identity.
    if (length > kIdentityMaxText) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(data_.data() + sizeof kIdentityTag + 1);
    return std::string(text, length);
}

void FlashImage::setProduct(const std::string& product) {
    // Longer names are cut to 64 bytes, and bytes after the text are left as they were.
    const std::size_t length = std::min(product.size(), kIdentityMaxText);
    std::memcpy(data_.data(), kIdentityTag, sizeof kIdentityTag);
    data_[sizeof kIdentityTag] = static_cast<std::uint8_t>(length);
    std::memcpy(data_.data() + sizeof kIdentityTag + 1, product.data(), length);
}

}  // namespace somnexa::devsim
