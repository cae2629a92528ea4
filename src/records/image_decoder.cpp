// Decoding of flash images held in memory: header images into session indexes,
// data images of one session into its settings, events and frames.

#include <algorithm>
#include <iterator>

#include "records/data_file.h"
#include "records/flash_map.h"
#include "records/image_decoding.h"
#include "records/packets.h"
#include "records/device_time.h"

namespace somnexa {

using namespace packets;

namespace {

// Flash address of unit index in a rotated image: RotateImageBytes moved original unit `rotation`
// to index 0, so index stands for sector index + rotation, wrapped once past the region's end.
// Example in region A (1051 sectors): index 1000 with rotation 100 is sector 1100, wrapped to 49,
// giving 0x8000 + 49 * 4096. One subtraction suffices while index + rotation stays below twice the
// sector count.
std::int32_t sectorAddress(const FlashRegion& region, std::size_t index, int rotation) {
    std::int64_t a = (static_cast<std::int64_t>(index) + rotation) * kSectorSize;
    if (a >= region.size()) a -= region.size();
    return static_cast<std::int32_t>(a + region.start);
}

// Splits a 24-bit value into its bytes, high to low, the order encodeSettingsB packs them:
// 0x010203 gives 1, 2 and 3.
void setThreeBytes(std::int32_t value24, std::int32_t& first, std::int32_t& second, std::int32_t& third) {
    first = (value24 >> 16) & 0xFF;
    second = (value24 >> 8) & 0xFF;
    third = value24 & 0xFF;
}

// Collapses runs of adjacent records sharing an Id into the first of the run, adding up their
// sizes; records with Id 0 are dropped with everything they hold. Only neighbours merge, so an Id
// that reappears after another Id starts a new entry.
template <typename Record>
void mergeSessions(std::vector<Record>& records) {
    std::vector<Record> merged;
    for (Record& r : records) {
        if (r.Id == 0) continue;
        if (!merged.empty() && merged.back().Id == r.Id) {
            Record& entry = merged.back();
            entry.Size += r.Size;
            // A log session carries the events and samples of all its sectors;
            // a realtime session's events live in its data file only.
            if constexpr (requires { r.DeviceData; }) {
                entry.Events.insert(entry.Events.end(), r.Events.begin(), r.Events.end());
                entry.DeviceData.insert(entry.DeviceData.end(), r.DeviceData.begin(), r.DeviceData.end());
            }
        } else {
            merged.push_back(std::move(r));
        }
    }
    records = std::move(merged);
}

// Every record's events concatenated in record order; the decoders call it before merging.
template <typename Record>
std::vector<typename decltype(Record::Events)::value_type> allEvents(const std::vector<Record>& records) {
    std::vector<typename decltype(Record::Events)::value_type> events;
    for (const Record& r : records) events.insert(events.end(), r.Events.begin(), r.Events.end());
    return events;
}

// Index of the first channel with this code and position, or -1, which FrameBuilder::rate reads as
// rate 0.
int findChannel(const arTChannleInfo& channels, int code, int codePos) {
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (channels[i].Code == code && channels[i].CodePos == codePos) return static_cast<int>(i);
    return -1;
}

// Builds frames from single samples. Channel i's samples occupy Rate[i]
// consecutive integers of a frame, in channel order. A frame is complete only
// when a sample arrives for a channel that is already full: then it is kept
// and a new one begins.
class FrameBuilder {
public:
    // Offsets are running sums of the rates: rates 25 and 25 give offsets 0 and 25 and a frame of
    // 50 integers.
    explicit FrameBuilder(const arTChannleInfo& channels) : channels_(channels) {
        offsets_.resize(channels.size());
        fill_.assign(channels.size(), 0);
        std::int32_t offset = 0;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            offsets_[i] = offset;
            offset += channels[i].Rate;
        }
        out_.frameLength = offset;
        frame_.assign(static_cast<std::size_t>(offset), 0);
    }

