#pragma once
// Lists of the master database that windows are built from: the toolbar rows
// of a window (tToolBar), the kinds of event a stretch can be marked with
// (tEventList) and the event values of the read-out (realtimeevent). A list
// that cannot be read is empty; the database layer has shown its error box.

#include <string>
#include <vector>

#include "records/device_records.h"
#include "storage/databases.h"

namespace somnexa::storage {

struct ToolBarRow {
    std::string Caption;  // "|" for a separator
    int ItemIndex = 0;
    int ImageIndex = -1;
    bool Down = false;    // a latching button
    bool separator() const { return Caption == "|"; }
};

// The toolbar rows of the window named windowName, in their order.
std::vector<ToolBarRow> ReadToolBarRows(Databases& dm, const std::string& windowName);

// One kind of event the user can mark a stretch with.
struct EventKind {
    std::string Name;  // before translation
    int Index = 0;     // the code stored as tData.DataType
};

// The kinds of event for marking, in their order.
std::vector<EventKind> LoadEventKinds(Databases& dm);

// The visible event values of the read-out, in their order.
arTEventList LoadReadoutEvents(Databases& dm);

}  // namespace somnexa::storage
