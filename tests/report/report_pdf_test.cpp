// Drawing onto paged devices: PDF pages, page numbers, pictures drawn at the
// device's own resolution, a failed write.

#include "report/report_painter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>

#include <filesystem>
#include <sys/stat.h>

#include "../storage/temp_folder.h"
#include "pdf_tools.h"
#include "records/private_files.h"
#include "report/chart_pictures.h"
#include "report/template_builder.h"

namespace somnexa::report {
namespace {

using namespace build;
using test::pdfPages;
using test::pdfText;

// Fixture shared by the PDF tests: one application object for the whole suite, and a fresh
// temporary folder for each test to write its files into.
class ReportPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt needs a GUI application before fonts or paint devices are used. One is made only when
        // none exists yet; when another suite already made one, app_ stays null and the delete in
        // TearDownTestSuite does nothing.
        if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc_, argv_);
    }
    static void TearDownTestSuite() {
        // Deletes only the application this suite created, and resets the pointer so a later run
        // of the suite can create it again.
        delete app_;
        app_ = nullptr;
    }

    storage::test::TempFolder folder;

private:
    // argc_ and argv_ must stay valid as long as the application lives, which static inline
    // storage gives them; name_ is a writable array because the constructor takes char*, and argv_
    // ends in nullptr as C convention wants.
    static inline int argc_ = 1;
    static inline char name_[] = "report_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline QGuiApplication* app_ = nullptr;
};

// Builds a landscape report of count rows, each a 30 mm band whose memo shows its one-based
// number, under a page header that prints the page number and the page count.
ReportTemplate numberedRows(int count) {
    ReportTemplate t;
    t.Orientation = PageOrientation::Landscape;
    t.Bands = {
        {BandKind::PageHeader, "PageHeader1", 8.0, {memo({}, 0, 0, 100, 6, "Page [Page#] / [TotalPages#]")}},
        {BandKind::MasterData, "MasterData1", 30.0, {memo({}, 0, 0, 100, 6, "Row number [element]")}},
    };
    t.MasterRowCount = count;
    // Only the variable element gets a value, row + 1, so row 0 prints "Row number 1"; any other
    // name, such as Page#, gets nullopt here.
    t.GetValue = [](std::string_view name, int row) -> std::optional<std::string> {
        if (name == "element") return std::to_string(row + 1);
        return std::nullopt;
    };
    return t;
}

TEST_F(ReportPdf, PagesAreNumberedAcrossTheWholeReport) {
    const std::string pdf = folder.file("rows.pdf");
    // 182 mm of landscape body hold 6 rows of 30 mm each: 20 rows take 4 pages.
    ASSERT_EQ(WriteReportPdf(numberedRows(20), pdf), 4);
    // The count returned and the pages actually in the written file must agree.
    EXPECT_EQ(pdfPages(pdf), 4);
    const std::string text = pdfText(pdf);
    // The text of all pages is searched as a whole, so this checks only that each page header
    // exists; their order relative to the rows is checked below.
    for (int page = 1; page <= 4; ++page)
        EXPECT_NE(text.find("Page " + std::to_string(page) + " / 4"), std::string::npos) << page;
    // The "\n" keeps "Row number 10" to "Row number 19" from counting as a match for row 1.
    EXPECT_NE(text.find("Row number 1\n"), std::string::npos);
    EXPECT_NE(text.find("Row number 20"), std::string::npos);
    // Row 7 opens page 2.
    const std::size_t page2 = text.find("Page 2 / 4");
    // With 6 rows to a page, rows 1 to 6 fill page 1, so the "Page 2 / 4" header must come after
    // row 6 and before row 7 in the extracted text.
    EXPECT_LT(page2, text.find("Row number 7"));
    EXPECT_GT(page2, text.find("Row number 6"));
}