    // Puts a sample into channel c; false when the channel is full (the caller
    // flushes first).
    bool full(int c) const { return fill_[static_cast<std::size_t>(c)] == channels_[static_cast<std::size_t>(c)].Rate; }
    // put checks no slot count itself; callers test full or room first, or the sample lands in the
    // next channel's slots.
    bool room(int c) const { return fill_[static_cast<std::size_t>(c)] < channels_[static_cast<std::size_t>(c)].Rate; }
    void put(int c, std::int32_t value) {
        const auto i = static_cast<std::size_t>(c);
        frame_[static_cast<std::size_t>(offsets_[i] + fill_[i]++)] = value;
    }
    // Slots a slower channel left unfilled stay zero in the kept frame. The decoders never flush
    // the last, partial frame, so it is dropped.
    void flush() {
        out_.samples.insert(out_.samples.end(), frame_.begin(), frame_.end());
        ++out_.count;
        std::fill(frame_.begin(), frame_.end(), 0);
        std::fill(fill_.begin(), fill_.end(), 0);
        milliseconds = 0;
    }

    std::int32_t rate(int c) const { return c < 0 ? 0 : channels_[static_cast<std::size_t>(c)].Rate; }
    SessionFrames& result() { return out_; }
    std::int32_t milliseconds = 0;  // time covered by the frame being filled

private:
    const arTChannleInfo& channels_;
    std::vector<std::int32_t> offsets_;
    std::vector<std::int32_t> fill_;
    std::vector<std::int32_t> frame_;
    SessionFrames out_;
};

// Region A: 4-byte packets in every unit.
struct RealtimeDecoder {
    bool session = false;
    const arTChannleInfo* channels = nullptr;
    DecodedRealtimeSession out;

    void run(std::vector<std::uint8_t>& image) {
        // A header image holds one 64-byte unit per sector and a data image whole sectors, so
        // either way unit i stands for sector i.
        const std::size_t unit = session ? kSectorSize : kHeaderUnitSize;
        const int rotation = RotateImageBytes(image, static_cast<int>(unit));
        const std::size_t n = image.size() / unit;
        arTRealTimeData records(n);
        // The index decoders pass no channel list; this empty static list keeps FrameBuilder's
        // reference valid.
        static const arTChannleInfo none;
        FrameBuilder frames(channels ? *channels : none);
        const arTChannleInfo& list = channels ? *channels : none;
        const int first = findChannel(list, codes::kRealtimePair, 0);
        const int second = findChannel(list, codes::kRealtimePair, 1);
        const std::int32_t firstRate = frames.rate(first), secondRate = frames.rate(second);
        const std::int32_t pairRate = secondRate > 0 ? secondRate : firstRate;
        // The step follows the second channel's rate if it has one, else the first's; by integer
        // division a rate of 25 gives 40 ms and a rate of 3 gives 333 ms. No pair channel gives 0.
        const std::int32_t pairStepMs = pairRate > 0 ? 1000 / pairRate : 0;

        bool invalid = false;
        for (std::size_t i = 0; i < n && !invalid; ++i) {
            const std::uint8_t* u = &image[i * unit];
            TRealTimeData& r = records[i];
            r.Size = kSectorSize;
            r.Address = sectorAddress(kRegionA, i, rotation);
            for (std::size_t pos = 0; pos + kRegionAPacketSize <= unit; pos += kRegionAPacketSize) {
                const std::uint8_t* p = u + pos;
                // Erased bytes (FF) have every top bit set, so the mask gives 0x80808080, not
                // 0x80, and the packet is skipped.
                if (!validPacketA(p)) continue;
                const int type = typeA(p);
                if (type == kASamplePair && session) {
                    // The start comes from sector 0's clock and date packets decoded so far, so
                    // they must precede the first sample; a rejected start ends the decode with
                    // InvalidTime.
                    if (!frames.result().started) {
                        if (!DeviceTimeToDateTime(records[0].Time)) {
                            invalid = true;
                            break;
                        }
                        frames.result().started = true;
                    }
                    // started is already set, so a list without the pair still yields a data file,
                    // with no frames.
                    if (firstRate == 0) continue;
                    // The first channel alone decides frame boundaries: at rate 25 its 26th sample
                    // flushes the frame.
                    if (frames.full(first)) frames.flush();
                    frames.put(first, firstValueA(p));
                    // A second channel slower than the first would overflow into its neighbour.
                    if (secondRate > 0 && frames.room(second)) frames.put(second, secondValueA(p));
                    frames.milliseconds += pairStepMs;
                } else if (type == kAClock) {
                    r.Time.Hour = p[1];
                    r.Time.Minute = p[2];
                    r.Time.Second = p[3];
                } else if (type == kADate) {
                    r.Time.Year = static_cast<std::uint16_t>(p[1] + 2000);
                    r.Time.Month = p[2];
                    r.Time.Day = p[3];
                } else if (type == kASessionId) {
                    r.Id = number24A(p);
                } else if (type >= kAEventFirst && type <= kAEventLast && session) {
                    const auto start = DeviceTimeToDateTime(records[0].Time);
                    if (!start) {
                        invalid = true;
                        break;
                    }
                    // Each kept frame counts as one second: three frames plus 120 ms in the
                    // current one place the event 3120 ms after the start.
                    const std::int64_t ms = std::int64_t{frames.result().count} * 1000 + frames.milliseconds;
                    TRealTimeEvent e;
                    e.Code = static_cast<std::uint8_t>(type);
                    e.Time = start->addMilliseconds(ms).days();
                    e.CodePos = 1;
                    e.Value = firstValueA(p);
                    r.Events.push_back(e);
                    e.CodePos = 2;
                    e.Value = secondValueA(p);
                    r.Events.push_back(e);
                }
            }
        }
        // Only the status is set; the partly decoded records are discarded.
        if (invalid) {
            out.status = Status::InvalidTime;
            return;
        }
        // After rotation sector 0 is the oldest unit, so its time is the session's start.
        if (n > 0) out.start = records[0].Time;
        if (session) {
            // Taken before merging, because realtime merging does not carry events over and drops
            // Id 0 sectors.
            out.events = allEvents(records);
            out.frames = std::move(frames.result());
        }
        mergeSessions(records);
        out.records = std::move(records);
        out.status = Status::Ok;
    }
};

// Region B: 5-byte packets that never straddle a 256-byte page.
struct LogDecoder {
    bool session = false;
    const arTChannleInfo* channels = nullptr;
    DecodedLogSession out;

