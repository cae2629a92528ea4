#pragma once
// ViewToolBar: the skinned toolbar of the analysis windows. A row of buttons
// (ToolBarButton) and separators (ToolBarSplit) placed left to right; each
// button carries a caption, an optional icon, the command value ItemIndex
// its owner acts on, and Down for a latching (radio-like) button. A released
// button is reported through OnSelectItem.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QHBoxLayout;

namespace somnexa::storage {
class Databases;
}

namespace somnexa::gui {

struct ViewPictures;
class ViewToolBar;

// Bit set of the looks of a button; an empty set counts as isNone.
enum TItemStateBit : std::uint8_t { isNone = 1, isSelect = 2, isMouse = 4 };
using TItemState = std::uint8_t;

class ToolBarButton : public QWidget {
public:
    ToolBarButton(ViewToolBar& toolbar);

    std::int32_t ItemIndex = -1;
    bool Down = false;

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    std::int32_t ImageIndex() const { return imageIndex_; }
    void setImageIndex(std::int32_t index);
    TItemState ItemState() const { return state_; }
    void setItemState(TItemState state);

    // The background tiles of the current look: left cap, middle tiles,
    // right cap, as (x, picture width); empty without background.
    struct Tile {
        int x = 0;
        int width = 0;
    };
    const std::vector<Tile>& tiles() const { return tiles_; }
    int captionLeft() const { return captionLeft_; }
    bool hasIcon() const { return !icon_.isNull(); }

    // The mouse steps, as the platform reports them (press, click, release).
    void mouseOver();
    void mouseLeft();
    void press();
    void click();
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutButton();
    void paintState();
    // Removes bits from the look of the toolbar's buttons, this one only when
    // includeSelf; the selected look only when this button latches.
    void propagate(TItemState bits, bool includeSelf);

    ViewToolBar& toolbar_;
    QString caption_;
    std::int32_t imageIndex_ = -1;
    QPixmap icon_;
    TItemState state_ = isNone;
    std::vector<Tile> tiles_;
    int captionLeft_ = 12;
};

class ToolBarSplit : public QWidget {
public:
    explicit ToolBarSplit(ViewToolBar& toolbar);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap line_;
};

class ViewToolBar : public QWidget {
public:
    static constexpr int kHeight = 36;

    // Fills host; pictures gives the skin and the image list.
    ViewToolBar(QWidget* host, const ViewPictures& pictures);

    const std::vector<QPixmap>* ImageList = nullptr;
    std::function<void(ToolBarButton&)> OnSelectItem;

    std::int32_t ItemCount() const { return static_cast<std::int32_t>(items_.size()) - 1; }
    const std::vector<ToolBarButton*>& Items() const { return items_; }
    const std::vector<ToolBarSplit*>& Splits() const { return splits_; }
    std::int32_t Index() const { return index_; }
    // Selects and reports every button carrying v, as a release on it would.
    void setIndex(std::int32_t v);

    int AddItem(const QString& caption, std::int32_t itemIndex, std::int32_t imageIndex);
    int AddSplit();

    // Adds the rows of tToolBar for windowName; translate turns captions
    // into the shown language. Returns the number of rows read.
    int Build(storage::Databases& dm, const std::string& windowName, const std::function<QString(const QString&)>& translate);

    const ViewPictures& pictures() const { return pictures_; }
    // Called by a button after its release.
    void reportRelease(ToolBarButton& button);

private:
    const ViewPictures& pictures_;
    QHBoxLayout* layout_;
    std::vector<ToolBarButton*> items_;
    std::vector<ToolBarSplit*> splits_;
    std::int32_t index_ = 0;
};

}  // namespace somnexa::gui
