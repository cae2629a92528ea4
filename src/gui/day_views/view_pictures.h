#pragma once
// The skin pictures of the data views, read once from the skin module of the
// program folder: the toolbar button backgrounds, the separator line, the
// toolbar image list and the scale-button icons. A picture that cannot be
// read stays empty and is drawn as nothing.

#include <QPixmap>
#include <QString>

#include <vector>

namespace somnexa::gui {

struct ViewPictures {
    QPixmap Left, Middle, Right;     // hover look
    QPixmap Left1, Middle1, Right1;  // selected look
    QPixmap SplitLine;
    std::vector<QPixmap> ToolBar;  // the toolbar image list (ilToolBar)
    std::vector<QPixmap> Arrows;   // the scale-button icons (ilArrow)
};

// The pictures of moduleFile ("face.rcc"), read on first use and kept.
const ViewPictures& LoadViewPictures(const QString& moduleFile);

}  // namespace somnexa::gui
