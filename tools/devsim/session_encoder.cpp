/*
 * Turns one planned session into flash sectors. encodeRealtimeSession drives a BreathingModel
 * second by second and packs 4-byte region A packets. encodeLogSession interleaves the session's
 * logged events with periodic pressure and leak samples as region B packets. Each encoder owns a
 * writer that appends erased sectors to the EncodedSession, stamps a header at the start of each
 * one and records one time per sector in sectorTimes. The writers and channel models keep running
 * state (open sector, next slot, sequence counter, ramp level, leak walk), so packets must be fed
 * in time order, once each.
 */
#include "devsim/session_encoder.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "devsim/breathing_model.h"
#include "devsim/random_source.h"
#include "records/packets.h"

namespace somnexa::devsim {

namespace {

using packets::PacketA;
using packets::PacketB;

// A region A sector holds 1024 four-byte packet slots, header packets included.
constexpr int kSlotsA = 4096 / 4;

DateTime secondsAfter(DateTime start, std::int64_t seconds) {
    return fromMilliseconds(toMilliseconds(start) + seconds * 1000);
}

Sector erasedSector() {
    Sector s;
    s.fill(0xFF);
    return s;
}

// ---- region A ---------------------------------------------------------------

class RealtimeWriter {
public:
    // Both are kept by reference, so the session and the output must outlive the writer.
    RealtimeWriter(const PlannedSession& session, EncodedSession& out) : session_(session), out_(out) {}

    // One second of packets; a second never straddles two sectors, so every
    // sector's time is the exact moment of its first sample pair.
    void addSecond(std::int64_t second, std::span<const PacketA> packets) {
        // Opens a new sector when the whole second cannot fit in the current one, and the unused
        // tail of the old sector stays 0xFF. Example: at slot 1020 a second of 10 packets would
        // end at 1030, so a new sector starts, the four header packets take slots 0 to 3 and the
        // second lands in slots 4 to 13.
        if (slot_ + static_cast<int>(packets.size()) > kSlotsA) beginSector(second);
        for (const PacketA& p : packets) put(p);
    }

private:
    void beginSector(std::int64_t second) {
        out_.sectors.push_back(erasedSector());
        slot_ = 0;
        // The sector's time is the session start plus this second, with the four-digit year kept;
        // the date packet below stores the year minus 2000.
        const TDeviceTime t = toDeviceTime(secondsAfter(session_.start, second), false);
        out_.sectorTimes.push_back(t);
        put(packets::encodeNumber24A(packets::kASessionId, static_cast<std::uint32_t>(session_.id)));
        put(packets::encodeBytesA(packets::kADate, static_cast<std::uint8_t>(t.Year - 2000), t.Month, t.Day));
        put(packets::encodeBytesA(packets::kAClock, t.Hour, t.Minute, t.Second));
        // The counter grows by one per sector, so the sectors of one session carry 0, 1, 2 and so
        // on.
        put(packets::encodeNumber24A(packets::kAUnusedNumber, sequence_++));
    }
    void put(const PacketA& p) {
        std::copy(p.begin(), p.end(), out_.sectors.back().begin() + slot_ * 4);
        ++slot_;
    }

    const PlannedSession& session_;
    EncodedSession& out_;
    // Starting full forces the first addSecond to open a sector.
    int slot_ = kSlotsA;  // no sector open yet
    std::uint32_t sequence_ = 0;
};

// ---- region B ---------------------------------------------------------------

// Packet positions of a region B sector after its 12 header packets.
const std::vector<std::size_t>& bodyPositionsB() {
    // Built once on first use: positions start at byte 60 and follow nextPositionB for as long as
    // a whole packet still fits inside the 4096-byte sector.
    static const std::vector<std::size_t> positions = [] {
        std::vector<std::size_t> p;
        for (std::size_t pos = 60; pos + packets::kRegionBPacketSize <= 4096; pos = packets::nextPositionB(pos))
            p.push_back(pos);
        return p;
    }();
    return positions;
}

class LogWriter {
public:
    LogWriter(const PlannedSession& session, EncodedSession& out) : session_(session), out_(out) {}

    void put(const PacketB& p) {
        const auto& positions = bodyPositionsB();
        // A sector is opened on the first packet, and again once every body position of the
        // current one is used.
        if (out_.sectors.empty() || next_ >= positions.size()) beginSector();
        std::copy(p.begin(), p.end(), out_.sectors.back().begin() + positions[next_]);
        ++next_;
    }

