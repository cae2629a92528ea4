/*
 * Helpers shared by windows. They embed a page window into a panel or a scroll box, save and
 * restore table column layouts in grid.ini of the program folder, keep the list of settings
 * listeners, and read pictures from a resource module registered under a root of its own.
 */
#include "gui/base/window_helpers.h"

#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QResource>
#include <QScrollArea>
#include <QSettings>
#include <QTableView>

#include <algorithm>

#include "gui/base/app_context.h"

namespace somnexa::gui {

namespace {

QWidget* prepare(QWidget* owner, QWidget* window, const std::function<QWidget*(QWidget*)>& create) {
    // A page is created only when none is passed and a factory is given; with neither, null is
    // returned and nothing is embedded.
    if (window == nullptr && create) window = create(owner);
    if (window == nullptr) return nullptr;
    window->hide();
    // Qt::Widget turns a top-level window into a child widget. WA_StyledBackground lets style
    // sheets paint the page's background.
    window->setWindowFlags(Qt::Widget);
    window->setAttribute(Qt::WA_StyledBackground, true);
    return window;
}

}  // namespace

QWidget* EmbedPage(QWidget* panel, QWidget* window, const std::function<QWidget*(QWidget*)>& create) {
    window = prepare(panel, window, create);
    if (window == nullptr) return nullptr;
    auto* grid = qobject_cast<QGridLayout*>(panel->layout());
    if (grid == nullptr) {
        // A panel without a grid layout gets one with no margins.
        grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    if (window->parentWidget() != panel) window->setParent(panel);
    // All pages share cell (0, 0) and stack on one another. A page already in the grid is not
    // added twice, so repeated calls are harmless.
    if (grid->indexOf(window) < 0) grid->addWidget(window, 0, 0);
    // Only the front page is visible: the others keep their state behind it.
    for (QWidget* other : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only direct children that sit in the grid are hidden; other children of the panel stay
        // as they are.
        if (other != window && grid->indexOf(other) >= 0) other->hide();
    }
    window->show();
    window->raise();
    return window;
}

QWidget* EmbedPageAt(QScrollArea* box, QWidget* window, const std::function<QWidget*(QWidget*)>& create) {
    window = prepare(box, window, create);
    if (window == nullptr) return nullptr;
    // Setting a new widget destroys the scroll area's previous one.
    box->setWidget(window);  // the scroll box owns it now, at (0, 0)
    // With resizing off, the page keeps its own size from adjustSize, and scroll bars appear when
    // it is larger than the box.
    box->setWidgetResizable(false);
    window->adjustSize();
    window->move(0, 0);
    window->show();
    return window;
}

void SaveGridLayout(const AppContext& context, const QTableView& grid, const QString& section) {
    QSettings ini(context.programFile(QStringLiteral("grid.ini")), QSettings::IniFormat);
    // Removing the section first drops any older keys, so only Columns remains in it.
    ini.remove(section);
    ini.beginGroup(section);
    // The header state holds the column order, widths, hidden columns and sort indicator.
    ini.setValue(QStringLiteral("Columns"), grid.horizontalHeader()->saveState());
    ini.endGroup();
    ini.sync();
}

bool RestoreGridLayout(const AppContext& context, QTableView& grid, const QString& section) {
    QSettings ini(context.programFile(QStringLiteral("grid.ini")), QSettings::IniFormat);
    const QByteArray state = ini.value(section + QStringLiteral("/Columns")).toByteArray();
    // A missing section gives empty state; the header is then left as it is and false is returned.
    if (state.isEmpty()) return false;
    return grid.horizontalHeader()->restoreState(state);
}

int RegisterSettingsListener(AppContext& context, QObject* window) {
    auto& list = context.SettingsListeners;
    // Listeners whose objects have been destroyed (null QPointer) are pruned before each
    // registration.
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QObject>& p) { return p.isNull(); }),
               list.end());
    // A window already listed is not added again, and a null window only prunes. The count is
    // taken after pruning: three listeners with one destroyed, plus a new window, give 3.
    if (window != nullptr && std::none_of(list.begin(), list.end(), [&](const auto& p) { return p == window; })) {
        list.emplace_back(window);
    }
    return static_cast<int>(list.size());
}

ResourceModule::ResourceModule(const QString& file) : file_(file) {
    // A root of its own, so that modules open at the same time do not meet.
    root_ = QStringLiteral("/module%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
    // The module is open only if the file exists and registration succeeds; the destructor
    // unregisters only in that case.
    open_ = QFile::exists(file_) && QResource::registerResource(file_, root_);
}

ResourceModule::~ResourceModule() {
    if (open_) QResource::unregisterResource(file_, root_);
}

QString ResourceModule::path(const QString& kind, const QString& name) const {
    // For example, kind "rcdata" and name "Login" give ":/module<hex>/rcdata/Login.png".
    return QStringLiteral(":") + root_ + QLatin1Char('/') + kind + QLatin1Char('/') + name + QStringLiteral(".png");
}

bool LoadPngResource(const ResourceModule& module, const QString& name, QPixmap& picture) {
    if (!module.isOpen()) return false;
    return picture.load(module.path(QStringLiteral("rcdata"), name), "PNG");
}

bool LoadBitmapResource(const ResourceModule& module, const QString& name, QPixmap& picture) {
    if (!module.isOpen()) return false;
    // Bitmap pictures are also stored as PNG; only their folder differs from LoadPngResource.
    return picture.load(module.path(QStringLiteral("bitmap"), name), "PNG");
}

}  // namespace somnexa::gui
