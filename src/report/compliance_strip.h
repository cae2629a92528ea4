#pragma once
// The compliance period as a strip of one cell per night, coloured by what
// the night gave, with the best window outlined. The printed report and the
// analysis window draw the same strip.

#include <QColor>
#include <QRectF>

#include <string>

#include "analysis/compliance.h"

class QPainter;

namespace somnexa::report {

QColor NightStateColour(analysis::NightState state);

// Captions of the legend under the strip, already translated.
struct StripLegend {
    std::string Met = "Met";
    std::string Short = "Short";
    std::string NoUse = "No use";
};

// Draws the strip into target; the legend takes the lowest fifth when given.
// lineWidth is the outline's width in the painter's units.
void DrawComplianceStrip(QPainter& painter, const QRectF& target, const analysis::ComplianceResult& result,
                         const StripLegend* legend, double lineWidth);

// The cell of night index i (0 = the first night of the period) inside the
// strip part of target: where a click or a test finds that night.
QRectF StripCell(const QRectF& strip, int nights, int i);

}  // namespace somnexa::report
