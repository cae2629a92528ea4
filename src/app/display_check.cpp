/*
 * Decides, from plain strings and before any Qt object exists, whether the command line only wants
 * text and whether a window system can be reached. The argc/argv overload gathers the platform,
 * DISPLAY and WAYLAND_DISPLAY and passes them to the string overload, which holds the whole
 * decision.
 */
#include "app/display_check.h"

#include <cstdlib>
#include <string_view>

namespace somnexa::app {

bool asksForTextOnly(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version") return true;
    }
    return false;
}

bool displayReachable(const std::string& platform, const std::string& display, const std::string& waylandDisplay) {
    // The platform name may carry options after a colon ("xcb:foo").
    const std::string_view name = std::string_view(platform).substr(0, platform.find(':'));
    const bool x11 = name == "xcb";
    // A prefix test, so "wayland-egl" counts as Wayland too.
    const bool wayland = name.rfind("wayland", 0) == 0;
    if (!name.empty() && !x11 && !wayland) return true;  // offscreen, vnc, eglfs, ...: no desktop needed
    if (x11) return !display.empty();
    if (wayland) return !waylandDisplay.empty();
    // No platform named: Qt chooses one itself, so either variable is enough.
    return !display.empty() || !waylandDisplay.empty();
}

bool displayReachable(int argc, char** argv) {
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    std::string platform = env("QT_QPA_PLATFORM");
    // Stops one short of argc so argv[i + 1] always exists; the last -platform given wins over
    // earlier ones and over QT_QPA_PLATFORM.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") platform = argv[i + 1];
    }
    return displayReachable(platform, env("DISPLAY"), env("WAYLAND_DISPLAY"));
}

}  // namespace somnexa::app
