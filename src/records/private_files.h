#pragma once
// Patient data is readable only by the account that runs the program: every
// folder the program makes for it is 0700 and every file 0600, whatever the
// umask. The umask is set once at the start of each program (keepNewFilesPrivate)
// and, since a library may change it, the places that create files and
// folders also give their modes explicitly through the functions here.
//
// Files written to a folder the user chose (reports, exports) follow the
// process-wide export choice: private by default, readable by the other
// accounts of the computer when the clinic shares exports on purpose.

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace somnexa {

inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateFolderMode = 0700;
inline constexpr mode_t kSharedFileMode = 0644;

// Sets the process umask to 077: what any library creates without a mode of
// its own is private too.
void keepNewFilesPrivate();

// Opens a new or truncated file for writing the way std::fopen does with
// mode "wb", "w+b" or "ab", but created with fileMode (and set to it when it
// already existed). nullptr with errno set when it cannot.
std::FILE* openPrivateFile(const std::string& path, const char* mode, mode_t fileMode = kPrivateFileMode);

// Sets a file's or folder's permission bits; false with errno set when it cannot.
bool setMode(const std::string& path, mode_t mode);

// Creates path and its missing parents, each new one with kPrivateFolderMode,
// and gives path itself kPrivateFolderMode when it existed already. false
// with errno set when any part cannot be created or path is not a folder.
bool makePrivateFolders(const std::string& path);

// The permission bits of a path (0 when it does not exist).
mode_t modeOf(const std::string& path);

// Whether reports and exports written to folders the user chose may be read
// by other accounts (false: kPrivateFileMode, the default). The clinic's
// choice is the option kSharedExportsOption of the master database: "1"
// shares, anything else keeps them private.
inline constexpr const char* kSharedExportsOption = "SharedExports";
void setExportsShared(bool shared);
bool exportsShared();
mode_t exportFileMode();

// What tightening a tree did.
struct Tightening {
    int files = 0;    // files whose group and other bits were removed
    int folders = 0;  // folders whose group and other bits were removed
    // Folders holding something other accounts can still reach: an entry
    // owned by another account or one whose mode could not be changed.
    std::vector<std::string> leftOpen;
};

// Takes the group and other bits from every file and folder under root that
// this account owns (root included unless includeRoot is false). Symbolic
// links are neither followed nor changed.
Tightening tightenTree(const std::string& root, bool includeRoot = true);
// The same for one file or folder (not descending).
void tightenEntry(const std::string& path, Tightening& into);

// A folder of its own in the system's temporary folder, 0700 from its
// creation (mkdtemp), removed with everything in it when destroyed.
class PrivateTempFolder {
public:
    // prefix: the start of the folder's name, e.g. "somnexa-images-".
    explicit PrivateTempFolder(const std::string& prefix);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace somnexa
