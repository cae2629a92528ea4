#pragma once
// The pictures of the data views: the toolbar button backgrounds and
// separator, the toolbar icons and the scale-button icons. They live apart
// from the main window's pictures because the toolbar's caps share their
// names ("Left", "Right") with the main window's side pieces.

#include <QImage>
#include <QString>

#include <map>

namespace somnexa::skin {

// "Left", "Middle", "Right" (hover) and "Left1", "Middle1", "Right1"
// (selected), 6 × 26 each, and "SplitLine", 2 × 20.
std::map<QString, QImage> drawToolbarPictures();

// 16 × 16 icons: "ToolBar0" … "ToolBar10" (whole day, previous, next,
// options, print, then the six analysis pages) and "Arrow0" … "Arrow17" of
// the scale buttons (10 up, 11 down, 12 reset, 16 zoom in, 17 zoom out).
std::map<QString, QImage> drawIconPictures();

}  // namespace somnexa::skin
