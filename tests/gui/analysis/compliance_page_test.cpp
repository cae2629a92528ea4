// The compliance page of the analysis window, offscreen.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "gui/analysis/analysis_window.h"
#include "gui/analysis/compliance_page.h"
#include "analysis_window_fixture.h"
#include "app/init_application.h"
#include "report/compliance_strip.h"

namespace somnexa::gui {
namespace {

// Five passes of processEvents, so posted events and the events they post are delivered before any
// check.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class CompliancePageTest : public test::AnalysisWindowFixture {
protected:
    void open() {
        // The database clock is pinned to 20 March 2026, the same day as Today, so the compliance
        // period is judged against a fixed date.
        context->dm().setClock([] { return DateTime::parse("2026-03-20 10:00:00")->days(); });
        window = std::make_unique<gui::AnalysisWindow>(*context);
        window->workspace().Today = [] { return QDate(2026, 3, 20); };
        window->resize(1200, 760);
        window->show();
        settle();
    }
    // Five nights of five hours from 2026-03-02.
    void fiveNights() {
        // d runs from 2 to 6, giving "2026-03-02" to "2026-03-06"; the "0" prefix is only right
        // for single-digit days.
        for (int d = 2; d <= 6; ++d) addSession("2026-03-0" + std::to_string(d) + " 22:00:00", 5 * 3600);
    }
    std::unique_ptr<gui::AnalysisWindow> window;
};

TEST_F(CompliancePageTest, ItemSevenShowsTheRuleTheResultAndTheStrip) {
    fiveNights();
    open();
    // toolButton returns null when the window has no such item.
    QAbstractButton* item = window->toolButton(gui::kCompliancePage);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Compliance"));
    item->click();
    settle();
    EXPECT_EQ(window->currentPage(), gui::kCompliancePage);
    CompliancePage* page = window->compliance();
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(page->lblRule->text(), QStringLiteral("Compliance rule: Hours per night 4 h, Share of nights 70 %, "
                                                    "Window 30 days, Within 90 days"));
    // 21 nights of 30 are needed and the period is running. Five are done, but
    // the window holding them has too few days left; a later one needs all 21.
    EXPECT_EQ(page->lblResult->text(), QStringLiteral("Result: Not met yet"));
    EXPECT_EQ(page->lblBest->text(), QStringLiteral("Best window: 2026-03-02 - 2026-03-31, Nights met 5 / 30 (17 %)"));
    EXPECT_TRUE(page->lblNeeded->isVisible());
    EXPECT_EQ(page->lblNeeded->text(), QStringLiteral("Nights still needed: 21, Last day: 2026-05-30"));
    // One entry per day of the 90-day period.
    ASSERT_EQ(page->result().Nights.size(), 90u);

    // The strip shows the first night as met and a night after the five as no use.
    const QImage shot = page->strip->grab().toImage();
    // The strip is inset by 4 px, and its cells take the top 60 % of the inner area. StripCell
    // finds a night's cell among the 90.
    const QRectF inner = QRectF(page->strip->rect()).adjusted(4, 4, -4, -4);
    const QRectF cells(inner.left(), inner.top(), inner.width(), inner.height() * 0.6);
    const auto colourOf = [&](int night) {
        return shot.pixelColor(report::StripCell(cells, 90, night).center().toPoint());
    };
    EXPECT_EQ(colourOf(0), report::NightStateColour(analysis::NightState::Met));
    EXPECT_EQ(colourOf(10), report::NightStateColour(analysis::NightState::NoUse));
    // Night 60 falls after the pinned date, so it is drawn as Future.
    EXPECT_EQ(colourOf(60), report::NightStateColour(analysis::NightState::Future));
}

TEST_F(CompliancePageTest, EachShowingReadsTheRuleAgain) {
    fiveNights();
    open();
    window->SelectItem(gui::kCompliancePage);
    settle();
    EXPECT_EQ(window->compliance()->lblResult->text(), QStringLiteral("Result: Not met yet"));
    // With a share of 10 % the five nights are enough. The page only shows this after being left
    // and shown again.
    ASSERT_TRUE(context->dm().SetOption("ComplianceShare", "10"));
    window->SelectItem(1);
    window->SelectItem(gui::kCompliancePage);
    settle();
    EXPECT_EQ(window->compliance()->lblResult->text(), QStringLiteral("Result: Met"));
    EXPECT_FALSE(window->compliance()->lblNeeded->isVisible());
}

TEST_F(CompliancePageTest, PatientWithoutSessions) {
    open();
    window->SelectItem(gui::kCompliancePage);
    settle();
    // With no sessions, the best-window line stays empty.
    EXPECT_EQ(window->compliance()->lblResult->text(), QStringLiteral("Result: No therapy recorded"));
    EXPECT_EQ(window->compliance()->lblBest->text(), QString());
}

TEST_F(CompliancePageTest, ChineseTexts) {
    fiveNights();
    // The Language option is changed and InitApplication run again before open, so the window is
    // built with the new catalogue's texts.
    ASSERT_TRUE(context->dm().SetOption("Language", "1"));
    ASSERT_TRUE(app::InitApplication(*context));
    open();
    EXPECT_EQ(window->toolButton(gui::kCompliancePage)->text(), QStringLiteral("依从性"));
    window->SelectItem(gui::kCompliancePage);
    settle();
    EXPECT_EQ(window->compliance()->lblResult->text(), QStringLiteral("结果: 尚未达标"));
    EXPECT_TRUE(window->compliance()->lblRule->text().contains(QStringLiteral("30 天")));
}

}  // namespace
}  // namespace somnexa::gui
