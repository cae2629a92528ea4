#pragma once
// Draws the pages of a report onto any paged device (a printer, a PDF
// writer) at that device's own resolution.

#include <string>

#include "report/report_layout.h"

class QPagedPaintDevice;

namespace somnexa::report {

struct RenderOptions {
    // The font family of every text; empty picks ReportFontFamily(false).
    std::string FontFamily;
};

// A family that holds the glyphs the report needs: for Chinese the copy of
// the system's CJK sans whose glyphs each stand for one character
// (report/paper_font.h), a plain sans otherwise (falls back to Qt's default).
std::string ReportFontFamily(bool chinese);

// Sets the device to the report's A4 orientation with no margins and draws
// every page; the device's origin must be the paper's corner (a printer in
// full-page mode). Returns the number of pages, or -1 when the device cannot
// be painted on.
int RenderReport(const ReportTemplate& report, QPagedPaintDevice& device, const RenderOptions& options = {});

// The same onto pages laid out already.
int RenderPages(const ReportTemplate& report, const std::vector<ReportPage>& pages, QPagedPaintDevice& device,
                const RenderOptions& options = {});

// Writes the report as a PDF file. The number of pages, or -2 when the file
// cannot be written (nothing is left at path then).
int WriteReportPdf(const ReportTemplate& report, const std::string& path, const RenderOptions& options = {},
                   int dpi = 600);

}  // namespace somnexa::report
