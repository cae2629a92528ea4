/*
 * Builds a private copy of the system's CJK sans font whose character map leads each shared glyph
 * back from one character, and supplies the unshaped page font. RegisterPaperCjkFont picks a
 * system family and copyFace pulls its tables through QRawFont. ReadCharacterMap decodes the
 * Unicode cmap, preferring format 12 over format 4, and OneCharacterPerGlyph drops control and
 * radical characters that share a glyph. WriteCharacterMap and nameTable write the new cmap and
 * name, and sfnt joins every table into one font file for QFontDatabase. The big-endian read and
 * put helpers serve all of these; an out-of-range read gives 0 instead of failing.
 */
#include "report/paper_font.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace somnexa::report {

namespace {

// Big-endian like every sfnt field. A read past either end yields 0, so a truncated table reads as
// zeros instead of past the buffer.
std::uint16_t read16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size()) return 0;
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(b[at]) << 8) | static_cast<std::uint8_t>(b[at + 1]));
}

// Built from two 16-bit halves, each bounds-checked by read16.
std::uint32_t read32(const QByteArray& b, qsizetype at) {
    return (static_cast<std::uint32_t>(read16(b, at)) << 16) | read16(b, at + 2);
}

void put16(QByteArray& b, std::uint32_t v) {
    b.append(static_cast<char>((v >> 8) & 0xFF));
    b.append(static_cast<char>(v & 0xFF));
}

void put32(QByteArray& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

void readFormat12(const QByteArray& cmap, qsizetype at, std::map<std::uint32_t, std::uint16_t>& out) {
    // Format 12 keeps its group count at +12. The 12-byte groups (first character, last character,
    // first glyph) start at +16, and a group running past the table ends the read.
    const std::uint32_t groups = read32(cmap, at + 12);
    for (std::uint32_t g = 0; g < groups; ++g) {
        const qsizetype group = at + 16 + static_cast<qsizetype>(g) * 12;
        if (group + 12 > cmap.size()) return;
        const std::uint32_t first = read32(cmap, group);
        const std::uint32_t last = std::min<std::uint32_t>(read32(cmap, group + 4), 0x10FFFF);
        const std::uint32_t glyph = read32(cmap, group + 8);
        for (std::uint32_t c = first; c <= last && c >= first; ++c) {
            const std::uint32_t gid = glyph + (c - first);
            // Glyph 0 and ids above 16 bits are skipped. Otherwise glyphs count on from the
            // group's first: with first 0x41 on glyph 36, 0x42 maps to 37.
            if (gid != 0 && gid <= 0xFFFF) out[c] = static_cast<std::uint16_t>(gid);
        }
    }
}

void readFormat4(const QByteArray& cmap, qsizetype at, std::map<std::uint32_t, std::uint16_t>& out) {
    // Format 4 stores twice the segment count at +6. Four arrays of 2 bytes per segment follow:
    // end codes from +14, then after a 2-byte pad the start codes, deltas and range offsets.
    const int segments = read16(cmap, at + 6) / 2;
    const qsizetype ends = at + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype rangeOffsets = deltas + 2 * segments;
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t first = read16(cmap, starts + 2 * s);
        const std::uint32_t last = read16(cmap, ends + 2 * s);
        const std::uint16_t delta = read16(cmap, deltas + 2 * s);
        const std::uint16_t rangeOffset = read16(cmap, rangeOffsets + 2 * s);
        // 0xFFFF, the code of the closing segment, is never mapped.
        for (std::uint32_t c = first; c <= last && c != 0xFFFF; ++c) {
            std::uint16_t gid = 0;
            if (rangeOffset == 0) {
                // The 16-bit cast makes the delta wrap modulo 65536: character 0x41 with delta
                // 0xFFE3 gives glyph 0x24.
                gid = static_cast<std::uint16_t>(c + delta);
            } else {
                // The range offset counts from this segment's own range-offset slot. The glyph
                // array entry lies that many bytes on, plus two bytes per character past first.
                const qsizetype slot = rangeOffsets + 2 * s + rangeOffset + 2 * static_cast<qsizetype>(c - first);
                const std::uint16_t raw = read16(cmap, slot);
                // A zero entry means no glyph; any other entry still gets the delta added.
                if (raw != 0) gid = static_cast<std::uint16_t>(raw + delta);
            }
            if (gid != 0) out[c] = gid;
        }
    }
}

