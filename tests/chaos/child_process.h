#pragma once
// Runs a program as a child process with the faults that act on the process
// itself: a file-size limit (a disk that fills), another user (a database it
// may not write), a SIGKILL at a chosen moment, and a watchdog.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace somnexa::chaos {

struct ChildSpec {
    std::vector<std::string> args;  // args[0]: the program's path
    std::vector<std::pair<std::string, std::string>> env;  // set on top of ours
    std::string workDir;
    std::optional<long long> fileSizeLimit;  // RLIMIT_FSIZE in bytes; SIGXFSZ ignored, so writes fail with EFBIG
    std::optional<uid_t> user;               // run as this user (and its group), when we are root
    std::optional<gid_t> group;
    std::optional<int> killAfterMs;  // SIGKILL after this many milliseconds
    int watchdogMs = 120000;         // a child still running then is killed and counts as hung
};

struct ChildResult {
    bool started = false;
    bool exited = false;   // ended by exit(), exitCode holds its code
    int exitCode = -1;
    int signal = 0;        // the signal that ended it
    bool killedByUs = false;
    bool hung = false;     // the watchdog fired
    std::string out;
    std::string err;
    long long elapsedMs = 0;
    pid_t pid = -1;
};

ChildResult runChild(const ChildSpec& spec);

// Holds a write transaction on a database from another process until
// release() or the destructor; releaseAfterMs >= 0 lets go by itself then.
class LockHolder {
public:
    LockHolder(const std::string& database, bool exclusive, int releaseAfterMs);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool holding() const { return holding_; }
    const std::string& error() const { return error_; }
    void release();

private:
    pid_t pid_ = -1;
    int releasePipe_ = -1;
    bool holding_ = false;
    std::string error_;
};

}  // namespace somnexa::chaos
