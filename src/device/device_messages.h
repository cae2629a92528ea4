#pragma once
// The messages a device link posts to its owner through its MessageSink.
// They keep the numbers of the window messages (WM_USER plus an offset) so
// that a window receives them like any other message.

namespace somnexa::msg {

inline constexpr int WM_DEVICE_NOTIFY = 1024 + 800;  // 1824
inline constexpr int WM_DEVICE_ERROR = 1024 + 801;   // 1825

// The lParam of WM_DEVICE_NOTIFY 255 (a failed transfer): the ventilator fell
// silent or went away, or the image file could not be written (the link's
// imageError() tells why), or its answers kept coming out of place, so that
// no sound copy of the data could be had.
inline constexpr int kTransferLost = 11;
inline constexpr int kImageWriteFailed = 12;
inline constexpr int kLinkGarbled = 13;

}  // namespace somnexa::msg
