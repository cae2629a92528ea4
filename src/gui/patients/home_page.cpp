/*
 * Shows the home page: five fixed-size tiles on a panel, and a history list at the right.
 * layoutTiles places the tiles whenever the panel or page is resized. A HoverMark moves one shared
 * frame behind the tile under the mouse. One event filter serves both the panel and every tile; it
 * tells tiles apart by their tag property and turns a mouse release into TileClick. Clicks on
 * tiles and history items post page-change messages to the main window, and tile 5 runs
 * showOptions instead. The history is re-read each time the page is shown.
 */
#include "home_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "gui/base/window_message.h"
#include "home_pictures.h"
#include "gui/base/page_look.h"
#include "patients/view_history.h"

namespace somnexa::gui {


namespace {
// This is the height of one history row. The list is fixed at ten such rows plus 12 pixels: 10 ×
// 22 + 12 = 232.
constexpr int kHistoryItemHeight = 22;
// This dynamic property holds a tile's tag, 1 to 5. eventFilter treats any watched object with
// this property as a tile.
constexpr const char* kTagProperty = "tileTag";
}  // namespace

HomePage::HomePage(gui::AppContext& context, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmHomePage"), parent) {
    setWindowTitle(QStringLiteral("Home Page"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "QWidget#frmHomePage { background: rgb(237, 245, 252); }"
        "QWidget#pnlTile { background: transparent; }"
        "QLabel#lblTileTitle { color: #1d4f82; font-size: 17px; font-weight: 600; background: transparent; }"
        "QLabel#lblTileText { color: #5a7088; font-size: 13px; background: transparent; }"
        "QWidget#pnlHistory { background: rgb(102, 122, 216); }"
        "QLabel#lblHistory { color: #1d3b7a; font-weight: 600; padding: 0 12px;"
        "  background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 white, stop:1 rgb(198, 211, 247));"
        "  border-top-left-radius: 6px; border-top-right-radius: 6px; }"
        "QListWidget#lstHistory { background: rgb(214, 223, 247); border: none; outline: none;"
        "  border-bottom-left-radius: 6px; border-bottom-right-radius: 6px; color: #1f3566; padding: 4px; }"
        "QListWidget#lstHistory::item { border-radius: 3px; padding-left: 2px; }"
        "QListWidget#lstHistory::item:hover { background: rgba(255, 255, 255, 150); color: #0b3a9a; }"
        "QListWidget#lstHistory::item:selected { background: rgb(102, 122, 216); color: white; }"));

    pnlTiles_ = new QWidget(this);
    pnlTiles_->setObjectName(QStringLiteral("pnlTiles"));
    // The panel's own events drive the relayout on resize and clear the hover mark when the mouse
    // is over bare panel.
    pnlTiles_->installEventFilter(this);
    pnlTiles_->setMouseTracking(true);
    imgHover_ = new QLabel(pnlTiles_);
    imgHover_->setObjectName(QStringLiteral("imgHover"));
    imgHover_->setPixmap(HoverFrame());
    imgHover_->setFixedSize(kTileWidth, kTileHeight);
    imgHover_->hide();
    // The mark is stacked under the tile. The tile's background is transparent in the style sheet,
    // so the frame shows through behind the icon and texts.
    hover_ = std::make_unique<gui::HoverMark>(imgHover_, [](QWidget* mark, QWidget* tile) {
        mark->move(tile->pos());
        mark->stackUnder(tile);  // behind the tile's content
    });
    // Rows are indexed by tag minus 1. Their order must match TileIcon's tags and the page numbers
    // that TileClick posts.
    const char* titles[kTileCount][2] = {
        {"Open Patient", "All patient the list display"},
        {"Patient Info", "Add, modify of patient info"},
        {"Down Data", "Download data to PC, save as"},
        {"Data Analysis", "Patient data analysis chart"},
        {"System Setting", "System and device settings"},
    };
    // tiles_[0] holds tag 1, and tile(tag) reads the array with the same offset.
    for (int tag = 1; tag <= kTileCount; ++tag)
        tiles_[static_cast<std::size_t>(tag - 1)] = makeTile(tag, titles[tag - 1][0], titles[tag - 1][1]);

    auto* history = new QWidget(this);
    history->setObjectName(QStringLiteral("pnlHistory"));
    history->setAttribute(Qt::WA_StyledBackground, true);
    history->setFixedWidth(kHistoryWidth);
    auto* caption = new QLabel(QStringLiteral("A viewing history"), history);
    caption->setObjectName(QStringLiteral("lblHistory"));
    caption->setFixedHeight(30);
    lstHistory_ = new QListWidget(history);
    lstHistory_->setObjectName(QStringLiteral("lstHistory"));
    lstHistory_->setIconSize(QSize(16, 16));
    lstHistory_->setCursor(Qt::PointingHandCursor);
    lstHistory_->setFixedHeight(10 * kHistoryItemHeight + 12);
    auto* historyLayout = new QVBoxLayout(history);
    historyLayout->setContentsMargins(10, 12, 10, 12);
    historyLayout->setSpacing(0);
    historyLayout->addWidget(caption);
    historyLayout->addWidget(lstHistory_);
    historyLayout->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTiles_, 1);
    layout->addWidget(history);

