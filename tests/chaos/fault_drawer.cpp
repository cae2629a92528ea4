/*
 * Draws one fault for a seed and step from a small deterministic generator and turns it into text.
 * Draw mixes the seed and the step into a 64-bit state and advances it with SplitMix64; between,
 * logBetween, chance and pick all consume next() values from that state. drawFault makes a fresh
 * Draw for each call and picks a kind from those the limits allow. It then draws the prior, the
 * overwrite flag and the kind's own numbers in a fixed order. describe renders the result with
 * kindName, priorName and the damage names.
 */
#include "fault_drawer.h"

#include <algorithm>
#include <cmath>

namespace somnexa::chaos {

namespace {

// The SplitMix64 step: it advances x by a fixed increment and mixes the new value into the output,
// so a given starting x always yields the same sequence.
std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// The seed passes through one SplitMix64 step and is then combined with the step times a constant,
// so both seed and step change the starting state; the first output is discarded.
Draw::Draw(std::uint64_t seed, std::uint64_t step) {
    std::uint64_t x = seed;
    state_ = splitMix(x) ^ (step * 0xD1B54A32D192ED03ull);
    next();
}

std::uint64_t Draw::next() { return splitMix(state_); }

// When hi <= lo it returns lo without consuming a draw. Otherwise span counts the values in [lo,
// hi]: between(-3, 3) has span 7 and returns -3 + next() % 7.
std::int64_t Draw::between(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<std::int64_t>(next() % span);
}

// Values below 1 are raised to 1 because the bit length needs a positive number.
std::int64_t Draw::logBetween(std::int64_t lo, std::int64_t hi) {
    if (lo < 1) lo = 1;
    if (hi <= lo) return lo;
    // A drawn number of binary digits, then a number of that size.
    const int bitsHi = 64 - __builtin_clzll(static_cast<unsigned long long>(hi));
    const int bitsLo = 64 - __builtin_clzll(static_cast<unsigned long long>(lo));
    const int bits = static_cast<int>(between(bitsLo, bitsHi));
    const std::int64_t from = std::max<std::int64_t>(lo, std::int64_t{1} << (bits - 1));
    const std::int64_t to = std::min<std::int64_t>(hi, (std::int64_t{1} << bits) - 1);
    return between(from, to);
}

// True for percent of the 100 values 0..99, so 0 is never true and 100 or more is always true.
bool Draw::chance(int percent) { return between(0, 99) < percent; }

const char* kindName(FaultKind kind) {
    switch (kind) {
    case FaultKind::Kill: return "kill";
    case FaultKind::DiskFull: return "disk-full";
    case FaultKind::LinkDrop: return "link-drop";
    case FaultKind::LinkDuplicate: return "link-duplicate";
    case FaultKind::LinkSwap: return "link-swap";
    case FaultKind::LinkGarbage: return "link-garbage";
    case FaultKind::LinkSilent: return "link-silent";
    case FaultKind::LinkVanish: return "link-vanish";
    case FaultKind::LinkBusy: return "link-busy";
    case FaultKind::LinkFailWrites: return "link-fail-writes";
    case FaultKind::LinkWrongAnswers: return "link-wrong-answers";
    case FaultKind::LinkMixed: return "link-mixed";
    case FaultKind::DatabaseLocked: return "database-locked";
    case FaultKind::ReadOnly: return "read-only";
    case FaultKind::DamagedFile: return "damaged-file";
    case FaultKind::DamagedRows: return "damaged-rows";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

bool isLinkKind(FaultKind kind) {
    // Relies on the link kinds being declared contiguously from LinkDrop to LinkMixed; a new link
    // kind has to go inside that range.
    return kind >= FaultKind::LinkDrop && kind <= FaultKind::LinkMixed;
}

const char* priorName(Prior prior) {
    switch (prior) {
    case Prior::Empty: return "empty";
    case Prior::Partial: return "partial";
    case Prior::Full: return "full";
    }
    return "?";
}

// An index outside 0..kFileDamageCount-1 gives "?" instead of reading past the table.
const char* fileDamageName(int damage) {
    static const char* const names[kFileDamageCount] = {"truncated",   "bytes-flipped", "header-zeroed",
                                                        "emptied",     "deleted",       "stale-part"};
    return damage >= 0 && damage < kFileDamageCount ? names[damage] : "?";
}

const char* rowDamageName(int damage) {
    static const char* const names[kRowDamageCount] = {"events-lost",       "settings-changed", "session-row-lost",
                                                       "duplicate-session", "wrong-digest",     "digests-lost"};
    return damage >= 0 && damage < kRowDamageCount ? names[damage] : "?";
}

std::string Fault::describe() const {
    // Starts with the kind, the prior and the overwrite flag, then adds only the fields that
    // matter for the kind; link kinds add their --fault text.
    std::string d = std::string(kindName(kind)) + " prior=" + priorName(prior) + (overwrite ? " --overwrite" : "");
    switch (kind) {
    case FaultKind::Kill: d += " at=" + std::to_string(killPerMille) + "/1000"; break;
    case FaultKind::DiskFull: d += " file-size-limit=" + std::to_string(fileSizeLimit); break;
    case FaultKind::DatabaseLocked:
        d += std::string(" db=") + (lockMaster ? "master" : "patient") + (lockExclusive ? " exclusive" : " reserved") +
             " release=" + (lockReleaseMs < 0 ? std::string("never") : std::to_string(lockReleaseMs) + "ms");
        break;
    case FaultKind::ReadOnly: {
        static const char* const targets[] = {"patient-database", "patient-folder", "master-database"};
        // readOnlyTarget indexes these three names, matching the 0..2 that drawFault draws.
        d += std::string(" target=") + targets[readOnlyTarget];
        break;
    }
    case FaultKind::DamagedFile: d += std::string(" damage=") + fileDamageName(damage) + " where=" + std::to_string(where); break;
    case FaultKind::DamagedRows: d += std::string(" damage=") + rowDamageName(damage) + " where=" + std::to_string(where); break;
    default:
        if (isLinkKind(kind)) d += " --fault " + linkFaults;
        break;
    }
    return d;
}

namespace {

// One option of --fault for a link kind, with drawn numbers.
std::string linkOption(FaultKind kind, Draw& draw) {
    switch (kind) {
    case FaultKind::LinkDrop: return "drop=" + std::to_string(draw.logBetween(1, 400));
    case FaultKind::LinkDuplicate: return "duplicate=" + std::to_string(draw.logBetween(1, 400));
    case FaultKind::LinkSwap: return "swap=" + std::to_string(draw.logBetween(1, 400));
    case FaultKind::LinkGarbage: return "garbage=" + std::to_string(draw.logBetween(1, 400));
    case FaultKind::LinkSilent: {
        std::string s = "silent-after=" + std::to_string(draw.logBetween(1, 6000));
        // A short pause the link may ride out, a long one, or silence for good.
        switch (draw.between(0, 2)) {
        case 0: s += ",silent-ms=" + std::to_string(draw.between(1, 400)); break;
        case 1: s += ",silent-ms=" + std::to_string(draw.between(1000, 6000)); break;
        default: break;
        }
        return s;
    }
    case FaultKind::LinkVanish: return "vanish-after=" + std::to_string(draw.logBetween(1, 6000));
    case FaultKind::LinkBusy: return "busy";
    case FaultKind::LinkFailWrites: return "fail-writes";
    case FaultKind::LinkWrongAnswers: return draw.chance(50) ? "wrong-answers" : "wrong-then-right";
    default: return {};
    }
}

}  // namespace

// Every draw below comes from this call's own Draw in a fixed order. Adding, removing or
// reordering a draw changes every later value for the same seed and step, so a saved seed and step
// would replay a different fault.
Fault drawFault(std::uint64_t seed, std::uint64_t step, const DrawLimits& limits) {
    Draw draw(seed, step);
    Fault f;
    // Kinds are collected in enum order, and the link switch and the skipped list only remove
    // entries; each remaining kind gets an equal share.
    std::vector<FaultKind> kinds;
    for (int k = 0; k < kFaultKindCount; ++k) {
        const auto kind = static_cast<FaultKind>(k);
        if (isLinkKind(kind) && !limits.linkFaults) continue;
        if (std::find(limits.skipped.begin(), limits.skipped.end(), kind) != limits.skipped.end()) continue;
        kinds.push_back(kind);
    }
    f.kind = draw.pick(kinds);
    // Damage kinds need stored data, so they never get Prior::Empty: they get Full 70 % of the
    // time and Partial 30 %. All other kinds take the three priors equally.
    const bool needsData = f.kind == FaultKind::DamagedFile || f.kind == FaultKind::DamagedRows;
    f.prior = needsData ? (draw.chance(70) ? Prior::Full : Prior::Partial)
                        : static_cast<Prior>(draw.between(0, 2));
    f.overwrite = draw.chance(25);
    switch (f.kind) {
    // The range is 0 to 1100 per mille, so some kills land past the full duration of a clean
    // download.
    case FaultKind::Kill: f.killPerMille = static_cast<int>(draw.between(0, 1100)); break;
    // The range reaches 4096 bytes past largestFile, so some limits sit above every file of a
    // clean download, while 0 allows no growth at all.
    case FaultKind::DiskFull: f.fileSizeLimit = draw.between(0, limits.largestFile + 4096); break;
    case FaultKind::DatabaseLocked:
        f.lockMaster = draw.chance(25);
        f.lockExclusive = draw.chance(50);
        // The database layer waits a few seconds for a lock: a holder that lets
        // go early should cost nothing, one that keeps it must fail the download.
        f.lockReleaseMs = draw.chance(60) ? static_cast<int>(draw.between(0, 2500)) : -1;
        break;
    case FaultKind::ReadOnly: f.readOnlyTarget = static_cast<int>(draw.between(0, 2)); break;
    case FaultKind::DamagedFile:
        f.damage = static_cast<int>(draw.between(0, kFileDamageCount - 1));
        // A full 64-bit draw; no range is applied here.
        f.where = draw.next();
        break;
    case FaultKind::DamagedRows:
        f.damage = static_cast<int>(draw.between(0, kRowDamageCount - 1));
        f.where = draw.next();
        break;
    case FaultKind::LinkMixed: {
        // Each option comes up with a 45 % chance, so all six are missed about 0.55^6 ≈ 2.8 % of
        // the time; garbage is used then, so the text is never empty.
        static const std::vector<FaultKind> parts = {FaultKind::LinkDrop,   FaultKind::LinkDuplicate,
                                                     FaultKind::LinkSwap,   FaultKind::LinkGarbage,
                                                     FaultKind::LinkSilent, FaultKind::LinkVanish};
        std::string all;
        for (const FaultKind part : parts)
            if (draw.chance(45)) all += (all.empty() ? "" : ",") + linkOption(part, draw);
        if (all.empty()) all = linkOption(FaultKind::LinkGarbage, draw);
        // The seed option is appended to every link text, the mixed one included.
        f.linkFaults = all + ",seed=" + std::to_string(draw.between(0, 1'000'000));
        break;
    }
    default:
        if (isLinkKind(f.kind))
            f.linkFaults = linkOption(f.kind, draw) + ",seed=" + std::to_string(draw.between(0, 1'000'000));
        break;
    }
    return f;
}

}  // namespace somnexa::chaos
