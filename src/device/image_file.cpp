/*
 * Wraps a stdio file for transfer images and keeps the errno of the last failure, so that a
 * message can say why. While no file is open, writes and seeks are refused.
 */
#include "device/image_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "records/private_files.h"

namespace somnexa::device {

ImageFile::~ImageFile() { close(); }

bool ImageFile::create(const std::string& path) {
    close();
    std::error_code ec;
    // Any failure of this removal is ignored; the open below decides the result.
    std::filesystem::remove(path, ec);
    // errno is cleared so a stale value is not taken for this failure. EIO is recorded when the
    // call failed without setting errno.
    errno = 0;
    file_ = openPrivateFile(path, "w+b");
    error_ = file_ ? 0 : (errno ? errno : EIO);
    return file_ != nullptr;
}

bool ImageFile::write(std::span<const std::uint8_t> bytes) {
    if (!file_) return false;
    if (bytes.empty()) return true;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
    error_ = errno ? errno : EIO;
    return false;
}

bool ImageFile::seek(std::uint32_t position) {
    // The position is converted to long for fseek. A seek on a closed file fails.
    return file_ && std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0;
}

bool ImageFile::close() {
    if (!file_) return true;
    errno = 0;
    // The flush and the close are checked separately, so the flush's errno is kept even when
    // fclose then fails too. The handle is dropped in every case.
    const bool flushed = std::fflush(file_) == 0;
    if (!flushed) error_ = errno ? errno : EIO;
    const bool closed = std::fclose(file_) == 0;
    if (flushed && !closed) error_ = errno ? errno : EIO;
    file_ = nullptr;
    return flushed && closed;
}

}  // namespace somnexa::device
