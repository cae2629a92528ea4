/*
 * Turns a Status, an errno value or a DatabaseFault into a sentence: catalogue keys for the
 * windows and plainer wording for the command-line tool. Many keys hold "%s" places that the
 * caller fills with a file, a folder or a FileErrorReason. The tool's functions handle the cases
 * they can name and fall back to a window text or a numbered message.
 */
#include "device/result_messages.h"

#include <cerrno>


namespace somnexa::device {

// Timeout and WriteFailed each get a sentence of their own. Failed, and any other status, gets the
// "not idle" key.
std::string TransferRefusedText(Status status) {
    // Only a device that answered "busy" is not idle; one whose answers
    // never came through is not answering.
    if (status == Status::Timeout) return "The ventilator does not answer; the download was stopped.";
    if (status == Status::WriteFailed) return "The ventilator does not take commands; the download was stopped.";
    return "Device is not currently idle state!";
}

// The status is ignored: every image failure gets the same key.
std::string ImageFailedText(Status) { return "An error occurred while reading data!"; }

std::string GarbledLinkText() { return "The ventilator's answers were garbled; the download was stopped."; }

// Groups errno values by what the user can do about them. Any value that is not listed gets a key
// with one "%s" for the number.
std::string FileErrorReason(int error) {
    switch (error) {
        case ENOSPC:
        // These three are the same set that IsDiskFull tests, so a reason and a disk-full sentence
        // never disagree for one error.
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

// The Data, Folder and TempFolder texts choose their sentence by this test. A disk-full sentence
// has one "%s" and the other sentence has two.
bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

std::string DataFileFailedText(int error) {
    if (IsDiskFull(error)) return "The disk is full: the data file %s could not be written.";
    return "The data file %s could not be written: %s.";
}

std::string FolderFailedText(int error) {
    if (IsDiskFull(error)) return "The disk is full: nothing can be written to the patient folder %s.";
    return "Nothing can be written to the patient folder %s: %s.";
}

std::string TempFolderFailedText(int error) {
    if (IsDiskFull(error)) return "The temporary folder %s is full: the data read from the ventilator cannot be kept.";
    return "The data read from the ventilator cannot be kept in the temporary folder %s: %s.";
}

std::string DatabaseFaultText(DatabaseFault fault) {
    // None and Other leave the switch and get the generic key below, which points to the log.
    switch (fault) {
        case DatabaseFault::InUse: return "The database %s is in use by another program.";
        case DatabaseFault::Full: return "The disk is full: the database %s cannot be written.";
        case DatabaseFault::ReadOnly: return "The database %s cannot be written: the file or its folder is read-only.";
        case DatabaseFault::Damaged: return "The database %s is damaged and cannot be read.";
        case DatabaseFault::Missing: return "The database %s does not exist.";
        case DatabaseFault::Io: return "The disk reported a read or write error on the database %s.";
        case DatabaseFault::None:
        case DatabaseFault::Other: break;
    }
    return "The database %s refused the change; the log file holds the details.";
}

std::string PatientIdentityFailedText(DatabaseFault fault) {
    // None and Other say nothing about the cause, so the patient sentence is used. Any other fault
    // gets its own, more telling, database sentence.
    if (fault == DatabaseFault::None || fault == DatabaseFault::Other)
        return "The patient's details could not be read from the database %s.";
    return DatabaseFaultText(fault);
}

// Ok, WriteFailed, Timeout and any status not listed all get the generic text with the status's
// number, for example "decode failed (n)".
std::string ToolDecodeFailure(Status status) {
    switch (status) {
        case Status::Failed: return "wrong image kind";
        case Status::MissingFile: return "image file not found";
        case Status::Unreadable: return "image file cannot be read";
        case Status::InvalidTime: return "the session has no valid start date and time";
        case Status::Ok:
        case Status::WriteFailed:
        case Status::Timeout: break;
    }
    return "decode failed (" + std::to_string(statusNumber(status)) + ")";
}

std::string ToolTransferRefused(Status status, bool deviceGone) {
    if (status == Status::Timeout) return "the ventilator does not answer";
    if (status == Status::WriteFailed) return "cannot write to the ventilator";
    // Failed only means "gone" when the caller saw the device leave. Otherwise it falls back to
    // the window's "not idle" text.
    if (status == Status::Failed && deviceGone) return "the ventilator has gone";
    return TransferRefusedText(status);
}

}  // namespace somnexa::device
