/*
 * Writes a data file front to back (head, samples, events) into a ".part" file. It then rewrites
 * the header with the final sizes and renames the file into place only after a clean close. create
 * must come first, append may follow any number of times, then finish. abandon, which the
 * destructor also runs, removes any part file still held. failed_ latches the first failure and
 * its errno, so later writes do nothing and the caller learns the original cause.
 */
#include "records/data_file_writer.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "records/fixed_text.h"
#include "records/image_decoding.h"
#include "records/private_files.h"

namespace somnexa {

std::string PartFileName(const std::string& name) { return name + ".part"; }

void RemoveStalePart(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(PartFileName(name), ec);
}

DataFileWriter::~DataFileWriter() { abandon(); }

// Closing before removing, and clearing tempName_, make a second call harmless. After a successful
// finish tempName_ is already empty, so the destructor keeps the renamed file.
void DataFileWriter::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!tempName_.empty()) {
        std::error_code ec;
        std::filesystem::remove(tempName_, ec);
    }
    tempName_.clear();
}

// Only the first failure's errno is kept. Callers zero errno beforehand, so a failure that sets no
// errno records 0.
void DataFileWriter::fail() {
    if (!failed_) error_ = errno;
    failed_ = true;
}

bool DataFileWriter::put(const void* data, std::size_t size) {
    if (failed_) return false;
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) {
        fail();
        return false;
    }
    // written_ tracks the current end of file, because every put appends in sequence from offset
    // 0; finish derives the data size and event offset from it.
    written_ += static_cast<std::int64_t>(size);
    return true;
}

Status DataFileWriter::create(const std::string& name, const DataFileHeader& header, const PatientBlock& patient,
                           const arTChannleInfo& channels) {
    abandon();
    failed_ = false;
    error_ = 0;
    written_ = 0;
    name_ = name;
    header_ = header;
    const auto n = static_cast<std::int32_t>(channels.size());
    setFixedText(header_.FormatVersion, kFormatVersion);
    header_.HeaderSize = kHeaderSize;
    header_.PatientBlockSize = kPatientBlockSize;
    header_.ChannelOffset = kChannelOffset;
    header_.ChannelSize = n * kChannelRecordSize;
    header_.DataOffset = kChannelOffset + n * kChannelRecordSize;
    header_.EventSize = 0;

    errno = 0;
    file_ = openPrivateFile(PartFileName(name), "wb");
    if (!file_) {
        fail();
        return Status::Failed;
    }
    // Set only after the open succeeds, so a failed open deletes nothing that already existed.
    tempName_ = PartFileName(name);
    buffer_.resize(1 << 20);
    // The 1 MiB buffer is a member so it outlives file_, and setvbuf has to run before the first
    // write.
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    put(&header_, sizeof header_);
    put(&patient, sizeof patient);
    for (const TChannleInfo& c : channels) put(&c, sizeof c);
    if (failed_) {
        abandon();
        return Status::Failed;
    }
    return Status::Ok;
}

Counted DataFileWriter::append(std::span<const std::int32_t> samples) {
    if (!file_) return Status::MissingFile;
    if (!put(samples.data(), samples.size_bytes())) return Status::Failed;
    return Counted::of(static_cast<int>(samples.size_bytes()));
}

Status DataFileWriter::finish(std::span<const std::uint8_t> events) {
    if (!file_) return Status::MissingFile;
    const std::int64_t size = written_;
    // Example: with 4096 sample bytes after the head, DataSize is 4096 and the events start at
    // DataOffset + 4096. The header rewrite below calls fwrite directly rather than put, so
    // written_ is not moved by it.
    header_.DataSize = static_cast<std::int32_t>(size - header_.DataOffset);
    header_.EventOffset = static_cast<std::int32_t>(size);
    header_.EventSize = static_cast<std::int32_t>(events.size());
    errno = 0;
    bool ok = !failed_ && std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(&header_, sizeof header_, 1, file_) == 1 && std::fseek(file_, 0, SEEK_END) == 0 &&
              (events.empty() || std::fwrite(events.data(), events.size(), 1, file_) == 1);
    if (!ok) fail();
    errno = 0;
    // Buffered bytes reach the disk at the close: a full disk may show only here.
    const bool closed = std::fclose(file_) == 0;
    // Cleared before abandon so the already closed stream is not closed a second time.
    file_ = nullptr;
    if (!closed) fail();
    if (failed_) {
        abandon();
        return Status::Failed;
    }
    std::error_code ec;
    std::filesystem::rename(tempName_, name_, ec);
    if (ec) {
        error_ = ec.value();
        failed_ = true;
        abandon();
        return Status::Failed;
    }
    tempName_.clear();
    return Status::Ok;
}

Status WriteDataFile(const std::string& name, const DataFileHeader& header, const PatientBlock& patient,
                     const arTChannleInfo& channels, std::span<const std::int32_t> samples,
                     std::span<const std::uint8_t> events, int* error) {
    DataFileWriter writer;
    Status r = writer.create(name, header, patient, channels);
    // Empty samples skip append, but finish still completes the header and renames the file. Every
    // non-Ok result, MissingFile included, reaches the caller as Failed.
    if (r == Status::Ok && !samples.empty() && !writer.append(samples).ok()) r = Status::Failed;
    if (r == Status::Ok) r = writer.finish(events);
    if (error) *error = r == Status::Ok ? 0 : writer.error();
    return r == Status::Ok ? Status::Ok : Status::Failed;
}

}  // namespace somnexa
