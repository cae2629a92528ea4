#pragma once
// The month caption "MMM YYYY" in the window's language (the format itself
// is translated: Chinese reads "YYYY年MM月").

#include <QString>

#include "app/qv_form.h"

namespace somnexa::analysis::windows {

QString MonthCaption(const app::TQvForm& form, int year, int month);

}  // namespace somnexa::analysis::windows
