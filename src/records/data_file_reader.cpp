// Reading data files for the views and the statistics. Every size and offset in
// a header is checked against the file's real size before anything is read or
// allocated, so a truncated or corrupt file yields an error and no data.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/data_file.h"

namespace somnexa {
namespace {

// More channels than any chart list holds, and more points than a whole day of
// the fastest channel, mean a corrupt file rather than data.
constexpr std::int32_t kMaxChannels = 256;
// This limit is checked before any point read reserves memory, so a corrupt header cannot make
// those reads allocate more points than this.
constexpr std::int64_t kMaxPoints = std::int64_t{1} << 23;  // four days at 25 per second
// A chunk bounds the read buffer whatever the read's length: with 27-integer frames it is 4096 ×
// 108 = 442,368 bytes for each pread batch.
constexpr std::int64_t kFramesPerChunk = 4096;

// A data file open for reading: read with pread at offsets, one descriptor
// and no buffer per read, however many parts of the file a read needs.
class OpenFile {
public:
    explicit OpenFile(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            // Only "no such file" errors count as missing; any other failure to open, such as a
            // denied permission, leaves missing_ false, so readers report the file as unreadable
            // instead.
            missing_ = errno == ENOENT || errno == ENOTDIR;
            return;
        }
        struct stat st {};
        const bool known = ::fstat(fd_, &st) == 0;
        // When fstat fails, missing_ stays false and the descriptor is closed, so the file is
        // treated as unreadable rather than missing.
        if (!known || !S_ISREG(st.st_mode)) {
            missing_ = known;  // a folder or device by that name: no data file
            ::close(fd_);
            fd_ = -1;
            return;
        }
        size_ = static_cast<std::int64_t>(st.st_size);
    }
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool missing() const { return missing_; }
    int fd() const { return fd_; }
    std::int64_t size() const { return size_; }

private:
    int fd_ = -1;
    bool missing_ = false;
    std::int64_t size_ = 0;
};

// Loops because pread may return fewer bytes than asked for. EINTR retries, while end of file or
// any other error gives false, so a read running past the end never counts as a success.
bool readAt(int fd, std::int64_t offset, void* data, std::size_t size) {
    auto* out = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Reads count frames from frame first on, a chunk at a time, and hands each
// frame's integers with its index (0-based from first) to visit.
template <typename Visit>
bool readFrames(int fd, std::int64_t dataOffset, std::int32_t frameLength, std::int64_t first, std::int64_t count,
                Visit visit) {
    // Computed in 64 bits so that frame offsets in large files do not overflow.
    const std::int64_t frameBytes = std::int64_t{frameLength} * 4;
    std::vector<std::int32_t> chunk;
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t n = std::min(kFramesPerChunk, count - done);
        chunk.resize(static_cast<std::size_t>(n * frameLength));
        if (!readAt(fd, dataOffset + (first + done) * frameBytes, chunk.data(), static_cast<std::size_t>(n * frameBytes)))
            return false;
        // Frame pointers point into the reused chunk buffer and are valid only during the visit.
        for (std::int64_t k = 0; k < n; ++k) visit(chunk.data() + k * frameLength, done + k);
        done += n;
    }
    return true;
}

}  // namespace

bool DataFile::ValidateHeader(std::int64_t fileSize) const {
    const DataFileHeader& h = Header;
    // Every sum below is widened to 64 bits, so header fields near the int32 limit cannot wrap and
    // pass the size checks.
    if (h.ChannelSize < 0 || h.ChannelSize % kChannelRecordSize != 0) return false;
    if (h.ChannelSize / kChannelRecordSize > kMaxChannels) return false;
    if (kChannelOffset + std::int64_t{h.ChannelSize} > fileSize) return false;
    // Data must start after the channel records, and no size or offset may be negative.
    if (h.DataOffset < kChannelOffset + h.ChannelSize || h.DataSize < 0 || h.EventOffset < 0 || h.EventSize < 0)
        return false;
    if (std::int64_t{h.DataOffset} + h.DataSize > fileSize) return false;
    if (std::int64_t{h.EventOffset} + h.EventSize > fileSize) return false;
    // Every moment of the file counts from its start.
    if (!DateTime(h.StartTime).inCalendar()) return false;
    return true;
}

