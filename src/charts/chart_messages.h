#pragma once
// What a chart tells its owner about the mouse, by window message number
// (WM_USER plus an offset), handed over through its ChartHost.

namespace somnexa::msg {

inline constexpr int WM_CHART_CLICK = 1024 + 404;   // 1428
inline constexpr int WM_CHART_HOVER = 1024 + 405;   // 1429
inline constexpr int WM_CHART_SELECT = 1024 + 406;  // 1430

}  // namespace somnexa::msg
