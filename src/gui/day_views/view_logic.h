#pragma once
// The arithmetic of the data views, apart from their windows: the scroll
// range and steps of a span, the whole-day window, the zoom span of a
// selection, the scale buttons and the read-out lines.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/series_loader.h"
#include "records/date_time.h"
#include "records/device_records.h"

namespace somnexa::gui {

inline constexpr std::int32_t kDaySeconds = 86400;
inline constexpr int kPageStep = 10;  // scroll steps of Previous and Next

// Seconds one scroll step moves a window of span seconds.
std::int32_t ScrollStep(std::int32_t span);
// The largest scroll position of a window of span seconds.
std::int32_t ScrollMax(std::int32_t span);

// Scroll steps that move a window of span seconds by its whole length.
std::int32_t WindowSteps(std::int32_t span);

// The start offset of a window of newSpan seconds that keeps the middle of
// the window of span seconds at offset, inside the day.
std::int32_t CentredOffset(std::int32_t offset, std::int32_t span, std::int32_t newSpan);

// The whole-day window lives with the reading of the views' series.
using analysis::DayWindow;
using analysis::WholeDayWindow;

// The first toolbar span (in toolbar order) that holds a selection of n
// seconds; nullopt when none does.
std::optional<std::int32_t> ZoomSpan(const std::vector<std::int32_t>& itemIndices, std::int32_t n);

// The next shorter (direction −1) or longer (+1) span among the toolbar's
// spans; nullopt at either end.
std::optional<std::int32_t> NeighbourSpan(const std::vector<std::int32_t>& itemIndices, std::int32_t span, int direction);

struct ChartScale {
    std::int32_t MaxY = 0;
    std::int32_t MinY = 0;
    std::int32_t DigitalMax = 0;
    std::int32_t DigitalMin = 0;
    friend bool operator==(const ChartScale&, const ChartScale&) = default;
};

enum ScaleButton : int { kScaleUp = 0, kScaleReset = 1, kScaleDown = 2, kZoomIn = 3, kZoomOut = 4 };

// Applies scale button to current; false when nothing changed (a zoom at
// its limit or an unknown button), so the chart is not redrawn.
bool ApplyScaleButton(int button, std::int32_t moveStep, const ChartScale& defined, ChartScale& current);

// The read-out's names take at least this many columns.
inline constexpr int kReadoutNameColumns = 12;
// Columns a text takes in the read-out's fixed-width font (a wide East Asian
// character takes two).
int ReadoutColumns(const QString& text);
// A read-out name: filled with spaces or cut to columns.
QString ReadoutName(const QString& name, int columns = kReadoutNameColumns);
// "name value units", the name in columns, the value left-padded to 6 characters.
QString ReadoutLine(const QString& name, const QString& value, const QString& units,
                    int columns = kReadoutNameColumns);

// The event values at moment t from the sessions' realtime-event records
// (see the definitions' first row for the group marker). Fills Value and
// Line of every definition (names in columns); returns the lines of those
// with a value, in definition order. translate turns names and units into
// the shown language.
QStringList EventValueLines(arTEventList& definitions, const std::vector<arTRealTimeEvent>& sessionEvents, DateTime t,
                            const std::function<QString(const QString&)>& translate,
                            int columns = kReadoutNameColumns);

// The log view's choice among the definitions EventValueLines filled: only
// inspiration time, tidal volume and expiration time, chosen by their stored
// names, so that the shown (translated) names may be anything. A shown name
// "InspTV" is shortened to "TV".
QStringList LogViewEventLines(const arTEventList& definitions);

}  // namespace somnexa::gui