// A "name" table of the copy: family, style, full and PostScript names.
QByteArray nameTable(const QString& family, bool bold) {
    // The PostScript name drops spaces, so family "A B" in bold gives "AB-Bold".
    const QString style = bold ? QStringLiteral("Bold") : QStringLiteral("Regular");
    QString postscript = family + QLatin1Char('-') + style;
    postscript.remove(QLatin1Char(' '));
    const std::array<std::pair<int, QString>, 4> names{{{1, family},
                                                        {2, style},
                                                        {4, family + QLatin1Char(' ') + style},
                                                        {6, postscript}}};
    QByteArray strings;
    QByteArray table;
    // Header: format 0, the record count, and the strings' offset just past the 6-byte header and
    // the 12-byte records.
    put16(table, 0);
    put16(table, static_cast<std::uint32_t>(names.size()));
    put16(table, static_cast<std::uint32_t>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        // Names are stored as big-endian UTF-16, with each record's offset relative to the start
        // of the string storage.
        for (const QChar c : text) put16(utf16, c.unicode());
        put16(table, 3);       // Windows
        put16(table, 1);       // Unicode BMP
        put16(table, 0x409);   // English
        put16(table, static_cast<std::uint32_t>(id));
        put16(table, static_cast<std::uint32_t>(utf16.size()));
        put16(table, static_cast<std::uint32_t>(strings.size()));
        strings += utf16;
    }
    return table + strings;
}

// Sums the table as big-endian 32-bit words, zero-padding the last word and wrapping modulo 2^32.
std::uint32_t checksum(const QByteArray& table) {
    std::uint32_t sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4) {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (at + k < table.size() ? static_cast<std::uint8_t>(table[at + k]) : 0u);
        sum += word;
    }
    return sum;
}

// An OpenType file of the tables, in tag order.
QByteArray sfnt(const std::map<QByteArray, QByteArray>& tables) {
    const auto count = static_cast<std::uint32_t>(tables.size());
    std::uint32_t selector = 0;
    while ((2u << selector) <= count) ++selector;
    const std::uint32_t range = (1u << selector) * 16;
    QByteArray out;
    put32(out, tables.contains("CFF ") ? 0x4F54544Fu : 0x00010000u);
    put16(out, count);
    put16(out, range);
    put16(out, selector);
    put16(out, count * 16 - range);
    // Data begins after the 12-byte header and the 16-byte directory entries. Each table is padded
    // to 4 bytes, so a 10-byte table moves the next offset on by 12.
    std::uint32_t offset = 12 + 16 * count;
    // std::map walks the tags in byte order, giving the sorted directory that the search fields
    // assume.
    for (const auto& [tag, data] : tables) {
        out += tag;
        put32(out, checksum(data));
        put32(out, offset);
        put32(out, static_cast<std::uint32_t>(data.size()));
        offset += static_cast<std::uint32_t>((data.size() + 3) & ~qsizetype(3));
    }
    for (const auto& [tag, data] : tables) {
        out += data;
        out.append(static_cast<int>((4 - data.size() % 4) % 4), '\0');
    }
    return out;
}

// The copy of one face of base, or nothing when it cannot be read.
std::optional<QByteArray> copyFace(const QString& base, bool bold) {
    QFont font(base);
    font.setBold(bold);
    // A raw face chosen for Simplified Chinese; an invalid one means no copy can be made.
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    if (!raw.isValid()) return std::nullopt;
    // Every table a CJK face may carry, except the substitutions (a copy
    // that cannot substitute draws each character with its own glyph) and
    // the signature (which the copy would break).
    static const char* const kTags[] = {"BASE", "CFF ", "GDEF", "GPOS", "OS/2", "VORG", "cvt ", "fpgm", "gasp",
                                        "glyf", "head", "hhea", "hmtx", "kern", "loca", "maxp", "post", "prep",
                                        "vhea", "vmtx"};
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : kTags) {
        const QByteArray data = raw.fontTable(tag);
        // Tables the face lacks come back empty and are left out.
        if (!data.isEmpty()) tables[QByteArray(tag)] = data;
    }
    const auto map = OneCharacterPerGlyph(ReadCharacterMap(raw.fontTable("cmap")));
    // Without any characters, or without head, maxp or hmtx, the face is not rebuilt.
    if (map.empty() || !tables.contains("head") || !tables.contains("maxp") || !tables.contains("hmtx")) return std::nullopt;
    // The cmap and name are replaced. Both weights get the same family name and differ only by
    // style.
    tables["cmap"] = WriteCharacterMap(map);
    tables["name"] = nameTable(QString::fromLatin1(kPaperCjkFamily), bold);
    return sfnt(tables);
}