    // A session without any body packet still occupies one sector.
    void finish() {
        if (out_.sectors.empty()) beginSector();
    }

private:
    void beginSector() {
        out_.sectors.push_back(erasedSector());
        next_ = 0;
        const TLogData& l = session_.log;
        const TSessionSettings& set = l.Settings;
        // Unlike region A, every sector of a log session carries the same time (the session start)
        // and the same settings header; only the sequence packet differs.
        out_.sectorTimes.push_back(l.Time);
        // Narrows a setting to its low byte, so values outside 0 to 255 wrap.
        auto b = [](std::int32_t v) { return static_cast<std::uint8_t>(v); };
        const PacketB header[] = {
            packets::encodeValue24B(packets::kBSessionId, static_cast<std::uint32_t>(l.Id)),
            packets::encodeBytesB(packets::kBDate, 0, b(l.Time.Year), l.Time.Month, l.Time.Day),
            packets::encodeBytesB(packets::kBClock, 0, l.Time.Hour, l.Time.Minute, l.Time.Second),
            packets::encodeSettingsB(packets::kBSettingsMode, b(set.WorkMode), b(set.AutoOnOff), b(set.DelayPress)),
            packets::encodeSettingsB(packets::kBSettingsHeat, b(set.HotLevel), b(set.ExpPress), b(set.InspPress)),
            packets::encodeSettingsB(packets::kBSettingsLimits, b(set.MaxPress), b(set.MinPress), b(set.StartPress)),
            packets::encodeSettingsB(packets::kBSettingsTrigger, b(set.EPR), b(set.ESens), b(set.ISens)),
            packets::encodeSettingsB(packets::kBSettingsWork, b(set.WorkPress), b(set.BPM), b(set.InspTime)),
            packets::encodeSettingsB(packets::kBSettingsExtra, b(l.StartPress1), 0, b(l.ISlop)),
            packets::encodeTimedB(packets::kBDuration, static_cast<std::uint32_t>(session_.durationSeconds), 0, 0),
            packets::encodeValue24B(packets::kBUnusedNumber, sequence_++),
        };
        // Header packets sit back to back from offset 0, each kRegionBPacketSize bytes apart.
        std::size_t pos = 0;
        for (const PacketB& p : header) {
            std::copy(p.begin(), p.end(), out_.sectors.back().begin() + pos);
            pos += packets::kRegionBPacketSize;
        }
    }

    const PlannedSession& session_;
    EncodedSession& out_;
    std::size_t next_ = 0;
    std::uint32_t sequence_ = 0;
};

// Slow log channels: mask pressure (hundredths of cmH2O) and leak (tenths of l/min).
class LogChannels {
public:
    // The leak walk starts at a random 4 to 20 l/min drawn from the seeded source, so equal seeds
    // give equal channels.
    LogChannels(const TLogData& l, std::uint64_t seed) : l_(l), rnd_(seed, 3) { leak_ = rnd_.real(4.0, 20.0); }

    std::uint32_t pressure(int t, int recentEvents) {
        double p = 0.0;
        // Settings hold pressures in tenths of cmH2O, hence the division by 10. Example: ExpPress
        // 60 and InspPress 100 in a bilevel mode give 6.0 + 0.4 * 4.0 = 7.6 cmH2O.
        switch (l_.Settings.WorkMode) {
        case 0: p = l_.Settings.StartPress / 10.0; break;
        case 4:
            // In mode 4 each recent apnea or hypopnea lifts the level by 0.3 and every sample
            // lowers it by 0.002. The level is held between 0 and 1, so the pressure stays between
            // MinPress and MaxPress.
            autoLevel_ = std::clamp(autoLevel_ + 0.3 * recentEvents - 0.002, 0.0, 1.0);
            p = (l_.Settings.MinPress + (l_.Settings.MaxPress - l_.Settings.MinPress) * autoLevel_) / 10.0;
            break;
        default: p = (l_.Settings.ExpPress + 0.4 * (l_.Settings.InspPress - l_.Settings.ExpPress)) / 10.0; break;
        }
        const double ramp = l_.Settings.DelayPress * 60.0;
        // During the ramp of DelayPress minutes the pressure rises linearly from StartPress1.
        // Example: DelayPress 10 gives 600 s; at t = 300 with StartPress1 40 and a target of 7.6
        // the pressure is 4.0 + 3.6 * 0.5 = 5.8 cmH2O.
        if (ramp > 0 && t < ramp) p = l_.StartPress1 / 10.0 + (p - l_.StartPress1 / 10.0) * (t / ramp);
        // Adds up to 0.1 cmH2O of noise, then converts to hundredths clamped to 0..4095.
        return static_cast<std::uint32_t>(std::clamp(std::lround((p + rnd_.real(-0.1, 0.1)) * 100.0), 0L, 4095L));
    }

