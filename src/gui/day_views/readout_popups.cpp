/*
 * Keeps a static three-slot array of guarded popup pointers and posts a refresh with zero
 * arguments to each popup still alive.
 */
#include "gui/day_views/readout_popups.h"

#include "gui/base/window_message.h"

namespace somnexa::gui {

std::array<QPointer<QObject>, 3>& ReadoutPopups() {
    static std::array<QPointer<QObject>, 3> popups;
    return popups;
}

void HideReadoutPopups() {
    for (const QPointer<QObject>& popup : ReadoutPopups())
        if (popup) gui::PostMessage(popup, msg::WM_REFRESH, 0, 0);
}

}  // namespace somnexa::gui
