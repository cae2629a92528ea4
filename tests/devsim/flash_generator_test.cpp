/*
 * Checks that the flash generator and the session planner produce images of the expected shape.
 * generateFlash must be deterministic per seed. planSessions must yield short sessions, sessions
 * across midnight and across noon, and all five work modes. Both regions must be written as rings
 * broken by one erased run. The tests read the image back only through FlashImage sector queries
 * and the packets helpers. So they hold the generator to a header layout: a session-id packet,
 * then date and clock packets, at the start of every written region A sector.
 */
#include "devsim/flash_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "devsim_test_support.h"
#include "records/packets.h"

namespace somnexa::devsim {
namespace {

// Four nights with sessions capped at ten minutes keep each image quick to build; callers vary
// only the seed.
GeneratorOptions small(std::uint64_t seed) {
    GeneratorOptions o;
    o.nights = 4;
    o.seed = seed;
    o.maxSessionSeconds = 600;
    return o;
}

// Start as whole seconds since the clock's epoch, so day and noon boundaries follow from integer
// division by 86400.
std::int64_t startSecond(const PlannedSession& s) { return toMilliseconds(s.start) / 1000; }

// Equal seeds must give byte-identical flash and matching session ids, log addresses and event
// counts; a different seed must change the bytes.
TEST(FlashGenerator, SameSeedSameFlashOtherSeedOtherFlash) {
    const GeneratedFlash a = generateFlash(small(11));
    const GeneratedFlash b = generateFlash(small(11));
    const GeneratedFlash c = generateFlash(small(12));
    EXPECT_TRUE(std::ranges::equal(a.flash.bytes(), b.flash.bytes()));
    EXPECT_FALSE(std::ranges::equal(a.flash.bytes(), c.flash.bytes()));
    ASSERT_EQ(a.sessions.size(), b.sessions.size());
    for (std::size_t i = 0; i < a.sessions.size(); ++i) {
        EXPECT_EQ(a.sessions[i].id, b.sessions[i].id);
        EXPECT_EQ(a.sessions[i].logRange.address, b.sessions[i].logRange.address);
        EXPECT_EQ(a.sessions[i].log.Events.size(), b.sessions[i].log.Events.size());
    }
}

TEST(SessionPlan, NightsOfEveryKind) {
    PlanOptions o;
    o.nights = 14;
    o.seed = 3;
    o.logStepSeconds = 20;
    const auto sessions = planSessions(o);
    // At least one session per night; a night may hold more than one.
    ASSERT_GE(sessions.size(), 14u);
    bool shortOne = false, midnight = false, noon = false;
    std::set<int> modes, ids;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const PlannedSession& s = sessions[i];
        const std::int64_t begin = startSecond(s);
        const std::int64_t end = begin + s.durationSeconds;
        shortOne |= s.durationSeconds < 600;
        // end - 1 is the last second inside the session, so a session ending exactly at midnight
        // does not count as crossing it.
        midnight |= begin / 86400 != (end - 1) / 86400;
        // Noon of the start day, e.g. begin 90000 lies on day 1, giving 86400 + 43200 = 129600.
        const std::int64_t noonOfDay = begin / 86400 * 86400 + 43200;
        noon |= begin < noonOfDay && end > noonOfDay;
        modes.insert(s.log.Settings.WorkMode);
        ids.insert(s.id);
        // Durations are whole multiples of the 20-second log step asked for in the options.
        EXPECT_EQ(s.durationSeconds % 20, 0) << i;
        EXPECT_GT(s.durationSeconds, 0) << i;
        EXPECT_LE(s.durationSeconds, 12 * 3600) << i;
        EXPECT_EQ(s.log.Times, s.durationSeconds);
        if (i > 0) {
            // Sessions come in start order and never touch: each begins strictly after the
            // previous one's last second.
            EXPECT_GT(begin, startSecond(sessions[i - 1]) + sessions[i - 1].durationSeconds) << i;
        }
        for (const TLogEvent& e : s.log.Events) {
            EXPECT_LE(e.Offset, s.durationSeconds);
            // An event's Offset is never smaller than its TimeLen, and never past the session end;
            // TimeLen and Value stay within 0..127.
            EXPECT_GE(e.Offset, e.TimeLen);
            EXPECT_LE(e.TimeLen, 127);
            EXPECT_LE(e.Value, 127);
        }
        // Settings travel as bytes.
        const TSessionSettings& set = s.log.Settings;
        for (int v : {set.WorkMode, set.InspPress, set.ExpPress, set.MaxPress, set.StartPress, set.InspTime})
            EXPECT_TRUE(v >= 0 && v <= 255) << i;
    }
    EXPECT_TRUE(shortOne);
    EXPECT_TRUE(midnight);
    EXPECT_TRUE(noon);
    // With this seed, fourteen nights are enough to use all five work modes, and every session id
    // is distinct.
    EXPECT_EQ(modes.size(), 5u);
    EXPECT_EQ(ids.size(), sessions.size());
}

TEST(SessionPlan, LogStepFollowsTheModelNumber) {
    // Of these three product strings only the first selects the 20-second step; the one ending in
    // 11 gets 1 second like the short name.
    EXPECT_EQ(logStepForProduct("Nimbra-C0110"), 20);
    EXPECT_EQ(logStepForProduct("Nimbra-C01"), 1);
    EXPECT_EQ(logStepForProduct("Nimbra-C0111"), 1);
    EXPECT_EQ(workModeName(2), std::string("S/T"));
}

// The ring of a region: written sectors, a run of erased ones, written ones.
struct RingShape {
    int runs = 0;           // runs of erased sectors
    // Whether the first and the last sector of the region hold data.
    bool firstWritten = false;
    bool lastWritten = false;
};

// Counts maximal runs of erased sectors by counting each erased sector whose predecessor was
// written or absent; e.g. W W E E W gives 1, E W E gives 2.
RingShape shapeOf(const FlashImage& flash, const FlashRegion& region) {
    RingShape s;
    bool previousErased = false;
    for (std::uint32_t i = 0; i < region.sectors(); ++i) {
        const bool erased = flash.sectorErased(region.sectorAddress(i));
        if (erased && !previousErased) ++s.runs;
        previousErased = erased;
    }
    s.firstWritten = !flash.sectorErased(region.start);
    // region.end is exclusive, so the last sector starts one sector below it.
    s.lastWritten = !flash.sectorErased(region.end - kSectorSize);
    return s;
}

// One erased run with both ends written means the ring has wrapped: data reaches the region end,
// continues at its start, and the gap separates newest from oldest.
TEST(FlashGenerator, RingsAreWrappedWithAnErasedGap) {
    const GeneratedFlash g = generateFlash(small(5));
    for (const FlashRegion* region : {&kRegionA, &kRegionB}) {
        const RingShape s = shapeOf(g.flash, *region);
        EXPECT_EQ(s.runs, 1);
        EXPECT_TRUE(s.firstWritten);
        EXPECT_TRUE(s.lastWritten);
    }
    // The newest session lies at the start of the region, the oldest before its end.
    const auto& newest = g.sessions.back();
    const auto& oldest = g.sessions.front();
    EXPECT_LT(newest.logRange.address, oldest.logRange.address);
    EXPECT_LT(newest.realtimeRange.address, oldest.realtimeRange.address);
    EXPECT_EQ(g.flash.product(), std::optional<std::string>("Nimbra-C0110"));
}

TEST(FlashGenerator, EverySectorHeaderCarriesSessionDateAndTime) {
    const GeneratedFlash g = generateFlash(small(9));
    std::set<int> ids;
    for (const auto& s : g.sessions) ids.insert(s.id);
    int sectors = 0;
    for (std::uint32_t i = 0; i < kRegionA.sectors(); ++i) {
        std::array<std::uint8_t, 64> h;
        g.flash.read(kRegionA.sectorAddress(i), h);
        // A first byte of 0xFF marks an erased sector, which is skipped; only written ones are
        // counted.
        if (h[0] == 0xFF) continue;
        ++sectors;
        ASSERT_TRUE(packets::validPacket(&h[0], 4));
        EXPECT_EQ(packets::typeA(&h[0]), packets::kASessionId);
        // The 24-bit number in the first packet must be the id of a generated session.
        EXPECT_TRUE(ids.count(packets::number24A(&h[0])));
        EXPECT_EQ(packets::typeA(&h[4]), packets::kADate);
        EXPECT_EQ(packets::typeA(&h[8]), packets::kAClock);
    }
    EXPECT_GT(sectors, 0);
    for (std::uint32_t i = 0; i < kRegionB.sectors(); ++i) {
        std::array<std::uint8_t, 64> h;
        g.flash.read(kRegionB.sectorAddress(i), h);
        if (h[0] == 0xFF) continue;
        std::set<int> types;
        // Steps of 5 with pos + 5 <= 64 check twelve packets at 0, 5, ..., 55; the last four bytes
        // are not scanned.
        for (std::size_t pos = 0; pos + 5 <= 64; pos += 5)
            if (packets::validPacket(&h[pos], 5)) types.insert(packets::typeB(&h[pos]));
        // Each written region B sector must contain a packet of every listed type among those
        // twelve slots.
        for (int t : {18, 2, 3, 4, 12, 13, 14, 15, 20, 5}) EXPECT_TRUE(types.count(t)) << "type " << t;
    }
}

// Default session lengths make the realtime data outgrow region A, so the oldest sessions lose
// bytes while the log region still holds every session whole.
TEST(FlashGenerator, RealisticNightsOverwriteTheOldestRealtimeData) {
    GeneratorOptions o;
    o.nights = 3;
    o.seed = 2;
    const GeneratedFlash g = generateFlash(o);
    std::uint32_t realtimeBytes = 0;
    int overwritten = 0;
    for (const auto& s : g.sessions) {
        realtimeBytes += s.realtimeRange.size;
        overwritten += !s.realtimeRange.complete();
        EXPECT_TRUE(s.logRange.complete()) << "the log region holds weeks";
    }
    // The kept realtime bytes add up to region A less two sectors.
    EXPECT_EQ(realtimeBytes, kRegionA.size() - 2 * kSectorSize) << "full but for the erased gap";
    EXPECT_GT(overwritten, 0);
    // The newest session is never the one cut short.
    EXPECT_TRUE(g.sessions.back().realtimeRange.complete());
    const RingShape s = shapeOf(g.flash, kRegionA);
    EXPECT_EQ(s.runs, 1);
}

}  // namespace
}  // namespace somnexa::devsim
