#pragma once
// What a benchmark program holds for its whole run (a patient on disk, open
// windows) and must let go of while its application object still lives:
// a function-local static would be destroyed after main returns, when the
// windows can no longer be closed and the program may end before its
// temporary folders are removed. offscreen_main.cpp runs these, newest first.

#include <functional>
#include <utility>
#include <vector>

namespace somnexa::bench {

inline std::vector<std::function<void()>>& endOfRunActions() {
    static std::vector<std::function<void()>> actions;
    return actions;
}

inline void atEndOfRun(std::function<void()> action) { endOfRunActions().push_back(std::move(action)); }

inline void runEndOfRunActions() {
    auto& actions = endOfRunActions();
    while (!actions.empty()) {
        auto action = std::move(actions.back());
        actions.pop_back();
        action();
    }
}

}  // namespace somnexa::bench
