#pragma once
// The GUID names of temporary image files.

#include <string>
#include <string_view>

namespace somnexa {

// A fresh random GUID in its 36-character form, upper-case, without braces.
std::string NewGuidName();
// True for a name of exactly that shape (the temporary image files).
bool IsGuidName(std::string_view name);

}  // namespace somnexa
