/*
 * Builds the modal options window: a fixed-width navigator of items tagged with a "tag" property,
 * and a page area with one scroll box per tag stacked in the same grid cell. Mouse events on the
 * items arrive through eventFilter. They drive the hover mark and ChoosePage, which moves the
 * selection mark and shows only the chosen box. Saving sends the save message to each page through
 * runOptionSave, reopens any page that refused, and on success posts a refresh to every settings
 * listener. exec runs a local event loop that closeEvent quits.
 */
#include "app/option_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/option_save.h"
#include "app/option_marks.h"
#include "app/option_system_page.h"
#include "gui/base/window_helpers.h"
#include "gui/base/window_message.h"

namespace somnexa::app {

namespace {

constexpr int kNavigatorWidth = 200;
constexpr int kItemHeight = 46;

}  // namespace

OptionWindow::OptionWindow(gui::AppContext& context, int firstTag, QWidget* parent)
    : gui::TranslatedWindow(context, QStringLiteral("frmOption"), parent) {
    setWindowFlags(Qt::Dialog);
    setWindowTitle(QStringLiteral("System setting"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "#frmOption { background: #f4f7fb; }"
        "#pnlNavigator { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #1d5f9e, stop:1 #16497b); }"
        "#lblNavTitle { color: #cfe3f7; font-size: 12px; letter-spacing: 1px; }"
        "#lblNavItem { color: white; font-size: 14px; }"
        "#pnlButtons { background: #e7eef6; border-top: 1px solid #cbd8e6; }"
        "QScrollArea { border: none; background: #f4f7fb; }"));

    pnlNavigator_ = new QWidget(this);
    pnlNavigator_->setObjectName(QStringLiteral("pnlNavigator"));
    pnlNavigator_->setAttribute(Qt::WA_StyledBackground, true);
    pnlNavigator_->setFixedWidth(kNavigatorWidth);
    // The filter on the navigator itself lets entering its background clear the hover mark.
    pnlNavigator_->installEventFilter(this);
    auto* navTitle = new QLabel(QStringLiteral("Settings"), pnlNavigator_);
    navTitle->setObjectName(QStringLiteral("lblNavTitle"));
    navTitle->setGeometry(20, 18, kNavigatorWidth - 30, 20);

    imgSelect_ = new QLabel(pnlNavigator_);
    // Both marks are cut to an item's size, 184 by 40 pixels, so the geometry placeMark gives them
    // matches their pixmaps.
    imgSelect_->setPixmap(optionMark(QSize(kNavigatorWidth - 16, kItemHeight - 6), false));
    imgSelect_->hide();
    imgHover_ = new QLabel(pnlNavigator_);
    imgHover_->setPixmap(optionMark(QSize(kNavigatorWidth - 16, kItemHeight - 6), true));
    imgHover_->hide();
    imgSelect_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // When the hover lands on the selected item, the selection mark is put under the hover mark.
    // placeMark has already put the hover mark behind the caption.
    hover_ = std::make_unique<gui::HoverMark>(imgHover_, [this](QWidget* mark, QWidget* item) {
        placeMark(static_cast<QLabel*>(mark), item);
        if (imgSelect_->parentWidget() == item) imgSelect_->lower();
    });
    addNavigatorItem(kSystemPageTag, QStringLiteral("System setting"));
    addNavigatorItem(kDiagramPageTag, QStringLiteral("Diagram setting"));
    addNavigatorItem(kDevicePageTag, QStringLiteral("Device setting"));
    items_[kDevicePageTag]->hide();  // no device settings yet
    items_[kDevicePageTag]->setEnabled(false);

    pnlPages_ = new QWidget(this);
    auto* pagesLayout = new QGridLayout(pnlPages_);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    // A box exists for each of the three tags even when no page is embedded in it, so ChoosePage
    // can always find a box for these tags.
    for (int tag : {kSystemPageTag, kDiagramPageTag, kDevicePageTag}) {
        auto* box = new QScrollArea(pnlPages_);
        box->setProperty("tag", tag);
        boxes_[tag] = box;
        pagesLayout->addWidget(box, 0, 0);  // every box fills the page area
    }
    pages_[kSystemPageTag] = new SystemOptionsPage(context, boxes_[kSystemPageTag]);
    EmbedPageAt(boxes_[kSystemPageTag], pages_[kSystemPageTag]);
    // The chart page comes only from a factory registered in the context. With no factory, or a
    // factory that returns null, the chart page's navigator item is hidden.
    if (auto factory = context.optionPages.find(kDiagramPageTag); factory != context.optionPages.end()) {
        if (gui::TranslatedWindow* page = factory->second(context, boxes_[kDiagramPageTag])) {
            pages_[kDiagramPageTag] = page;
            EmbedPageAt(boxes_[kDiagramPageTag], page);
        }
    }
    if (pages_.count(kDiagramPageTag) == 0) items_[kDiagramPageTag]->hide();

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("pnlButtons"));
    buttons->setAttribute(Qt::WA_StyledBackground, true);
    btnSave_ = new QPushButton(QStringLiteral("&Save"), buttons);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnSave_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("&Cancel"), buttons);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(btnSave_, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(16, 10, 16, 10);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(btnSave_);
    buttonLayout->addWidget(btnCancel_);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(pnlPages_, 1);
    right->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlNavigator_);
    layout->addLayout(right, 1);
    resize(760, 480);
    ChoosePage(firstTag);
}

