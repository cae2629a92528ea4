/*
 * Reads the data views' skin pictures as PNGs from a resource module and caches one set per module
 * file name in a function-local static map. The returned references stay valid because std::map
 * never moves its elements on later inserts.
 */
#include "gui/day_views/view_pictures.h"

#include <map>

#include "gui/base/window_helpers.h"

namespace somnexa::gui {
namespace {

QPixmap read(const gui::ResourceModule& module, const QString& kind, const QString& name) {
    QPixmap picture;
    // If the module isn't open, or the load fails, the pixmap stays null.
    if (module.isOpen()) picture.load(module.path(kind, name), "PNG");
    return picture;
}

}  // namespace

const ViewPictures& LoadViewPictures(const QString& moduleFile) {
    static std::map<QString, ViewPictures> loaded;
    auto found = loaded.find(moduleFile);
    if (found != loaded.end()) return found->second;
    const gui::ResourceModule module(moduleFile);
    ViewPictures p;
    const QString toolbar = QStringLiteral("toolbar");
    p.Left = read(module, toolbar, QStringLiteral("Left"));
    p.Middle = read(module, toolbar, QStringLiteral("Middle"));
    p.Right = read(module, toolbar, QStringLiteral("Right"));
    p.Left1 = read(module, toolbar, QStringLiteral("Left1"));
    p.Middle1 = read(module, toolbar, QStringLiteral("Middle1"));
    p.Right1 = read(module, toolbar, QStringLiteral("Right1"));
    p.SplitLine = read(module, toolbar, QStringLiteral("SplitLine"));
    // Eleven toolbar images, ToolBar0 to ToolBar10, and eighteen arrows, Arrow0 to Arrow17, are
    // read by number, so the list positions match the names.
    for (int i = 0; i <= 10; ++i) p.ToolBar.push_back(read(module, QStringLiteral("icons"), QStringLiteral("ToolBar%1").arg(i)));
    for (int i = 0; i < 18; ++i) p.Arrows.push_back(read(module, QStringLiteral("icons"), QStringLiteral("Arrow%1").arg(i)));
    return loaded.emplace(moduleFile, std::move(p)).first->second;
}

}  // namespace somnexa::gui