Status DataFile::ReadHeader(const std::string& name) {
    const OpenFile f(name);
    // The header is read even for a missing file, so Header is reset either way; missing then
    // takes precedence over Failed.
    const Status result = ReadHeaderAt(f.fd(), f.size());
    return f.missing() ? Status::MissingFile : result;
}

Status DataFile::ReadHeaderAt(int fd, std::int64_t fileSize) {
    // Everything is reset first, so any failure leaves an empty header, no channels and a layout
    // of zero frames.
    Header = DataFileHeader{};
    PatientBlockData = PatientBlock{};
    channels_.clear();
    ComputeLayout();
    if (fd < 0 || fileSize < kChannelOffset) return Status::Failed;
    // The header and patient block are read raw from fixed offsets and only then checked against
    // the file's real size.
    if (!readAt(fd, 0, &Header, sizeof Header) || !readAt(fd, kHeaderSize, &PatientBlockData, sizeof PatientBlockData) ||
        !ValidateHeader(fileSize)) {
        Header = DataFileHeader{};
        PatientBlockData = PatientBlock{};
        return Status::Failed;
    }
    arTChannleInfo channels(static_cast<std::size_t>(Header.ChannelSize / kChannelRecordSize));
    if (!channels.empty() && !readAt(fd, kChannelOffset, channels.data(), channels.size() * sizeof(TChannleInfo))) {
        Header = DataFileHeader{};
        return Status::Failed;
    }
    // Forcing 1 keeps the divisions by PointsPerSample in the point reads away from zero.
    for (TChannleInfo& c : channels)
        if (c.PointsPerSample == 0) c.PointsPerSample = 1;
    channels_ = std::move(channels);
    // The layout is recomputed now that both the channels and the checked DataSize are in place.
    ComputeLayout();
    return Status::Ok;
}

Counted DataFile::ReadChannelPoints(arTPoint& points, const std::string& name, int code, int codePos, std::int32_t x0,
                                 std::int32_t start, std::int32_t maxFrames) {
    points.clear();
    const OpenFile f(name);
    if (f.missing()) return Status::MissingFile;
    if (ReadHeaderAt(f.fd(), f.size()) != Status::Ok) return Status::Unreadable;
    const int c = FindChannel(code, codePos);
    if (c < 0) return Counted::of(0);
    const std::int64_t rate = channels_[c].Rate;
    const std::int64_t perSample = channels_[c].PointsPerSample;
    if (rate == 0 || start < 0) return Counted::of(0);

    // start counts points. Frames are skipped up to the next whole frame, and a remainder becomes
    // leading points. Worked example: perSample 4, rate 1, start 6 gives q = 2, and since 1 × 2 <
    // 4, r = 6, so the read returns 6 leading points and then frames from index 2 on.
    std::int64_t q = start / perSample;
    std::int64_t r = start % perSample;
    if (r > 0) ++q;
    std::int64_t n = FrameCount() - q;
    if (r > 0 && rate * r < perSample) r += perSample;
    // A maxFrames of zero or less means no limit.
    if (maxFrames > 0 && n > maxFrames) n = maxFrames;
    if (n <= 0) return Counted::of(0);
    const std::int64_t leading = r > 0 ? rate * r : 0;
    // Checked before reserving, so an oversized request fails without allocating.
    if (leading + n * rate * perSample > kMaxPoints) return Status::Unreadable;

    points.reserve(static_cast<std::size_t>(leading + n * rate * perSample));
    const std::int32_t offset = channelOffsets_[static_cast<std::size_t>(c)];
    // Each frame adds rate samples, each repeated perSample times at x = x0 + frame index. The
    // leading points, all carrying the first frame's first sample at x0, come before them.
    const bool ok = readFrames(f.fd(), Header.DataOffset, frameLength_, q, n, [&](const std::int32_t* frame, std::int64_t index) {
        const std::int32_t* samples = frame + offset;
        const auto x = static_cast<std::int32_t>(x0 + index);
        if (index == 0) points.insert(points.end(), static_cast<std::size_t>(leading), TPoint{x0, samples[0]});
        for (std::int64_t k = 0; k < rate; ++k)
            points.insert(points.end(), static_cast<std::size_t>(perSample), TPoint{x, samples[k]});
    });
    if (!ok) {
        points.clear();
        return Status::Failed;
    }
    return Counted::of(static_cast<int>(points.size()));
}

