#pragma once
// A payer's rule of therapy compliance: at least MinHours of use on at least
// SharePercent of the nights of some WindowDays consecutive nights, inside
// the first WithinDays days from the first night. The clinic's rule is kept
// in sysOption rows of the master database.

#include <optional>
#include <string>

namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

struct ComplianceRule {
    double MinHours = 4.0;
    double SharePercent = 70.0;
    int WindowDays = 30;
    int WithinDays = 90;

    friend bool operator==(const ComplianceRule&, const ComplianceRule&) = default;
};

// sysOption names of the four values.
inline constexpr const char* kComplianceHoursOption = "ComplianceHours";
inline constexpr const char* kComplianceShareOption = "ComplianceShare";
inline constexpr const char* kComplianceWindowOption = "ComplianceWindow";
inline constexpr const char* kComplianceWithinOption = "ComplianceWithin";

// Empty when the rule can be evaluated, else what is wrong with it.
std::string ComplianceRuleError(const ComplianceRule& rule);

// The clinic's rule from the master database; a missing or unusable row keeps
// that value's default.
ComplianceRule LoadComplianceRule(storage::Databases& dm);
// false when the rule is not valid or a row cannot be written.
bool SaveComplianceRule(storage::Databases& dm, const ComplianceRule& rule);

// Nights that must meet the hours in one window: the share of the window,
// rounded up (70 % of 30 nights is 21).
int RequiredNights(const ComplianceRule& rule);
// Seconds of use a night needs to meet the hours.
int RequiredSeconds(const ComplianceRule& rule);

// A number as the option rows and the tool read it: plain decimal, nothing after it.
std::optional<double> ParseRuleNumber(const std::string& text);

}  // namespace somnexa::analysis
