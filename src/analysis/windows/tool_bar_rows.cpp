/*
 * Passes the request straight to storage::ReadToolBarRows and returns its rows unchanged.
 */
#include "analysis/windows/tool_bar_rows.h"

namespace somnexa::analysis::windows {

std::vector<ToolBarRow> LoadToolBarRows(storage::TDM& dm, const std::string& windowName) {
    return storage::ReadToolBarRows(dm, windowName);
}

}  // namespace somnexa::analysis::windows