    void run(std::vector<std::uint8_t>& image) {
        const std::size_t unit = session ? kSectorSize : kHeaderUnitSize;
        const int rotation = RotateImageBytes(image, static_cast<int>(unit));
        const std::size_t n = image.size() / unit;
        arTLogData records(n);
        static const arTChannleInfo none;
        const arTChannleInfo& list = channels ? *channels : none;
        FrameBuilder frames(list);

        bool invalid = false;
        for (std::size_t i = 0; i < n && !invalid; ++i) {
            const std::uint8_t* u = &image[i * unit];
            TLogData& r = records[i];
            TSessionSettings& set = r.Settings;
            r.Size = kSectorSize;
            r.Address = sectorAddress(kRegionB, i, rotation);
            // Positions skip each page's tail: after the packet at 250 the next position, 255,
            // leaves 1 byte before 256, so it moves to 256.
            for (std::size_t pos = 0; pos + kRegionBPacketSize <= unit; pos = nextPositionB(pos)) {
                const std::uint8_t* p = u + pos;
                if (!validPacketB(p)) continue;
                const int type = typeB(p);
                switch (type) {
                    case kBSessionId: r.Id = value24B(p); break;
                    case kBDate:
                        // The year stays the device's two-digit value, unlike region A's year +
                        // 2000.
                        r.Time.Year = p[2];
                        r.Time.Month = p[3];
                        r.Time.Day = p[4];
                        break;
                    case kBClock:
                        r.Time.Hour = p[2];
                        r.Time.Minute = p[3];
                        r.Time.Second = p[4];
                        break;
                    case kBSettingsMode: setThreeBytes(value24B(p), set.WorkMode, set.AutoOnOff, set.DelayPress); break;
                    case kBSettingsHeat: setThreeBytes(value24B(p), set.HotLevel, set.ExpPress, set.InspPress); break;
                    case kBSettingsLimits: setThreeBytes(value24B(p), set.MaxPress, set.MinPress, set.StartPress); break;
                    case kBSettingsTrigger: setThreeBytes(value24B(p), set.EPR, set.ESens, set.ISens); break;
                    case kBSettingsWork: setThreeBytes(value24B(p), set.WorkPress, set.BPM, set.InspTime); break;
                    case kBSettingsExtra: {
                        std::int32_t unused = 0;
                        // The middle byte is read and discarded.
                        setThreeBytes(value24B(p), r.StartPress1, unused, r.ISlop);
                        break;
                    }
                    case kBDuration: r.Times = time16B(p); break;
                    case kBSamplePressure:
                    case kBSampleLeak:
                        // Samples go into DeviceData even when no channel takes them into frames.
                        if (session) {
                            TLogDeviceData d;
                            d.Code = static_cast<std::uint8_t>(type);
                            d.Offset = time16B(p);
                            d.Value = sample12B(p);
                            r.DeviceData.push_back(d);
                            if (!frames.result().started) {
                                if (!DeviceTimeToDateTime(records[0].Time)) {
                                    invalid = true;
                                    // This break leaves only the switch; the check after the
                                    // switch leaves the packet loop, and the outer loop condition
                                    // then stops.
                                    break;
                                }
                                frames.result().started = true;
                            }
                            // Log samples match channels by packet type at position 0; no channel
                            // or rate 0 keeps the sample out of frames.
                            const int c = findChannel(list, type, 0);
                            if (c < 0 || frames.rate(c) == 0) break;
                            if (frames.full(c)) frames.flush();
                            frames.put(c, d.Value);
                        }
                        break;
                    default:
                        if (isLogEventType(type) && session) {
                            TLogEvent e;
                            e.Code = static_cast<std::uint8_t>(type);
                            e.Offset = time16B(p);
                            e.TimeLen = p[3];
                            e.Value = p[4];
                            r.Events.push_back(e);
                        }
                        break;
                }
                if (invalid) break;
            }
        }
        if (invalid) {
            out.status = Status::InvalidTime;
            return;
        }
        if (n > 0) out.start = records[0].Time;
        if (session) {
            // A downloaded session lasts as many log steps as were kept, each
            // standing for PointsPerSample seconds.
            const std::int32_t kept = frames.result().count;
            if (kept > 0 && !records.empty() && !list.empty())
                records[0].Times = kept * std::max<int>(1, list[0].PointsPerSample);
            // Collected before merging, so events of sectors later dropped for Id 0 stay in the
            // list.
            out.events = allEvents(records);
            out.frames = std::move(frames.result());
        }
        mergeSessions(records);
        // Sectors run oldest first after rotation; reversing gives the newest-first index.
        std::reverse(records.begin(), records.end());
        out.records = std::move(records);
        out.status = Status::Ok;
    }
};

}  // namespace

