#pragma once
// Writes one realtime (.hidr) or log (.hidl) data file: the header, the patient
// block and the channel list, then the frames, then the events. The bytes go
// to "<name>.part", which is renamed to name only once everything has been
// written and closed, so an interrupted or failed write never leaves a file
// that readers (or the next download's "already have it" check) take for a
// whole session. Every failure removes the ".part" file and keeps the errno
// that caused it, so the caller can say why.
// It holds the patient block (name, birthday, doctor), so it is created 0600.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "records/data_file_header.h"
#include "records/device_records.h"
#include "records/patient_info.h"
#include "seams/status.h"

namespace somnexa {

// The name a data file is written under until it is whole.
std::string PartFileName(const std::string& name);

// Removes what a write that was cut off (a killed program) left under
// PartFileName(name); a file kept whole under name stays.
void RemoveStalePart(const std::string& name);

class DataFileWriter {
public:
    DataFileWriter() = default;
    ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    // Fills in the layout fields of header and writes the file's head.
    // Ok, or Failed (nothing left behind).
    Status create(const std::string& name, const DataFileHeader& header, const PatientBlock& patient,
               const arTChannleInfo& channels);
    // Whole frames of samples. Counts the bytes, or MissingFile when no file
    // is open, Failed when the bytes could not be written.
    Counted append(std::span<const std::int32_t> samples);
    // Completes the header, adds the events and renames the file into place.
    Status finish(std::span<const std::uint8_t> events);
    // Drops an unfinished file.
    void abandon();

    bool isOpen() const { return file_ != nullptr; }
    const std::string& name() const { return name_; }
    // The header as written (final after finish).
    const DataFileHeader& header() const { return header_; }
    // errno of the last failure (0 when it had none, e.g. a file not open).
    int error() const { return error_; }

private:
    bool put(const void* data, std::size_t size);
    void fail();

    std::string name_;
    std::string tempName_;
    std::FILE* file_ = nullptr;
    std::int64_t written_ = 0;
    bool failed_ = false;
    int error_ = 0;
    DataFileHeader header_{};
    std::vector<char> buffer_;
};

// The events of every record, as the bytes a data file stores.
template <typename Event>
std::span<const std::uint8_t> EventBytes(const std::vector<Event>& events) {
    return {reinterpret_cast<const std::uint8_t*>(events.data()), events.size() * sizeof(Event)};
}

// A whole data file in one go: Ok, or Failed with the errno in *error.
Status WriteDataFile(const std::string& name, const DataFileHeader& header, const PatientBlock& patient,
                  const arTChannleInfo& channels, std::span<const std::int32_t> samples,
                  std::span<const std::uint8_t> events, int* error = nullptr);

}  // namespace somnexa