Status DataFile::ReadChannelsPoints(std::vector<ChannelRead>& reads, const std::string& name, std::int32_t x0,
                                  std::int32_t start, std::int32_t maxFrames) {
    for (ChannelRead& read : reads) {
        read.Points.clear();
        read.FullPoints = 0;
        read.Rate = 0;
    }
    const OpenFile f(name);
    if (f.missing()) return Status::MissingFile;
    if (ReadHeaderAt(f.fd(), f.size()) != Status::Ok) return Status::Unreadable;
    // A negative start gives Ok with every read left empty.
    if (start < 0) return Status::Ok;
    // The frame range and leading points of each channel, worked out as the
    // single-channel read does.
    struct Plan {
        std::int64_t first = 0;
        std::int64_t count = 0;
        std::int64_t leading = 0;
        std::int64_t rate = 0;
        std::int64_t perSample = 0;
        std::int32_t offset = 0;
    };
    std::vector<Plan> plans(reads.size());
    // Starting from an empty range (from at the end, to at 0) means no frames are read when no
    // channel plans any.
    std::int64_t from = FrameCount();
    std::int64_t to = 0;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const int c = FindChannel(reads[i].Code, reads[i].CodePos);
        if (c < 0) continue;
        Plan& plan = plans[i];
        plan.rate = channels_[static_cast<std::size_t>(c)].Rate;
        plan.perSample = channels_[static_cast<std::size_t>(c)].PointsPerSample;
        // Rate is reported for any channel found, even when it has no frames left; a channel that
        // is not found keeps 0.
        reads[i].Rate = static_cast<std::int32_t>(plan.rate);
        if (plan.rate == 0) continue;
        std::int64_t q = start / plan.perSample;
        std::int64_t r = start % plan.perSample;
        if (r > 0) ++q;
        const std::int64_t all = FrameCount() - q;
        if (r > 0 && plan.rate * r < plan.perSample) r += plan.perSample;
        // A channel with no frames left keeps count 0 and is skipped when frames are visited.
        if (all <= 0) continue;
        plan.leading = r > 0 ? plan.rate * r : 0;
        plan.first = q;
        plan.count = maxFrames > 0 ? std::min<std::int64_t>(all, maxFrames) : all;
        if (reads[i].MaxSeconds > 0)
            plan.count = std::min(plan.count, (reads[i].MaxSeconds + plan.perSample - 1) / plan.perSample + 1);
        // FullPoints ignores maxFrames and MaxSeconds; it is the count a read to the end of the
        // file would give.
        reads[i].FullPoints = plan.leading + all * plan.rate * plan.perSample;
        // One channel over the limit fails the whole read, and every FullPoints already set is
        // cleared.
        if (plan.leading + plan.count * plan.rate * plan.perSample > kMaxPoints) {
            for (ChannelRead& read : reads) read.FullPoints = 0;
            return Status::Unreadable;
        }
        plan.offset = channelOffsets_[static_cast<std::size_t>(c)];
        reads[i].Points.reserve(static_cast<std::size_t>(plan.leading + plan.count * plan.rate * plan.perSample));
        from = std::min(from, plan.first);
        to = std::max(to, plan.first + plan.count);
    }
    if (to <= from) return Status::Ok;
    // One pass covers the union of all channels' ranges. Frames outside a channel's own range are
    // skipped for that channel, so each channel gets the same points its single-channel read
    // would.
    const bool ok = readFrames(f.fd(), Header.DataOffset, frameLength_, from, to - from,
                               [&](const std::int32_t* frame, std::int64_t index) {
        const std::int64_t absolute = from + index;
        for (std::size_t i = 0; i < reads.size(); ++i) {
            const Plan& plan = plans[i];
            if (plan.count == 0 || absolute < plan.first || absolute >= plan.first + plan.count) continue;
            const std::int32_t* samples = frame + plan.offset;
            const std::int64_t f0 = absolute - plan.first;
            const auto x = static_cast<std::int32_t>(x0 + f0);
            arTPoint& points = reads[i].Points;
            if (f0 == 0) points.insert(points.end(), static_cast<std::size_t>(plan.leading), TPoint{x0, samples[0]});
            for (std::int64_t k = 0; k < plan.rate; ++k)
                points.insert(points.end(), static_cast<std::size_t>(plan.perSample), TPoint{x, samples[k]});
        }
    });
    if (!ok) {
        // On a failed read the points and full counts are cleared, but each Rate keeps the value
        // found in the header.
        for (ChannelRead& read : reads) {
            read.Points.clear();
            read.FullPoints = 0;
        }
        return Status::Failed;
    }
    return Status::Ok;
}

