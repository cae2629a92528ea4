// Pages: bands move whole to the next page; only a band taller than a page is
// cut, between its objects.

#include "report/report_layout.h"

#include <gtest/gtest.h>

#include "report/template_builder.h"

namespace somnexa::report {
namespace {

using namespace build;

// A4 portrait with 10 mm margins: 277 mm between them.
ReportTemplate rows(int count, double rowHeight) {
    ReportTemplate t;
    t.MarginMm = 10.0;
    t.Bands = {
        {BandKind::ReportTitle, "Title", 20.0, {label(0, 0, 100, 10, "Title")}},
        {BandKind::PageHeader, "PageHeader1", 7.0, {label(0, 0, 50, 5, "[Page#] / [TotalPages#]")}},
        {BandKind::Header, "Header1", 50.0, {}},
        {BandKind::MasterData, "MasterData1", rowHeight, {memo("mmoRow", 0, 0, 20, 5, "[element]")}},
        {BandKind::Footer, "Footer1", 30.0, {}},
        {BandKind::PageFooter, "PageFooter1", 8.0, {}},
    };
    t.MasterRowCount = count;
    t.GetValue = [](std::string_view name, int row) -> std::optional<std::string> {
        if (name == "element") return std::to_string(row + 1);
        return std::nullopt;
    };
    return t;
}

constexpr double kBodyLimit = 297.0 - 10.0 - 8.0;  // above the page footer

TEST(ReportLayout, RowsBreakToNewPagesWithoutSplittingABand) {
    const std::vector<ReportPage> pages = LayOutReport(rows(20, 40.0));
    ASSERT_GE(pages.size(), 3u);
    int nextRow = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& bands = pages[p].Bands;
        // The title on the first page only, the page header and footer on every page.
        EXPECT_EQ(bands.front().Band.Kind, p == 0 ? BandKind::ReportTitle : BandKind::PageHeader);
        EXPECT_EQ(bands.back().Band.Kind, BandKind::PageFooter);
        EXPECT_DOUBLE_EQ(bands.back().TopMm, kBodyLimit);
        for (const PlacedBand& b : bands) {
            if (b.Band.Kind == BandKind::PageFooter) continue;
            EXPECT_LE(b.TopMm + b.Band.contentHeight(), kBodyLimit + 1e-9) << "page " << p;
            if (b.Band.Kind == BandKind::MasterData) {
                EXPECT_EQ(b.Row, nextRow);
                EXPECT_EQ(b.Band.find("mmoRow")->Text, std::to_string(nextRow + 1));
                ++nextRow;
            }
        }
    }
    EXPECT_EQ(nextRow, 20);
    // The footer follows the last row.
    EXPECT_EQ(pages.back().Bands[pages.back().Bands.size() - 2].Band.Kind, BandKind::Footer);
}

TEST(ReportLayout, ABandThatFitsExactlyStaysOnItsPage) {
    // Title 20 + page header 7 + header 50 from the 10 mm margin leave 192 mm
    // above the page footer: four rows of 48 mm fill the first page.
    const std::vector<ReportPage> pages = LayOutReport(rows(4, 48.0));
    int rowsOnFirst = 0;
    for (const PlacedBand& b : pages[0].Bands) rowsOnFirst += b.Band.Kind == BandKind::MasterData;
    EXPECT_EQ(rowsOnFirst, 4);
    EXPECT_EQ(pages.size(), 2u);  // the footer moves on
}

TEST(ReportLayout, NoRowsStillGivesOnePage) {
    const std::vector<ReportPage> pages = LayOutReport(rows(0, 40.0));
    ASSERT_EQ(pages.size(), 1u);
    for (const PlacedBand& b : pages[0].Bands) EXPECT_NE(b.Band.Kind, BandKind::MasterData);
}

TEST(ReportLayout, ABandTallerThanAPageIsCutBetweenItsObjects) {
    ReportTemplate t = rows(0, 10.0);
    ReportBand& footer = *t.band(BandKind::Footer);
    // Six pictures of 100 mm under one another: 600 mm.
    for (int i = 0; i < 6; ++i) footer.Objects.push_back(picture("Picture" + std::to_string(i + 1), 0, i * 100.0, 180, 100, true));
    const std::vector<ReportPage> pages = LayOutReport(t);
    int pictures = 0;
    for (const ReportPage& page : pages)
        for (const PlacedBand& b : page.Bands) {
            if (b.Band.Kind != BandKind::Footer) continue;
            for (const ReportObject& o : b.Band.Objects) {
                ++pictures;
                // Each picture whole on its page.
                EXPECT_GE(b.TopMm + o.Mm.top(), 10.0);
                EXPECT_LE(b.TopMm + o.Mm.bottom(), kBodyLimit + 1e-9) << o.Name;
            }
        }
    EXPECT_EQ(pictures, 6);
    EXPECT_GE(pages.size(), 3u);
}

// The time axis heads a band of charts: every page the charts run on to
// starts with it again, above the charts, and no chart is lost or doubled.
TEST(ReportLayout, AHeadingPictureStartsEveryPageOfItsBand) {
    ReportTemplate t = rows(0, 10.0);
    ReportBand& header = *t.band(BandKind::Header);
    header.Objects.push_back(picture("picDiagram1", 0, 2.0, 180, 8, true));
    header.Objects.back().Picture.Heading = true;
    for (int i = 0; i < 12; ++i)
        header.Objects.push_back(picture("picDiagram" + std::to_string(i + 2), 0, 10.0 + i * 40.0, 180, 40, true));
    const std::vector<ReportPage> pages = LayOutReport(t);
    ASSERT_GE(pages.size(), 2u);
    std::vector<std::string> charts;
    for (const ReportPage& page : pages) {
        std::vector<const ReportObject*> objects;
        double top = 0.0;
        for (const PlacedBand& b : page.Bands) {
            if (b.Band.Kind != BandKind::Header) continue;
            top = b.TopMm;
            for (const ReportObject& o : b.Band.Objects) objects.push_back(&o);
        }
        ASSERT_FALSE(objects.empty());
        // The axis first, at the top of the band's piece, the charts under it.
        EXPECT_EQ(objects.front()->Name, "picDiagram1");
        for (std::size_t k = 1; k < objects.size(); ++k) {
            EXPECT_GE(objects[k]->Mm.top(), objects.front()->Mm.bottom() - 1e-9) << objects[k]->Name;
            EXPECT_LE(top + objects[k]->Mm.bottom(), kBodyLimit + 1e-9) << objects[k]->Name;
            charts.push_back(objects[k]->Name);
        }
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back("picDiagram" + std::to_string(i + 2));
    EXPECT_EQ(charts, expected);
}

TEST(ReportLayout, EachRowGetsItsOwnCopyOfTheMasterBand) {
    ReportTemplate t = rows(3, 10.0);
    t.band(BandKind::MasterData)->Objects.push_back(picture("picColumn0", 0, 6, 100, 10));
    t.FillRow = [](int row, ReportBand& band) {
        if (row == 1) band.find("picColumn0")->Visible = true;
    };
    const std::vector<ReportPage> pages = LayOutReport(t);
    std::vector<bool> shown;
    for (const PlacedBand& b : pages[0].Bands)
        if (b.Band.Kind == BandKind::MasterData) shown.push_back(b.Band.find("picColumn0")->Visible);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(t.find("picColumn0")->Visible);  // the template itself is unchanged
}

}  // namespace
}  // namespace somnexa::report
