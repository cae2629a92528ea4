#pragma once
// A chart set up from its definition row in the master database.

#include "storage/diagram_loader.h"

namespace somnexa::charts {

class Chart;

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
Status LoadDiagramDefinition(storage::Databases& dm, int type, int code, int codePos, Chart& chart);

// Copies a definition read before into chart, as LoadDiagramDefinition does.
void ApplyDiagramDefinition(const storage::DiagramDefinition& definition, Chart& chart);

}  // namespace somnexa::charts
