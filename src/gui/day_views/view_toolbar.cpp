/*
 * Implements a skinned horizontal toolbar. ViewToolBar packs ToolBarButton and ToolBarSplit
 * widgets left to right ahead of a trailing stretch, and Build can fill it from stored rows, where
 * a caption of "|" makes a separator. Each button keeps a state bitmask of none, mouse and select,
 * and rebuilds a list of tile positions from the skin's left, middle and right pictures whenever
 * its state or size changes; paintEvent then draws the tiles under the icon and caption. propagate
 * spreads hover and selection by clearing bits on sibling buttons, and latching (Down) buttons
 * take the selection from the others. Each release goes through reportRelease, which, when
 * OnSelectItem is set, calls it and then records the button's ItemIndex.
 */
#include "gui/day_views/view_toolbar.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "storage/window_lists.h"
#include "gui/day_views/view_pictures.h"

namespace somnexa::gui {

namespace {
constexpr int kIconSize = 16;
}

ToolBarButton::ToolBarButton(ViewToolBar& toolbar) : QWidget(&toolbar), toolbar_(toolbar) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
    setFixedHeight(ViewToolBar::kHeight);
    // With an empty caption and no icon, the first layout gives a width of 24.
    layoutButton();
}

void ToolBarButton::setCaption(const QString& caption) {
    caption_ = caption;
    layoutButton();
    paintState();
}

void ToolBarButton::setImageIndex(std::int32_t index) {
    icon_ = QPixmap();
    imageIndex_ = -1;
    const std::vector<QPixmap>* list = toolbar_.ImageList;
    // With an index out of range, or no image list, the button has no icon and imageIndex_ −1, so
    // it lays out as text only.
    if (index >= 0 && list != nullptr && static_cast<std::size_t>(index) < list->size()) {
        icon_ = (*list)[static_cast<std::size_t>(index)];
        imageIndex_ = index;
    }
    layoutButton();
    paintState();
}

void ToolBarButton::layoutButton() {
    // For example, with a 40-pixel caption: text only gives width 64 with the caption at 12; icon
    // and text give 86 with the caption at 34, 6 pixels past the icon drawn at 12; an icon alone
    // gives 40.
    const int captionWidth = caption_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(caption_);
    if (imageIndex_ < 0) {
        setFixedWidth(captionWidth + 24);
        captionLeft_ = 12;
    } else {
        setFixedWidth(caption_.isEmpty() ? kIconSize + 24 : kIconSize + captionWidth + 30);
        captionLeft_ = kIconSize + 18;
    }
}

void ToolBarButton::setItemState(TItemState state) {
    // State 0 is normalised to isNone, so "no bits" and isNone compare equal and an unchanged
    // state skips the repaint.
    if (state == 0) state = isNone;
    if (state == state_) return;
    state_ = state;
    paintState();
}

void ToolBarButton::paintState() {
    tiles_.clear();
    // When isNone is set there are no tiles, so only the icon and caption are painted.
    if ((state_ & isNone) == 0) {
        const ViewPictures& p = toolbar_.pictures();
        const bool selected = (state_ & isSelect) != 0;
        const QPixmap& left = selected ? p.Left1 : p.Left;
        const QPixmap& middle = selected ? p.Middle1 : p.Middle;
        const QPixmap& right = selected ? p.Right1 : p.Right;
        // A missing picture is treated as 6 pixels wide, so the tile arithmetic still works.
        const int middleWidth = middle.isNull() ? 6 : middle.width();
        const int leftWidth = left.isNull() ? 6 : left.width();
        const int rightWidth = right.isNull() ? 6 : right.width();
        const int free = width() - leftWidth - rightWidth - 4;
        // For example, width 86 with all tiles 6 wide gives free = 86 − 12 − 4 = 70 and count = 11
        // + 2 + 1 = 14. Middles step from x = 8; at i = 11, x jumps to 86 − 6 − 6 − 2 = 72,
        // overlapping the tile at 68, so the last middle and the right cap (at 78) sit flush with
        // a 2-pixel margin.
        const int count = free / middleWidth + 2 + (free % middleWidth > 0 ? 1 : 0);
        int x = 2;
        for (int i = 0; i < count; ++i) {
            if (i == 0) {
                tiles_.push_back({x, leftWidth});
                x += leftWidth;
            } else if (i == count - 1) {
                tiles_.push_back({x, rightWidth});
            } else {
                tiles_.push_back({x, middleWidth});
                x = i == count - 3 ? width() - rightWidth - middleWidth - 2 : x + middleWidth;
            }
        }
    }
    update();
}

void ToolBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!tiles_.empty()) {
        const ViewPictures& p = toolbar_.pictures();
        const bool selected = (state_ & isSelect) != 0;
        const QPixmap& left = selected ? p.Left1 : p.Left;
        const QPixmap& middle = selected ? p.Middle1 : p.Middle;
        const QPixmap& right = selected ? p.Right1 : p.Right;
        // Tiles are centred vertically, with a cap height of 26 assumed when the left picture is
        // missing.
        const int capHeight = left.isNull() ? 26 : left.height();
        const int top = (height() - capHeight) / 2;
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            // The choice of picture follows paintState's order: the first tile is the left cap,
            // the last is the right cap, and the rest are middles.
            const QPixmap& picture = i == 0 ? left : i + 1 == tiles_.size() ? right : middle;
            if (!picture.isNull()) painter.drawPixmap(tiles_[i].x, top, picture);
        }
    }
    if (!icon_.isNull()) painter.drawPixmap(12, (height() - kIconSize) / 2, icon_);
    if (!caption_.isEmpty()) {
        // Selected captions are drawn in white, others in a dark blue.
        painter.setPen((state_ & isSelect) != 0 ? QColor(Qt::white) : QColor(20, 40, 70));
        const int captionTop = (height() - fontMetrics().height()) / 2;
        painter.drawText(QRect(captionLeft_, captionTop, width() - captionLeft_, fontMetrics().height()),
                         Qt::AlignLeft | Qt::AlignVCenter, caption_);
    }
}

