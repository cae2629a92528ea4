#pragma once
// A page whose window comes with a later version of the program: it names
// the page and says what it will hold.

#include "gui/base/translated_window.h"

namespace somnexa::app {

class PendingPage : public gui::TranslatedWindow {
public:
    PendingPage(gui::AppContext& context, const QString& formName, const QString& title, const QString& text,
                    QWidget* parent = nullptr);
};

}  // namespace somnexa::app
