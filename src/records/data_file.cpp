/*
 * Decodes device image files into records and writes each session's data file, keeping the outcome
 * of the last decode for callers to query. A decode reads the image through ReadImage, which first
 * clears the previous decode's results. It then hands the bytes to the header or session decoder
 * together with the current channel list. Session decodes go on to WriteSessionFile, which creates
 * the file through the writer, appends the samples and finishes it with the events. The writer
 * holds one open file, so CreateDataFile, AppendFrame and FinishFile must be called in that order
 * on the same name.
 */
#include "records/data_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "records/data_file_name.h"
#include "records/device_time.h"
#include "records/guid_names.h"

namespace somnexa {

DataFile::DataFile() = default;

DataFile::~DataFile() = default;

void DataFile::SetSource(const std::string& name) {
    // A name that is empty or made only of blanks is replaced by a newly generated name; any other
    // name is kept as given, blanks included.
    const auto first = name.find_first_not_of(" \t\r\n");
    source_ = first == std::string::npos ? NewGuidName() : name;
}

void DataFile::SetChannels(const arTChannleInfo& channels) {
    channels_ = channels;
    ComputeLayout();
}

int DataFile::FindChannel(int code, int codePos) const {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].Code == code && channels_[i].CodePos == codePos) return static_cast<int>(i);
    return -1;
}

// Channel i's samples occupy Rate[i] consecutive integers of the frame, in
// channel order; the frame is the sum of all rates long.
void DataFile::ComputeLayout() {
    // Worked example: rates 25, 1 and 1 give offsets 0, 25 and 26 and a frame of 27 integers.
    channelOffsets_.assign(channels_.size(), 0);
    std::int32_t offset = 0;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        channelOffsets_[i] = offset;
        offset += channels_[i].Rate;
    }
    frameLength_ = offset;
    // FrameCount reads Header.DataSize, so this total matches the file only when Header is set
    // before the channels. It counts the first channel's PointsPerSample (at least 1) for each
    // frame.
    totalPoints_ = channels_.empty() ? 0 : FrameCount() * std::max<int>(1, channels_[0].PointsPerSample);
}

std::int64_t DataFile::FrameCount() const {
    if (frameLength_ <= 0 || Header.DataSize <= 0) return 0;
    // Each integer takes four bytes: a 27-integer frame with DataSize 1080 gives 1080 / 108 = 10
    // frames, and a partial frame at the end is dropped by the division.
    return Header.DataSize / (static_cast<std::int64_t>(frameLength_) * 4);
}

// ---- decoding image files ----------------------------------------------------

// Forgets what the last decode wrote or failed to write, then reads the image.
bool DataFile::ReadImage(const std::string& imageFile, std::vector<std::uint8_t>& image, Status& error) {
    SetSource(imageFile);
    // These are cleared before the file check, so a decode that fails early never reports an
    // earlier decode's file, error or counts.
    realtimeSeconds_ = 0;
    logFrames_ = 0;
    lastWrittenFile_.clear();
    failedFile_.clear();
    writeError_ = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source_, ec)) {
        error = Status::MissingFile;
        return false;
    }
    if (!ReadWholeFile(source_, image)) {
        error = Status::Unreadable;
        return false;
    }
    return true;
}

// The session's data file, named after its start, when a sample arrived.
template <typename Decoded>
Status DataFile::WriteSessionFile(const Decoded& session, std::uint8_t fileKind) {
    // A session with no started frames writes nothing and still returns Ok, leaving
    // LastWrittenFile empty.
    if (!session.frames.started) return Status::Ok;
    const auto name = DataFileName(session.start, fileKind);
    if (!name) return Status::InvalidTime;
    // A caller that did not know the start beforehand gets it from the session.
    if (Header.StartTime == 0.0) Header.StartTime = DeviceTimeToDateTime(session.start)->days();
    const std::string file = OutputFolder + *name;
    Status r = CreateDataFile(file);
    if (r == Status::Ok && !session.frames.samples.empty() && !AppendFrame(file, session.frames.samples).ok())
        r = Status::Failed;
    if (r == Status::Ok) r = FinishFile(file, EventBytes(session.events));
    // Whichever step failed, the file and the writer's errno are recorded, the unfinished file is
    // dropped and the caller sees MissingFile.
    if (r != Status::Ok) {
        failedFile_ = file;
        writeError_ = writer_.error();
        writer_.abandon();
        return Status::MissingFile;
    }
    return Status::Ok;
}

