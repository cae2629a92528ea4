#include "charts/diagram_definition.h"

#include "charts/chart.h"

namespace somnexa::charts {

int LoadDiagramDefinition(storage::Databases& dm, int type, int code, int codePos, Chart& chart) {
    storage::DiagramDefinition row;
    const int result = storage::LoadDiagramDefinition(dm, type, code, codePos, row);
    if (result != 0) return result;
    ApplyDiagramDefinition(row, chart);
    return 0;
}

void ApplyDiagramDefinition(const storage::DiagramDefinition& row, Chart& chart) {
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
}

}  // namespace somnexa::charts
