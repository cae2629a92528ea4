#pragma once
// Export files are written under "<name>.part" and renamed when complete, so
// that a file with the export's name is always whole.

#include <string>

namespace somnexa::exporting {

std::string PartName(const std::string& finalName);

// Gives the finished part file the export mode (records/private_files.h) and
// renames it to its name (replacing an older export);
// false with a message when that fails, the part file then being removed.
bool CommitPart(const std::string& finalName, std::string& error);

// Removes the part file of an export that did not complete.
void DiscardPart(const std::string& finalName);

}  // namespace somnexa::exporting
