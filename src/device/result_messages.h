#pragma once
// What the user is told when a step across a subsystem boundary fails: the
// one place that turns a Status (records/status.h) and the errno of a failed write into words. The windows' texts are keys of the
// message catalogue, which translates them; the tool prints its own wording,
// which names the cause.

#include <string>

#include "seams/database_fault.h"
#include "seams/status.h"

namespace somnexa::device {

// ---- the windows ----------------------------------------------------------
// A transfer the link would not start (StartRead), whatever the status.
std::string TransferRefusedText(Status status);
// A flash image that could not be read back or decoded.
std::string ImageFailedText(Status status);
// A transfer whose reports kept coming out of place, so that no sound copy
// of the data could be had.
std::string GarbledLinkText();
// Why a file could not be written, for an errno value. The key may hold one
// "%s" for the number of an error that has no wording of its own.
std::string FileErrorReason(int error);

// Whether an errno says that the disk (or the user's share of it) is full.
bool IsDiskFull(int error);
// A data file that could not be written (one "%s": the file; a full disk
// gets its own sentence, other causes a second "%s" for FileErrorReason).
std::string DataFileFailedText(int error);
// The patient folder, in which nothing can be written (one "%s": the folder,
// a second for FileErrorReason unless the disk is full).
std::string FolderFailedText(int error);
// The image file of a transfer in the temporary folder (one "%s": the
// folder, a second for FileErrorReason unless the disk is full).
std::string TempFolderFailedText(int error);
// A database that failed, in the user's terms (one "%s": the file). The
// engine's own text and the statement belong in the log, not here.
std::string DatabaseFaultText(DatabaseFault fault);
// The patient's details could not be read for the data files (one "%s": the
// file); the fault's own sentence when it says more.
std::string PatientIdentityFailedText(DatabaseFault fault);

// ---- the command-line tool ------------------------------------------------
// A flash image the decoder refused.
std::string ToolDecodeFailure(Status status);
// A transfer the link would not start; deviceGone when the ventilator is no
// longer current after the attempt.
std::string ToolTransferRefused(Status status, bool deviceGone);

}  // namespace somnexa::device
