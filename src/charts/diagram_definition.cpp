/*
 * Fills a Chart from its definition row. The row is read through storage, and on success
 * ApplyDiagramDefinition copies its scales, names, kind, colour and formats into the chart.
 */
#include "charts/diagram_definition.h"

#include "charts/chart.h"

namespace somnexa::charts {

Status LoadDiagramDefinition(storage::Databases& dm, int type, int code, int codePos, Chart& chart) {
    storage::DiagramDefinition row;
    const Status result = storage::LoadDiagramDefinition(dm, type, code, codePos, row);
    // Any status other than Ok returns before anything is copied, so the chart keeps its old
    // fields.
    if (result != Status::Ok) return result;
    ApplyDiagramDefinition(row, chart);
    return Status::Ok;
}

// Copies field by field; Chart fields not listed here keep their values.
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
