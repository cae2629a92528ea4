/*
 * Sets the look of the whole application in one call: the Fusion style, a 13-pixel sans-serif
 * font, a blue-tinted palette and a style sheet for buttons, combo boxes, group boxes and
 * tooltips. Page sheets from PageStyleSheet add their own rules on top of this sheet.
 */
#include "gui/base/program_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace somnexa::gui {

void applyProgramStyle(QApplication& application) {
    // create returns null when Fusion is not available, and the platform's default style then
    // stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(fusion);
    // If this family is not installed, the SansSerif style hint lets font matching fall back to
    // another sans-serif face.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // A pixel size, not a point size, so the text height does not follow the screen's logical DPI.
    font.setPixelSize(13);
    font.setStyleHint(QFont::SansSerif);
    application.setFont(font);
    // Starts from the current palette, so any role not set below keeps the style's value.
    QPalette palette = application.palette();
    palette.setColor(QPalette::Window, QColor(0xf4, 0xf7, 0xfb));
    palette.setColor(QPalette::Highlight, QColor(0x2e, 0x80, 0xc9));
    palette.setColor(QPalette::WindowText, QColor(0x23, 0x3a, 0x52));
    palette.setColor(QPalette::ButtonText, QColor(0x23, 0x3a, 0x52));
    application.setPalette(palette);
    // QPushButton:default matches a dialog's default button, for example Yes in a question box,
    // which then shows in the blue gradient.
    application.setStyleSheet(QStringLiteral(
        "QPushButton { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #ffffff, stop:1 #e8eff7);"
        "  border: 1px solid #a9bdd2; border-radius: 5px; padding: 6px 22px; min-width: 70px; color: #1f3d5c; }"
        "QPushButton:hover { border-color: #2e80c9; }"
        "QPushButton:pressed { background: #dbe7f3; }"
        "QPushButton:default { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #3b93dd, stop:1 #2a74b8);"
        "  color: white; border-color: #22639e; }"
        "QComboBox { border: 1px solid #a9bdd2; border-radius: 4px; padding: 4px 8px; background: white;"
        "  combobox-popup: 0; }"
        "QComboBox:hover { border-color: #2e80c9; }"
        "QComboBox::drop-down { border: none; width: 24px; }"
        // The open list is a plain list below the box (combobox-popup: 0): the
        // menu-like list that Fusion lays over the box draws its current row as
        // an empty framed box under these rules. The rows draw themselves with
        // these colours, so the chosen entry reads clearly.
        "QComboBox QAbstractItemView { background: white; color: #1f3d5c; border: 1px solid #a9bdd2;"
        "  selection-background-color: #2e80c9; selection-color: white; outline: 0; }"
        "QComboBox QAbstractItemView::item { min-height: 24px; padding: 2px 4px; border: none; color: #1f3d5c; }"
        "QComboBox QAbstractItemView::item:selected { background: #2e80c9; color: white; padding: 2px 4px; border: none; }"
        "QGroupBox { border: 1px solid #d0dbe7; border-radius: 8px; margin-top: 14px; background: white;"
        "  font-weight: 600; color: #1d4f82; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 14px; padding: 0 6px; }"
        "QToolTip { background: #ffffff; color: #23384d; border: 1px solid #a9bdd2; }"));
}

}  // namespace somnexa::gui
