#include "device/result_messages.h"

#include <cerrno>

#include "records/result_codes.h"

namespace somnexa::device {

std::string TransferRefusedText(int) { return "Device is not currently idle state!"; }

std::string ImageFailedText(int) { return "An error occurred while reading data!"; }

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
        default: return "the system reported error %s";
    }
}

std::string ToolDecodeFailure(int code) {
    switch (code) {
        case kFailed: return "wrong image kind";
        case kMissingFile: return "image file not found";
        case kUnreadable: return "image file cannot be read";
        case kInvalidTime: return "the session has no valid start date and time";
        default: return "decode failed (" + std::to_string(code) + ")";
    }
}

std::string ToolTransferRefused(int code, bool deviceGone) {
    if (code == kTimeout) return "the ventilator does not answer";
    if (code == kWriteFailed) return "cannot write to the ventilator";
    if (code == kFailed && deviceGone) return "the ventilator has gone";
    return TransferRefusedText(code);
}

}  // namespace somnexa::device
