#pragma once
// Per-process scratch files on a memory file system for fuzz inputs that the
// code under test reads from disk: /dev/shm/somnexa-fuzz-<pid><suffix>.
// libFuzzer ends the process without running exit handlers, so run_fuzz.sh
// removes them when the fuzzer has ended.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

inline std::string fuzzScratchPath(const char* suffix) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/somnexa-fuzz-" + std::to_string(getpid()) + suffix;
}

// Replaces the file's bytes: one descriptor and one write, no buffer.
inline bool writeFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && ok;
}
