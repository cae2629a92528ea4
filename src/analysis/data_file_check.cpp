/*
 * Decides whether a data file is sound. It first runs file-system, header and frame-length checks.
 * It then compares the file's SHA-256 with the digest recorded in the database or, when no digest
 * is recorded, checks every sample against its channel's declared range. CheckDataFile wraps that
 * check with a map of verdicts keyed by path and guarded by a mutex, reusing a verdict while the
 * file's stamp is unchanged; checksDone counts only checks actually run. FileRowText and
 * ParseFileRow write and read the same "checked"/"damaged" text, so a verdict can travel through a
 * cache row.
 */
#include "analysis/data_file_check.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "analysis/column_cache.h"
#include "records/data_file.h"
#include "records/fixed_text.h"
#include "storage/file_digests.h"
#include "storage/sha256.h"

namespace somnexa::analysis {

namespace {

// The stamp the verdict was reached for; any other stamp means the file changed and the verdict no
// longer applies.
struct Remembered {
    std::string Stamp;
    FileVerdict Verdict;
};

std::mutex memoryLock;
std::map<std::string, Remembered> memory;  // by path
// Incremented once per checkNow run and read by FileChecksDone; guarded by memoryLock like the
// map.
int checksDone = 0;

FileVerdict damaged(std::string reason) { return {false, std::move(reason)}; }

// Every sample of every channel that declares a range lies inside it.
FileVerdict checkRanges(const std::string& path) {
    DataFile file;
    if (file.ReadHeader(path) != Status::Ok) return damaged("the file is truncated or its header is damaged");
    const arTChannleInfo channels = file.Channels();
    for (const TChannleInfo& c : channels) {
        // A channel with rate 0 would divide by zero when the frame is computed, and one without a
        // real range has nothing to check, so both are skipped.
        if (c.Rate == 0 || c.DigitalMax <= c.DigitalMin) continue;
        arInteger values;
        if (!file.ReadChannelValues(values, path, c.Code, c.CodePos, 0, 0, -1).ok())
            return damaged("its samples cannot be read");
        // The frame is the sample index divided by the rate: sample 25 at rate 10 is reported at
        // frame 2.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] < c.DigitalMin || values[i] > c.DigitalMax)
                return damaged("channel " + fixedText(c.Name) + " (code " + std::to_string(c.Code) + "/" +
                               std::to_string(c.CodePos) + ") holds " + std::to_string(values[i]) + " at frame " +
                               std::to_string(i / c.Rate) + ", outside its range " + std::to_string(c.DigitalMin) +
                               ".." + std::to_string(c.DigitalMax));
    }
    return {true, {}};
}

FileVerdict checkNow(storage::Databases& dm, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return damaged("the file is missing");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return damaged("the file cannot be read");
    if (size == 0) return damaged("the file is empty");
    DataFile file;
    if (file.ReadHeader(path) != Status::Ok) return damaged("the file is truncated or its header is damaged");
    // The data must hold a whole number of frames of FrameLength times 4 bytes: with FrameLength 3
    // a frame is 12 bytes, so DataSize 36 passes and 40 fails.
    if (file.FrameLength() > 0 && file.Header.DataSize % (file.FrameLength() * 4) != 0)
        return damaged("the file ends inside a frame");
    const std::vector<storage::FileDigest> recorded = storage::ReadFileDigests(dm, {path});
    // Only the first digest row is used; a path with no row, or a row without a SHA-256, falls
    // through to the range check.
    if (!recorded.empty() && recorded.front().Sha256) {
        const std::optional<std::string> now = storage::FileSha256Hex(path);
        if (!now) return damaged("the file cannot be read");
        if (*now != *recorded.front().Sha256)
            return damaged("its SHA-256 no longer matches the one recorded when it was stored");
        // A matching digest settles the verdict; the slower range check is not run.
        return {true, {}};
    }
    return checkRanges(path);
}

}  // namespace

FileVerdict CheckDataFile(storage::Databases& dm, const std::string& path) {
    // Taking the stamp before the check means a file rewritten during the check is stored under
    // its old stamp, so the next call sees a new stamp and checks again.
    const std::string stamp = FileStamp(path);
    {
        std::lock_guard lock(memoryLock);
        const auto it = memory.find(path);
        // A file that cannot be looked at is looked at again next time.
        if (!stamp.empty() && it != memory.end() && it->second.Stamp == stamp) return it->second.Verdict;
    }
    // The lock is not held during the check, so other files can be answered meanwhile; two callers
    // may check the same file at once, and the later one's verdict is kept.
    FileVerdict verdict = checkNow(dm, path);
    std::lock_guard lock(memoryLock);
    ++checksDone;
    // With no stamp nothing can tell whether the file changed, so any old verdict is dropped
    // rather than kept.
    if (stamp.empty())
        memory.erase(path);
    else
        memory[path] = {stamp, verdict};
    return verdict;
}

void ForgetFileVerdicts() {
    std::lock_guard lock(memoryLock);
    memory.clear();
}

int FileChecksDone() {
    std::lock_guard lock(memoryLock);
    return checksDone;
}

std::string DamagedFileText(const std::string& path, const std::string& reason) {
    return "The data file " + std::filesystem::path(path).filename().string() + " is damaged: " + reason + ".";
}

namespace {
constexpr char kChecked[] = "checked ";
constexpr char kDamaged[] = "damaged ";
constexpr char kReasonSeparator[] = " | ";
}  // namespace

std::string FileRowText(const FileVerdict& verdict, const std::string& stamp) {
    if (verdict.Sound) return kChecked + stamp;
    return kDamaged + stamp + kReasonSeparator + verdict.Reason;
}

FileRowVerdict ParseFileRow(const std::string& values1) {
    FileRowVerdict row;
    const std::string checked = kChecked;
    const std::string damagedPrefix = kDamaged;
    if (values1.starts_with(checked)) {
        row.Checked = true;
        row.Sound = true;
        row.Stamp = values1.substr(checked.size());
    } else if (values1.starts_with(damagedPrefix)) {
        // The search starts at the prefix's last character, so "damaged | reason", whose stamp is
        // empty and whose separator shares the prefix's space, finds the separator at 7, below the
        // prefix size 8, and the stamp becomes empty.
        const std::size_t cut = values1.find(kReasonSeparator, damagedPrefix.size() - 1);
        // A "damaged" row without a separator is returned with Checked false, as if never checked.
        if (cut == std::string::npos) return row;
        row.Checked = true;
        row.Stamp = values1.substr(damagedPrefix.size(), cut >= damagedPrefix.size() ? cut - damagedPrefix.size() : 0);
        // The reason is everything after the first separator, so a reason that itself contains " |
        // " stays whole.
        row.Reason = values1.substr(cut + std::string(kReasonSeparator).size());
    }
    // Text of any other form returns Checked and Sound both false.
    return row;
}

}  // namespace somnexa::analysis
