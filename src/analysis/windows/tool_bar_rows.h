#pragma once
// The toolbar rows of a window in the master table tToolBar, in their order.

#include <string>
#include <vector>

#include "storage/window_lists.h"

namespace somnexa::analysis::windows {

using ToolBarRow = storage::ToolBarRow;

std::vector<ToolBarRow> LoadToolBarRows(storage::TDM& dm, const std::string& windowName);

}  // namespace somnexa::analysis::windows
