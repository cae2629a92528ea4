/*
 * Keeps one mark widget on the hovered item. markItem and clear both raise placing_ around every
 * show, hide or place call.
 */
#include "gui/base/hover_mark.h"

namespace somnexa::gui {

HoverMark::HoverMark(QWidget* mark, Place place) : mark_(mark), place_(std::move(place)) {
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HoverMark::markItem(QWidget* item) {
    if (placing_ || mark_ == nullptr) return;
    if (item != nullptr && !item->isVisible()) item = nullptr;
    // The early return needs the visibility to match as well, so a hidden mark asked for the same
    // item is shown again.
    if (item == item_ && mark_->isVisible() == (item != nullptr)) return;
    placing_ = true;
    item_ = item;
    if (item == nullptr) {
        mark_->hide();
    } else {
        place_(mark_, item);
        mark_->show();
    }
    placing_ = false;
}

void HoverMark::clear() {
    if (placing_ || mark_ == nullptr) return;
    placing_ = true;
    item_ = nullptr;
    mark_->hide();
    placing_ = false;
}

}  // namespace somnexa::gui
