// A stretch whose data file was left out as damaged: the views draw what is
// sound, hatch the stretch over the charts that lack it with the caption
// "Damaged data", name the file in the read-out there, and the printout
// carries the same mark. A sound day shows no mark at all.
//
// The night of 2026-03-01 has two sessions; after they were stored, a byte
// of the second session's realtime file is flipped, so its recorded digest
// no longer matches. 2026-03-03 has one sound session.

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../report/pdf_tools.h"
#include "analysis/data_file_check.h"
#include "app/report_printing.h"
#include "charts/chart_colors.h"
#include "report/report_painter.h"
#include "storage/file_digests.h"
#include "view_fixture.h"
#include "gui/day_views/chart_readout.h"

namespace somnexa::gui::test {
namespace {

constexpr char kSoundSession[] = "2026-03-01 23:10:00";
constexpr char kDamagedSession[] = "2026-03-02 02:10:30";
constexpr std::int32_t kDamagedSeconds = 4 * 3600 + 44 * 60 + 30;

class DamagedStretch : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure()) return;
        analysis::ForgetFileVerdicts();
        storage::EnsureFileDigestTable(dm());
        ASSERT_TRUE(addNightSession(dm(), patientFolder, kSoundSession, 3 * 3600));
        ASSERT_TRUE(addNightSession(dm(), patientFolder, kDamagedSession, kDamagedSeconds));
        ASSERT_TRUE(addNightSession(dm(), patientFolder, "2026-03-03 22:30:00", 3600));
        for (const auto& entry : std::filesystem::directory_iterator(patientFolder))
            if (entry.path().extension() == ".hidr" || entry.path().extension() == ".hidl") {
                ASSERT_TRUE(storage::RecordFileDigest(dm(), entry.path().string()));
            }
        flipByte(damagedFile());
        pickDay("2026-03-01");
    }
    void TearDown() override {
        ViewFixture::TearDown();
        analysis::ForgetFileVerdicts();
    }

    std::string damagedFile() const {
        return patientFolder + at(kDamagedSession).format(DateTimeForm::FileStamp) + ".hidr";
    }

    // One byte of the samples changed in place, as a failing disk would.
    static void flipByte(const std::string& file) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(f.good());
        const std::streamoff at = kChannelOffset + 2 * kChannelRecordSize + 4000;
        f.seekg(at);
        char c = 0;
        f.read(&c, 1);
        c = static_cast<char>(c ^ 0x01);
        f.seekp(at);
        f.write(&c, 1);
        ASSERT_TRUE(f.good());
    }

    // The band's pixels in columns from..to of a picture.
    static int bandPixels(const QImage& image, int from, int to) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        const QColor band = charts::toQColor(charts::clMarkedStretch);
        int n = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = std::max(0, from); x <= std::min(rgb.width() - 1, to); ++x)
                n += QColor(rgb.pixel(x, y)) == band ? 1 : 0;
        return n;
    }

    // The columns of a moment of the shown window.
    static int xOf(const gui::DayView& v, const std::string& moment) {
        int x = 0;
        v.panel(1).chart().timeToX((at(moment).days() - v.start().days()) * 86400.0, x);
        return x;
    }

    // Indices of the view's charts that read .hidr and .hidl files.
    static std::vector<int> chartsOfType(const gui::DayView& v, int type) {
        std::vector<int> found;
        for (int i = 1; i < v.chartCount(); ++i) {
            const charts::Chart& chart = v.panel(i).chart();
            if (v.panel(i).height() == 0 || chart.Name.empty()) continue;
            const bool realtime = chart.Rate >= 25;  // the log trends and the events are slower
            if ((type == analysis::kRealtimeChart) == realtime) found.push_back(i);
        }
        return found;
    }
};

