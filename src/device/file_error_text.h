#pragma once
// Why a file could not be written, in words for the user: the key of a
// message-catalogue text for an errno value. Keys may hold one "%s" for the
// number of an error that has no wording of its own.

#include <string>

namespace somnexa::device {

std::string FileErrorReason(int error);

}  // namespace somnexa::device
