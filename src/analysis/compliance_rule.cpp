/*
 * Validates, loads, saves and applies a compliance rule. The four values are kept as sysOption
 * text through GetOption and SetOption and are parsed by ParseRuleNumber. RequiredNights and
 * RequiredSeconds turn a valid rule into the counts the evaluation compares against.
 */
#include "analysis/compliance_rule.h"

#include <cmath>
#include <cstdlib>

#include "analysis/number_text.h"
#include "storage/databases.h"

namespace somnexa::analysis {

std::string ComplianceRuleError(const ComplianceRule& rule) {
    // The negated ranges also reject NaN, which fails every comparison.
    if (!(rule.MinHours > 0.0 && rule.MinHours <= 24.0)) return "hours per night must be more than 0 and at most 24";
    if (!(rule.SharePercent > 0.0 && rule.SharePercent <= 100.0))
        return "share of nights must be a percentage more than 0 and at most 100";
    if (rule.WindowDays < 1) return "window must be at least 1 day";
    if (rule.WithinDays < rule.WindowDays) return "the period must be at least as long as the window";
    // Keeps day arithmetic far from overflow with any stored value.
    if (rule.WithinDays > 36600) return "the period must be at most 36600 days";
    return {};
}

std::optional<double> ParseRuleNumber(const std::string& text) {
    // strtod must consume the whole text, so trailing characters fail, while leading whitespace is
    // skipped by strtod. Infinities and NaN are refused.
    if (text.empty() || text.size() > 32) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {

double optionNumber(storage::Databases& dm, const char* name, double fallback) {
    return ParseRuleNumber(dm.GetOption(name, "")).value_or(fallback);
}

int wholeDays(double value, int fallback) {
    // NaN and fractions fall back: 30.5 fails, 30.0 gives 30.
    if (!(value >= 1.0 && value <= 36600.0) || value != std::trunc(value)) return fallback;
    return static_cast<int>(value);
}

}  // namespace

ComplianceRule LoadComplianceRule(storage::Databases& dm) {
    const ComplianceRule defaults;
    ComplianceRule rule;
    // Each value falls back on its own, and the combined check can still reject the mix. A stored
    // window of 120 with the default period of 90 turns the whole rule into the defaults.
    rule.MinHours = optionNumber(dm, kComplianceHoursOption, defaults.MinHours);
    rule.SharePercent = optionNumber(dm, kComplianceShareOption, defaults.SharePercent);
    rule.WindowDays = wholeDays(optionNumber(dm, kComplianceWindowOption, defaults.WindowDays), defaults.WindowDays);
    rule.WithinDays = wholeDays(optionNumber(dm, kComplianceWithinOption, defaults.WithinDays), defaults.WithinDays);
    // A stored rule that contradicts itself would give no answer at all.
    return ComplianceRuleError(rule).empty() ? rule : defaults;
}

bool SaveComplianceRule(storage::Databases& dm, const ComplianceRule& rule) {
    if (!ComplianceRuleError(rule).empty()) return false;
    // The chain stops at the first failed write, and the options before it stay written.
    return dm.SetOption(kComplianceHoursOption, FormatGeneral(rule.MinHours)) &&
           dm.SetOption(kComplianceShareOption, FormatGeneral(rule.SharePercent)) &&
           dm.SetOption(kComplianceWindowOption, std::to_string(rule.WindowDays)) &&
           dm.SetOption(kComplianceWithinOption, std::to_string(rule.WithinDays));
}

int RequiredNights(const ComplianceRule& rule) {
    // 70 % of 30 must give 21, not 22: the product carries binary noise.
    const double nights = rule.SharePercent * rule.WindowDays / 100.0;
    // Example: 70 % of 7 nights is 4.9, which rounds up to 5.
    return static_cast<int>(std::ceil(nights - 1e-9));
}

// 4.5 hours give 16200. For a valid rule the result is at most 86400.
int RequiredSeconds(const ComplianceRule& rule) { return static_cast<int>(std::llround(rule.MinHours * 3600.0)); }

}  // namespace somnexa::analysis
