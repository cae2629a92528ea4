/*
 * Forwards the toolbar-row lookup for a window to the storage layer unchanged.
 */
#include "gui/analysis/tool_bar_rows.h"

namespace somnexa::gui {

std::vector<ToolBarRow> LoadToolBarRows(storage::Databases& dm, const std::string& windowName) {
    return storage::ReadToolBarRows(dm, windowName);
}

}  // namespace somnexa::gui
