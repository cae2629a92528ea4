/*
 * Checks the ASCII-only case helpers. equalsIgnoringCase is tested over a table of pairs in both
 * argument orders, over string views that hold zero bytes, and in constant expressions. The upper
 * and lower converters are checked on a mixed text and on every one of the 256 byte values.
 */
#include "records/text_case.h"

#include <gtest/gtest.h>

#include <string>

namespace somnexa::records {
namespace {

// One table row: two texts and whether they must compare equal when case is ignored.
struct CaseRow {
    const char* a;
    const char* b;
    bool equal;
};

// ASCII letters fold; neighbours of the letter ranges, digits and the bytes of
// UTF-8 texts do not, so "@" never matches "`" and Chinese names stay apart.
constexpr CaseRow kRows[] = {
    {"", "", true},
    {"select", "SELECT", true},
    {"Qorvel", "qORVEL", true},
    {"yyyy", "YyYy", true},
    {"AZaz", "azAZ", true},
    {"select", "selec", false},
    {"selec", "select", false},
    {"@", "`", false},
    {"[", "{", false},
    {"Z", "z ", false},
    {"a1", "A1", true},
    {"1", "!", false},
    {"\xe7\x94\xb7", "\xe7\x94\xb7", true},
    {"\xe7\x94\xb7", "\xe5\xa5\xb3", false},
    {"\xc3\xa9", "\xc3\x89", false},
};

TEST(TextCase, EqualsIgnoringCaseFoldsOnlyAsciiLetters) {
    for (const CaseRow& row : kRows) {
        // Each pair is checked in both orders, so any rule that depends on which side is shorter
        // or which side holds the capital would show up.
        EXPECT_EQ(equalsIgnoringCase(row.a, row.b), row.equal) << '"' << row.a << "\" vs \"" << row.b << '"';
        EXPECT_EQ(equalsIgnoringCase(row.b, row.a), row.equal) << "symmetry: " << row.a;
    }
}

TEST(TextCase, ComparesWholeViewsIncludingEmbeddedZeros) {
    using namespace std::string_view_literals;
    // Views compare over their whole length, so bytes after an embedded zero still count and still
    // fold.
    EXPECT_TRUE(equalsIgnoringCase("a\0B"sv, "A\0b"sv));
    EXPECT_FALSE(equalsIgnoringCase("a\0B"sv, "A\0c"sv));
    // "ab\0" is one byte longer than "ab", and a length difference alone makes the texts unequal.
    EXPECT_FALSE(equalsIgnoringCase("ab"sv, "ab\0"sv));
}

TEST(TextCase, ConvertsOnlyAsciiLettersAndKeepsEveryOtherByte) {
    const std::string mixed = "Date/Time 12:30 am \xe7\x94\xb7 @[`{";
    EXPECT_EQ(toAsciiUpper(mixed), "DATE/TIME 12:30 AM \xe7\x94\xb7 @[`{");
    EXPECT_EQ(toAsciiLower(mixed), "date/time 12:30 am \xe7\x94\xb7 @[`{");
    EXPECT_EQ(toAsciiUpper(""), "");
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        // Only 'A'..'Z' and 'a'..'z' move, by 32. Every other byte, including values of 128 and
        // above once cast to char, must come back unchanged.
        EXPECT_EQ(asciiLower(ch), upper ? static_cast<char>(c + 32) : ch) << c;
        EXPECT_EQ(asciiUpper(ch), lower ? static_cast<char>(c - 32) : ch) << c;
    }
}

// These static_asserts require equalsIgnoringCase to be usable in constant expressions.
static_assert(equalsIgnoringCase("Jet", "JET"), "usable in constant expressions");
static_assert(!equalsIgnoringCase("Jet", "Jot"));

}  // namespace
}  // namespace somnexa::records
