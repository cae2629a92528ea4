/*
 * Runs a program in a forked child under the process-level conditions a ChildSpec asks for, and
 * reports how it ended in a ChildResult. runChild builds argv before the fork. In the child it
 * redirects stdout and stderr to pipes and applies the environment, directory, file-size limit and
 * identity. The parent then loops: it polls both pipes for at most 50 ms at a time, tries a
 * non-blocking waitpid, and sends SIGKILL to the child's process group once killAfterMs or
 * watchdogMs has passed. LockHolder forks a process that opens an SQLite database, starts a write
 * transaction and reports over one pipe, then holds the transaction until a second pipe closes or
 * its timeout runs out.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace somnexa::chaos {

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so changes to the wall clock do not move the kill or watchdog
// deadlines.
long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Called only in the forked child after stderr points at the error pipe, so the message ends up in
// the parent's ChildResult::err; exit status 127 marks a failure at or before exec.
[[noreturn]] void childFails(int errFd, const char* what) {
    const std::string text = std::string("chaos: cannot start child: ") + what + ": " + std::strerror(errno) + "\n";
    [[maybe_unused]] const auto n = ::write(errFd, text.data(), text.size());
    ::_exit(127);
}

// Does one read of up to 64 KiB. The pipes are blocking, so this runs only after poll reports the
// fd ready, or at the end once the writer is gone. End of file or a hard error closes the fd and
// sets it to -1, which drops it from later polls; EINTR and EAGAIN leave it open for another try.
void drain(int& fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

// If a pipe or the fork fails, the result comes back with started false and every other field at
// its default.
ChildResult runChild(const ChildSpec& spec) {
    ChildResult result;
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    // Built before the fork; the pointers borrow the strings in spec.args, and the list ends with
    // the nullptr that execv needs.
    std::vector<char*> argv;
    for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = Clock::now();
    const pid_t pid = ::fork();
    // Child side. Putting the child in its own process group lets kill(-pid) reach it and anything
    // it starts. dup2 makes copies without O_CLOEXEC, so the pipes cross exec only as stdout and
    // stderr.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
        for (const auto& [name, value] : spec.env) ::setenv(name.c_str(), value.c_str(), 1);
        if (!spec.workDir.empty() && ::chdir(spec.workDir.c_str()) != 0) childFails(STDERR_FILENO, "chdir");
        if (spec.fileSizeLimit) {
            // A write past the limit fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(*spec.fileSizeLimit), static_cast<rlim_t>(*spec.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) childFails(STDERR_FILENO, "setrlimit");
        }
        // The group is set first because once setuid drops root, setgid is no longer permitted.
        // setgroups clears the supplementary groups; the comma operator discards its result, so
        // only setuid decides failure.
        if (spec.group && ::setgid(*spec.group) != 0) childFails(STDERR_FILENO, "setgid");
        if (spec.user && (::setgroups(0, nullptr), ::setuid(*spec.user) != 0)) childFails(STDERR_FILENO, "setuid");
        ::execv(argv[0], argv.data());
        childFails(STDERR_FILENO, "exec");
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return result;
    }
    result.started = true;
    result.pid = pid;
    int fds[2] = {outPipe[0], errPipe[0]};
    int status = 0;
    bool reaped = false;
    while (!reaped) {
        const long long now = msSince(start);
        // The poll timeout is at most 50 ms. It is cut short to land on the kill or watchdog
        // deadline and is never negative. Example: killAfterMs 120 at now 100 gives 20 ms; once
        // the kill has been sent it no longer shortens the wait.
        long long wait = 50;
        if (spec.killAfterMs && !result.killedByUs) wait = std::min<long long>(wait, *spec.killAfterMs - now);
        wait = std::max<long long>(0, std::min<long long>(wait, spec.watchdogMs - now));
        pollfd polls[2];
        int count = 0;
        for (const int fd : fds)
            if (fd >= 0) polls[count++] = pollfd{fd, POLLIN, 0};
        if (count > 0) {
            if (::poll(polls, static_cast<nfds_t>(count), static_cast<int>(wait)) > 0) {
                for (int i = 0; i < count; ++i) {
                    if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    // Maps the poll entry back to its slot in fds by value, so drain's fd = -1
                    // clears that slot; the slot also selects out or err.
                    int& fd = polls[i].fd == fds[0] ? fds[0] : fds[1];
                    drain(fd, &fd == &fds[0] ? result.out : result.err);
                }
            }
        } else {
            // With both pipes closed the loop sleeps instead, so it still wakes to check the child
            // and the deadlines.
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        }
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            reaped = true;
            break;
        }
        const long long after = msSince(start);
        // The negative pid sends SIGKILL to the whole group; killedByUs and hung each fire at most
        // once.
        if (spec.killAfterMs && !result.killedByUs && after >= *spec.killAfterMs) {
            ::kill(-pid, SIGKILL);
            result.killedByUs = true;
        }
        if (!result.hung && after >= spec.watchdogMs) {
            ::kill(-pid, SIGKILL);
            result.hung = true;
        }
    }
    // Whatever is still in the pipes (the child is gone, so they end).
    for (int& fd : fds) {
        while (fd >= 0) drain(fd, &fd == &fds[0] ? result.out : result.err);
    }
    result.elapsedMs = msSince(start);
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
        // A kill that came after the child ended by itself changed nothing.
        if (result.killedByUs) result.killedByUs = false;
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// The constructor returns only after the holder process has answered, so afterwards either
// holding() is true or error() holds the reason.
LockHolder::LockHolder(const std::string& database, bool exclusive, int releaseAfterMs) {
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    if (::pipe2(release, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        error_ = "pipe failed";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        // Opens the database read-write without creating it and starts BEGIN EXCLUSIVE or BEGIN
        // IMMEDIATE. It answers "1" on success, or "0" followed by the SQLite message.
        sqlite3* db = nullptr;
        std::string answer = "1";
        if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
            answer = std::string("0") + (db ? sqlite3_errmsg(db) : "open failed");
        }
        [[maybe_unused]] const auto n = ::write(ready[1], answer.data(), answer.size());
        ::close(ready[1]);
        // Blocks until the parent closes the release pipe, which poll sees as a hang-up, or until
        // releaseAfterMs passes; -1 waits without limit. An EINTR restarts the wait with the full
        // timeout.
        pollfd p{release[0], POLLIN, 0};
        while (::poll(&p, 1, releaseAfterMs < 0 ? -1 : releaseAfterMs) < 0 && errno == EINTR) {
        }
        if (db) {
            // ROLLBACK ends the transaction without changing the database; closing the connection
            // then gives up the lock.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    if (pid_ < 0) {
        ::close(ready[0]);
        ::close(release[1]);
        error_ = "fork failed";
        return;
    }
    releasePipe_ = release[1];
    std::string answer;
    char buffer[512];
    ssize_t n = 0;
    // Reads until end of file and retries on EINTR, so an answer split across several reads is
    // joined.
    while ((n = ::read(ready[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(ready[0]);
    holding_ = answer == "1";
    // An empty answer means the child ended before writing; otherwise dropping the leading "0"
    // leaves the SQLite message.
    if (!holding_) error_ = answer.empty() ? "the lock holder ended" : answer.substr(1);
}

// Closing the release pipe wakes the holder, which rolls back and exits, and waitpid waits for
// that, so the lock is gone when this returns. Both handles are reset to -1, so a second call, for
// instance from the destructor, does nothing.
void LockHolder::release() {
    if (releasePipe_ >= 0) {
        ::close(releasePipe_);
        releasePipe_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    holding_ = false;
}

LockHolder::~LockHolder() { release(); }

}  // namespace somnexa::chaos
