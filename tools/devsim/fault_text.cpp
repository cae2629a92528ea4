/*
 * Parses and prints the comma-separated fault text. kItems ties each fault name to its kind of
 * value and a setter. parseFaultText splits the text on commas, looks each name up in that table,
 * checks the value with number, and applies the setter to a default FaultOptions. Rules across
 * items (no repeats, a single answer fault, silent-ms needing silent-after) are checked during the
 * loop or after it. faultText emits, in table order, only the fields that are set, in the form the
 * parser accepts.
 */
#include "devsim/fault_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <set>

namespace somnexa::devsim {

namespace {

// The kind decides the range number accepts and the placeholder letter shown in the needs-a-value
// message.
enum class Value {
    None,    // a switch: the name alone
    Every,   // a whole number from 1
    Count,   // a whole number from 0
    Seed,    // 0 .. 2^32-1
};

struct Item {
    std::string_view name;
    Value value;
    // Captureless lambdas convert to function pointers, which lets the table be constexpr. Setters
    // for Value::None ignore the number.
    void (*apply)(FaultOptions&, std::uint64_t);
};

constexpr Item kItems[] = {
    {"drop", Value::Every, [](FaultOptions& f, std::uint64_t n) { f.dropEvery = int(n); }},
    {"duplicate", Value::Every, [](FaultOptions& f, std::uint64_t n) { f.duplicateEvery = int(n); }},
    {"swap", Value::Every, [](FaultOptions& f, std::uint64_t n) { f.swapEvery = int(n); }},
    {"garbage", Value::Every, [](FaultOptions& f, std::uint64_t n) { f.garbageEvery = int(n); }},
    {"silent-after", Value::Count, [](FaultOptions& f, std::uint64_t n) { f.silentAfterReports = int(n); }},
    {"silent-ms", Value::Count, [](FaultOptions& f, std::uint64_t n) { f.silentForMs = int(n); }},
    {"vanish-after", Value::Count, [](FaultOptions& f, std::uint64_t n) { f.vanishAfterReports = int(n); }},
    {"busy", Value::None, [](FaultOptions& f, std::uint64_t) { f.busy = true; }},
    {"fail-writes", Value::None, [](FaultOptions& f, std::uint64_t) { f.failWrites = true; }},
    {"wrong-answers", Value::None, [](FaultOptions& f, std::uint64_t) { f.answers = AnswerFault::WrongCode; }},
    {"wrong-then-right", Value::None,
     [](FaultOptions& f, std::uint64_t) { f.answers = AnswerFault::WrongThenRight; }},
    {"seed", Value::Seed, [](FaultOptions& f, std::uint64_t n) { f.seed = std::uint32_t(n); }},
};

// Strips only spaces and tabs, not other whitespace.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Joins the names in table order for error messages.
std::string knownNames() {
    std::string names;
    for (const Item& item : kItems) {
        if (!names.empty()) names += ", ";
        names += item.name;
    }
    return names;
}

std::string expected(const Item& item) {
    switch (item.value) {
        case Value::Every: return "a whole number from 1";
        case Value::Count: return "a whole number from 0";
        case Value::Seed: return "a whole number from 0 to 4294967295";
        case Value::None: break;
    }
    return "no value";
}

// Decimal digits only: a leading zero does not make the number octal.
std::optional<std::uint64_t> number(std::string_view text, const Item& item) {
    // The digits-only check rejects signs, inner spaces and empty text before conversion, and it
    // keeps leading zeros decimal.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Digits beyond 64 bits set ec to result_out_of_range, so such a value fails instead of
    // wrapping.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Non-seed values are capped at INT_MAX so the int casts in the setters cannot overflow.
    // drop=0 fails the lower bound of 1, while silent-after=0 passes.
    const std::uint64_t most = item.value == Value::Seed ? std::numeric_limits<std::uint32_t>::max()
                                                         : std::uint64_t(std::numeric_limits<int>::max());
    const std::uint64_t least = item.value == Value::Every ? 1 : 0;
    if (n < least || n > most) return std::nullopt;
    return n;
}

}  // namespace

std::optional<FaultOptions> parseFaultText(std::string_view text, std::string& error) {
    FaultOptions faults;
    // Text made only of spaces or tabs counts as empty.
    if (trimmed(text).empty()) {
        error = "no fault given (known faults: " + knownNames() + ")";
        return std::nullopt;
    }
    // The views point at the table's string literals, so they outlive the input text.
    std::set<std::string_view> seen;
    bool answers = false;
    std::size_t start = 0;
    // The loop uses <= so the item after the last comma is read. When no comma remains, find
    // returns npos, the min gives size, and start becomes size+1, which ends the loop. For "busy,"
    // the second word is empty and is reported as an error.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view word = trimmed(text.substr(start, comma - start));
        start = comma + 1;
        if (word.empty()) {
            error = "empty fault between commas in '" + std::string(text) + "'";
            return std::nullopt;
        }
        const std::size_t equals = word.find('=');
        // Trimming the name accepts "drop = 3". Without '=', substr(0, npos) takes the whole word.
        const std::string_view name = trimmed(word.substr(0, equals));
        const auto item = std::find_if(std::begin(kItems), std::end(kItems),
                                       [&](const Item& i) { return i.name == name; });
        if (item == std::end(kItems)) {
            error = "unknown fault '" + std::string(name) + "' (known faults: " + knownNames() + ")";
            return std::nullopt;
        }
        // Repeats are caught before the value is looked at, so "drop=3,drop=x" reports the repeat.
        if (!seen.insert(item->name).second) {
            error = "fault " + std::string(item->name) + " given twice";
            return std::nullopt;
        }
        if (item->value == Value::None) {
            if (equals != std::string_view::npos) {
                error = "fault " + std::string(item->name) + " takes no value";
                return std::nullopt;
            }
            // Both answer faults set the same field, so the second would silently overwrite the
            // first.
            const bool answerFault = item->name == "wrong-answers" || item->name == "wrong-then-right";
            if (answerFault && answers) {
                error = "give either wrong-answers or wrong-then-right, not both";
                return std::nullopt;
            }
            answers = answers || answerFault;
            item->apply(faults, 0);
            continue;
        }
        if (equals == std::string_view::npos) {
            // The placeholder is S for seed, K for every-K counts and N for plain counts.
            error = "fault " + std::string(item->name) + " needs a value: " + std::string(item->name) + "=" +
                    (item->value == Value::Seed ? "S" : item->value == Value::Every ? "K" : "N");
            return std::nullopt;
        }
        // The value is everything after the first '=', so a second '=' stays in it and fails the
        // digit check.
        const std::string_view valueText = trimmed(word.substr(equals + 1));
        const auto n = number(valueText, *item);
        if (!n) {
            error = "fault " + std::string(item->name) + " takes " + expected(*item) + ", not '" +
                    std::string(valueText) + "'";
            return std::nullopt;
        }
        item->apply(faults, *n);
    }
    // Checked after the loop so order doesn't matter; "silent-ms=5,silent-after=3" is accepted.
    if (seen.count("silent-ms") && !seen.count("silent-after")) {
        error = "fault silent-ms needs silent-after (when the silence begins)";
        return std::nullopt;
    }
    return faults;
}

