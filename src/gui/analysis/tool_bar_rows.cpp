#include "gui/analysis/tool_bar_rows.h"

#include "storage/databases.h"

namespace somnexa::gui {

std::vector<ToolBarRow> LoadToolBarRows(storage::Databases& dm, const std::string& windowName) {
    std::vector<ToolBarRow> rows;
    storage::Query q;
    if (dm.ExecSQL(q, " select * from tToolBar where ToolBarName=" + storage::QuotedStr(windowName) + " order by sortindex",
                   storage::kMasterConnection, true) <= 0)
        return rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({q.FieldByName("caption").AsString(), static_cast<int>(q.FieldByName("itemindex").AsInteger()),
                        static_cast<int>(q.FieldByName("imageindex").AsInteger()),
                        q.FieldByName("Down").AsInteger() != 0});
    return rows;
}

}  // namespace somnexa::gui
