/*
 * Loads every skin picture from one resource module. The module is registered only while this call
 * runs, through ResourceModule. The first table is read from the module's rcdata folder and the
 * second from its bitmap folder. Loading stops at the first failure, so skin may be left partly
 * filled.
 */
#include "gui/base/skin.h"

#include <utility>

#include "gui/base/window_helpers.h"

namespace somnexa::gui {

bool LoadSkin(const QString& moduleFile, SkinPictures& skin) {
    const ResourceModule module(moduleFile);
    // A missing or unregistrable module file fails before any picture is touched.
    if (!module.isOpen()) return false;
    const std::pair<const char*, QPixmap*> pngs[] = {
        {"Login", &skin.Login},           {"HeadLeft", &skin.HeadLeft},       {"HeadMiddle", &skin.HeadMiddle},
        {"HeadRight", &skin.HeadRight},   {"MenuLeft", &skin.MenuLeft},       {"MenuMiddle", &skin.MenuMiddle},
        {"MenuRight", &skin.MenuRight},   {"SelectLeft", &skin.SelectLeft},   {"SelectMiddle", &skin.SelectMiddle},
        {"SelectRight", &skin.SelectRight}, {"FooterLeft", &skin.FooterLeft}, {"FooterMiddle", &skin.FooterMiddle},
        {"FooterRight", &skin.FooterRight}, {"Left", &skin.Left},             {"Right", &skin.Right},
    };
    // Pictures load in table order. After a failure the earlier pictures stay loaded and the later
    // ones are untouched.
    for (const auto& [name, picture] : pngs) {
        if (!LoadPngResource(module, QString::fromLatin1(name), *picture)) return false;
    }
    const std::pair<const char*, QPixmap*> bitmaps[] = {
        {"Question", &skin.Question}, {"Question1", &skin.Question1}, {"min1", &skin.min1},
        {"min", &skin.min},           {"Max1", &skin.Max1},           {"Max", &skin.Max},
        {"Close1", &skin.Close1},     {"Close", &skin.Close},
    };
    for (const auto& [name, picture] : bitmaps) {
        if (!LoadBitmapResource(module, QString::fromLatin1(name), *picture)) return false;
    }
    return true;
}

}  // namespace somnexa::gui
