#include "records/private_files.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace somnexa {
namespace {

namespace fs = std::filesystem;

std::atomic<bool> sharedExports{false};

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

void noteOpen(Tightening& into, const std::string& folder) {
    for (const std::string& f : into.leftOpen)
        if (f == folder) return;
    into.leftOpen.push_back(folder);
}

void tightenBelow(const fs::path& folder, Tightening& into) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        tightenEntry(path, into);
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) tightenBelow(it->path(), into);
    }
}

}  // namespace

void keepNewFilesPrivate() { ::umask(kOthers); }

std::FILE* openPrivateFile(const std::string& path, const char* mode, mode_t fileMode) {
    const std::string m(mode ? mode : "");
    const bool update = m.find('+') != std::string::npos;
    int flags = O_CREAT | O_CLOEXEC | (update ? O_RDWR : O_WRONLY);
    if (!m.empty() && m[0] == 'a') flags |= O_APPEND;
    else if (!m.empty() && m[0] == 'w') flags |= O_TRUNC;
    else {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), flags, fileMode);
    if (fd < 0) return nullptr;
    // The umask may have taken bits the caller asked for (a shared export),
    // and a file that existed keeps its old mode unless told. Where modes
    // cannot be kept at all (a FAT memory stick) the file is written anyway.
    (void)::fchmod(fd, fileMode);
    std::FILE* f = ::fdopen(fd, update ? (flags & O_APPEND ? "a+b" : "w+b") : (flags & O_APPEND ? "ab" : "wb"));
    if (!f) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return f;
}

bool setMode(const std::string& path, mode_t mode) { return ::chmod(path.c_str(), mode) == 0; }

bool makePrivateFolders(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const fs::path target = fs::path(path).lexically_normal();
    fs::path built;
    for (const fs::path& part : target) {
        built /= part;
        if (part.empty() || part == "/" || part == "." || part == "..") continue;
        struct stat st {};
        if (::stat(built.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            continue;
        }
        if (::mkdir(built.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return false;
        // The umask could only have taken bits; set the mode as meant.
        ::chmod(built.c_str(), kPrivateFolderMode);
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if ((st.st_mode & 07777) != kPrivateFolderMode && st.st_uid == ::geteuid())
        ::chmod(target.c_str(), kPrivateFolderMode);
    return true;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

void setExportsShared(bool shared) { sharedExports.store(shared); }
bool exportsShared() { return sharedExports.load(); }
mode_t exportFileMode() { return exportsShared() ? kSharedFileMode : kPrivateFileMode; }

void tightenEntry(const std::string& path, Tightening& into) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder && !S_ISREG(st.st_mode)) return;
    const mode_t mode = st.st_mode & 07777;
    if ((mode & kOthers) == 0) return;
    // Only taken away: the owner's own bits stay as they were.
    const mode_t wanted = mode & ~kOthers;
    const std::string holder = folder ? path : fs::path(path).parent_path().string();
    if (st.st_uid != ::geteuid()) {
        // Not this account's to change: said, never silently left open.
        noteOpen(into, holder);
        return;
    }
    if (::chmod(path.c_str(), wanted) != 0) {
        noteOpen(into, holder);
        return;
    }
    ++(folder ? into.folders : into.files);
}

Tightening tightenTree(const std::string& root, bool includeRoot) {
    Tightening result;
    if (includeRoot) tightenEntry(root, result);
    struct stat st {};
    if (::lstat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) tightenBelow(root, result);
    return result;
}

namespace {

// A program that was ended without its destructors (a session killed at
// logout) leaves its folder behind: the next one removes the folders of this
// account whose program no longer runs. The name carries the program's pid.
void removeLeftFolders(const fs::path& temp, const std::string& prefix) {
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removed;
        fs::remove_all(it->path(), removed);
    }
}

}  // namespace

PrivateTempFolder::PrivateTempFolder(const std::string& prefix) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return;
    removeLeftFolders(temp, prefix);
    std::string pattern = (temp / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

PrivateTempFolder::~PrivateTempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace somnexa
