#pragma once
// The toolbar rows of a window in the master table tToolBar, in their order.

#include <string>
#include <vector>

#include "storage/window_lists.h"

namespace somnexa::gui {

using ToolBarRow = storage::ToolBarRow;

std::vector<ToolBarRow> LoadToolBarRows(storage::Databases& dm, const std::string& windowName);

}  // namespace somnexa::gui
