/*
 * Sorts errno values into a few catalogue keys for the user, with related codes sharing one key.
 * For example, ENOSPC, EDQUOT and EFBIG all give the no-space key.
 */
#include "device/file_error_text.h"

#include <cerrno>

namespace somnexa::device {

std::string FileErrorReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "no space left on the device";
        case EACCES:
        case EPERM:
        case EROFS: return "the folder cannot be written to";
        case EISDIR:
        case EEXIST:
        case ENOTEMPTY:
        case ENOTDIR: return "a folder of that name is in the way";
        case ENOENT: return "the folder does not exist";
        case EIO: return "the disk reported a read or write error";
        // Every other code gets the key with "%s", which the caller fills with the error number.
        default: return "the system reported error %s";
    }
}

}  // namespace somnexa::device