    connect(lstHistory_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { HistoryItemClick(lstHistory_->row(item)); });
    // This does nothing when the context has no ShowSystemOptions. The member is public, so it can
    // be replaced.
    showOptions = [this] {
        if (this->context().ShowSystemOptions) this->context().ShowSystemOptions(this);
    };
}

QWidget* HomePage::makeTile(int tag, const char* title, const char* description) {
    auto* tile = new QWidget(pnlTiles_);
    tile->setObjectName(QStringLiteral("pnlTile"));
    tile->setFixedSize(kTileWidth, kTileHeight);
    tile->setProperty(kTagProperty, tag);
    tile->setCursor(Qt::PointingHandCursor);
    auto* icon = new QLabel(tile);
    icon->setPixmap(TileIcon(tag));
    icon->setFixedSize(64, 64);
    auto* heading = new QLabel(QString::fromLatin1(title), tile);
    heading->setObjectName(QStringLiteral("lblTileTitle"));
    auto* text = new QLabel(QString::fromLatin1(description), tile);
    text->setObjectName(QStringLiteral("lblTileText"));
    text->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addStretch(1);
    texts->addWidget(heading);
    texts->addWidget(text);
    texts->addStretch(1);
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(22, 10, 18, 10);
    layout->setSpacing(18);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    // The whole tile is its click area.
    tile->installEventFilter(this);
    // The labels let mouse events pass, so pointing at or clicking the icon or a text counts as
    // the tile itself.
    for (QLabel* child : {icon, heading, text}) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return tile;
}

// This returns the window set by setMainWindow while it still exists. Otherwise it returns the
// top-level window holding the page, or null when the page is its own window.
QObject* HomePage::mainWindow() const {
    if (mainWindow_) return mainWindow_;
    return window() != this ? window() : nullptr;
}

void HomePage::FormShow() { RefreshHistory(); }

void HomePage::RefreshHistory() {
    // The list is cleared first, so each show reflects the current history with no duplicates.
    lstHistory_->clear();
    for (const patients::HistoryItem& entry : patients::ReadViewingHistory(context().dm(), patients::SexWordings(context().dm(), context().LanguageCode))) {
        auto* item = new QListWidgetItem(QIcon(HistoryIcon()), qs(entry.caption), lstHistory_);
        // The patient ID rides in UserRole, and HistoryItemClick reads it back. The caption is
        // only for display.
        item->setData(Qt::UserRole, qs(entry.patientID));
        item->setSizeHint(QSize(0, kHistoryItemHeight));
        item->setToolTip(qs(entry.caption).trimmed());
    }
}

