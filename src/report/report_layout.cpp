/*
 * Turns a filled template into pages with a Paginator that keeps a running y on the current page.
 * Header and footer bands and one copy per master row are placed in template order. A band that
 * does not fit starts a new page, which gets the report title only if it is the first and the page
 * header every time. A band taller than a page body is cut between its objects, and page footers
 * are added once all pages exist.
 */
#include "report/report_layout.h"

#include <algorithm>

namespace somnexa::report {

namespace {

const ReportBand* bandOf(const ReportTemplate& report, BandKind kind) {
    for (const ReportBand& b : report.Bands)
        if (b.Kind == kind) return &b;
    return nullptr;
}

// A master row's band with its own pictures and the row's variables filled.
ReportBand rowBand(const ReportTemplate& report, const ReportBand& master, int row) {
    // FillRow runs before the variables are filled, so texts it sets still have their "[name]"
    // variables filled; a name for which GetValue gives nullopt stays in brackets for the painter.
    ReportBand band = master;
    if (report.FillRow) report.FillRow(row, band);
    if (report.GetValue)
        for (ReportObject& o : band.Objects)
            if (o.Kind == ObjectKind::Memo)
                o.Text = FillVariables(o.Text, [&](std::string_view name) { return report.GetValue(name, row); });
    return band;
}

bool isHeading(const ReportObject& o) { return o.Kind == ObjectKind::Picture && o.Picture.Heading; }

// Cuts a band that is taller than room into pieces that fit, between objects.
// Every piece after the first starts with the band's heading pictures again
// (the time axis over a page of charts).
std::vector<ReportBand> cutBetweenObjects(const ReportBand& band, double room) {
    // Hidden objects take no room; the stable sort by top keeps template order for objects at the
    // same height.
    std::vector<const ReportObject*> objects;
    for (const ReportObject& o : band.Objects)
        if (o.Visible) objects.push_back(&o);
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ReportObject* a, const ReportObject* b) { return a->Mm.top() < b->Mm.top(); });
    std::vector<const ReportObject*> headings;
    double headingTop = 0.0;
    double headingHeight = 0.0;
    // Example: headings with tops 2 and 4 and bottoms 12 and 10 give headingTop 2 and
    // headingHeight 10.
    for (const ReportObject* o : objects) {
        if (!isHeading(*o)) continue;
        if (headings.empty()) headingTop = o->Mm.top();
        headingTop = std::min(headingTop, o->Mm.top());
        headings.push_back(o);
    }
    for (const ReportObject* o : headings) headingHeight = std::max(headingHeight, o->Mm.bottom() - headingTop);
    // A heading as tall as the room would leave no place for anything under it.
    if (headingHeight >= room) headings.clear();

    std::vector<ReportBand> pieces;
    std::size_t i = 0;
    while (i < objects.size()) {
        ReportBand piece;
        piece.Kind = band.Kind;
        piece.Name = band.Name;
        double offset = 0.0;  // where the piece's own objects start
        if (!pieces.empty() && !headings.empty()) {
            while (i < objects.size() && isHeading(*objects[i])) ++i;
            if (i == objects.size()) break;
            for (const ReportObject* h : headings) {
                ReportObject o = *h;
                o.Mm.translate(0.0, -headingTop);
                piece.Objects.push_back(std::move(o));
            }
            offset = headingHeight;
        }
        const double start = objects[i]->Mm.top();
        // Always take the first object, so that one taller than a page still moves on.
        std::size_t j = i;
        do {
            ReportObject o = *objects[j];
            o.Mm.translate(0.0, offset - start);
            piece.Objects.push_back(std::move(o));
            ++j;
        } while (j < objects.size() && objects[j]->Mm.bottom() - start + offset <= room);
        pieces.push_back(std::move(piece));
        i = j;
    }
    return pieces;
}

class Paginator {
public:
    explicit Paginator(const ReportTemplate& report)
        : report_(report),
          title_(bandOf(report, BandKind::ReportTitle)),
          pageHeader_(bandOf(report, BandKind::PageHeader)),
          pageFooter_(bandOf(report, BandKind::PageFooter)) {
        // Example: landscape paper of 210 mm, a 10 mm margin and a 9 mm footer leave the body
        // ending at 191 mm.
        const double paper = report.pageSizeMm().height();
        footerHeight_ = pageFooter_ ? pageFooter_->contentHeight() : 0.0;
        limit_ = paper - report.MarginMm - footerHeight_;
    }

    std::vector<ReportPage> run() {
        newPage();
        for (const ReportBand& b : report_.Bands) {
            if (b.Kind == BandKind::Header || b.Kind == BandKind::Footer) place(b, -1);
            if (b.Kind == BandKind::MasterData)
                for (int row = 0; row < report_.MasterRowCount; ++row) place(rowBand(report_, b, row), row);
        }
        if (pageFooter_)
            for (ReportPage& p : pages_)
                p.Bands.push_back({*pageFooter_, limit_, -1});
        return std::move(pages_);
    }

private:
    void newPage() {
        pages_.emplace_back();
        y_ = report_.MarginMm;
        // The title goes only onto the first page; bodyTop_ marks where the body begins, which
        // place uses to tell whether the page holds a body band yet.
        if (pages_.size() == 1 && title_) put(*title_, -1);
        if (pageHeader_) put(*pageHeader_, -1);
        bodyTop_ = y_;
    }

    void put(const ReportBand& band, int row) {
        pages_.back().Bands.push_back({band, y_, row});
        y_ += band.contentHeight();
    }

    void place(const ReportBand& band, int row) {
        const double height = band.contentHeight();
        // A new page only helps when this one already holds body bands; on an empty body the band
        // is put or cut here.
        if (y_ + height > limit_ && y_ > bodyTop_) newPage();
        if (y_ + height <= limit_) {
            put(band, row);
            return;
        }
        // Room is a whole body measured from this page's bodyTop_, so each piece fits on one page
        // unless a single object is taller.
        for (const ReportBand& piece : cutBetweenObjects(band, limit_ - bodyTop_)) {
            if (y_ + piece.contentHeight() > limit_ && y_ > bodyTop_) newPage();
            put(piece, row);
        }
    }

    const ReportTemplate& report_;
    const ReportBand* title_;
    const ReportBand* pageHeader_;
    const ReportBand* pageFooter_;
    double footerHeight_ = 0.0;
    double limit_ = 0.0;
    double y_ = 0.0;
    double bodyTop_ = 0.0;
    std::vector<ReportPage> pages_;
};

}  // namespace

// The Paginator keeps a reference to report and pointers into its bands, so it lives only for this
// call.
std::vector<ReportPage> LayOutReport(const ReportTemplate& report) { return Paginator(report).run(); }

}  // namespace somnexa::report
