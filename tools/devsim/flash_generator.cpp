/*
 * Builds a simulated flash image from planned sessions. Log records go into region B and realtime
 * data into region A. For each region, fillRegion encodes sessions newest first until the ring is
 * full. It then writes the surviving sectors oldest to newest from a chosen position, so the ring
 * looks wrapped, and records each session's stored range. Both passes work on the same session
 * list, and the realtime pass also copies the encoder's breaths into each session it encodes.
 */
#include "devsim/flash_generator.h"

#include <algorithm>

#include "devsim/encoded_session.h"
#include "devsim/random_source.h"
#include "devsim/session_encoder.h"

namespace somnexa::devsim {

namespace {

// One sector kept in the ring, with the session it belongs to.
struct Survivor {
    std::size_t session;
    int index;  // sector index within the session
    Sector* sector;
};

// Fills one region: keeps the newest sectors that fit beside the erased gap and
// places them so that the ring has wrapped.
template <typename Encode>
void fillRegion(FlashImage& flash, const FlashRegion& region, std::vector<GeneratedSession>& sessions,
                StoredRange GeneratedSession::*range, int gap, std::uint64_t seed, Encode encode) {
    const int sectorsInRegion = static_cast<int>(region.sectors());
    // The gap is clamped to between 1 and sectors-1, so at least one sector stays erased and one
    // can be used. With 64 sectors, a gap of 0 gives capacity 63 and a gap of 100 gives capacity
    // 1.
    const int capacity = sectorsInRegion - std::clamp(gap, 1, sectorsInRegion - 1);
    std::vector<EncodedSession> encoded(sessions.size());
    std::vector<Survivor> survivors;  // newest first
    // The newest sessions are at the back. Once the ring is full, older sessions are not encoded
    // and their ranges are left untouched.
    for (std::size_t s = sessions.size(); s-- > 0 && static_cast<int>(survivors.size()) < capacity;) {
        encoded[s] = encode(sessions[s]);
        (sessions[s].*range).sessionSectors = static_cast<int>(encoded[s].sectors.size());
        // Within a session the last sector comes first too, so a partly kept session loses its
        // oldest sectors.
        for (int i = static_cast<int>(encoded[s].sectors.size()); i-- > 0 && static_cast<int>(survivors.size()) < capacity;)
            survivors.push_back({s, i, &encoded[s].sectors[static_cast<std::size_t>(i)]});
    }
    // Reversed to oldest first, which is the order of writing and of ring positions.
    std::reverse(survivors.begin(), survivors.end());
    const int used = static_cast<int>(survivors.size());
    if (used == 0) return;

    // The position after the newest sector. A ring that never filled up is
    // placed across the region's end all the same, preferably so that one
    // session runs past the end and continues at the region's start.
    RandomSource rnd(seed, 50 + region.start);
    int end = 0;
    if (used == capacity) {
        end = rnd.uniform(0, sectorsInRegion - 1);
    } else if (used >= 2) {
        std::vector<int> inside;  // survivor indices that continue the previous one's session
        for (int k = 1; k < used; ++k)
            if (survivors[static_cast<std::size_t>(k)].session == survivors[static_cast<std::size_t>(k - 1)].session)
                inside.push_back(k);
        // For example, used 10 and split 4 give end 6 and first sectors-4. The four oldest
        // survivors fill the region's last four positions, and survivor 4 continues at the start.
        // If survivor 4 belongs to the same session as survivor 3, that session crosses the end.
        const int split = inside.empty() ? rnd.uniform(1, used - 1)
                                         : inside[static_cast<std::size_t>(rnd.uniform(0, int(inside.size()) - 1))];
        end = used - split;
    }
    // The double modulo keeps a negative end-used inside 0..sectors-1.
    const int first = ((end - used) % sectorsInRegion + sectorsInRegion) % sectorsInRegion;
    for (int k = 0; k < used; ++k) {
        const Survivor& v = survivors[static_cast<std::size_t>(k)];
        const std::uint32_t address = region.sectorAddress(static_cast<std::uint32_t>(first + k));
        flash.write(address, *v.sector);
        StoredRange& r = sessions[v.session].*range;
        // Survivors are written oldest first, so a session's first written sector fixes its
        // range's address, first sector and time.
        if (r.size == 0) {
            r.address = address;
            r.firstSector = v.index;
            r.time = encoded[v.session].sectorTimes[static_cast<std::size_t>(v.index)];
        }
        // Each surviving sector adds one sector's size to its session's range.
        r.size += kSectorSize;
    }
}

}  // namespace

GeneratedFlash generateFlash(const GeneratorOptions& options) {
    GeneratedFlash out;
    out.product = options.product;
    out.logStepSeconds = logStepForProduct(options.product);
    out.flash.setProduct(options.product);

    PlanOptions plan;
    plan.nights = options.nights;
    plan.seed = options.seed;
    plan.maxSessionSeconds = options.maxSessionSeconds;
    plan.logStepSeconds = out.logStepSeconds;
    for (PlannedSession& p : planSessions(plan)) {
        GeneratedSession g;
        // Copies the planned fields into the GeneratedSession's base part.
        static_cast<PlannedSession&>(g) = std::move(p);
        out.sessions.push_back(std::move(g));
    }

    const int step = out.logStepSeconds;
    // Both passes use the same seed and erased gap, but each has its own encoder.
    fillRegion(out.flash, kRegionB, out.sessions, &GeneratedSession::logRange, options.erasedGapSectors, options.seed,
               [&](const GeneratedSession& s) { return encodeLogSession(s, step, options.seed); });
    fillRegion(out.flash, kRegionA, out.sessions, &GeneratedSession::realtimeRange, options.erasedGapSectors,
               options.seed, [&](GeneratedSession& s) {
                   EncodedSession e = encodeRealtimeSession(s, options.seed);
                   // Breaths are stored only for sessions the realtime pass actually encodes.
                   s.breaths = e.breaths;
                   return e;
               });
    return out;
}

}  // namespace somnexa::devsim