    std::uint32_t leak() {
        // A random walk of up to 1.5 l/min per sample, held between 0 and 60.
        leak_ = std::clamp(leak_ + rnd_.real(-1.5, 1.5), 0.0, 60.0);
        double value = leak_;
        if (rnd_.chance(0.01)) value += rnd_.real(10.0, 40.0);  // a mouth leak
        return static_cast<std::uint32_t>(std::clamp(std::lround(value * 10.0), 0L, 4095L));
    }

private:
    const TLogData& l_;
    RandomSource rnd_;
    double leak_ = 0.0;
    double autoLevel_ = 0.3;
};

}  // namespace

EncodedSession encodeRealtimeSession(const PlannedSession& session, std::uint64_t seed) {
    EncodedSession out;
    RealtimeWriter writer(session, out);
    // Mixing the session id into the seed gives each session its own breathing while runs stay
    // reproducible.
    BreathingModel model(session.log, seed * 1000003ull + static_cast<std::uint64_t>(session.id));
    std::vector<PacketA> second;
    second.reserve(64);
    for (std::int64_t s = 0; s < session.durationSeconds; ++s) {
        second.clear();
        for (int i = 0; i < kPairsPerSecond; ++i) {
            bool ended = false;
            BreathFigures figures;
            const SamplePair pair = model.next(ended, figures);
            second.push_back(packets::encodeValuesA(packets::kASamplePair, pair.pressure, pair.flow));
            // After a pair that ends a breath, one packet per event type from kAEventFirst to
            // kAEventLast follows in the same second, carrying two figures of that breath. A
            // second's packet count therefore varies, and addSecond decides where it fits.
            if (!ended) continue;
            ++out.breaths;
            for (int type = packets::kAEventFirst; type <= packets::kAEventLast; ++type) {
                const auto code = static_cast<std::uint8_t>(type);
                second.push_back(packets::encodeValuesA(type, figures[{code, 1}], figures[{code, 2}]));
            }
        }
        writer.addSecond(s, second);
    }
    return out;
}

EncodedSession encodeLogSession(const PlannedSession& session, int logStepSeconds, std::uint64_t seed) {
    EncodedSession out;
    LogWriter writer(session, out);
    LogChannels channels(session.log, seed * 1000003ull + static_cast<std::uint64_t>(session.id));
    const auto& events = session.log.Events;
    // A step of 0 or less is treated as 1 second.
    const int step = std::max(1, logStepSeconds);
    std::size_t e = 0;
    // Samples are taken at 0, step, 2 * step and so on, up to and including the duration. Example:
    // 60 s at a 20 s step gives samples at 0, 20, 40 and 60, so four pressure packets and four
    // leak packets.
    for (int t = 0; t <= session.durationSeconds; t += step) {
        int recent = 0;
        // Events must be sorted by Offset, because e never moves back: each event strictly before
        // the sample time is written ahead of that sample. Codes 9 and 19 count as recent events
        // for the automatic pressure mode.
        for (; e < events.size() && events[e].Offset < t; ++e) {
            const TLogEvent& ev = events[e];
            writer.put(packets::encodeTimedB(ev.Code, static_cast<std::uint32_t>(ev.Offset), ev.TimeLen, ev.Value));
            if (ev.Code == 9 || ev.Code == 19) ++recent;
        }
        writer.put(packets::encodeSampleB(packets::kBSamplePressure, static_cast<std::uint32_t>(t),
                                          channels.pressure(t, recent)));
        writer.put(packets::encodeSampleB(packets::kBSampleLeak, static_cast<std::uint32_t>(t), channels.leak()));
    }
    // Events at or after the last sample time are written after all samples.
    for (; e < events.size(); ++e) {
        const TLogEvent& ev = events[e];
        writer.put(packets::encodeTimedB(ev.Code, static_cast<std::uint32_t>(ev.Offset), ev.TimeLen, ev.Value));
    }
    // Guarantees at least one sector even for a session without packets.
    writer.finish();
    return out;
}

}  // namespace somnexa::devsim
