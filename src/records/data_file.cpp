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
    channelOffsets_.assign(channels_.size(), 0);
    std::int32_t offset = 0;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        channelOffsets_[i] = offset;
        offset += channels_[i].Rate;
    }
    frameLength_ = offset;
    totalPoints_ = channels_.empty() ? 0 : FrameCount() * std::max<int>(1, channels_[0].PointsPerSample);
}

std::int64_t DataFile::FrameCount() const {
    if (frameLength_ <= 0 || Header.DataSize <= 0) return 0;
    return Header.DataSize / (static_cast<std::int64_t>(frameLength_) * 4);
}

// ---- decoding image files ----------------------------------------------------

// Forgets what the last decode wrote or failed to write, then reads the image.
bool DataFile::ReadImage(const std::string& imageFile, std::vector<std::uint8_t>& image, int& error) {
    SetSource(imageFile);
    realtimeSeconds_ = 0;
    logFrames_ = 0;
    lastWrittenFile_.clear();
    failedFile_.clear();
    writeError_ = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source_, ec)) {
        error = kMissingFile;
        return false;
    }
    if (!ReadWholeFile(source_, image)) {
        error = kUnreadable;
        return false;
    }
    return true;
}

// The session's data file, named after its start, when a sample arrived.
template <typename Decoded>
int DataFile::WriteSessionFile(const Decoded& session, std::uint8_t fileKind) {
    if (!session.frames.started) return 0;
    const auto name = DataFileName(session.start, fileKind);
    if (!name) return kInvalidTime;
    // A caller that did not know the start beforehand gets it from the session.
    if (Header.StartTime == 0.0) Header.StartTime = DeviceTimeToDateTime(session.start)->days();
    const std::string file = OutputFolder + *name;
    int r = CreateDataFile(file);
    if (r == 0 && !session.frames.samples.empty()) r = AppendFrame(file, session.frames.samples) < 0 ? kFailed : 0;
    if (r == 0) r = FinishFile(file, EventBytes(session.events));
    if (r < 0) {
        failedFile_ = file;
        writeError_ = writer_.error();
        writer_.abandon();
        return kMissingFile;
    }
    return 0;
}

int DataFile::DecodeRealtimeImage(const std::string& imageFile, int kind, arTRealTimeData& records) {
    if (kind != kRealtimeHeaders && kind != kRealtimeSession) return kFailed;
    std::vector<std::uint8_t> image;
    int error = 0;
    if (!ReadImage(imageFile, image, error)) return error;
    if (kind == kRealtimeHeaders) return DecodeRealtimeIndex(image, records);

    DecodedRealtimeSession session = DecodeRealtimeSession(image, channels_);
    if (session.result < 0) return session.result;
    if (const int w = WriteSessionFile(session, kRealtimeFileKind); w < 0) return w;
    realtimeSeconds_ = session.frames.count;
    records = std::move(session.records);
    return session.result;
}

int DataFile::DecodeLogImage(const std::string& imageFile, int kind, arTLogData& records) {
    if (kind != kLogHeaders && kind != kLogSession) return kFailed;
    std::vector<std::uint8_t> image;
    int error = 0;
    if (!ReadImage(imageFile, image, error)) return error;
    int r = 0;
    if (kind == kLogHeaders) {
        r = DecodeLogIndex(image, records);
    } else {
        DecodedLogSession session = DecodeLogSession(image, channels_);
        r = session.result;
        if (r >= 0) r = std::min(r, WriteSessionFile(session, kLogFileKind));
        if (r >= 0) {
            logFrames_ = session.frames.count;
            records = std::move(session.records);
        }
    }
    if (r < 0) return r;
    std::error_code ec;
    std::filesystem::remove(source_, ec);
    return static_cast<int>(records.size());
}

// ---- writing -------------------------------------------------------------------

int DataFile::CreateDataFile(const std::string& name) {
    const int r = writer_.create(name, Header, PatientBlockData, channels_);
    Header = writer_.header();
    return r;
}

int DataFile::AppendFrame(const std::string& name, std::span<const std::int32_t> frame) {
    if (!writer_.isOpen() || writer_.name() != name) return kMissingFile;
    return writer_.append(frame);
}

int DataFile::FinishFile(const std::string& name, std::span<const std::uint8_t> events) {
    if (!writer_.isOpen() || writer_.name() != name) return kMissingFile;
    const int r = writer_.finish(events);
    Header = writer_.header();
    if (r == 0) lastWrittenFile_ = name;
    return r;
}

int DataFile::FinishRealtimeFile(const std::string& name, const arTRealTimeData& records) {
    arTRealTimeEvent events;
    for (const auto& r : records) events.insert(events.end(), r.Events.begin(), r.Events.end());
    return FinishFile(name, EventBytes(events));
}

int DataFile::FinishLogFile(const std::string& name, const arTLogData& records) {
    arTLogEvent events;
    for (const auto& r : records) events.insert(events.end(), r.Events.begin(), r.Events.end());
    return FinishFile(name, EventBytes(events));
}

void DataFile::AbandonDataFile() { writer_.abandon(); }

}  // namespace somnexa