// Items are stacked by tag, 50 pixels apart from y 50: tag 1 at 50, tag 2 at 100, tag 3 at 150,
// each 184 by 40 pixels. The tag property is what eventFilter reads back.
void OptionWindow::addNavigatorItem(int tag, const QString& caption) {
    auto* item = new QWidget(pnlNavigator_);
    item->setProperty("tag", tag);
    item->setGeometry(8, 50 + (tag - 1) * (kItemHeight + 4), kNavigatorWidth - 16, kItemHeight - 6);
    item->setCursor(Qt::PointingHandCursor);
    item->installEventFilter(this);
    auto* label = new QLabel(caption, item);
    label->setObjectName(QStringLiteral("lblNavItem"));
    label->setGeometry(18, 0, item->width() - 24, item->height());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    items_[tag] = item;
}

gui::TranslatedWindow* OptionWindow::pageWindow(int tag) const {
    auto it = pages_.find(tag);
    return it == pages_.end() ? nullptr : it->second;
}

QScrollArea* OptionWindow::pageBox(int tag) const {
    auto it = boxes_.find(tag);
    return it == boxes_.end() ? nullptr : it->second;
}

QWidget* OptionWindow::navigatorItem(int tag) const {
    auto it = items_.find(tag);
    return it == items_.end() ? nullptr : it->second;
}

// Reparents the mark into the item, so one label serves whichever item it marks and is drawn
// within it.
void OptionWindow::placeMark(QLabel* mark, QWidget* item) {
    mark->setParent(item);
    mark->setGeometry(0, 0, item->width(), item->height());
    mark->lower();  // behind the caption
    mark->show();
}

// Clears the hover mark first; a tag outside 1 to 10 then changes nothing else. A tag with no
// navigator item or no box still becomes currentTag_.
void OptionWindow::ChoosePage(int tag) {
    hover_->clear();
    if (tag < 1 || tag > 10) return;
    if (QWidget* item = navigatorItem(tag)) placeMark(imgSelect_, item);
    if (QScrollArea* box = pageBox(tag)) {
        // Only the chosen box stays visible; the others remain hidden in the same grid cell.
        for (auto& [t, b] : boxes_) b->setVisible(t == tag);
        box->raise();
    }
    currentTag_ = tag;
}

void OptionWindow::hoverOver(int tag) { hover_->markItem(navigatorItem(tag)); }

bool OptionWindow::WindowMessage(int message, std::intptr_t wParam, std::intptr_t, std::intptr_t&) {
    if (message != msg::WM_OPTION_PAGE) return false;
    ChoosePage(static_cast<int>(wParam));
    return true;
}

void OptionWindow::btnSaveClick() {
    // The pages in the order of the page area: the chart page, then the system page.
    std::vector<OptionPageLink> links;
    // Reverse iteration over the tag-ordered map visits tag 2 before tag 1.
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
        gui::TranslatedWindow* page = it->second;
        links.push_back({it->first, [page](std::intptr_t w, std::intptr_t l) {
                             return gui::SendMessage(page, msg::WM_OPTION_SAVE, w, l);
                         }});
    }
    const OptionSaveResult result = runOptionSave(links);
    // Each refusing page is chosen in turn, so the last refused tag ends up shown.
    for (int tag : result.refusedTags) ChoosePage(tag);
    if (!result.saved) return;
    ShowInfo("System settings saved successfully!");
    // Only a successful save notifies the listeners, each through a posted refresh message.
    for (const auto& listener : context().SettingsListeners) gui::PostMessage(listener, msg::WM_REFRESH, 0, 0);
}

void OptionWindow::btnCancelClick() { close(); }

// Blocks in a local loop until closeEvent quits it. The return value is always 0 and does not say
// whether anything was saved.
int OptionWindow::exec() {
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    return 0;
}

void OptionWindow::closeEvent(QCloseEvent* event) {
    gui::TranslatedWindow::closeEvent(event);
    // loop_ is set only while exec runs, so closing a window shown some other way quits nothing.
    if (loop_ != nullptr) loop_->quit();
}

void OptionWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        btnCancelClick();
        return;
    }
    gui::TranslatedWindow::keyPressEvent(event);
}

bool OptionWindow::eventFilter(QObject* watched, QEvent* event) {
    // The navigator panel has no tag property, so its tag reads 0 and the branch below skips it.
    // On its Enter, hoverOver(0) hands a null item to the hover mark.
    if (watched == pnlNavigator_ && event->type() == QEvent::Enter) hoverOver(0);
    const int tag = watched->property("tag").toInt();
    if (tag > 0 && watched != pnlNavigator_) {
        switch (event->type()) {
            case QEvent::Enter: hoverOver(tag); break;
            case QEvent::Leave: hoverOver(0); break;
            case QEvent::MouseButtonPress: ChoosePage(tag); break;
            default: break;
        }
    }
    // No event is consumed here; every one continues to the base class.
    return gui::TranslatedWindow::eventFilter(watched, event);
}

}  // namespace somnexa::app