void HomePage::HistoryItemClick(int row) {
    QListWidgetItem* item = lstHistory_->item(row);
    // A row outside the list gives a null item and is ignored.
    if (item == nullptr) return;
    patients::Selection selection;
    const auto result =
        patients::ReopenFromHistory(context().dm(), context().presenter(), ss(item->data(Qt::UserRole).toString()), selection,
                          patients::SexWordings(context().dm(), context().LanguageCode));
    // Any result but Opened leaves the current patient and page unchanged.
    if (result != patients::ReopenResult::Opened) return;
    context().CurrentPatientID = selection.patientID;
    context().CurrentPatientCaption = selection.caption;
    // First the main window is told that the current patient changed. Then it is sent to page 2,
    // the same page that tile 2 posts.
    gui::PostMessage(mainWindow(), msg::WM_USER_INFO);
    gui::PostMessage(mainWindow(), msg::WM_CHANGE_PAGE, 2);
}

void HomePage::TileClick(int tag) {
    // The hover frame is cleared before the page is left, so it is not shown on the next visit.
    hover_->clear();
    // Tags 1 to 4 are sent as page numbers unchanged. Tag 5 opens the options only if showOptions
    // is set. Any other tag does nothing.
    if (tag >= 1 && tag <= 4) {
        gui::PostMessage(mainWindow(), msg::WM_CHANGE_PAGE, tag);
    } else if (tag == 5 && showOptions) {
        showOptions();
    }
}

// Tag 0, or any tag outside 1 to 5, hides the mark.
void HomePage::HoverTile(int tag) { hover_->markItem(tag >= 1 && tag <= kTileCount ? tile(tag) : nullptr); }

// Worked example for a 1000 × 600 panel with 330 × 124 tiles. top1 = (600 − 372) / 3 = 76, left1 =
// 340 / 2.5 = 136, left2 = 1000 − 136 − 330 = 534, top3 = 114 + 124 = 238 and top5 = 600 − 76 −
// 124 = 400. That gives rows at 76, 238 and 400, with 38-pixel gaps between rows and 76-pixel
// margins above and below. Tile 5 sits alone in the left column.
void HomePage::layoutTiles() {
    const int W = kTileWidth;
    const int H = kTileHeight;
    const int PW = pnlTiles_->width();
    const int PH = pnlTiles_->height();
    const int top1 = (PH - 3 * H) / 3;
    const int left1 = static_cast<int>((PW - 2 * W) / 2.5);
    const int left2 = PW - left1 - W;
    const int top3 = static_cast<int>(top1 * 1.5) + H;
    const int top5 = PH - top1 - H;
    tile(1)->move(left1, top1);
    tile(2)->move(left2, top1);
    tile(3)->move(left1, top3);
    tile(4)->move(left2, top3);
    tile(5)->move(left1, top5);
    // A visible frame follows its tile to the tile's new position.
    if (QWidget* marked = hover_->markedItem(); marked != nullptr && imgHover_->isVisible()) imgHover_->move(marked->pos());
}

void HomePage::resizeEvent(QResizeEvent* event) {
    TranslatedWindow::resizeEvent(event);
    // The corners are re-applied at every new size.
    gui::RoundCorners(this);
    layoutTiles();
}

bool HomePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlTiles_) {
        if (event->type() == QEvent::Resize) layoutTiles();
        // Moves over a tile go to the tile, not to the panel, so a move seen here means the mouse
        // is over bare panel.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) HoverTile(0);
        return TranslatedWindow::eventFilter(watched, event);
    }
    // Only tiles carry this property, so other watched objects fall through to the base class.
    const QVariant tag = watched->property(kTagProperty);
    if (tag.isValid()) {
        if (event->type() == QEvent::Enter) HoverTile(tag.toInt());
        if (event->type() == QEvent::Leave) HoverTile(0);
        if (event->type() == QEvent::MouseButtonRelease) {
            TileClick(tag.toInt());
            // The release is consumed, so it goes no further once the page has been asked to
            // change.
            return true;
        }
    }
    return TranslatedWindow::eventFilter(watched, event);
}

}  // namespace somnexa::gui