std::string faultText(const FaultOptions& f) {
    std::string text;
    // A negative value, the default, means the item is written without "=value".
    const auto add = [&](std::string_view name, long long value = -1) {
        if (!text.empty()) text += ',';
        text += name;
        if (value >= 0) text += '=' + std::to_string(value);
    };
    if (f.dropEvery > 0) add("drop", f.dropEvery);
    if (f.duplicateEvery > 0) add("duplicate", f.duplicateEvery);
    if (f.swapEvery > 0) add("swap", f.swapEvery);
    if (f.garbageEvery > 0) add("garbage", f.garbageEvery);
    // silent-ms is written only inside the silent-after branch, which matches the parser's rule.
    if (f.silentAfterReports >= 0) {
        add("silent-after", f.silentAfterReports);
        if (f.silentForMs >= 0) add("silent-ms", f.silentForMs);
    }
    if (f.vanishAfterReports >= 0) add("vanish-after", f.vanishAfterReports);
    if (f.busy) add("busy");
    if (f.failWrites) add("fail-writes");
    if (f.answers == AnswerFault::WrongCode) add("wrong-answers");
    if (f.answers == AnswerFault::WrongThenRight) add("wrong-then-right");
    // The seed is written only when it differs from a default-constructed FaultOptions.
    if (f.seed != FaultOptions{}.seed) add("seed", f.seed);
    return text;
}

}  // namespace somnexa::devsim
