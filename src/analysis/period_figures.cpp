/*
 * Turns a selection's per-day analysis into period figures, then into named texts for the printed
 * report's memos and the statistics table's labels. ComputePeriodFigures adds each day's event
 * counts into indices per hour of use. It takes pressure and leak figures either from the one
 * analysed day's stored statistics or from pooled percentiles plus means over the days.
 * PeriodText, ReportFigureTexts and TableFigureTexts only format a finished PeriodFigures.
 * IncompleteText and TextOf stand apart and work on their own arguments.
 */
#include "analysis/period_figures.h"

#include <algorithm>
#include <cmath>

#include "analysis/number_text.h"
#include "records/date_time.h"

namespace somnexa::analysis {

namespace {

// Both channels store raw integers, so every pressure figure below is divided by 100 and every
// leak figure by 10.
constexpr int kPressure = codes::kLogPressure;  // hundredths of cmH2O
constexpr int kLeak = codes::kLogLeak;          // tenths of l/min

// Each day adds its count divided by the whole selection's use. The sum over all days is therefore
// the total count per hour of total use: 12 events over 7200 seconds give 12 / 7200 * 3600 = 6.0.
void addIndex(IndexFigure& figure, std::int64_t count, double use) {
    figure.Count += count;
    figure.Index += static_cast<double>(count) / use * 3600.0;
}

// The index text with the given decimals, followed by the raw count in parentheses.
std::string indexWithCount(const IndexFigure& f, int decimals) {
    return FormatFixed(f.Index, decimals) + "(" + std::to_string(f.Count) + ")";
}

// Fractional seconds of use are cut off, not rounded, before formatting.
std::string total(const PeriodFigures& f) {
    return FormatDuration(static_cast<std::int32_t>(std::trunc(f.UseSeconds)));
}

}  // namespace

PeriodFigures ComputePeriodFigures(const SelectionFigures& data, FigureRules rules, const PooledPercentiles& pooled) {
    PeriodFigures f;
    // The day and session counts come from Dates and Sessions, while the figures below come from
    // Analysis; the lists are not checked against each other.
    f.DayCount = static_cast<std::int32_t>(data.Dates.size());
    f.SessionCount = static_cast<std::int32_t>(data.Sessions.size());
    f.UseSeconds = data.UseSeconds;
    f.DamagedFiles = data.DamagedFiles;
    // Dates is taken as newest first, so the front becomes FirstDay and the back LastDay; both
    // stay empty without dates.
    if (!data.Dates.empty()) {
        f.FirstDay = data.Dates.front().format(DateTimeForm::DateText);
        f.LastDay = data.Dates.back().format(DateTimeForm::DateText);
    }
    // Zero use falls back to one second so the index division never divides by zero; the indices
    // are then count * 3600.
    const double use = data.UseSeconds != 0.0 ? data.UseSeconds : 1.0;

    double sumP = 0.0;
    double sumF = 0.0;
    for (const DayFigures& day : data.Analysis) {
        const std::int64_t apnea = day.EventCount(codes::kApnea);
        const std::int64_t hypopnea = day.EventCount(codes::kHypopnea);
        addIndex(f.AI, apnea, use);
        addIndex(f.HI, hypopnea, use);
        // AHI takes both counts in one call, so its index always equals AI's plus HI's.
        addIndex(f.AHI, apnea + hypopnea, use);
        addIndex(f.SI, day.EventCount(codes::kSnore), use);
        addIndex(f.FI, day.EventCount(codes::kFlowLimitation), use);

        // Running maximum starting at 0, so negative day maxima never show.
        f.MaxP = std::max(f.MaxP, day.Parameter(kPressure, kMaximum) / 100.0);
        const double meanP = day.Parameter(kPressure, kMean) / 100.0;
        // Only a positive mean pressure counts a day as having pressure; such days are both the
        // summed values and the divisor of the means.
        if (meanP > 0) {
            sumP += meanP;
            ++f.DaysWithPressure;
        }
        f.MaxF = std::max(f.MaxF, day.Parameter(kLeak, kMaximum) / 10.0);
        sumF += day.Parameter(kLeak, kMean) / 10.0;
    }

    // Period rules never give the single-day form; ByDayCount gives it for zero or one analysed
    // day.
    f.SingleDay = rules == FigureRules::ByDayCount && data.Analysis.size() < 2;
    if (f.SingleDay) {
        // Without any analysed day a default DayFigures is read. Either way these values replace
        // the maxima the loop found.
        const DayFigures day = data.Analysis.empty() ? DayFigures{} : data.Analysis.front();
        f.MaxP = day.Parameter(kPressure, kMaximum) / 100.0;
        f.P95 = day.Parameter(kPressure, kPercentile95) / 100.0;
        f.P90 = day.Parameter(kPressure, kPercentile90) / 100.0;
        f.AvgP = day.Parameter(kPressure, kMean) / 100.0;
        f.MaxF = day.Parameter(kLeak, kMaximum) / 10.0;
        f.F95 = day.Parameter(kLeak, kPercentile95) / 10.0;
        f.F90 = day.Parameter(kLeak, kPercentile90) / 10.0;
        f.AvgF = day.Parameter(kLeak, kMean) / 10.0;
    } else {
        // Percentiles of separate days do not combine: a period's come from
        // its pooled samples. Both means divide by the days that had a
        // pressure mean.
        f.P95 = pooled.Pressure95 / 100.0;
        // With the default pooled argument all four percentiles are 0.
        f.P90 = pooled.Pressure90 / 100.0;
        f.F95 = pooled.Leak95 / 10.0;
        f.F90 = pooled.Leak90 / 10.0;
        // Without a day that had pressure, AvgP and AvgF keep their zero defaults.
        if (f.DaysWithPressure > 0) {
            f.AvgP = sumP / f.DaysWithPressure;
            f.AvgF = sumF / f.DaysWithPressure;
        }
    }
    return f;
}

// No days give an empty text, one day its date alone, and several the oldest, the separator, then
// the newest.
std::string PeriodText(const PeriodFigures& f, const std::string& separator) {
    if (f.DayCount <= 0) return {};
    if (f.DayCount == 1) return f.FirstDay;
    return f.LastDay + separator + f.FirstDay;
}

// Indices always get two decimals and their counts a memo of their own; pressure and leak get one
// decimal.
std::vector<NamedText> ReportFigureTexts(const PeriodFigures& f) {
    auto fixed1 = [](double v) { return FormatFixed(v, 1); };
    auto fixed2 = [](double v) { return FormatFixed(v, 2); };
    return {
        {"mmoDate", PeriodText(f, " - ")},
        {"mmoNumber", std::to_string(f.SessionCount)},
        {"mmoTotal", total(f)},
        {"mmoCountAI", std::to_string(f.AI.Count)},
        {"mmoAI", fixed2(f.AI.Index)},
        {"mmoCountHI", std::to_string(f.HI.Count)},
        {"mmoHI", fixed2(f.HI.Index)},
        {"mmoCountAHI", std::to_string(f.AHI.Count)},
        {"mmoAHI", fixed2(f.AHI.Index)},
        {"mmoCountSI", std::to_string(f.SI.Count)},
        {"mmoSI", fixed2(f.SI.Index)},
        {"mmoCountFI", std::to_string(f.FI.Count)},
        {"mmoFI", fixed2(f.FI.Index)},
        {"mmoMaxP", fixed1(f.MaxP)},
        {"mmo95thP", fixed1(f.P95)},
        {"mmo90thP", fixed1(f.P90)},
        {"mmoAvgP", fixed1(f.AvgP)},
        {"mmoMaxF", fixed1(f.MaxF)},
        {"mmo95thF", fixed1(f.F95)},
        {"mmo90thF", fixed1(f.F90)},
        {"mmoAvgF", fixed1(f.AvgF)},
    };
}

// The single-day and period forms differ in the date text and in the decimals of the indices.
std::vector<NamedText> TableFigureTexts(const PeriodFigures& f) {
    auto fixed1 = [](double v) { return FormatFixed(v, 1); };
    std::vector<NamedText> texts = {
        {"lblUsingDate", f.SingleDay ? PeriodText(f, "  -  ") : f.LastDay + "  -  " + f.FirstDay},
        {"lblNumber", std::to_string(f.SessionCount)},
        {"lblTotal", total(f)},
        {"lblDays", std::to_string(f.DayCount)},
    };
    // Single day: all five indices with two decimals and counts.
    if (f.SingleDay) {
        for (const auto& [name, figure] : {std::pair{"lblAI", &f.AI}, std::pair{"lblHI", &f.HI},
                                           std::pair{"lblAHI", &f.AHI}, std::pair{"lblSI", &f.SI},
                                           std::pair{"lblFI", &f.FI}})
            texts.push_back({name, indexWithCount(*figure, 2)});
    } else {
        texts.push_back({"lblAI", indexWithCount(f.AI, 1)});
        texts.push_back({"lblHI", indexWithCount(f.HI, 1)});
        texts.push_back({"lblAHI", indexWithCount(f.AHI, 1)});
        texts.push_back({"lblSI", indexWithCount(f.SI, 1)});
        // In the period form FI shows only its index, with no count.
        texts.push_back({"lblFI", FormatFixed(f.FI.Index, 1)});
    }
    // The table has no 90th percentiles; only the report shows them.
    texts.push_back({"lblMaxP", fixed1(f.MaxP)});
    texts.push_back({"lbl95thP", fixed1(f.P95)});
    texts.push_back({"lblAvgP", fixed1(f.AvgP)});
    texts.push_back({"lblMaxF", fixed1(f.MaxF)});
    texts.push_back({"lbl95thF", fixed1(f.F95)});
    texts.push_back({"lblAvgF", fixed1(f.AvgF)});
    return texts;
}

// One file gives "Incomplete: X is damaged and left out"; more files are joined with ", " and take
// "are".
std::string IncompleteText(const std::vector<DamagedFile>& files) {
    if (files.empty()) return {};
    std::string names;
    for (const DamagedFile& f : files) names += (names.empty() ? "" : ", ") + f.Name;
    return "Incomplete: " + names + (files.size() == 1 ? " is" : " are") + " damaged and left out";
}

// Linear search; with duplicate names the first entry wins.
std::string TextOf(const std::vector<NamedText>& texts, const std::string& name) {
    for (const NamedText& t : texts)
        if (t.Name == name) return t.Text;
    return {};
}

}  // namespace somnexa::analysis