TEST_F(DamagedStretch, TheStretchIsHatchedOverTheChartsThatLackIt) {
    for (gui::ViewKind kind : {gui::ViewKind::Realtime, gui::ViewKind::Log}) {
        SCOPED_TRACE(kind == gui::ViewKind::Realtime ? "realtime" : "log");
        gui::DayView& v = open(kind);
        ASSERT_EQ(v.start(), at(kSoundSession));
        ASSERT_EQ(v.loader().DamagedStretches().size(), 1u);
        const int begin = xOf(v, kDamagedSession);
        const int end = xOf(v, "2026-03-02 06:55:00");
        const int before = xOf(v, "2026-03-02 02:05:00");
        const std::vector<int> realtime = chartsOfType(v, analysis::kRealtimeChart);
        ASSERT_EQ(realtime.size(), 2u);
        for (int i : realtime) {
            const QImage shown = v.panel(i).grab().toImage();
            EXPECT_GT(bandPixels(shown, begin, end), 500) << "chart " << i;
            // The sound session before it is drawn and not marked.
            EXPECT_EQ(bandPixels(shown, 0, before), 0) << "chart " << i;
            EXPECT_GT(bandPixels(shown, 0, shown.width()), 0);
            EXPECT_TRUE(v.panel(i).chart().IsMarkedAt((begin + end) / 2));
            EXPECT_EQ(v.panel(i).chart().MarkCaption, "Damaged data");
        }
        // The log trends read their own, sound files: no band.
        for (int i = realtime.back() + 1; i < v.chartCount(); ++i) {
            if (v.panel(i).height() > 0) {
                EXPECT_EQ(bandPixels(v.panel(i).grab().toImage(), 0, 10000), 0) << "chart " << i;
            }
        }

        // The read-out over the stretch names the file, and has no value there.
        v.hover((begin + end) / 2, QPoint(700, 400));
        const QStringList& lines = v.readout().Lines;
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[1], QStringLiteral("Damaged data: 20260302021030.hidr")) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^Pressure +--$"))).size() == 1)
            << lines.join('\n').toStdString();
        // Over the sound session: values, and no word of damage.
        v.hover(before, QPoint(700, 400));
        EXPECT_TRUE(v.readout().Lines.filter(QStringLiteral("Damaged")).isEmpty());
        EXPECT_TRUE(v.readout().Lines.filter(QStringLiteral("--")).isEmpty());
    }
}

TEST_F(DamagedStretch, ASoundDayHasNoBand) {
    pickDay("2026-03-03");
    for (gui::ViewKind kind : {gui::ViewKind::Realtime, gui::ViewKind::Log}) {
        gui::DayView& v = open(kind);
        ASSERT_EQ(v.start(), at("2026-03-03 22:30:00"));
        EXPECT_TRUE(v.loader().DamagedStretches().empty());
        for (int i = 1; i < v.chartCount(); ++i) {
            EXPECT_TRUE(v.panel(i).chart().MarkedStretches.empty());
            if (v.panel(i).height() > 0) {
                EXPECT_EQ(bandPixels(v.panel(i).grab().toImage(), 0, 10000), 0) << "chart " << i;
            }
        }
    }
}

// The printout draws the charts again from what the view shows, band and
// caption included; the PDF carries the caption as text.
TEST_F(DamagedStretch, ThePrintoutShowsTheSameMark) {
    std::string pdf = patientFolder + "view.pdf";
    context->PreviewReport = [&pdf](const report::ReportTemplate& t, QWidget*) {
        ASSERT_GT(report::WriteReportPdf(t, pdf), 0);
    };
    for (const char* day : {"2026-03-01", "2026-03-03"}) {
        SCOPED_TRACE(day);
        const bool damaged = std::string(day) == "2026-03-01";
        pickDay(day);
        gui::DayView& v = open(gui::ViewKind::Log);
        const std::vector<QImage> printed = v.RenderCharts(3.0);
        for (int i : chartsOfType(v, analysis::kRealtimeChart))
            EXPECT_EQ(bandPixels(printed[static_cast<std::size_t>(i)], 0, 100000) > 1000, damaged) << "chart " << i;
        std::filesystem::remove(pdf);
        app::PrintDataView(*context, v, selection.PatientData.Info);
        const std::string text = report::test::pdfText(pdf);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find("Damaged data") != std::string::npos, damaged) << text;
    }
}

class ChineseDamagedStretch : public DamagedStretch {
protected:
    int language() const override { return 1; }
};

TEST_F(ChineseDamagedStretch, TheCaptionAndTheReadoutAreInTheProgramsLanguage) {
    gui::DayView& v = open(gui::ViewKind::Realtime);
    EXPECT_EQ(v.panel(1).chart().MarkCaption, "数据损坏");
    v.hover((xOf(v, kDamagedSession) + xOf(v, "2026-03-02 06:55:00")) / 2, QPoint(700, 400));
    ASSERT_GE(v.readout().Lines.size(), 2);
    EXPECT_EQ(v.readout().Lines[1], QStringLiteral("数据损坏: 20260302021030.hidr"));
}

}  // namespace
}  // namespace somnexa::gui::test
