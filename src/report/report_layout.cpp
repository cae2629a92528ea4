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
    ReportBand band = master;
    if (report.FillRow) report.FillRow(row, band);
    if (report.GetValue)
        for (ReportObject& o : band.Objects)
            if (o.Kind == ObjectKind::Memo)
                o.Text = FillVariables(o.Text, [&](std::string_view name) { return report.GetValue(name, row); });
    return band;
}

// Cuts a band that is taller than room into pieces that fit, between objects.
std::vector<ReportBand> cutBetweenObjects(const ReportBand& band, double room) {
    std::vector<const ReportObject*> objects;
    for (const ReportObject& o : band.Objects)
        if (o.Visible) objects.push_back(&o);
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ReportObject* a, const ReportObject* b) { return a->Mm.top() < b->Mm.top(); });

    std::vector<ReportBand> pieces;
    std::size_t i = 0;
    while (i < objects.size()) {
        const double start = objects[i]->Mm.top();
        ReportBand piece;
        piece.Kind = band.Kind;
        piece.Name = band.Name;
        // Always take the first object, so that one taller than a page still moves on.
        std::size_t j = i;
        do {
            ReportObject o = *objects[j];
            o.Mm.translate(0.0, -start);
            piece.Objects.push_back(std::move(o));
            ++j;
        } while (j < objects.size() && objects[j]->Mm.bottom() - start <= room);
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
        if (y_ + height > limit_ && y_ > bodyTop_) newPage();
        if (y_ + height <= limit_) {
            put(band, row);
            return;
        }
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

std::vector<ReportPage> LayOutReport(const ReportTemplate& report) { return Paginator(report).run(); }

}  // namespace somnexa::report
