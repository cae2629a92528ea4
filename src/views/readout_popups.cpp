/*
 * Keeps three weak popup pointers and has each popup that still exists refresh by posting
 * WM_REFRESH with zero parameters.
 */
#include "views/readout_popups.h"

#include "app/window_message.h"

namespace somnexa::views {

std::array<QPointer<QObject>, 3>& ReadoutPopups() {
    static std::array<QPointer<QObject>, 3> popups;
    return popups;
}

void HideReadoutPopups() {
    for (const QPointer<QObject>& popup : ReadoutPopups())
        if (popup) app::PostMessage(popup, msg::WM_REFRESH, 0, 0);
}

}  // namespace somnexa::views
