/*
 * Builds JSON text piece by piece in one string. Each begin call pushes a "first item" flag for
 * the new level onto first_, and each end call pops it. Every value, key or container opening
 * first calls separate(), which puts a comma before every item but the first at the current level.
 * key() writes the quoted name and a colon and sets afterKey_, so the value that follows gets no
 * comma. Callers must pair each begin with its end, because the end calls pop without writing a
 * separator.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace somnexa::cli {
namespace {

// Length of the well-formed UTF-8 sequence at text[i] (2 to 4 bytes), or 0
// when the bytes there are no such sequence: a stray continuation byte, a
// cut sequence, an overlong form, a surrogate or a code point past U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    // The allowed range of the second byte narrows for some lead bytes. After E0 it must be at
    // least A0, so E0 80 80 (an overlong form) is refused. After ED it is at most 9F, which shuts
    // out surrogates. After F0 it is at least 90, and after F4 at most 8F, keeping code points at
    // or below U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off at the end of the text gives 0, so it becomes U+FFFD.
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At the top level first_ is empty and no comma is written.
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}

// The name goes through value(), so names are escaped like any string.
JsonWriter& JsonWriter::key(std::string_view name) {
    value(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    out_ += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // A byte that is not part of a well-formed character (a damaged
            // name, say) becomes U+FFFD, so the output stays valid JSON.
            const std::size_t n = utf8SequenceLength(text, i);
            if (n == 0) {
                out_ += "\\ufffd";
            } else {
                out_.append(text.substr(i, n));
                // Moves n-1 bytes ahead, since the loop's ++i adds the last one.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else {
                    out_ += ch;
                }
        }
    }
    out_ += '"';
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    separate();
    // JSON has no way to write NaN or infinity, so they become null.
    if (!std::isfinite(number)) {
        out_ += "null";
        return *this;
    }
    char buf[64];
    // to_chars gives the shortest text that reads back to the same double (0.1 gives "0.1"), and
    // 64 bytes are more than enough.
    auto res = std::to_chars(buf, buf + sizeof buf, number);
    out_.append(buf, res.ptr);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

}  // namespace somnexa::cli
