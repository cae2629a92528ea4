#pragma once
// The messages a device link posts to its owner through its MessageSink.
// They keep the numbers of the window messages (WM_USER plus an offset) so
// that a window receives them like any other message.

namespace somnexa::msg {

inline constexpr int WM_DEVICE_NOTIFY = 1024 + 800;  // 1824
inline constexpr int WM_DEVICE_ERROR = 1024 + 801;   // 1825

}  // namespace somnexa::msg
