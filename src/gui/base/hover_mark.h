#pragma once
// HoverMark: a picture that marks the item under the mouse.
//
// Showing, moving or reparenting a widget under the mouse makes Qt send Enter
// and Leave events to the widgets beneath it. A handler of those events that
// placed the mark again would be called again from inside the placing, and so
// on until the stack runs out. The mark therefore never takes the mouse, does
// nothing when asked for the item it already marks, and ignores requests that
// arrive while it is being placed.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace somnexa::gui {

class HoverMark {
public:
    // How the mark is put on an item (moved beside it, made its child, ...).
    using Place = std::function<void(QWidget* mark, QWidget* item)>;

    HoverMark(QWidget* mark, Place place);

    // Marks item; nullptr (or an item not shown) hides the mark.
    void markItem(QWidget* item);
    // Hides the mark and forgets the item, so the next request places it again.
    void clear();

    QWidget* markedItem() const { return item_; }
    QWidget* mark() const { return mark_; }

private:
    QPointer<QWidget> mark_;
    QPointer<QWidget> item_;
    Place place_;
    bool placing_ = false;
};

}  // namespace somnexa::gui
