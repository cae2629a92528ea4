/*
 * Shows the compliance rule, the patient's result, the best window and the nights still needed as
 * labels above a strip of nights. Evaluate loads the rule, evaluates it, fills every label and
 * hands the result to ComplianceStripWidget. That widget keeps the result with three legend
 * captions and paints it through the report's strip drawing at scale 1.0. A WM_REFRESH message
 * runs Evaluate again.
 */
#include "gui/analysis/compliance_page.h"

#include <QPainter>
#include <QVBoxLayout>

#include "analysis/compliance_rule.h"
#include "analysis/number_text.h"
#include "report/compliance_strip.h"
#include "storage/databases.h"
#include "gui/base/window_messages.h"

namespace somnexa::gui {

namespace {

std::string dayText(DateTime day) { return day.format(DateTimeForm::DateText); }

}  // namespace

ComplianceStripWidget::ComplianceStripWidget(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(70);
}

// Copies the result and captions, then schedules a repaint; nothing is drawn here.
void ComplianceStripWidget::setResult(const analysis::ComplianceResult& result, std::string met, std::string shortUse,
                                      std::string noUse) {
    result_ = result;
    met_ = std::move(met);
    short_ = std::move(shortUse);
    noUse_ = std::move(noUse);
    update();
}

void ComplianceStripWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const report::StripLegend legend{met_, short_, noUse_};
    // The strip is drawn 4 pixels inside the widget's edges.
    report::DrawComplianceStrip(painter, QRectF(rect()).adjusted(4, 4, -4, -4), result_, &legend, 1.0);
}

CompliancePage::CompliancePage(gui::AppContext& context, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmCompliance"), parent) {
    setWindowTitle(QStringLiteral("Compliance"));
    lblRule = new QLabel(this);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    QFont big = lblResult->font();
    // The result line uses the label font at 1.4 times its size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblResult->setFont(big);
    lblBest = new QLabel(this);
    lblBest->setObjectName(QStringLiteral("lblBest"));
    lblNeeded = new QLabel(this);
    lblNeeded->setObjectName(QStringLiteral("lblNeeded"));
    strip = new ComplianceStripWidget(this);
    strip->setObjectName(QStringLiteral("imgStrip"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    for (QWidget* w : {static_cast<QWidget*>(lblRule), static_cast<QWidget*>(lblResult),
                       static_cast<QWidget*>(lblBest), static_cast<QWidget*>(lblNeeded)})
        layout->addWidget(w);
    layout->addWidget(strip);
    layout->addStretch();
}

void CompliancePage::Evaluate() {
    storage::Databases& dm = context().dm();
    const analysis::ComplianceRule rule = analysis::LoadComplianceRule(dm);
    result_ = analysis::EvaluatePatientCompliance(dm, rule);
    const auto tr = [this](const char* text) { return Translate(std::string_view(text)); };
    const std::string days = " " + tr("days");
    // The rule line lists the minimum hours, the share of nights in percent, the window days and
    // the within days, each after its translated caption.
    lblRule->setText(QString::fromStdString(
        tr("Compliance rule") + ": " + tr("Hours per night") + " " + analysis::FormatGeneral(rule.MinHours) + " h, " +
        tr("Share of nights") + " " + analysis::FormatGeneral(rule.SharePercent) + " %, " + tr("Window") + " " +
        std::to_string(rule.WindowDays) + days + ", " + tr("Within") + " " + std::to_string(rule.WithinDays) + days));
    // Without nights only the result line has text, saying no therapy was recorded; the
    // best-window and needed lines stay empty.
    std::string result = tr("No therapy recorded");
    std::string best, needed;
    if (result_.HasNights) {
        // Met takes precedence. An unmet rule reads "Not met yet" while the period is open and
        // "Not met" once it has closed.
        result = result_.Met ? tr("Met") : result_.PeriodOpen ? tr("Not met yet") : tr("Not met");
        best = tr("Best window") + ": " + dayText(result_.Best.Start) + " - " + dayText(result_.Best.End) + ", " +
               tr("Nights met") + " " + std::to_string(result_.Best.Nights) + " / " +
               std::to_string(result_.Best.Days) + " (" + analysis::FormatFixed(result_.Best.Share * 100.0, 0) + " %)";
        // Only an open period has a needed line. A negative NightsNeeded means the rule can no
        // longer be met, and that is shown instead of a count.
        if (result_.PeriodOpen)
            needed = result_.NightsNeeded >= 0 ? tr("Nights still needed") + ": " +
                                                     std::to_string(result_.NightsNeeded) + ", " + tr("Last day") +
                                                     ": " + dayText(result_.LastDay)
                                               : tr("Cannot be reached any more");
    }
    lblResult->setText(QString::fromStdString(tr("Result") + ": " + result));
    lblBest->setText(QString::fromStdString(best));
    lblNeeded->setText(QString::fromStdString(needed));
    // The line is hidden when it has nothing to say.
    lblNeeded->setVisible(!needed.empty());
    strip->setResult(result_, tr("Met"), tr("Short"), tr("No use"));
}

bool CompliancePage::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message == msg::WM_REFRESH) {
        Evaluate();
        return true;
    }
    return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
}

}  // namespace somnexa::gui
