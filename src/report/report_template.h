#pragma once
// A report template as data: bands of memos, pictures and lines placed in
// millimetres. Code fills it by object name (a name the template lacks is
// skipped), and the layout turns it into pages.

#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace somnexa::report {

enum class BandKind { ReportTitle, PageHeader, Header, MasterData, Footer, PageFooter };
enum class ObjectKind { Memo, Picture, Line };
enum class PageOrientation { Portrait, Landscape };

struct ReportFont {
    double PointSize = 9.0;
    bool Bold = false;
};

// Draws a picture into target, given in the painter's device pixels, for a
// device of dpi dots per inch. Charts draw themselves here at the paper's
// resolution instead of handing over a screen bitmap.
using PictureDraw = std::function<void(QPainter& painter, const QRectF& target, double dpi)>;

struct ReportPicture {
    double Aspect = 0.0;  // height / width, what the placement keeps
    PictureDraw Draw;
    // Heads the pictures of its band (a time axis): a band that runs on to
    // further pages starts each of them with it again.
    bool Heading = false;
    bool exists() const { return Aspect > 0.0 && static_cast<bool>(Draw); }
};

// A ready bitmap as a picture (photos, logos): scaled smoothly into its place.
ReportPicture PictureFromImage(QImage image);

// A picture drawn on demand into a bitmap of exactly its place's size in
// device pixels, for an engine that draws into images: render gets that size
// and the device's dots per inch, so lines and texts come out at the paper's
// resolution instead of a screen bitmap's.
// A device finer than kFinestPictureDpi (a PDF printer at 1200) gets the
// picture drawn at that resolution: no printer shows a chart finer, and each
// picture would take four times the memory and time.
using ImageRenderer = std::function<QImage(const QSize& pixels, double dpi)>;
inline constexpr double kFinestPictureDpi = 600.0;
ReportPicture PictureRenderedAt(double aspect, ImageRenderer render);

struct ReportObject {
    ObjectKind Kind = ObjectKind::Memo;
    std::string Name;  // may be empty for fixed texts
    QRectF Mm;         // inside its band; a line runs from top-left to bottom-right
    std::string Text;  // memo text; "[Page#]", "[TotalPages#]" and "[element]" are filled in
    ReportFont Font;
    int Align = 0x0001 | 0x0080;  // Qt::Alignment flags, left and vertically centred
    bool Visible = true;
    bool Frame = false;          // a thin rule around a memo (table cells)
    double LineWidthMm = 0.25;   // lines and frames
    ReportPicture Picture;
};

struct ReportBand {
    BandKind Kind = BandKind::Header;
    std::string Name;
    double HeightMm = 0.0;  // at least this; grows to the lowest visible object
    std::vector<ReportObject> Objects;

    // The band's height with its visible objects.
    double contentHeight() const;
    ReportObject* find(std::string_view name);
    const ReportObject* find(std::string_view name) const;
};

struct ReportTemplate {
    std::string Name;
    std::string FormName;  // whose Languages rows translate the fixed texts
    PageOrientation Orientation = PageOrientation::Portrait;
    double MarginMm = 10.0;
    int DesignPages = 1;  // pages of the design, for the per-page memos X + n
    std::vector<ReportBand> Bands;

    // The master band repeats once per row.
    int MasterRowCount = 0;
    // Fills one row's own copy of the master band (its heading, its pictures).
    std::function<void(int row, ReportBand& band)> FillRow;
    // The value of a variable "[name]" in a memo of a master row; nullopt
    // leaves the variable to the engine.
    std::function<std::optional<std::string>(std::string_view variable, int row)> GetValue;

    QSizeF pageSizeMm() const;
    ReportBand* band(BandKind kind);
    ReportObject* find(std::string_view name);
    const ReportObject* find(std::string_view name) const;

    // Sets a memo's text; false (and nothing else) when there is no such object.
    bool SetText(std::string_view name, const std::string& text);
    // Shows or hides X together with its label X + "1" and its unit X + "Units"
    // where those exist.
    void SetVisible(std::string_view name, bool visible);
    // Shows or hides one object only.
    bool SetObjectVisible(std::string_view name, bool visible);
    // Sets "prefix" + n for every design page n.
    void SetPerPage(std::string_view prefix, const std::string& text);
    // Translates every line of every fixed memo text.
    void Translate(const std::function<std::string(std::string_view)>& translate);
};

// Replaces "[name]" in text by value(name) where that gives one.
std::string FillVariables(const std::string& text,
                          const std::function<std::optional<std::string>(std::string_view)>& value);

}  // namespace somnexa::report
