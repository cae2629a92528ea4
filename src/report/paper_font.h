#pragma once
// The font of the printed pages, chosen so that a PDF's text layer reads
// back as exactly the characters on the page.
//
// Qt's PDF writer tells readers which character each glyph stands for by
// looking the glyph up in the font's character map and taking the lowest
// character that leads to it. The CJK fonts lead several characters to one
// glyph: 身 (U+8EAB) shares its glyph with the Kangxi radical ⾝ (U+2F9D),
// which is lower, so a copied 身高 became ⾝⾼; the space shares its glyph
// with the tab. And a glyph the text shaper substitutes (the CJK fonts give
// a digit after a letter another glyph) is in no character map at all, so
// the 2 of cmH2O was lost.
//
// The pages therefore draw their texts unshaped (each character's own glyph
// from the character map) and, for Chinese, in a copy of the system's CJK
// font whose character map leads every shared glyph from one character only:
// the radicals and control characters that share a glyph are left out.

#include <QByteArray>
#include <QFont>
#include <QString>

#include <cstdint>
#include <map>

namespace somnexa::report {

// The family of the CJK copy, registered with the application on first use.
inline constexpr char kPaperCjkFamily[] = "Somnexa Paper CJK";

// Registers the copy of the system's CJK sans (regular and bold) under
// kPaperCjkFamily once; false when the system has no CJK font to copy.
bool RegisterPaperCjkFont();

// A page font: the family at its point size, drawn without shaping.
QFont PaperFont(const QString& family, double pointSize, bool bold);

// ---- the pieces, for tests ----

// Character to glyph of an sfnt "cmap" table (format 12 or 4 subtables of
// Unicode); empty when it has none.
std::map<std::uint32_t, std::uint16_t> ReadCharacterMap(const QByteArray& cmap);

// The map with the characters left out that would shadow another character
// of the same glyph: control characters and CJK radicals.
std::map<std::uint32_t, std::uint16_t> OneCharacterPerGlyph(const std::map<std::uint32_t, std::uint16_t>& map);

// A "cmap" table with one format 12 subtable (full Unicode), named for the
// Unicode and the Windows platform.
QByteArray WriteCharacterMap(const std::map<std::uint32_t, std::uint16_t>& map);

}  // namespace somnexa::report