Counted DataFile::DecodeRealtimeImage(const std::string& imageFile, int kind, arTRealTimeData& records) {
    // Log kinds belong to DecodeLogImage; any other kind fails before the image is read.
    if (kind != kRealtimeHeaders && kind != kRealtimeSession) return Status::Failed;
    std::vector<std::uint8_t> image;
    Status error = Status::Ok;
    if (!ReadImage(imageFile, image, error)) return error;
    // A header decode returns straight away and never touches the data file or the frame counts.
    if (kind == kRealtimeHeaders) return DecodeRealtimeIndex(image, records);

    DecodedRealtimeSession session = DecodeRealtimeSession(image, channels_);
    if (!session.ok()) return session.status;
    if (const Status w = WriteSessionFile(session, kRealtimeFileKind); w != Status::Ok) return w;
    realtimeSeconds_ = session.frames.count;
    // Records are replaced only after the data file was written, so any failure above leaves the
    // caller's list as it was.
    records = std::move(session.records);
    return Counted::of(static_cast<int>(records.size()));
}

Counted DataFile::DecodeLogImage(const std::string& imageFile, int kind, arTLogData& records) {
    if (kind != kLogHeaders && kind != kLogSession) return Status::Failed;
    std::vector<std::uint8_t> image;
    Status error = Status::Ok;
    if (!ReadImage(imageFile, image, error)) return error;
    Status r = Status::Ok;
    if (kind == kLogHeaders) {
        r = DecodeLogIndex(image, records).status;
    } else {
        DecodedLogSession session = DecodeLogSession(image, channels_);
        r = session.status;
        if (r == Status::Ok) r = WriteSessionFile(session, kLogFileKind);
        if (r == Status::Ok) {
            logFrames_ = session.frames.count;
            records = std::move(session.records);
        }
    }
    // The image is removed only after a successful decode. A failed removal is ignored, so a
    // leftover image does not turn success into failure.
    if (r != Status::Ok) return r;
    std::error_code ec;
    std::filesystem::remove(source_, ec);
    return Counted::of(static_cast<int>(records.size()));
}

// ---- writing -------------------------------------------------------------------

Status DataFile::CreateDataFile(const std::string& name) {
    const Status r = writer_.create(name, Header, PatientBlockData, channels_);
    // Header is copied back from the writer, so it shows the header the writer actually put in the
    // file.
    Header = writer_.header();
    return r;
}

Counted DataFile::AppendFrame(const std::string& name, std::span<const std::int32_t> frame) {
    if (!writer_.isOpen() || writer_.name() != name) return Status::MissingFile;
    return writer_.append(frame);
}

Status DataFile::FinishFile(const std::string& name, std::span<const std::uint8_t> events) {
    if (!writer_.isOpen() || writer_.name() != name) return Status::MissingFile;
    const Status r = writer_.finish(events);
    Header = writer_.header();
    // Only a successfully finished file is recorded as the last written one.
    if (r == Status::Ok) lastWrittenFile_ = name;
    return r;
}

Status DataFile::FinishRealtimeFile(const std::string& name, const arTRealTimeData& records) {
    arTRealTimeEvent events;
    // The events of all records are joined in record order into one block for the file.
    for (const auto& r : records) events.insert(events.end(), r.Events.begin(), r.Events.end());
    return FinishFile(name, EventBytes(events));
}

Status DataFile::FinishLogFile(const std::string& name, const arTLogData& records) {
    arTLogEvent events;
    for (const auto& r : records) events.insert(events.end(), r.Events.begin(), r.Events.end());
    return FinishFile(name, EventBytes(events));
}

void DataFile::AbandonDataFile() { writer_.abandon(); }

}  // namespace somnexa
