#pragma once
// The month caption "MMM YYYY" in the window's language (the format itself
// is translated: Chinese reads "YYYY年MM月").

#include <QString>

#include "gui/base/translated_window.h"

namespace somnexa::gui {

QString MonthCaption(const gui::TranslatedWindow& form, int year, int month);

}  // namespace somnexa::gui
