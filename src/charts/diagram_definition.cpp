#include "charts/diagram_definition.h"

#include "charts/qv_diagrams.h"

namespace somnexa::charts {

Status LoadDiagramDefinition(storage::TDM& dm, int type, int code, int codePos, TQvDiagrams& chart) {
    storage::DiagramDefinition row;
    const Status result = storage::LoadDiagramDefinition(dm, type, code, codePos, row);
    if (result != Status::Ok) return result;
    chart.Rows = row.Rows;
    chart.Cols = row.Cols;
    chart.MaxY = row.MaxY;
    chart.MinY = row.MinY;
    chart.DigitalMax = row.DigitalMax;
    chart.DigitalMin = row.DigitalMin;
    chart.Name = row.Name;
    chart.ChannleName = row.ChannleName;
    chart.DiagramModel = row.DiagramModel;
    chart.LineColor = row.LineColor;
    chart.TextFormatY = row.TextFormatY;
    chart.Units = row.Units;
    return Status::Ok;
}

}  // namespace somnexa::charts
