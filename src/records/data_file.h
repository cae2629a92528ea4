#pragma once
// DataFile turns image files into records and writes and reads the realtime
// (.hidr) and log (.hidl) data files. It is a thin layer over the decoding of
// bytes (image_decoding.h) and DataFileWriter, for callers that hold image
// files: the download and the command-line tool.
//
// Images: a header image holds the first 64 bytes of every sector of a region
// (kinds 1 and 2); a data image holds the whole 4096-byte sectors of one session
// (kinds 4 and 3). Decoding a data image also writes the session's data file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "records/data_file_header.h"
#include "records/data_file_writer.h"
#include "records/device_records.h"
#include "records/flash_map.h"
#include "records/image_decoding.h"
#include "records/patient_info.h"
#include "seams/status.h"

namespace somnexa {

enum ImageKind : int {
    kRealtimeHeaders = 1,  // region A, 64-byte units
    kLogHeaders = 2,       // region B, 64-byte units
    kLogSession = 3,       // region B, 4096-byte sectors of one session
    kRealtimeSession = 4,  // region A, 4096-byte sectors of one session
};

// Rotates a ring image so that its oldest unit comes first: after the first
// erased unit (first four bytes FF), the first written unit k becomes unit 0.
// Counts k (0 when nothing moved); Failed for a missing or unreadable file.
Counted RotateImage(const std::string& imageFile, int unit);
// The same rotation on bytes in memory.
int RotateImageBytes(std::vector<std::uint8_t>& image, int unit);

// Whole-file reads and writes of images; false on any error.
bool ReadWholeFile(const std::string& name, std::vector<std::uint8_t>& bytes);
bool WriteWholeFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// One channel of a multi-channel read: what to read, and what was read.
struct ChannelRead {
    int Code = 0;
    int CodePos = 0;
    arTPoint Points;
    std::int64_t FullPoints = 0;
    std::int32_t Rate = 0;  // samples per frame; 0 when the file has no such channel
    // > 0: only the frames that cover this many seconds from start, and the
    // frame after them (a limit of their own besides maxFrames).
    std::int64_t MaxSeconds = 0;
};

class DataFile {
public:
    DataFile();
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // ---- decoding -------------------------------------------------------
    // Caller fills these before a data decode (kinds 3 and 4).
    DataFileHeader Header;
    PatientBlock PatientBlockData;
    std::string OutputFolder;  // ends with a path separator (or is empty)

    void SetSource(const std::string& name);
    void SetChannels(const arTChannleInfo& channels);
    const arTChannleInfo& Channels() const { return channels_; }
    int FindChannel(int code, int codePos) const;

    // Kinds 1 and 4. Counts the merged records, or gives the status that
    // stopped the decode; then the list is left as it was. The image file is
    // never changed. A data file that cannot be written gives MissingFile,
    // leaves no file behind and names the file and the reason in FailedFile
    // and WriteError.
    Counted DecodeRealtimeImage(const std::string& imageFile, int kind, arTRealTimeData& records);
    // Kinds 2 and 3, as above; the image file is deleted after a successful decode
    // (and kept on any failure).
    Counted DecodeLogImage(const std::string& imageFile, int kind, arTLogData& records);

    // The data file the last data decode wrote (empty when it wrote none).
    const std::string& LastWrittenFile() const { return lastWrittenFile_; }
    // The data file the last decode could not write, and the errno why.
    const std::string& FailedFile() const { return failedFile_; }
    int WriteError() const { return writeError_; }
    std::int32_t RealtimeSeconds() const { return realtimeSeconds_; }
    std::int32_t LogFrames() const { return logFrames_; }

    // ---- writing --------------------------------------------------------
    // The file is written under "<Name>.part" and renamed to Name when finished,
    // so an interrupted write never leaves a file that passes for a complete one.
    Status CreateDataFile(const std::string& name);
    // Counts the bytes written; MissingFile when no file is open under name.
    Counted AppendFrame(const std::string& name, std::span<const std::int32_t> frame);
    Status FinishRealtimeFile(const std::string& name, const arTRealTimeData& records);
    Status FinishLogFile(const std::string& name, const arTLogData& records);
    // Drops an unfinished file.
    void AbandonDataFile();

    // ---- reading --------------------------------------------------------
    // The reads give MissingFile for a file that is not there, Unreadable (or
    // Failed for the header and events) for one that cannot be read as a data
    // file, Failed when its bytes cannot be read; the counted reads count the
    // points, values or events, 0 when the file has no such channel.
    Status ReadHeader(const std::string& name);
    Counted ReadChannelPoints(arTPoint& points, const std::string& name, int code, int codePos, std::int32_t x0,
                          std::int32_t start, std::int32_t maxFrames);
    // Several channels of one file in a single pass over its frames. Each
    // read's Points equal those of ReadChannelPoints with the same x0, start
    // and maxFrames; FullPoints is how many a read to the end of the file
    // would give. Returns Ok, or the status ReadChannelPoints would give (then
    // every read is empty).
    Status ReadChannelsPoints(std::vector<ChannelRead>& reads, const std::string& name, std::int32_t x0,
                           std::int32_t start, std::int32_t maxFrames);
    Counted ReadChannelValues(arInteger& values, const std::string& name, int code, int codePos, std::int32_t x0,
                          std::int32_t startFrame, std::int32_t maxFrames);
    Counted ReadRealtimeEvents(arTRealTimeEvent& events, const std::string& name);
    Counted ReadLogEvents(arTLogEvent& events, const std::string& name);
    std::int64_t TotalPoints() const { return totalPoints_; }
    std::int32_t FrameLength() const { return frameLength_; }
    std::int64_t FrameCount() const;

private:
    void ComputeLayout();
    bool ReadImage(const std::string& imageFile, std::vector<std::uint8_t>& image, Status& error);
    template <typename Decoded>
    Status WriteSessionFile(const Decoded& session, std::uint8_t fileKind);
    Status FinishFile(const std::string& name, std::span<const std::uint8_t> events);
    bool ValidateHeader(std::int64_t fileSize) const;
    // ReadHeader on a file already open (fd < 0: one that could not be opened).
    Status ReadHeaderAt(int fd, std::int64_t fileSize);
    template <typename Event>
    Counted ReadEvents(std::vector<Event>& events, const std::string& name);

    std::string source_;
    arTChannleInfo channels_;
    std::vector<std::int32_t> channelOffsets_;
    std::int32_t frameLength_ = 0;
    std::int32_t realtimeSeconds_ = 0;
    std::int32_t logFrames_ = 0;
    std::int64_t totalPoints_ = 0;
    std::string lastWrittenFile_;
    std::string failedFile_;
    int writeError_ = 0;
    DataFileWriter writer_;
};

}  // namespace somnexa
