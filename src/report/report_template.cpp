/*
 * Implements the template's helpers: picture factories pairing an aspect with a draw callback,
 * band height, lookups and setters that act on the first object of a name, line-by-line
 * translation, and the "[name]" filling used by layout and painter.
 */
#include "report/report_template.h"

#include <QPainter>

#include <algorithm>

namespace somnexa::report {

ReportPicture PictureFromImage(QImage image) {
    // A null or zero-width image gives an empty picture, whose exists() is false; an image 800
    // wide and 400 high gives aspect 0.5.
    if (image.isNull() || image.width() <= 0) return {};
    const double aspect = static_cast<double>(image.height()) / image.width();
    // The image moves into the callback; the dpi goes unused, as the image is scaled into the
    // target.
    return {aspect, [image = std::move(image)](QPainter& painter, const QRectF& target, double) {
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(target, image);
                painter.restore();
            }};
}

ReportPicture PictureRenderedAt(double aspect, ImageRenderer render) {
    if (aspect <= 0.0 || !render) return {};
    return {aspect, [render = std::move(render)](QPainter& painter, const QRectF& target, double dpi) {
                const QRect pixels = target.toAlignedRect();
                if (pixels.isEmpty()) return;
                // Up to 600 dpi the image is rendered at the place's exact pixel size and drawn
                // unscaled.
                if (dpi <= kFinestPictureDpi) {
                    const QImage image = render(pixels.size(), dpi);
                    if (!image.isNull()) painter.drawImage(pixels.topLeft(), image);
                    return;
                }
                // A device finer than that gets the picture at the finest
                // resolution, laid onto its place.
                const double scale = kFinestPictureDpi / dpi;
                const QSize size(std::max(1, static_cast<int>(pixels.width() * scale)),
                                 std::max(1, static_cast<int>(pixels.height() * scale)));
                const QImage image = render(size, kFinestPictureDpi);
                if (image.isNull()) return;
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(pixels), image);
                painter.restore();
            }};
}

double ReportBand::contentHeight() const {
    // HeightMm is a floor: a 2 mm band with a visible picture at top 2 and 40 high measures 42 mm.
    double height = HeightMm;
    for (const ReportObject& o : Objects)
        if (o.Visible) height = std::max(height, o.Mm.bottom());
    return height;
}

ReportObject* ReportBand::find(std::string_view name) {
    // Unnamed objects never match; the first object with that name wins.
    for (ReportObject& o : Objects)
        if (!o.Name.empty() && o.Name == name) return &o;
    return nullptr;
}

const ReportObject* ReportBand::find(std::string_view name) const {
    return const_cast<ReportBand*>(this)->find(name);
}

QSizeF ReportTemplate::pageSizeMm() const {
    return Orientation == PageOrientation::Portrait ? QSizeF(210.0, 297.0) : QSizeF(297.0, 210.0);
}

ReportBand* ReportTemplate::band(BandKind kind) {
    for (ReportBand& b : Bands)
        if (b.Kind == kind) return &b;
    return nullptr;
}

ReportObject* ReportTemplate::find(std::string_view name) {
    // Bands are searched in order, so a name repeated in a later band is never reached.
    for (ReportBand& b : Bands)
        if (ReportObject* o = b.find(name)) return o;
    return nullptr;
}

const ReportObject* ReportTemplate::find(std::string_view name) const {
    return const_cast<ReportTemplate*>(this)->find(name);
}

bool ReportTemplate::SetText(std::string_view name, const std::string& text) {
    ReportObject* o = find(name);
    if (!o) return false;
    o->Text = text;
    return true;
}

bool ReportTemplate::SetObjectVisible(std::string_view name, bool visible) {
    ReportObject* o = find(name);
    if (!o) return false;
    o->Visible = visible;
    return true;
}

void ReportTemplate::SetVisible(std::string_view name, bool visible) {
    // Any of the three names that is missing is skipped without notice.
    const std::string base(name);
    SetObjectVisible(base, visible);
    SetObjectVisible(base + "1", visible);
    SetObjectVisible(base + "Units", visible);
}

void ReportTemplate::SetPerPage(std::string_view prefix, const std::string& text) {
    // DesignPages 2 with prefix "mmoID" sets mmoID1 and mmoID2.
    for (int n = 1; n <= DesignPages; ++n) SetText(std::string(prefix) + std::to_string(n), text);
}

void ReportTemplate::Translate(const std::function<std::string(std::string_view)>& translate) {
    for (ReportBand& b : Bands)
        for (ReportObject& o : b.Objects) {
            if (o.Kind != ObjectKind::Memo || o.Text.empty()) continue;
            // Each line is translated on its own and the newlines are kept: "A\nB" becomes
            // translate("A") + "\n" + translate("B").
            std::string out;
            std::size_t start = 0;
            while (true) {
                const std::size_t end = o.Text.find('\n', start);
                out += translate(std::string_view(o.Text).substr(start, end == std::string::npos ? end : end - start));
                if (end == std::string::npos) break;
                out += '\n';
                start = end + 1;
            }
            o.Text = out;
        }
}

std::string FillVariables(const std::string& text,
                          const std::function<std::optional<std::string>(std::string_view)>& value) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Each "[" pairs with the next "]", and text from an unclosed "[" on is copied unchanged;
        // "[Page#] / [X]" with a value only for Page# gives "3 / [X]".
        const std::size_t open = text.find('[', pos);
        const std::size_t close = open == std::string::npos ? open : text.find(']', open + 1);
        if (close == std::string::npos) break;
        out.append(text, pos, open - pos);
        const std::string_view name = std::string_view(text).substr(open + 1, close - open - 1);
        if (auto v = value(name))
            out += *v;
        else
            out.append(text, open, close - open + 1);
        pos = close + 1;
    }
    out.append(text, std::min(pos, text.size()), std::string::npos);
    return out;
}

}  // namespace somnexa::report