TEST_F(ReportPdf, PicturesDrawThemselvesAtTheDevicesResolution) {
    ReportTemplate t;
    t.Bands = {{BandKind::Header, "Header1", 10.0, {picture("picChart", 0, 0, 127.0, 25.4, true)}}};
    QRectF target;
    double dpi = 0;
    // The draw callback records the rectangle and dpi it is handed and paints the rectangle black,
    // so the test sees the device coordinates the painter chose.
    t.find("picChart")->Picture = {0.2, [&](QPainter& painter, const QRectF& r, double d) {
                                       target = r;
                                       dpi = d;
                                       painter.fillRect(r, Qt::black);
                                   }};
    const std::string pdf = folder.file("chart.pdf");
    // {} leaves the render options at their defaults, and 1200 is the resolution asked for, which
    // the callback must receive unchanged.
    ASSERT_EQ(WriteReportPdf(t, pdf, {}, 1200), 1);
    EXPECT_DOUBLE_EQ(dpi, 1200.0);
    // 127 mm = 5 in at 1200 dpi; the 10 mm margin is 472.44 dots.
    EXPECT_NEAR(target.width(), 6000.0, 0.5);
    // 25.4 mm is exactly one inch, so the height is 1200 dots.
    EXPECT_NEAR(target.height(), 1200.0, 0.5);
    // The picture sits at x 0 in its band, so its left edge is the page margin alone.
    EXPECT_NEAR(target.left(), 10.0 / 25.4 * 1200.0, 0.5);
}

TEST_F(ReportPdf, AnImageRendererIsAskedForThePlacesSizeInDevicePixels) {
    ReportTemplate t;
    t.Bands = {{BandKind::Header, "Header1", 10.0, {picture("picChart", 0, 0, 50.8, 12.7, true)}}};
    QSize asked;
    double askedDpi = 0;
    // PictureRenderedAt wraps a function that returns an image for a pixel size and dpi; this one
    // records what it is asked for and returns a white image of exactly that size.
    t.find("picChart")->Picture = PictureRenderedAt(0.25, [&](const QSize& pixels, double dpi) {
        asked = pixels;
        askedDpi = dpi;
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    });
    ASSERT_EQ(WriteReportPdf(t, folder.file("image.pdf"), {}, 600), 1);
    EXPECT_DOUBLE_EQ(askedDpi, 600.0);
    // 2 in by 0.5 in at 600 dpi, give or take the pixel the edges round to.
    EXPECT_NEAR(asked.width(), 1200, 1);
    EXPECT_NEAR(asked.height(), 300, 1);
    // With 0.0 as its first argument the result reports that no picture exists, even though a
    // renderer is given.
    EXPECT_FALSE(PictureRenderedAt(0.0, [](const QSize&, double) { return QImage(); }).exists());
}

TEST_F(ReportPdf, AHiddenOrMissingPictureDrawsNothing) {
    ReportTemplate t;
    int draws = 0;
    // picA carries a draw callback but is created hidden; picB is visible but no picture is ever
    // assigned to it. Neither may draw, so draws must stay 0.
    ReportObject hiddenPicture = picture("picA", 0, 0, 50, 10, false);
    hiddenPicture.Picture = {0.2, [&](QPainter&, const QRectF&, double) { ++draws; }};
    t.Bands = {{BandKind::Header, "Header1", 10.0, {hiddenPicture, picture("picB", 0, 10, 50, 10, true)}}};
    // Drawing nothing is no failure: the one page is still written.
    ASSERT_EQ(WriteReportPdf(t, folder.file("none.pdf")), 1);
    EXPECT_EQ(draws, 0);
}

TEST_F(ReportPdf, AnUnwritablePathFailsAndLeavesNothing) {
    const std::string pdf = folder.file("no/such/folder/out.pdf");
    // -2 is the result for a path whose folder does not exist; neither the target nor a file of
    // the same name with ".part" added is left behind.
    EXPECT_EQ(WriteReportPdf(numberedRows(1), pdf), -2);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
}