QString systemCjkSans() {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // Known families first, then any family with "Sans" in its name other than the copy itself,
    // then the first family listed. The result is empty when none is listed.
    for (const char* wanted : {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei"})
        if (families.contains(QString::fromLatin1(wanted))) return QString::fromLatin1(wanted);
    for (const QString& f : families)
        if (f.contains(QLatin1String("Sans")) && f != QLatin1String(kPaperCjkFamily)) return f;
    return families.isEmpty() ? QString() : families.front();
}

}  // namespace

std::map<std::uint32_t, std::uint16_t> ReadCharacterMap(const QByteArray& cmap) {
    std::map<std::uint32_t, std::uint16_t> out;
    // Eight-byte encoding records follow the 4-byte header. Only Unicode ones count: platform 0,
    // or Windows encoding 1 or 10.
    const int count = read16(cmap, 2);
    qsizetype format4 = -1;
    for (int k = 0; k < count; ++k) {
        const qsizetype record = 4 + 8 * k;
        const std::uint16_t platform = read16(cmap, record);
        const std::uint16_t encoding = read16(cmap, record + 2);
        const qsizetype at = read32(cmap, record + 4);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode || at >= cmap.size()) continue;
        const std::uint16_t format = read16(cmap, at);
        // The first format 12 subtable ends the search at once. Failing that, the first format 4
        // found is read.
        if (format == 12) {
            readFormat12(cmap, at, out);
            return out;
        }
        if (format == 4 && format4 < 0) format4 = at;
    }
    if (format4 >= 0) readFormat4(cmap, format4, out);
    return out;
}

std::map<std::uint32_t, std::uint16_t> OneCharacterPerGlyph(const std::map<std::uint32_t, std::uint16_t>& map) {
    std::map<std::uint16_t, int> users;
    // Counts how many characters lead to each glyph.
    for (const auto& [c, glyph] : map) ++users[glyph];
    const auto control = [](std::uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
    // CJK radicals supplement and Kangxi radicals: look-alikes of ideographs.
    const auto radical = [](std::uint32_t c) { return c >= 0x2E80 && c <= 0x2FDF; };
    std::map<std::uint32_t, std::uint16_t> out;
    for (const auto& [c, glyph] : map) {
        // A control or radical character is dropped only when its glyph is shared. An ideograph
        // sharing a glyph with a radical keeps that glyph to itself, and other shared characters
        // stay.
        if ((control(c) || radical(c)) && users[glyph] > 1) continue;
        out[c] = glyph;
    }
    return out;
}

QByteArray WriteCharacterMap(const std::map<std::uint32_t, std::uint16_t>& map) {
    // Runs of consecutive characters on consecutive glyphs.
    struct Group {
        std::uint32_t first, last, glyph;
    };
    std::vector<Group> groups;
    for (const auto& [c, glyph] : map) {
        // Characters arrive in ascending order. A group grows while character and glyph both step
        // by one, so A→36, B→37, D→39 gives a group A–B from 36 and a group D from 39.
        if (!groups.empty() && groups.back().last + 1 == c && groups.back().glyph + (c - groups.back().first) == glyph)
            groups.back().last = c;
        else
            groups.push_back({c, c, glyph});
    }
    QByteArray sub;
    put16(sub, 12);
    put16(sub, 0);
    // The subtable length is its 16-byte header plus 12 bytes per group, followed by language 0
    // and the group count.
    put32(sub, static_cast<std::uint32_t>(16 + 12 * groups.size()));
    put32(sub, 0);
    put32(sub, static_cast<std::uint32_t>(groups.size()));
    for (const Group& g : groups) {
        put32(sub, g.first);
        put32(sub, g.last);
        put32(sub, g.glyph);
    }
    // Named for both the Unicode and the Windows platform: a font engine that
    // finds no Unicode-platform or Windows-BMP entry makes up its own map
    // from the glyph names instead (none in a CJK font's outlines).
    QByteArray table;
    put16(table, 0);
    put16(table, 2);
    put16(table, 0);   // Unicode
    put16(table, 4);   // full repertoire
    // Both records point at offset 20, just past the 4-byte header and the two 8-byte records, so
    // they share one subtable.
    put32(table, 20);
    put16(table, 3);   // Windows
    put16(table, 10);  // full Unicode
    put32(table, 20);
    return table + sub;
}

bool RegisterPaperCjkFont() {
    // Application fonts belong to the running application: one made again
    // (tests make several in turn) registers the copy again.
    if (QFontDatabase::families().contains(QString::fromLatin1(kPaperCjkFamily))) return true;
    // The face bytes are built once per process; later calls only register the stored bytes again.
    static const std::vector<QByteArray> faces = [] {
        std::vector<QByteArray> out;
        const QString base = systemCjkSans();
        if (base.isEmpty()) return out;
        for (const bool bold : {false, true})
            if (std::optional<QByteArray> face = copyFace(base, bold)) out.push_back(std::move(*face));
        return out;
    }();
    bool any = false;
    // Registration is called before "|| any", so every face is tried even after one succeeds. The
    // result is true if any face was accepted.
    for (const QByteArray& face : faces) any = QFontDatabase::addApplicationFontFromData(face) >= 0 || any;
    return any;
}

QFont PaperFont(const QString& family, double pointSize, bool bold) {
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Each character's own glyph, which the PDF maps back to that character.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace somnexa::report
