#pragma once
// The toolbar rows of a window in the master table tToolBar, in their order.

#include <string>
#include <vector>

namespace somnexa::storage {
class Databases;
}

namespace somnexa::gui {

struct ToolBarRow {
    std::string Caption;  // "|" for a separator
    int ItemIndex = 0;
    int ImageIndex = -1;
    bool Down = false;    // a latching button
    bool separator() const { return Caption == "|"; }
};

std::vector<ToolBarRow> LoadToolBarRows(storage::Databases& dm, const std::string& windowName);

}  // namespace somnexa::gui
