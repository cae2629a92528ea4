// The chaos run's fault drawer: a step replays alone, every kind comes up, and
// every link fault it draws is one the simulated ventilator accepts.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "devsim/fault_text.h"
#include "fault_drawer.h"

namespace somnexa::chaos {
namespace {

// drawFault builds a fresh Draw from its seed and step, so drawing other steps or seeds in between
// must not change a step's fault.
TEST(FaultDrawer, AStepDrawsTheSameFaultWhateverRanBefore) {
    const DrawLimits limits;
    for (std::uint64_t step = 1; step <= 200; ++step) {
        const Fault a = drawFault(42, step, limits);
        // Draw other steps and seeds in between: nothing carries over.
        drawFault(7, step + 1, limits);
        drawFault(42, step + 5, limits);
        const Fault b = drawFault(42, step, limits);
        EXPECT_EQ(a.describe(), b.describe()) << "step " << step;
    }
}

// Makes 100 draws, two seeds times 50 steps; more than 80 distinct descriptions shows that both
// seed and step vary the result.
TEST(FaultDrawer, SeedsAndStepsGiveDifferentSequences) {
    const DrawLimits limits;
    std::set<std::string> seen;
    for (std::uint64_t step = 1; step <= 50; ++step) {
        seen.insert(drawFault(1, step, limits).describe());
        seen.insert(drawFault(2, step, limits).describe());
    }
    // Kinds without numbers (busy, fail-writes) may repeat; most must not.
    EXPECT_GT(seen.size(), 80u);
}

// Skips the ten link kinds and Kill, which leaves 16 - 11 = 5 kinds; 1000 steps must hit each of
// those five and nothing else.
TEST(FaultDrawer, SkippedKindsNeverComeUpAndTheOthersDo) {
    DrawLimits limits;
    for (int k = 0; k < kFaultKindCount; ++k)
        if (isLinkKind(static_cast<FaultKind>(k))) limits.skipped.push_back(static_cast<FaultKind>(k));
    limits.skipped.push_back(FaultKind::Kill);
    std::set<FaultKind> drawn;
    for (std::uint64_t step = 1; step <= 1000; ++step) {
        const Fault f = drawFault(5, step, limits);
        EXPECT_FALSE(isLinkKind(f.kind)) << f.describe();
        EXPECT_NE(f.kind, FaultKind::Kill);
        drawn.insert(f.kind);
    }
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(kFaultKindCount) - limits.skipped.size());
}

// 3000 steps over 16 kinds gives about 190 per kind. That is enough to see all six variants of
// each damage kind, the three read-only targets and all three priors. With largestFile 300000,
// DiskFull limits must fall in 0..304096.
TEST(FaultDrawer, EveryKindAndEveryDamageComesUp) {
    DrawLimits limits;
    limits.largestFile = 300000;
    std::map<FaultKind, int> kinds;
    std::set<int> fileDamage, rowDamage, readOnly;
    std::set<Prior> priors;
    for (std::uint64_t step = 1; step <= 3000; ++step) {
        const Fault f = drawFault(9, step, limits);
        ++kinds[f.kind];
        priors.insert(f.prior);
        if (f.kind == FaultKind::DamagedFile) fileDamage.insert(f.damage);
        if (f.kind == FaultKind::DamagedRows) rowDamage.insert(f.damage);
        if (f.kind == FaultKind::ReadOnly) readOnly.insert(f.readOnlyTarget);
        if (f.kind == FaultKind::DamagedFile || f.kind == FaultKind::DamagedRows) {
            EXPECT_NE(f.prior, Prior::Empty) << "damage needs stored data";
        }
        if (f.kind == FaultKind::DiskFull) {
            EXPECT_GE(f.fileSizeLimit, 0);
            EXPECT_LE(f.fileSizeLimit, limits.largestFile + 4096);
        }
        if (f.kind == FaultKind::Kill) {
            EXPECT_GE(f.killPerMille, 0);
            EXPECT_LE(f.killPerMille, 1100);
        }
    }
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kFaultKindCount));
    EXPECT_EQ(fileDamage.size(), static_cast<std::size_t>(kFileDamageCount));
    EXPECT_EQ(rowDamage.size(), static_cast<std::size_t>(kRowDamageCount));
    EXPECT_EQ(readOnly.size(), 3u);
    EXPECT_EQ(priors.size(), 3u);
}

// With linkFaults false the link kinds are filtered out before the pick, and no other kind fills
// linkFaults.
TEST(FaultDrawer, WithoutLinkFaultsNoLinkKindIsDrawn) {
    DrawLimits limits;
    limits.linkFaults = false;
    for (std::uint64_t step = 1; step <= 1000; ++step) {
        const Fault f = drawFault(5, step, limits);
        EXPECT_FALSE(isLinkKind(f.kind)) << f.describe();
        EXPECT_TRUE(f.linkFaults.empty());
    }
}

// Runs every drawn link text through the simulated ventilator's parser and checks that the option
// the kind names is set; LinkMixed is checked only for parsing. Ten of the sixteen kinds are link
// kinds, so about 1875 of 3000 steps should be links, well over the bar of 1000.
TEST(FaultDrawer, EveryLinkFaultIsAcceptedByTheSimulatedVentilator) {
    const DrawLimits limits;
    int links = 0;
    for (std::uint64_t step = 1; step <= 3000; ++step) {
        const Fault f = drawFault(11, step, limits);
        if (!isLinkKind(f.kind)) continue;
        ++links;
        std::string error;
        const auto parsed = devsim::parseFaultText(f.linkFaults, error);
        ASSERT_TRUE(parsed.has_value()) << f.linkFaults << ": " << error;
        // The option the kind names is the one set.
        switch (f.kind) {
        case FaultKind::LinkDrop: EXPECT_GT(parsed->dropEvery, 0); break;
        case FaultKind::LinkDuplicate: EXPECT_GT(parsed->duplicateEvery, 0); break;
        case FaultKind::LinkSwap: EXPECT_GT(parsed->swapEvery, 0); break;
        case FaultKind::LinkGarbage: EXPECT_GT(parsed->garbageEvery, 0); break;
        case FaultKind::LinkSilent: EXPECT_GE(parsed->silentAfterReports, 0); break;
        case FaultKind::LinkVanish: EXPECT_GE(parsed->vanishAfterReports, 0); break;
        case FaultKind::LinkBusy: EXPECT_TRUE(parsed->busy); break;
        case FaultKind::LinkFailWrites: EXPECT_TRUE(parsed->failWrites); break;
        case FaultKind::LinkWrongAnswers: EXPECT_NE(parsed->answers, devsim::AnswerFault::None); break;
        default: break;
        }
    }
    EXPECT_GT(links, 1000);
}

// All seven values from -3 to 3 must appear in 20000 draws. The last two checks cover hi equal to
// lo and hi below lo, and both return lo.
TEST(Draw, StaysWithinItsBounds) {
    Draw draw(3, 4);
    std::set<std::int64_t> small;
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t b = draw.between(-3, 3);
        ASSERT_GE(b, -3);
        ASSERT_LE(b, 3);
        small.insert(b);
        const std::int64_t l = draw.logBetween(1, 6000);
        ASSERT_GE(l, 1);
        ASSERT_LE(l, 6000);
    }
    EXPECT_EQ(small.size(), 7u);
    EXPECT_EQ(draw.between(5, 5), 5);
    EXPECT_EQ(draw.between(5, 2), 5);
}

}  // namespace
}  // namespace somnexa::chaos
