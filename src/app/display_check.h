#pragma once
// Decisions taken before the application object exists: whether the command
// line only asks for text (--help, --version), which needs no screen, and
// whether a screen can be reached at all. Qt ends the process with an abort
// when its window system cannot connect; the program says why and ends with
// exit code 2 instead.

#include <string>
#include <vector>

namespace somnexa::app {

inline constexpr int kNoDisplayExitCode = 2;

// args without the program name.
bool asksForTextOnly(const std::vector<std::string>& args);

// platform: the -platform argument or else QT_QPA_PLATFORM ("" when neither);
// display and waylandDisplay: the environment's DISPLAY and WAYLAND_DISPLAY.
bool displayReachable(const std::string& platform, const std::string& display, const std::string& waylandDisplay);

// The same for this process's command line and environment.
bool displayReachable(int argc, char** argv);

}  // namespace somnexa::app
