#pragma once
// The chart definitions of the master database (table tDiagram): one row per
// chart, grouped by Type (1 realtime, 2 log, 3 column charts) and ordered by
// SortIndex. Results: Ok (or a count of rows); Failed the master database
// could not be opened or read; MissingFile no row.

#include <cstdint>
#include <string>
#include <vector>

#include "records/device_records.h"
#include "seams/status.h"
#include "storage/databases.h"

namespace somnexa::storage {

inline constexpr int kRealtimeDiagrams = 1;
inline constexpr int kLogDiagrams = 2;
inline constexpr int kColumnDiagrams = 3;

// Widths of a definition's texts in characters: the channel loader keeps
// this many, and the options page lets no longer text be entered.
inline constexpr int kDiagramNameChars = 20;
inline constexpr int kDiagramChannleNameChars = 50;
inline constexpr int kDiagramUnitsChars = 20;
inline constexpr int kDiagramTextFormatChars = 20;

// The texts of one definition, cut at the widths above. The fixed fields of
// TChannleInfo count bytes, so a name in Chinese script would lose characters
// there; the options page shows and matches these instead.
struct DiagramTexts {
    std::string Name;
    std::string ChannleName;
    std::string Units;
    std::string TextFormatY;
};

// What a chart takes from its definition: scales, names, kind, colour and formats.
struct DiagramDefinition {
    std::int32_t Rows = 0;
    std::int32_t Cols = 0;
    std::int32_t MaxY = 0;
    std::int32_t MinY = 0;
    std::int32_t DigitalMax = 0;
    std::int32_t DigitalMin = 0;
    std::string Name;
    std::string ChannleName;
    std::uint8_t DiagramModel = 0;
    std::uint32_t LineColor = 0;  // 0x00BBGGRR
    std::string TextFormatY;
    std::string Units;
};

// The first definition of (type, code, codePos). No row leaves definition unchanged.
Status LoadDiagramDefinition(Databases& dm, int type, int code, int codePos, DiagramDefinition& definition);

// The system (IsSYS true) or the other definitions of a type, in display
// order, as channel records. Counts them; infos is replaced (left empty on
// failure); texts, when given, gets the texts of each record.
Counted LoadChannelInfos(Databases& dm, int type, bool system, arTChannleInfo& infos,
                         std::vector<DiagramTexts>* texts = nullptr);

// A definition's place among the charts of its type: where its data comes
// from, how tall it stands, and its name.
struct DiagramRow {
    int Code = 0;
    int CodePos = 0;
    int DataMode = 0;
    int Height = 0;
    bool Visible = true;
    std::string Name;
};

// Every definition of type in display order. Empty when there is none or
// the master database could not be read (its error box shown).
std::vector<DiagramRow> LoadDiagramRows(Databases& dm, int type);

// What the chart settings page edits of one definition.
struct DiagramSettings {
    std::string Name;
    std::string ChannleName;
    std::string Units;
    std::string TextFormatY;
    bool Visible = true;
    std::int32_t Height = 0;
    std::int32_t Rows = 0;
    std::int32_t Cols = 0;
    std::uint32_t LineColor = 0;  // 0x00BBGGRR
    std::int32_t DiagramModel = 0;
    std::int32_t Rate = 0;
    std::int32_t MinY = 0;
    std::int32_t MaxY = 0;
    std::int32_t DigitalMin = 0;
    std::int32_t DigitalMax = 0;
    std::int32_t DataMode = 0;
    std::int32_t Code = 0;
    std::int32_t CodePos = 0;
};

// Writes settings over the definition of type named oldName, in one
// transaction: it must change exactly that one row, so that a name matching
// no row or several (a name cut to its first characters, two charts of one
// name) changes nothing. Ok when saved; Failed the master database could not
// be opened or written (its error box shown); MissingFile no single row
// carries the name.
Status SaveDiagramDefinition(Databases& dm, int type, const std::string& oldName, const DiagramSettings& settings);

}  // namespace somnexa::storage
