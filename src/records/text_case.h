#pragma once

// Letter case for the program's own words: SQL keywords, column names, Jet
// date parts, device names, catalogue references. Only ASCII letters change
// case; every other byte (digits, punctuation, UTF-8 of Chinese texts) is kept
// as it is, so the result never depends on the user's locale.

#include <string>
#include <string_view>

namespace somnexa::records {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

inline std::string toAsciiLower(std::string text) {
    for (char& c : text) c = asciiLower(c);
    return text;
}

inline std::string toAsciiUpper(std::string text) {
    for (char& c : text) c = asciiUpper(c);
    return text;
}

}  // namespace somnexa::records
