#pragma once
// Typing into a date field: a click selects the section under the mouse
// (year, month or day), so the digits typed next replace it, as people expect
// from a date field. Without this the click only places the cursor and typed
// digits are refused.

class QDateTimeEdit;

namespace somnexa::gui {

void SelectSectionOnClick(QDateTimeEdit* edit);

}  // namespace somnexa::gui