void ToolBarButton::propagate(TItemState bits, bool includeSelf) {
    for (ToolBarButton* other : toolbar_.Items()) {
        if (other == this && !includeSelf) continue;
        // Only a latching button takes the selection from the others.
        if (!Down && (bits & isSelect) != 0) continue;
        // Only the given bits are cleared; setItemState turns an empty result into isNone.
        other->setItemState(static_cast<TItemState>(other->state_ & ~bits));
    }
}

void ToolBarButton::mouseOver() {
    propagate(isMouse, false);
    // isMouse is added and isNone dropped, while the select bit is kept.
    if ((state_ & isMouse) == 0) setItemState(static_cast<TItemState>((state_ & ~isNone) | isMouse));
}

// Self is included, so leaving clears this button's own hover as well.
void ToolBarButton::mouseLeft() { propagate(isMouse, true); }

void ToolBarButton::press() {
    // Press sets the state to exactly isSelect, which drops the mouse bit.
    setItemState(isSelect);
    if (Down) propagate(isSelect, false);
}

void ToolBarButton::click() {
    propagate(isSelect, false);
    setItemState(isSelect);
}

void ToolBarButton::release() {
    // A latching button stays selected and deselects its siblings; a momentary button goes back to
    // isNone.
    if (Down) click();
    else setItemState(isNone);
    toolbar_.reportRelease(*this);
}

void ToolBarButton::mouseMoveEvent(QMouseEvent*) { mouseOver(); }
void ToolBarButton::enterEvent(QEnterEvent*) { mouseOver(); }
void ToolBarButton::leaveEvent(QEvent*) { mouseLeft(); }

void ToolBarButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) press();
}

void ToolBarButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // release runs and reports whether or not the pointer is still inside. For a latching button,
    // release calls click itself, so it ends up selected either way.
    if (rect().contains(event->position().toPoint())) click();
    release();
}

ToolBarSplit::ToolBarSplit(ViewToolBar& toolbar) : QWidget(&toolbar), line_(toolbar.pictures().SplitLine) {
    // The split is the line's width plus 2 pixels on each side, or 6 pixels wide when there is no
    // picture.
    setFixedSize((line_.isNull() ? 2 : line_.width()) + 4, ViewToolBar::kHeight);
}

void ToolBarSplit::paintEvent(QPaintEvent*) {
    if (line_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(2, (height() - line_.height()) / 2, line_);
}

ViewToolBar::ViewToolBar(QWidget* host, const ViewPictures& pictures) : QWidget(host), pictures_(pictures) {
    setObjectName(QStringLiteral("QvToolBar"));
    setFixedHeight(kHeight);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The stretch stays last: items are inserted at count − 1, so buttons pack to the left.
    layout_->addStretch(1);
    // When a host is given, the toolbar fills it through a new layout without margins.
    if (host != nullptr) {
        auto* hostLayout = new QHBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        hostLayout->addWidget(this);
    }
}

int ViewToolBar::AddItem(const QString& caption, std::int32_t itemIndex, std::int32_t imageIndex) {
    auto* button = new ToolBarButton(*this);
    button->setCaption(caption);
    button->ItemIndex = itemIndex;
    button->setImageIndex(imageIndex);
    layout_->insertWidget(layout_->count() - 1, button);
    items_.push_back(button);
    // The return value is the item count after adding, while AddSplit returns the new split's
    // zero-based index.
    return ItemCount();
}

int ViewToolBar::AddSplit() {
    auto* split = new ToolBarSplit(*this);
    layout_->insertWidget(layout_->count() - 1, split);
    splits_.push_back(split);
    return static_cast<int>(splits_.size()) - 1;
}

void ViewToolBar::setIndex(std::int32_t v) {
    // A handler may rebuild state; walk a copy of the list.
    const std::vector<ToolBarButton*> buttons = items_;
    for (ToolBarButton* button : buttons) {
        if (button->ItemIndex != v) continue;
        // Each button whose ItemIndex equals v is forced to isSelect and released. A latching
        // button then deselects its siblings, and every match is reported.
        button->setItemState(isSelect);
        button->release();
    }
}

void ViewToolBar::reportRelease(ToolBarButton& button) {
    if (!OnSelectItem) return;
    OnSelectItem(button);
    // index_ is updated after the handler runs, so during OnSelectItem it still holds the previous
    // selection.
    index_ = button.ItemIndex;
}

int ViewToolBar::Build(storage::Databases& dm, const std::string& windowName,
                      const std::function<QString(const QString&)>& translate) {
    const std::vector<storage::ToolBarRow> rows = storage::ReadToolBarRows(dm, windowName);
    for (const storage::ToolBarRow& row : rows) {
        const QString caption = QString::fromStdString(row.Caption);
        if (caption == QStringLiteral("|")) {
            AddSplit();
            continue;
        }
        AddItem(translate(caption), row.ItemIndex, row.ImageIndex);
        items_.back()->Down = row.Down;
    }
    // The returned count includes separator rows.
    return static_cast<int>(rows.size());
}

}  // namespace somnexa::gui
