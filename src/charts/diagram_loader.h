#pragma once
// The chart definitions of the master database (table tDiagram): one row per
// chart, grouped by Type (1 realtime, 2 log, 3 column charts) and ordered by
// SortIndex. Results: 0 or a row count; -1 the master database could not be
// opened or read; -2 no row.

#include <vector>

#include "records/device_records.h"
#include "storage/data_module.h"

namespace somnexa::charts {

class TQvDiagrams;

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

// Copies the scales, names, kind, colour and formats of the first definition
// of (type, code, codePos) into chart. No row leaves chart unchanged.
int LoadDiagramDefinition(storage::TDM& dm, int type, int code, int codePos, TQvDiagrams& chart);

// The system (IsSYS true) or the other definitions of a type, in display
// order, as channel records. Returns their number; infos is replaced (left
// empty on failure); texts, when given, gets the texts of each record.
int LoadChannelInfos(storage::TDM& dm, int type, bool system, arTChannleInfo& infos,
                     std::vector<DiagramTexts>* texts = nullptr);

}  // namespace somnexa::charts
