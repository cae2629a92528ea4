#pragma once
// What the user is told when a step across a subsystem boundary fails: the
// one place that turns the result codes (records/result_codes.h) and the
// errno of a failed write into words. The windows' texts are keys of the
// message catalogue, which translates them; the tool prints its own wording,
// which names the cause.

#include <string>

namespace somnexa::device {

// ---- the windows ----------------------------------------------------------
// A transfer the link would not start (StartRead), whatever the code.
std::string TransferRefusedText(int code);
// A flash image that could not be read back or decoded.
std::string ImageFailedText(int code);
// Why a file could not be written, for an errno value. The key may hold one
// "%s" for the number of an error that has no wording of its own.
std::string FileErrorReason(int error);

// ---- the command-line tool ------------------------------------------------
// A flash image the decoder refused.
std::string ToolDecodeFailure(int code);
// A transfer the link would not start; deviceGone when the ventilator is no
// longer current after the attempt.
std::string ToolTransferRefused(int code, bool deviceGone);

}  // namespace somnexa::device