// x0 is not used; values are raw samples, rate per frame, without the perSample repetition of the
// point reads.
Counted DataFile::ReadChannelValues(arInteger& values, const std::string& name, int code, int codePos, std::int32_t,
                                 std::int32_t startFrame, std::int32_t maxFrames) {
    values.clear();
    const OpenFile f(name);
    if (f.missing()) return Status::MissingFile;
    if (ReadHeaderAt(f.fd(), f.size()) != Status::Ok) return Status::Unreadable;
    const int c = FindChannel(code, codePos);
    if (c < 0) return Counted::of(0);
    const std::int64_t rate = channels_[c].Rate;
    if (rate == 0) return Counted::of(0);
    // A negative start frame is clamped to 0, unlike the point reads, which return nothing for
    // one.
    const std::int64_t first = std::max<std::int32_t>(0, startFrame);
    std::int64_t n = FrameCount() - first;
    if (maxFrames > 0 && n > maxFrames) n = maxFrames;
    if (n <= 0) return Counted::of(0);

    values.reserve(static_cast<std::size_t>(n * rate));
    const std::int32_t offset = channelOffsets_[static_cast<std::size_t>(c)];
    const bool ok = readFrames(f.fd(), Header.DataOffset, frameLength_, first, n, [&](const std::int32_t* frame, std::int64_t) {
        values.insert(values.end(), frame + offset, frame + offset + rate);
    });
    if (!ok) {
        values.clear();
        return Status::Failed;
    }
    return Counted::of(static_cast<int>(values.size()));
}

template <typename Event>
Counted DataFile::ReadEvents(std::vector<Event>& events, const std::string& name) {
    events.clear();
    const OpenFile f(name);
    if (f.missing()) return Status::MissingFile;
    if (ReadHeaderAt(f.fd(), f.size()) != Status::Ok) return Status::Failed;
    // Trailing bytes that do not fill a whole event are ignored; the header check already kept
    // EventOffset + EventSize within the file.
    const std::int32_t count = Header.EventSize / static_cast<std::int32_t>(sizeof(Event));
    if (count <= 0) return Counted::of(0);
    events.resize(static_cast<std::size_t>(count));
    if (!readAt(f.fd(), Header.EventOffset, events.data(), events.size() * sizeof(Event))) {
        events.clear();
        return Status::Failed;
    }
    return Counted::of(count);
}

// Unlike a reader that relies on an earlier channel read of the same file, the
// header is read here, so the events always come from the named file.
Counted DataFile::ReadRealtimeEvents(arTRealTimeEvent& events, const std::string& name) {
    return ReadEvents(events, name);
}

Counted DataFile::ReadLogEvents(arTLogEvent& events, const std::string& name) { return ReadEvents(events, name); }

}  // namespace somnexa
