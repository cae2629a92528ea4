#pragma once
// Decoding of flash images from bytes alone: nothing here opens, writes or
// deletes a file, so the same code serves the download, the command-line tool,
// the fuzzers and the tests. A header image (first 64 bytes of every sector of
// a ring) gives a session index; a data image (the whole sectors of one
// session) gives the session's records, its events and its waveform frames,
// ready for DataFileWriter.

#include <cstdint>
#include <span>
#include <vector>

#include "records/device_records.h"
#include "seams/status.h"

namespace somnexa {

// The samples of a session as the data file stores them: frames of
// frameLength integers, back to back. A frame is written once it is full;
// the partial frame at the end of a session is dropped.
struct SessionFrames {
    std::vector<std::int32_t> samples;
    std::int32_t frameLength = 0;
    std::int32_t count = 0;
    // A sample arrived, so the session has a data file (even when the channel
    // list gave the samples nowhere to go).
    bool started = false;
};

template <typename Record, typename Event>
struct DecodedSession {
    Status status = Status::Failed;  // Ok: records, events and frames hold the session
    std::vector<Record> records;   // merged by session Id
    std::vector<Event> events;     // every event, in the order the data file keeps them
    SessionFrames frames;
    TDeviceTime start;             // Time of the first sector: the session's start

    bool ok() const { return status == Status::Ok; }
};
using DecodedRealtimeSession = DecodedSession<TRealTimeData, TRealTimeEvent>;
using DecodedLogSession = DecodedSession<TLogData, TLogEvent>;

// Index of region A (realtime) and region B (log) from their header images.
// The log index is newest first. The number of entries, or the status that
// stopped the decode; the list is left as it was on a failure.
Counted DecodeRealtimeIndex(std::span<const std::uint8_t> image, arTRealTimeData& records);
Counted DecodeLogIndex(std::span<const std::uint8_t> image, arTLogData& records);

// One session from its data image. channels gives the frame layout (the
// realtime pair is code 1, positions 0 and 1; the log samples codes 16 and 17).
DecodedRealtimeSession DecodeRealtimeSession(std::span<const std::uint8_t> image, const arTChannleInfo& channels);
DecodedLogSession DecodeLogSession(std::span<const std::uint8_t> image, const arTChannleInfo& channels);

}  // namespace somnexa
