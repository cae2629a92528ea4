#pragma once
// The faults the chaos run throws at a download, drawn from a seed. Each step
// draws from its own generator (seed and step number mixed), so one step can
// be replayed alone with --seed S --step N.

#include <cstdint>
#include <string>
#include <vector>

namespace somnexa::chaos {

// A small, portable generator: the same numbers for a seed on every platform
// and standard library.
class Draw {
public:
    Draw(std::uint64_t seed, std::uint64_t step);
    std::uint64_t next();
    // An integer in [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi);
    // An integer in [lo, hi], small values as likely as large ones in scale.
    std::int64_t logBetween(std::int64_t lo, std::int64_t hi);
    bool chance(int percent);
    template <typename T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(from.size()) - 1))];
    }

private:
    std::uint64_t state_;
};

enum class FaultKind {
    Kill,            // kill -9 of the download at a drawn moment
    DiskFull,        // writes beyond a drawn file size fail (RLIMIT_FSIZE)
    LinkDrop,        // the simulated ventilator's link faults, one option each ...
    LinkDuplicate,
    LinkSwap,
    LinkGarbage,
    LinkSilent,
    LinkVanish,
    LinkBusy,
    LinkFailWrites,
    LinkWrongAnswers,
    LinkMixed,       // ... and several at once
    DatabaseLocked,  // another process holds a write transaction
    ReadOnly,        // the patient database, its folder or the master cannot be written
    DamagedFile,     // a stored .hidr/.hidl damaged before the download
    DamagedRows,     // stored rows damaged before the download
};
inline constexpr int kFaultKindCount = 16;

const char* kindName(FaultKind kind);
bool isLinkKind(FaultKind kind);

// What the patient held before the faulted download.
enum class Prior {
    Empty,    // no session stored yet
    Partial,  // some of the sessions stored
    Full,     // everything stored by a clean download
};
const char* priorName(Prior prior);

struct Fault {
    FaultKind kind = FaultKind::Kill;
    Prior prior = Prior::Empty;
    bool overwrite = false;  // the faulted download runs with --overwrite
    // Kill: moment as a share (per mille) of a clean download's duration.
    int killPerMille = 0;
    // DiskFull: the largest file size allowed, in bytes.
    std::int64_t fileSizeLimit = 0;
    // Link kinds: the value of --fault.
    std::string linkFaults;
    // DatabaseLocked: which database, exclusive or reserved lock, and when the
    // holder lets go (-1: not before the download ends).
    bool lockMaster = false;
    bool lockExclusive = false;
    int lockReleaseMs = -1;
    // ReadOnly: 0 patient database file, 1 patient folder, 2 master database file.
    int readOnlyTarget = 0;
    // DamagedFile / DamagedRows: what is damaged, and a number for choosing
    // where (a file, a row, an offset).
    int damage = 0;
    std::uint64_t where = 0;

    std::string describe() const;
};

// Damage variants (Fault::damage) for the two damage kinds.
inline constexpr int kFileDamageCount = 6;  // truncated, bytes flipped, header zeroed, emptied, deleted, stale .part
inline constexpr int kRowDamageCount = 6;   // events lost, settings changed, session row lost, duplicate session,
                                            // wrong digest, digests lost
const char* fileDamageName(int damage);
const char* rowDamageName(int damage);

struct DrawLimits {
    std::int64_t largestFile = 1 << 20;  // of a clean download, database included
    bool linkFaults = true;              // the tool takes --fault
    std::vector<FaultKind> skipped;      // kinds never drawn (the others keep their shares)
};

Fault drawFault(std::uint64_t seed, std::uint64_t step, const DrawLimits& limits);

}  // namespace somnexa::chaos
