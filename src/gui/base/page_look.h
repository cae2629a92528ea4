#pragma once
// The look the pages share: rounded page corners, the light card
// style, and the tooltip-coloured background of read-only fields.

#include <QString>

class QWidget;

namespace somnexa::gui {

inline constexpr int kPageCornerRadius = 12;

// Clips widget to a rounded rectangle of the radius (again after each resize).
void RoundCorners(QWidget* widget, int radius = kPageCornerRadius);

// The style sheet of a page whose object name is formName.
QString PageStyleSheet(const QString& formName);

// Marks a field that the user cannot edit, in the tooltip colour.
void MarkReadOnly(QWidget* field);

}  // namespace somnexa::gui
