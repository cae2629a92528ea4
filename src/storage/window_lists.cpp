/*
 * Reads three lists from the master connection into plain values: the toolbar rows of one window,
 * the event kinds for marking and the visible read-out events, each ordered by its sort column.
 * Each function runs one query. It returns an empty list when ExecSQL gives zero or less, and
 * otherwise one entry per row from First to Eof.
 */
#include "storage/window_lists.h"

namespace somnexa::storage {

std::vector<ToolBarRow> ReadToolBarRows(Databases& dm, const std::string& windowName) {
    std::vector<ToolBarRow> rows;
    Query q;
    // The window name goes through QuotedStr before it is joined into the SQL text.
    if (dm.ExecSQL(q, " select * from tToolBar where ToolBarName=" + QuotedStr(windowName) + " order by sortindex",
                   kMasterConnection, true) <= 0)
        return rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({q.FieldByName("caption").AsString(), static_cast<int>(q.FieldByName("itemindex").AsInteger()),
                        static_cast<int>(q.FieldByName("imageindex").AsInteger()), q.FieldByName("Down").AsBoolean()});
    return rows;
}

std::vector<EventKind> LoadEventKinds(Databases& dm) {
    std::vector<EventKind> kinds;
    Query q;
    if (dm.ExecSQL(q, "select * from tEventList order by sortindex", kMasterConnection, true) <= 0) return kinds;
    for (q.First(); !q.Eof(); q.Next())
        kinds.push_back({q.FieldByName("Name").AsString(), static_cast<int>(q.FieldByName("Index").AsInteger())});
    return kinds;
}

arTEventList LoadReadoutEvents(Databases& dm) {
    arTEventList events;
    Query q;
    // Only rows whose visible column holds -1 are read.
    if (dm.ExecSQL(q, "select * from realtimeevent where visible=-1 order by sortid", kMasterConnection, true) <= 0)
        return events;
    for (q.First(); !q.Eof(); q.Next()) {
        TEventList e;
        // static_cast keeps only the low byte of Code and CodePos, so a stored value above 255
        // wraps.
        e.Code = static_cast<std::uint8_t>(q.FieldByName("Code").AsInteger());
        e.CodePos = static_cast<std::uint8_t>(q.FieldByName("CodePos").AsInteger());
        e.Name = q.FieldByName("Name").AsString();
        e.DisplayName = q.FieldByName("DisplayName").AsString();
        e.DisplayFormat = q.FieldByName("DisplayFormat").AsString();
        e.Units = q.FieldByName("Units").AsString();
        e.Coeff = q.FieldByName("Coeff").AsFloat();
        events.push_back(std::move(e));
    }
    return events;
}

}  // namespace somnexa::storage
