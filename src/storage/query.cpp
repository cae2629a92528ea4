/*
 * Query holds a result as one row-major vector of cells plus column names and a per-column date
 * flag, with a cursor row_ from 0 to RecordCount(), the last position being Eof. Fields hands out
 * a Field pointing into cells_ with the column's date flag; its As methods convert the cell on
 * each call. A Field stays valid only until the Query's next setResult or Close.
 */
#include "storage/query.h"

#include <cmath>
#include <cstdlib>

#include "records/text_case.h"
#include "storage/jet_dates.h"

namespace somnexa::storage {
namespace {

const Value kNull{};

using records::equalsIgnoringCase;

// The whole text must be a finite number, trailing spaces allowed: "12 " gives 12, while "12a", ""
// and "inf" give 0.
double textNumber(const std::string& s) {
    const char* p = s.c_str();
    char* end = nullptr;
    const double d = std::strtod(p, &end);
    if (end == p || !std::isfinite(d)) return 0.0;
    while (*end == ' ') ++end;
    return *end == '\0' ? d : 0.0;
}

}  // namespace

const Value& Field::raw() const { return value_ ? *value_ : kNull; }

bool Field::IsNull() const { return std::holds_alternative<std::monostate>(raw()); }

std::string Field::AsString() const {
    const Value& v = raw();
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (IsNull()) return {};
    const double d = AsFloat();
    if (isDateTime_) {
        const DateTime t(d);
        // 86,400,000 ms is one day, so a value with no time of day prints as a date alone.
        return t.format(toMilliseconds(t) % 86'400'000 == 0 ? DateTimeForm::DateText : DateTimeForm::DateTimeText);
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return shortestNumberText(d);
}

std::int64_t Field::AsInteger() const {
    const Value& v = raw();
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    const double d = AsFloat();
    // The negated test also catches NaN; magnitudes near the int64 limit give 0. llround rounds
    // halves away from zero, 2.5 to 3.
    if (!(std::fabs(d) < 9.2e18)) return 0;
    return std::llround(d);
}

double Field::AsFloat() const {
    const Value& v = raw();
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        // Strings read as Jet dates only in date columns; elsewhere as plain numbers.
        if (auto t = parseJetDate(*s); t && isDateTime_) return t->days();
        return textNumber(*s);
    }
    return 0.0;
}

bool Field::AsBoolean() const {
    const Value& v = raw();
    if (const auto* s = std::get_if<std::string>(&v))
        return equalsIgnoringCase(*s, "true") || equalsIgnoringCase(*s, "yes") || textNumber(*s) != 0.0;
    return AsFloat() != 0.0;
}

DateTime Field::AsDateTime() const {
    const Value& v = raw();
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto t = parseJetDate(*s)) return *t;
    }
    return DateTime(AsFloat());
}

void Query::setResult(std::vector<std::string> names, std::vector<bool> dateTimeColumns, std::vector<Value> cells) {
    names_ = std::move(names);
    dateTime_ = std::move(dateTimeColumns);
    cells_ = std::move(cells);
    row_ = 0;
    active_ = true;
}

void Query::Close() {
    names_.clear();
    dateTime_.clear();
    cells_.clear();
    row_ = 0;
    active_ = false;
}

int Query::RecordCount() const {
    return names_.empty() ? 0 : static_cast<int>(cells_.size() / names_.size());
}

bool Query::Eof() const { return row_ >= RecordCount(); }

void Query::Next() {
    if (row_ < RecordCount()) ++row_;
}

void Query::Prior() {
    if (row_ > 0) --row_;
}

void Query::MoveTo(int rowIndex) {
    // Clamped to 0..RecordCount(), so MoveTo(RecordCount()) or beyond lands on Eof.
    row_ = rowIndex < 0 ? 0 : (rowIndex > RecordCount() ? RecordCount() : rowIndex);
}

int Query::FieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (equalsIgnoringCase(names_[i], name)) return static_cast<int>(i);
    return -1;
}

Field Query::Fields(int index) const {
    // An index out of range (including -1 from an unknown name) or the Eof row yields a null
    // Field.
    if (index < 0 || index >= FieldCount() || Eof()) return {};
    const std::size_t cell = static_cast<std::size_t>(row_) * names_.size() + static_cast<std::size_t>(index);
    return Field(&cells_[cell], dateTime_[static_cast<std::size_t>(index)]);
}

Field Query::FieldByName(std::string_view name) const { return Fields(FieldIndex(name)); }

}  // namespace somnexa::storage
