#pragma once
// CompliancePage "Compliance": the clinic's rule, whether the current patient
// meets it, and the period as a strip of nights (met, short, no use) with the
// best window outlined. Evaluated afresh on every showing, since a download
// or a changed rule may have moved the result.

#include <QLabel>
#include <QWidget>

#include "analysis/compliance.h"
#include "gui/base/translated_window.h"

namespace somnexa::gui {

// The strip of the printed report, drawn on screen.
class ComplianceStripWidget : public QWidget {
public:
    explicit ComplianceStripWidget(QWidget* parent = nullptr);
    void setResult(const analysis::ComplianceResult& result, std::string met, std::string shortUse, std::string noUse);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    analysis::ComplianceResult result_;
    std::string met_, short_, noUse_;
};

class CompliancePage : public gui::TranslatedWindow {
public:
    explicit CompliancePage(gui::AppContext& context, QWidget* parent = nullptr);

    // Evaluates the rule for the open patient and shows the result.
    void Evaluate();
    const analysis::ComplianceResult& result() const { return result_; }

    QLabel* lblRule;
    QLabel* lblResult;
    QLabel* lblBest;
    QLabel* lblNeeded;
    ComplianceStripWidget* strip;

protected:
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

private:
    analysis::ComplianceResult result_;
};

}  // namespace somnexa::gui
