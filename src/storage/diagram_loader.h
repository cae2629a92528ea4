#pragma once
// The chart definitions of the master database (table tDiagram): one row per
// chart, grouped by Type (1 realtime, 2 log, 3 column charts) and ordered by
// SortIndex. Results: 0 or a row count; -1 the master database could not be
// opened or read; -2 no row.

#include <cstdint>
#include <string>

#include "records/device_records.h"
#include "storage/data_module.h"

namespace somnexa::storage {

inline constexpr int kRealtimeDiagrams = 1;
inline constexpr int kLogDiagrams = 2;
inline constexpr int kColumnDiagrams = 3;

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
int LoadDiagramDefinition(TDM& dm, int type, int code, int codePos, DiagramDefinition& definition);

// The system (IsSYS true) or the other definitions of a type, in display
// order, as channel records. Returns their number; infos is replaced (left
// empty on failure).
int LoadChannelInfos(TDM& dm, int type, bool system, arTChannleInfo& infos);

}  // namespace somnexa::storage
