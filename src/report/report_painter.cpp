/*
 * Draws laid-out pages onto a paged device. RenderPages sets the device to margin-free A4, begins
 * one QPainter and has a PagePainter draw each visible object of each placed band, converting
 * millimetres to pixels at the device's logical resolution and filling the page-number variables.
 * RenderReport lays out first; WriteReportPdf renders into a ".part" file and renames it only when
 * the pages were drawn and the file is not empty.
 */
#include "report/report_painter.h"

#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

#include "records/private_files.h"
#include "report/paper_font.h"

namespace somnexa::report {

namespace {

constexpr double kMmPerInch = 25.4;

// Keeps the page count so that every page can print "[TotalPages#]".
class PagePainter {
public:
    PagePainter(QPainter& painter, double dpi, double marginMm, const QString& family, int pageCount)
        : painter_(painter), dpi_(dpi), marginMm_(marginMm), family_(family), pageCount_(pageCount) {}

    void drawPage(const ReportPage& page, int pageNumber) {
        for (const PlacedBand& placed : page.Bands)
            for (const ReportObject& o : placed.Band.Objects)
                if (o.Visible) drawObject(o, placed.TopMm, pageNumber);
    }

private:
    // At 600 dpi, 10 mm becomes 10 / 25.4 × 600 ≈ 236 pixels.
    double px(double mm) const { return mm / kMmPerInch * dpi_; }
    QRectF pxRect(const QRectF& mm, double bandTop) const {
        // Only the left margin is added here: band tops already count from the paper's top edge,
        // because the layout starts each page at the margin.
        return {px(marginMm_ + mm.left()), px(bandTop + mm.top()), px(mm.width()), px(mm.height())};
    }

    void drawObject(const ReportObject& o, double bandTop, int pageNumber) {
        const QRectF r = pxRect(o.Mm, bandTop);
        switch (o.Kind) {
            case ObjectKind::Memo: drawMemo(o, r, pageNumber); break;
            case ObjectKind::Line:
                painter_.setPen(QPen(Qt::black, px(o.LineWidthMm), Qt::SolidLine, Qt::FlatCap));
                painter_.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ObjectKind::Picture:
                if (o.Picture.exists()) {
                    // Saving and restoring keep the clip and font from reaching later objects.
                    painter_.save();
                    // A picture that writes texts (a chart) writes them in the page's font.
                    painter_.setFont(PaperFont(family_, 9.0, false));
                    painter_.setClipRect(r);
                    o.Picture.Draw(painter_, r, dpi_);
                    painter_.restore();
                }
                break;
        }
    }

    void drawMemo(const ReportObject& o, const QRectF& r, int pageNumber) {
        if (o.Frame) {
            painter_.setPen(QPen(QColor(90, 90, 90), px(o.LineWidthMm)));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(r);
        }
        // Only the page variables are filled here, with pages numbered from 1; any other bracketed
        // name is printed as written.
        const std::string text = FillVariables(o.Text, [&](std::string_view name) -> std::optional<std::string> {
            if (name == "Page#") return std::to_string(pageNumber);
            if (name == "TotalPages#") return std::to_string(pageCount_);
            return std::nullopt;
        });
        if (text.empty()) return;
        painter_.setFont(PaperFont(family_, o.Font.PointSize, o.Font.Bold));
        painter_.setPen(Qt::black);
        // A little air inside framed cells.
        const QRectF inner = o.Frame ? r.adjusted(px(1.0), 0, -px(1.0), 0) : r;
        // Align holds Qt alignment flags; word wrap is always added.
        painter_.drawText(inner, static_cast<int>(o.Align) | Qt::TextWordWrap, QString::fromStdString(text));
    }

    QPainter& painter_;
    double dpi_;
    double marginMm_;
    QString family_;
    int pageCount_;
};

}  // namespace

std::string ReportFontFamily(bool chinese) {
    // Chinese pages take the copy of the CJK font that reads back as written.
    if (chinese && RegisterPaperCjkFont()) return kPaperCjkFamily;
    // Non-Chinese pages pass over the CJK family at first and take it only when none of the plain
    // sans families is installed; Chinese pages without the registered copy try it first. Qt's
    // general font is the last resort.
    const QStringList families = QFontDatabase::families();
    const char* wanted[] = {"Noto Sans CJK SC", "Noto Sans", "DejaVu Sans", "Liberation Sans"};
    for (const char* f : wanted) {
        if (!chinese && std::string_view(f) == "Noto Sans CJK SC") continue;
        if (families.contains(QString::fromLatin1(f))) return f;
    }
    if (!chinese && families.contains(QStringLiteral("Noto Sans CJK SC"))) return "Noto Sans CJK SC";
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

int RenderPages(const ReportTemplate& report, const std::vector<ReportPage>& pages, QPagedPaintDevice& device,
                const RenderOptions& options) {
    // With no device margins, painter coordinates start at the paper's corner and the template's
    // margin is the only margin.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     report.Orientation == PageOrientation::Portrait ? QPageLayout::Portrait
                                                                                     : QPageLayout::Landscape,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QString family =
        QString::fromStdString(options.FontFamily.empty() ? ReportFontFamily(false) : options.FontFamily);
    // The vertical logical resolution serves both axes, since px converts every length the same
    // way.
    PagePainter pagePainter(painter, device.logicalDpiY(), report.MarginMm, family, static_cast<int>(pages.size()));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Every page after the first needs newPage; if that fails, the painter is ended and -1
        // returned even though earlier pages were drawn.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return -1;
        }
        pagePainter.drawPage(pages[i], static_cast<int>(i) + 1);
    }
    painter.end();
    return static_cast<int>(pages.size());
}

int RenderReport(const ReportTemplate& report, QPagedPaintDevice& device, const RenderOptions& options) {
    return RenderPages(report, LayOutReport(report), device, options);
}

int WriteReportPdf(const ReportTemplate& report, const std::string& path, const RenderOptions& options, int dpi) {
    // Written beside the target and renamed once whole, so that a failed
    // write never leaves a file that passes for the report.
    const QString target = QString::fromStdString(path);
    const QString part = target + QStringLiteral(".part");
    int pages = -1;
    // Made first with the export mode (private unless the clinic shares its
    // exports); the writer truncates it and keeps that mode.
    if (std::FILE* made = openPrivateFile(part.toStdString(), "wb", exportFileMode())) std::fclose(made);
    {
        // The writer lives only in this block, so it is gone before the file is checked and
        // renamed.
        QPdfWriter writer(part);
        writer.setResolution(dpi);
        writer.setCreator(QStringLiteral("Somnexa"));
        writer.setTitle(QString::fromStdString(report.Name));
        pages = RenderReport(report, writer, options);
    }
    QFile partFile(part);
    // A render error, a missing file or an empty one removes the part file and gives -2.
    if (pages < 0 || !partFile.exists() || partFile.size() == 0) {
        partFile.remove();
        return -2;
    }
    // QFile::rename fails when the target exists, so an older file is removed first.
    QFile::remove(target);
    if (!partFile.rename(target)) {
        partFile.remove();
        return -2;
    }
    return pages;
}

}  // namespace somnexa::report