// Copied because rotation reorders the bytes in place and the span is read-only.
Counted DecodeRealtimeIndex(std::span<const std::uint8_t> image, arTRealTimeData& records) {
    std::vector<std::uint8_t> copy(image.begin(), image.end());
    RealtimeDecoder d;
    d.run(copy);
    // On failure records keep their previous contents.
    if (!d.out.ok()) return d.out.status;
    records = std::move(d.out.records);
    return Counted::of(static_cast<int>(records.size()));
}

Counted DecodeLogIndex(std::span<const std::uint8_t> image, arTLogData& records) {
    std::vector<std::uint8_t> copy(image.begin(), image.end());
    LogDecoder d;
    d.run(copy);
    if (!d.out.ok()) return d.out.status;
    records = std::move(d.out.records);
    return Counted::of(static_cast<int>(records.size()));
}

// The result returns whatever the status, so callers check ok(); channels is read only during run.
DecodedRealtimeSession DecodeRealtimeSession(std::span<const std::uint8_t> image, const arTChannleInfo& channels) {
    std::vector<std::uint8_t> copy(image.begin(), image.end());
    RealtimeDecoder d;
    d.session = true;
    d.channels = &channels;
    d.run(copy);
    return std::move(d.out);
}

DecodedLogSession DecodeLogSession(std::span<const std::uint8_t> image, const arTChannleInfo& channels) {
    std::vector<std::uint8_t> copy(image.begin(), image.end());
    LogDecoder d;
    d.session = true;
    d.channels = &channels;
    d.run(copy);
    return std::move(d.out);
}

}  // namespace somnexa
