#pragma once
// The read-out popups of the analysis pages, by slot: 0 the realtime view,
// 1 the log view, 2 the column list. The analysis window hides them all
// (1325 with 0, 0) when it changes page.

#include <QObject>
#include <QPointer>

#include <array>

namespace somnexa::gui {

inline constexpr int kRealtimeReadout = 0;
inline constexpr int kLogReadout = 1;
inline constexpr int kColumnListReadout = 2;

std::array<QPointer<QObject>, 3>& ReadoutPopups();

// Posts 1325 with 0, 0 to every read-out popup there is.
void HideReadoutPopups();

}  // namespace somnexa::gui
