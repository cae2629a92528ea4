#pragma once
// A chart set up from its definition row in the master database.

#include "storage/diagram_loader.h"

namespace somnexa::charts {

class TQvDiagrams;

using storage::DiagramTexts;
using storage::kColumnDiagrams;
using storage::kDiagramChannleNameChars;
using storage::kDiagramNameChars;
using storage::kDiagramTextFormatChars;
using storage::kDiagramUnitsChars;
using storage::kLogDiagrams;
using storage::kRealtimeDiagrams;
using storage::LoadChannelInfos;

// Copies the scales, names, kind, colour and formats of the first definition
// of (type, code, codePos) into chart. Ok; Failed the master database could
// not be read; MissingFile no row, and chart is left unchanged.
Status LoadDiagramDefinition(storage::TDM& dm, int type, int code, int codePos, TQvDiagrams& chart);

}  // namespace somnexa::charts
