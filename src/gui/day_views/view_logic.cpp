/*
 * Pure helpers for the day views, with no windows involved. They derive scroll steps and ranges
 * from a window span within an 86400-second day, keep the window's middle when the span changes,
 * and choose toolbar spans for zooming. They also shift or zoom a chart's vertical scale and
 * format fixed-width read-out lines. EventValueLines scans each session's realtime-event records
 * for the first marker-delimited group inside a 30-second window and writes values and lines into
 * the definitions; LogViewEventLines then filters those definitions by stored name.
 */
#include "gui/day_views/view_logic.h"

#include <algorithm>
#include <cmath>

#include "analysis/therapy_day.h"
#include "charts/float_format.h"

namespace somnexa::gui {

// The step is span / 60 with a floor of 1. For example, a span of 3600 gives 60 seconds per step,
// and any span under 120 gives 1.
std::int32_t ScrollStep(std::int32_t span) { return std::max<std::int32_t>(1, span / 60); }

// For example, a span of 3600 gives (86400 − 3600) / 60 = 1380. A span of a whole day or longer
// gives 0.
std::int32_t ScrollMax(std::int32_t span) { return std::max<std::int32_t>(0, (kDaySeconds - span) / ScrollStep(span)); }

// For example, a span of 3600 gives 3600 / 60 = 60 steps.
std::int32_t WindowSteps(std::int32_t span) { return std::max<std::int32_t>(1, span / ScrollStep(span)); }

std::int32_t CentredOffset(std::int32_t offset, std::int32_t span, std::int32_t newSpan) {
    const std::int64_t middle = std::int64_t{offset} + span / 2;
    // The middle is computed in 64 bits, then the new start is clamped into [0, day − newSpan].
    // For example, offset 3600, span 3600 and newSpan 600 give a middle of 5400 and a start of
    // 5100.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(middle - newSpan / 2, 0, std::max(0, kDaySeconds - newSpan)));
}

std::optional<std::int32_t> ZoomSpan(const std::vector<std::int32_t>& itemIndices, std::int32_t n) {
    // The first match in list order wins, not the smallest. The span must hold n and fit in a day.
    for (std::int32_t v : itemIndices)
        if (n <= v && v <= kDaySeconds) return v;
    return std::nullopt;
}

std::optional<std::int32_t> NeighbourSpan(const std::vector<std::int32_t>& itemIndices, std::int32_t span, int direction) {
    std::optional<std::int32_t> best;
    for (std::int32_t v : itemIndices) {
        if (v <= 0 || v > kDaySeconds) continue;
        // List order doesn't matter here. For example, with spans {60, 300, 3600} and a span of
        // 300, direction −1 gives 60 and +1 gives 3600; spans of zero or less, or longer than a
        // day, are ignored.
        if (direction < 0 && v < span && (!best || v > *best)) best = v;
        if (direction > 0 && v > span && (!best || v < *best)) best = v;
    }
    return best;
}

bool ApplyScaleButton(int button, std::int32_t moveStep, const ChartScale& defined, ChartScale& current) {
    const std::int32_t step = moveStep;
    const double definedRange = static_cast<double>(defined.MaxY) - defined.MinY;
    // rawStep converts the step into digital units by the defined ratio, truncated toward zero.
    // For example, a Y range of 0..100 with digital range 0..1000 and a step of 5 gives 1000 / 100
    // × 5 = 50. A zero Y range gives 0 instead of dividing.
    const std::int32_t rawStep =
        definedRange == 0.0 ? 0
                            : static_cast<std::int32_t>(std::trunc(
                                  (static_cast<double>(defined.DigitalMax) - defined.DigitalMin) / definedRange * step));
    const std::int64_t range = std::int64_t{current.MaxY} - current.MinY;
    switch (button) {
        case kScaleUp:
            current.MaxY += step;
            current.MinY += step;
            current.DigitalMax += rawStep;
            current.DigitalMin += rawStep;
            return true;
        // Reset copies all four fields from defined, digital bounds included.
        case kScaleReset: current = defined; return true;
        case kScaleDown:
            current.MaxY -= step;
            current.MinY -= step;
            current.DigitalMax -= rawStep;
            current.DigitalMin -= rawStep;
            return true;
        case kZoomIn:
            // Zoom-in is refused when the range would fall to zero or below. For example, a range
            // of 10 with a step of 5 would leave 0, so it returns false.
            if (range - 2 * std::int64_t{step} <= 0) return false;
            current.MaxY -= step;
            current.MinY += step;
            current.DigitalMax -= rawStep;
            current.DigitalMin += rawStep;
            return true;
        case kZoomOut:
            // Zoom-out is refused once the range reaches twice the defined range, so the last
            // allowed step can pass it. For example, with a defined range of 100, a current range
            // of 190 and a step of 10, the range grows to 210, and the next press is refused.
            if (range >= 2 * (std::int64_t{defined.MaxY} - defined.MinY)) return false;
            current.MaxY += step;
            current.MinY -= step;
            current.DigitalMax += rawStep;
            current.DigitalMin -= rawStep;
            return true;
        default: return false;
    }
}

namespace {

// Columns a character takes in the read-out's fixed-width font: the wide
// East Asian characters take two.
int columnsOf(QChar c) {
    const char16_t u = c.unicode();
    // Only single UTF-16 units are tested. A character outside the basic plane arrives as two
    // surrogate units, each outside these ranges, so it counts as 2 columns.
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                      (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                      (u >= 0xFFE0 && u <= 0xFFE6);
    return wide ? 2 : 1;
}

}  // namespace

int ReadoutColumns(const QString& text) {
    int columns = 0;
    for (QChar c : text) columns += columnsOf(c);
    return columns;
}

QString ReadoutName(const QString& name, int columns) {
    // Filled to a common width, so that the values line up in every language.
    QString cut;
    int used = 0;
    for (QChar c : name) {
        // Cutting stops at the first character that would overflow. For example, with 12 columns,
        // 11 already used and a wide character next, the name is cut at 11 and one space fills the
        // gap.
        if (used + columnsOf(c) > columns) break;
        cut += c;
        used += columnsOf(c);
    }
    return cut + QString(columns - used, QLatin1Char(' '));
}

QString ReadoutLine(const QString& name, const QString& value, const QString& units, int columns) {
    // rightJustified does not truncate by default, so a value longer than 6 characters stays whole
    // and pushes the units to the right.
    return ReadoutName(name, columns) + value.rightJustified(6, QLatin1Char(' ')) + QLatin1Char(' ') + units;
}

QStringList EventValueLines(arTEventList& definitions, const std::vector<arTRealTimeEvent>& sessionEvents, DateTime t,
                            const std::function<QString(const QString&)>& translate, int columns) {
    QStringList lines;
    // The first definition supplies the group marker, so an empty list yields no lines.
    if (definitions.empty()) return lines;
    for (TEventList& d : definitions) {
        // Values and lines are reset first, so nothing from an earlier moment survives into this
        // one.
        d.Value = 0.0;
        d.Line.clear();
    }
    const std::uint8_t markerCode = definitions.front().Code;
    const std::uint8_t markerPos = definitions.front().CodePos;
    const double from = t.days();
    // The window runs from t to 30 seconds later in day units, both ends inclusive.
    const double until = t.addSeconds(30).days();
    bool done = false;
    for (const arTRealTimeEvent& list : sessionEvents) {
        if (done) break;
        // Records are walked as if in time order: a session ending before the window is skipped,
        // and the inner loop breaks at the first record past until.
        if (list.empty() || list.back().Time < from) continue;
        bool inGroup = false;
        for (const TRealTimeEvent& record : list) {
            if (record.Time > until) break;
            if (record.Time < from) continue;
            // The group starts at the first marker inside the window, and records before it are
            // ignored. A second marker ends the scan across all sessions.
            if (record.Code == markerCode && record.CodePos == markerPos) {
                if (inGroup) {
                    done = true;
                    break;
                }
                inGroup = true;
            }
            if (!inGroup) continue;
            for (TEventList& d : definitions) {
                if (d.Code != record.Code || d.CodePos != record.CodePos) continue;
                d.Value = record.Value;
                // A later record with the same code and position overwrites an earlier one in the
                // group. The shown value is Value × Coeff in the definition's display format.
                const std::string value = formatFloat(d.Value * d.Coeff, d.DisplayFormat);
                d.Line = ReadoutLine(translate(QString::fromStdString(d.DisplayName)), QString::fromStdString(value),
                                     translate(QString::fromStdString(d.Units)), columns)
                             .toStdString();
            }
        }
    }
    for (const TEventList& d : definitions)
        if (d.Value != 0.0) lines.push_back(QString::fromStdString(d.Line));
    return lines;
}

QStringList LogViewEventLines(const arTEventList& definitions) {
    QStringList chosen;
    for (const TEventList& d : definitions) {
        if (d.Value == 0.0) continue;
        const QString name = QString::fromStdString(d.Name).toLower();
        QString line = QString::fromStdString(d.Line);
        // Matching uses the lowercased stored name. Only the first case-sensitive "InspTV" in the
        // line is replaced, so a translated line without it is kept unchanged.
        if (name.contains(QStringLiteral("insptv"))) {
            const int at = static_cast<int>(line.indexOf(QStringLiteral("InspTV")));
            if (at >= 0) line.replace(at, 6, QStringLiteral("TV"));
            chosen.push_back(line);
        } else if (name.contains(QStringLiteral("insptime")) || name.contains(QStringLiteral("exptime"))) {
            chosen.push_back(line);
        }
    }
    return chosen;
}

}  // namespace somnexa::gui
