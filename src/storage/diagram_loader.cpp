/*
 * Reads and writes the chart definitions of table tDiagram on the master connection. Each routine
 * builds its statement from the numbers and texts it is given, runs it through ExecSQL and turns
 * the result into a status: a negative count is Failed, zero rows MissingFile. The helpers in the
 * anonymous namespace read one named field of the query's current row. LoadChannelInfos walks the
 * whole result set, turning each row into a channel record and its cut texts, while
 * SaveDiagramDefinition wraps a single update in a transaction.
 */
#include "storage/diagram_loader.h"

#include <string>

#include "records/fixed_text.h"
#include "seams/status.h"

namespace somnexa::storage {
namespace {

// Reads a field of the current row as a 32-bit integer; byte narrows it further to 8 bits, so a
// stored value above 255 keeps only its low byte.
std::int32_t integer(const Query& q, const char* name) {
    return static_cast<std::int32_t>(q.FieldByName(name).AsInteger());
}

std::uint8_t byte(const Query& q, const char* name) { return static_cast<std::uint8_t>(integer(q, name)); }

// Any true value becomes 1 and false 0, whatever number the database stores for true.
std::uint8_t flag(const Query& q, const char* name) { return q.FieldByName(name).AsBoolean() ? 1 : 0; }

std::string text(const Query& q, const char* name) { return q.FieldByName(name).AsString(); }

// Cuts by characters, not bytes, so a name in a multibyte script keeps whole characters before
// setFixedText copies it into the fixed fields.
DiagramTexts textsOf(const Query& q) {
    return {leftCharacters(text(q, "Name"), kDiagramNameChars),
            leftCharacters(text(q, "ChannleName"), kDiagramChannleNameChars),
            leftCharacters(text(q, "Units"), kDiagramUnitsChars),
            leftCharacters(text(q, "TextFormatY"), kDiagramTextFormatChars)};
}

// The caller computes the texts once and passes them in, so the channel record and the texts list
// get the same cut strings; TextFormatX is cut here because DiagramTexts has no field for it.
TChannleInfo channelOf(const Query& q, const DiagramTexts& texts) {
    TChannleInfo c;
    setFixedText(c.Name, texts.Name);
    setFixedText(c.ChannleName, texts.ChannleName);
    c.Visible = flag(q, "Visible");
    c.Code = byte(q, "Code");
    c.CodePos = byte(q, "CodePos");
    c.Rows = byte(q, "Rows");
    c.Cols = byte(q, "Cols");
    c.Height = integer(q, "Height");
    c.DiagramModel = byte(q, "DiagramModel");
    c.DataMode = byte(q, "DataMode");
    c.LineStyle = byte(q, "LineStyle");
    c.LineColor = integer(q, "LineColor");
    c.Rate = byte(q, "Rate");
    c.ChannleCount = byte(q, "ChannleCount");
    setFixedText(c.Units, texts.Units);
    c.ShowX = flag(q, "ShowX");
    c.ShowY = flag(q, "ShowY");
    c.NullX = integer(q, "NullX");
    c.NullY = integer(q, "NullY");
    c.TextX = integer(q, "TextX");
    c.TextY = integer(q, "TextY");
    c.ShowCaption = flag(q, "ShowCaption");
    c.ScaleX1 = integer(q, "ScaleX1");
    c.ScaleX2 = integer(q, "ScaleX2");
    c.PrecisionX = q.FieldByName("PrecisionX").AsFloat();
    c.ShowLineX = flag(q, "ShowLineX");
    setFixedText(c.TextFormatX, leftCharacters(text(q, "TextFormatX"), kDiagramTextFormatChars));
    c.TextStyleX = byte(q, "TextStyleX");
    c.ScaleY1 = integer(q, "ScaleY1");
    c.ScaleY2 = integer(q, "ScaleY2");
    c.PrecisionY = integer(q, "PrecisionY");
    c.MaxY = integer(q, "MaxY");
    c.MinY = integer(q, "MinY");
    c.ShowLineY = flag(q, "ShowLineY");
    setFixedText(c.TextFormatY, texts.TextFormatY);
    c.TextStyleY = byte(q, "TextStyleY");
    c.DigitalMin = integer(q, "DigitalMin");
    c.DigitalMax = integer(q, "DigitalMax");
    c.BorderColor = integer(q, "BorderColor");
    return c;
}

}  // namespace

// Fields are read from the current row after ExecSQL, so with several matching rows only the first
// is taken; on Failed or MissingFile nothing in chart has been written yet.
Status LoadDiagramDefinition(Databases& dm, int type, int code, int codePos, DiagramDefinition& chart) {
    if (!dm.ConnectDatabase(kMasterConnection)) return Status::Failed;
    Query q;
    // All three keys are integers turned into digits, so the statement needs no quoting.
    const std::string sql = "select * from tDiagram where [Type]=" + std::to_string(type) +
                            " and Code=" + std::to_string(code) + " and CodePos=" + std::to_string(codePos);
    const int rows = dm.ExecSQL(q, sql, kMasterConnection, true);
    if (rows < 0) return Status::Failed;
    if (rows == 0) return Status::MissingFile;
    chart.Rows = integer(q, "Rows");
    chart.Cols = integer(q, "Cols");
    chart.MaxY = integer(q, "MaxY");
    chart.MinY = integer(q, "MinY");
    chart.DigitalMax = integer(q, "DigitalMax");
    chart.DigitalMin = integer(q, "DigitalMin");
    chart.Name = text(q, "Name");
    chart.ChannleName = text(q, "ChannleName");
    chart.DiagramModel = byte(q, "DiagramModel");
    // The stored integer is reinterpreted as unsigned, so a negative stored value becomes a large
    // colour number.
    chart.LineColor = static_cast<std::uint32_t>(q.FieldByName("LineColor").AsInteger());
    chart.TextFormatY = text(q, "TextFormatY");
    chart.Units = text(q, "Units");
    return Status::Ok;
}

Counted LoadChannelInfos(Databases& dm, int type, bool system, arTChannleInfo& infos,
                         std::vector<DiagramTexts>* texts) {
    // Clearing first means every early return leaves both outputs empty.
    infos.clear();
    if (texts) texts->clear();
    if (!dm.ConnectDatabase(kMasterConnection)) return Status::Failed;
    Query q;
    // IsSYS = -1 matches the engine's stored true, and 0 its false; a row holding any other value
    // is matched by neither choice.
    const std::string sql = "select * from tDiagram where [Type]=" + std::to_string(type) + " and " +
                            (system ? "IsSYS = -1" : "IsSYS = 0") + " order by SortIndex";
    const int rows = dm.ExecSQL(q, sql, kMasterConnection, true);
    if (rows < 0) return Status::Failed;
    if (rows == 0) return Status::MissingFile;
    // Reserves exactly the row count ExecSQL reported.
    infos.reserve(static_cast<std::size_t>(rows));
    // infos and texts grow together, so entry i of each describes the same row, in SortIndex
    // order.
    for (q.First(); !q.Eof(); q.Next()) {
        DiagramTexts t = textsOf(q);
        infos.push_back(channelOf(q, t));
        if (texts) texts->push_back(std::move(t));
    }
    return Counted::of(static_cast<int>(infos.size()));
}

// Unlike the other routines it calls no ConnectDatabase itself, and the test treats a failed query
// and an empty result alike, returning an empty vector either way.
std::vector<DiagramRow> LoadDiagramRows(Databases& dm, int type) {
    std::vector<DiagramRow> rows;
    Query q;
    if (dm.ExecSQL(q, "select * from tDiagram where [type]=" + std::to_string(type) + " order by sortindex",
                   kMasterConnection, true) <= 0)
        return rows;
    for (q.First(); !q.Eof(); q.Next()) {
        DiagramRow d;
        d.Code = integer(q, "Code");
        d.CodePos = integer(q, "CodePos");
        d.DataMode = integer(q, "DataMode");
        d.Height = integer(q, "Height");
        // Any non-zero value counts as visible.
        d.Visible = q.FieldByName("Visible").AsInteger() != 0;
        d.Name = text(q, "Name");
        rows.push_back(std::move(d));
    }
    return rows;
}

Status SaveDiagramDefinition(Databases& dm, int type, const std::string& oldName, const DiagramSettings& d) {
    // Taking a 64-bit value lets the unsigned LineColor be written as its unsigned number, for
    // example 0x00FF0000 as 16711680 rather than a negative one.
    const auto number = [](std::int64_t value) { return std::to_string(value); };
    const std::string sql =
        "update tDiagram set [Name]=" + QuotedStr(d.Name) + ",ChannleName=" + QuotedStr(d.ChannleName) +
        ",Units=" + QuotedStr(d.Units) + ",TextFormatY=" + QuotedStr(d.TextFormatY) +
        ",[Visible]=" + (d.Visible ? "-1" : "0") + ",[Height]=" + number(d.Height) + ",[Rows]=" + number(d.Rows) +
        ",[Cols]=" + number(d.Cols) + ",LineColor=" + number(d.LineColor) + ",DiagramModel=" + number(d.DiagramModel) +
        ",Rate=" + number(d.Rate) + ",MinY=" + number(d.MinY) + ",MaxY=" + number(d.MaxY) +
        ",DigitalMin=" + number(d.DigitalMin) + ",DigitalMax=" + number(d.DigitalMax) +
        ",DataMode=" + number(d.DataMode) + ",Code=" + number(d.Code) + ",CodePos=" + number(d.CodePos) +
        " where [Name]=" + QuotedStr(oldName) + " and [Type]=" + number(type);
    if (!dm.ConnectDatabase(kMasterConnection)) return Status::Failed;
    if (!dm.BeginTransaction(kMasterConnection)) return Status::Failed;
    Query q;
    const int changed = dm.ExecSQL(q, sql, kMasterConnection, true);
    // Zero or several changed rows are undone: two charts of the same name give changed 2, a
    // rollback and MissingFile; only a negative count is Failed.
    if (changed != 1) {
        dm.RollbackTransaction(kMasterConnection);
        return changed < 0 ? Status::Failed : Status::MissingFile;
    }
    if (!dm.CommitTransaction(kMasterConnection)) {
        // After a failed commit the rollback runs only if the connection still reports an open
        // transaction, and without a second error box, since the commit has already shown its own.
        if (dm.connection(kMasterConnection).inTransaction()) dm.RollbackTransaction(kMasterConnection, false);
        return Status::Failed;
    }
    return Status::Ok;
}

}  // namespace somnexa::storage