TEST_F(ReportPdf, AReportIsTheUsersAloneUnlessTheClinicSharesExports) {
    // A fixed umask of 022 keeps the expected modes from depending on the caller's mask; the old
    // mask is restored at the end.
    const mode_t oldMask = ::umask(022);
    struct Case {
        bool shared;
        mode_t before;  // 0: no file of that name yet
        mode_t expected;
    };
    // Unshared exports end at 0600 even over an existing 0644 file, and shared ones at 0644 even
    // over an existing 0600 file, so in these cases the earlier mode of the file does not carry
    // over.
    const Case cases[] = {{false, 0, 0600}, {false, 0644, 0600}, {true, 0, 0644}, {true, 0600, 0644}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // n is incremented here, so each case writes its own file, mode0.pdf to mode3.pdf.
        const std::string pdf = folder.file("mode" + std::to_string(n++) + ".pdf");
        if (c.before) {
            std::FILE* f = std::fopen(pdf.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
            ::chmod(pdf.c_str(), c.before);
        }
        setExportsShared(c.shared);
        EXPECT_EQ(WriteReportPdf(numberedRows(1), pdf), 1);
        EXPECT_EQ(modeOf(pdf), c.expected);
        EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    }
    // The sharing setting outlasts the test, so it is put back to false for the tests that follow.
    setExportsShared(false);
    ::umask(oldMask);
}

TEST_F(ReportPdf, ChineseTextReachesThePdf) {
    ReportTemplate t;
    t.Bands = {{BandKind::Header, "Header1", 10.0, {memo({}, 0, 0, 100, 8, "病人信息 Patient")}}};
    RenderOptions options;
    // ReportFontFamily(true) chooses the family used for Chinese text; the ideographs must come
    // back out of the PDF's text.
    options.FontFamily = ReportFontFamily(true);
    const std::string pdf = folder.file("zh.pdf");
    ASSERT_EQ(WriteReportPdf(t, pdf, options), 1);
    EXPECT_NE(pdfText(pdf).find("病人信息 Patient"), std::string::npos);
}

// One language's case: the file name, whether the Chinese font family is used, the memo lines, and
// a chart legend whose parts are separated by '|'.
struct PageTextCase {
    const char* language;
    bool chinese;
    std::vector<std::string> memos;  // each printed on its own line
    std::string legend;              // of a chart on the same page
};

// What pdftotext gives is what the page shows, character for character, not
// normalised: no look-alike radicals for ideographs, no digits or letters
// lost after a letter, in the memos and in a chart's texts alike.
class PageText : public ReportPdf, public testing::WithParamInterface<PageTextCase> {};

TEST_P(PageText, ExtractsExactlyAsPrinted) {
    const PageTextCase& c = GetParam();
    ReportTemplate t;
    t.Bands = {{BandKind::Header, "Header1", 10.0, {}}};
    double top = 0.0;
    for (const std::string& text : c.memos) {
        // Memos are 8 mm tall, with tops 9 mm apart; the last argument is false for the tops 0 and
        // 9 and true from the third memo on, whose top is 18.
        t.Bands[0].Objects.push_back(memo({}, 0, top, 180, 8, text, 10.0, top > 10.0));
        top += 9.0;
    }
    // A small chart snapshot whose legend text is the case's legend, placed under the memos as a
    // picture 180 by 24 mm.
    charts::ChartSnapshot chart;
    chart.Panel = QSize(600, 80);
    chart.PanelColour = Qt::white;
    chart.Properties.Name = "chart";
    chart.Properties.ChannleName = c.legend;
    chart.Properties.Rows = 2;
    chart.Properties.MaxY = 40;
    chart.Properties.DigitalMax = 400;
    chart.Properties.TextFormatY = "0";
    ReportObject place = picture("picChart", 0, top, 180, 24, true);
    place.Picture = ChartPicture(std::make_shared<const charts::ChartSnapshot>(chart));
    t.Bands[0].Objects.push_back(place);
    RenderOptions options;
    options.FontFamily = ReportFontFamily(c.chinese);
    const std::string pdf = folder.file(std::string(c.language) + ".pdf");
    ASSERT_EQ(WriteReportPdf(t, pdf, options), 1);
    const std::string text = test::pdfExactText(pdf);
    // Each memo must appear followed by a newline, that is, as a whole line of the extracted text.
    for (const std::string& memoText : c.memos) EXPECT_NE(text.find(memoText + "\n"), std::string::npos) << memoText << "\n" << text;
    // The legend is split at '|' and each part is looked for on its own.
    for (const QString& line : QString::fromStdString(c.legend).split(QLatin1Char('|')))
        EXPECT_NE(text.find(line.toStdString()), std::string::npos) << line.toStdString() << "\n" << text;
}

// The last argument names each instance after its language, so the runs show up as zh and en.
INSTANTIATE_TEST_SUITE_P(
    Languages, PageText,
    testing::Values(PageTextCase{"zh",
                                 true,
                                 {"身高 172 cm", "体重 85.5 kg", "压力(cmH2O)", "人工呼吸 AHI 12.5", "大漏气 H2O"},
                                 "压力|(cmH2O)"},
                    PageTextCase{"en",
                                 false,
                                 {"Height 172 cm", "Weight 85.5 kg", "Pressure (cmH2O)", "office flow fifty H2O"},
                                 "Large leak|(L/min)"}),
    [](const testing::TestParamInfo<PageTextCase>& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace somnexa::report
