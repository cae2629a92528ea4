/*
 * Builds ReportObject, ReportBand and ReportTemplate values by filling their fields directly. memo
 * is the base that label, value, heading and cell reuse with fixed font sizes and weights, while
 * picture and rule set their own kinds. hidden, pageNumberFooter and portraitReport then wrap
 * those objects into bands and a whole template.
 */
#pragma once
// Short hands for writing templates: memos, labels, values, pictures and rules.

#include <Qt>

#include "report/report_template.h"

namespace somnexa::report::build {

// Each constant ORs a horizontal with a vertical Qt flag into one int; kCentre uses AlignCenter,
// which already covers both directions.
inline constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr int kCentre = Qt::AlignCenter;

// The rectangle goes into Mm as x, y, w, h, and Font is set from the point size and bold flag
// together.
inline ReportObject memo(std::string name, double x, double y, double w, double h, std::string text,
                         double points = 9.0, bool bold = false, int align = kLeft) {
    ReportObject o;
    o.Kind = ObjectKind::Memo;
    o.Name = std::move(name);
    o.Mm = QRectF(x, y, w, h);
    o.Text = std::move(text);
    o.Font = {points, bold};
    o.Align = align;
    return o;
}

// A fixed caption.
inline ReportObject label(double x, double y, double w, double h, std::string text, int align = kLeft) {
    // A caption has an empty name and is set in 9-point regular type.
    return memo({}, x, y, w, h, std::move(text), 9.0, false, align);
}

// A value filled by name.
inline ReportObject value(std::string name, double x, double y, double w, double h, int align = kLeft) {
    // The text starts empty and only the name identifies the object; the value is bold 9 point.
    return memo(std::move(name), x, y, w, h, {}, 9.0, true, align);
}

inline ReportObject heading(std::string name, double x, double y, double w, std::string text) {
    // The height is always 7 and the type 11-point bold, left aligned by memo's default.
    return memo(std::move(name), x, y, w, 7.0, std::move(text), 11.0, true);
}

inline ReportObject cell(std::string name, double x, double y, double w, double h, std::string text, bool bold,
                         int align = kCentre) {
    // A framed 9-point memo that is centred unless align says otherwise.
    ReportObject o = memo(std::move(name), x, y, w, h, std::move(text), 9.0, bold, align);
    o.Frame = true;
    return o;
}

// A picture stays invisible unless visible is passed as true.
inline ReportObject picture(std::string name, double x, double y, double w, double h, bool visible = false) {
    ReportObject o;
    o.Kind = ObjectKind::Picture;
    o.Name = std::move(name);
    o.Mm = QRectF(x, y, w, h);
    o.Visible = visible;
    return o;
}

// A line is a rectangle of zero height and width w; its stroke is 0.25 unless widthMm is given.
inline ReportObject rule(std::string name, double x, double y, double w, double widthMm = 0.25) {
    ReportObject o;
    o.Kind = ObjectKind::Line;
    o.Name = std::move(name);
    o.Mm = QRectF(x, y, w, 0.0);
    o.LineWidthMm = widthMm;
    return o;
}

// The object is taken by value, so the caller's copy keeps its own Visible.
inline ReportObject hidden(ReportObject o) {
    o.Visible = false;
    return o;
}

// The band at the foot of every page with the page number, centred over width.
inline ReportBand pageNumberFooter(double width) {
    ReportBand b{BandKind::PageFooter, "PageFooter1", 5.0, {}};
    // The memo covers the whole band (0, 0, width, 5) and centres the "[Page#]" text in 8 point;
    // it is added hidden.
    b.Objects.push_back(hidden(memo({}, 0, 0, width, 5, "[Page#]", 8.0, false, kCentre)));
    return b;
}

// A portrait report on A4 with 12 mm margins, as the clinic's reports are.
inline ReportTemplate portraitReport(std::string name, std::string formName, std::vector<ReportBand> bands) {
    // Only these fields are set; every other field of the template keeps its default.
    ReportTemplate t;
    t.Name = std::move(name);
    t.FormName = std::move(formName);
    t.Orientation = PageOrientation::Portrait;
    t.MarginMm = 12.0;
    t.Bands = std::move(bands);
    return t;
}

}  // namespace somnexa::report::build
