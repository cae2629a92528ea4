#pragma once
// StatisticsPage "Static Table": the figures of the selected days (period
// and use, event indices, pressure and leak, the settings of one session)
// and the choice of the period, which recomputes everything over its days.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

#include <functional>
#include <map>

#include "analysis/period_figures.h"
#include "gui/analysis/analysis_workspace.h"
#include "gui/base/translated_window.h"

namespace somnexa::gui {

class StatisticsPage : public gui::TranslatedWindow {
public:
    StatisticsPage(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent = nullptr);

    void OpeningDisplay();
    // Returns false when nothing was selected (no day in the range, no database).
    bool RangeQuery();
    void cbDateUseChange(int item);
    void dtBeginChange();
    void dtEndChange();
    void cobListChange(int item);

    // Tells the analysis window's day list which days a range query selected.
    std::function<void(const std::vector<std::string>& days)> markDays;

    QLabel* label(const QString& name) const;
    // The caption beside a value label.
    QString captionOf(const QString& name) const;
    const analysis::PeriodFigures& figures() const { return figures_; }

    QComboBox* cbDateUse;
    QDateEdit* dtBegin;
    QDateEdit* dtEnd;
    QComboBox* cobList;

    // The rules the table gives the selection's figures by: the period rules
    // while the selection is still the one a range query made.
    analysis::FigureRules figureRules() const;

protected:
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;
    void FormShow() override;

private:
    void buildLayout();
    void showFigures(analysis::FigureRules rules);
    void fillSessions();
    void fillPeriodItems();

    AnalysisWorkspace& workspace_;
    std::map<QString, QLabel*> labels_;
    std::map<QString, QWidget*> rows_;
    std::map<QString, QWidget*> units_;
    analysis::PeriodFigures figures_;
    bool periodQuery_ = false;  // the selection came from a range query
    bool changing_ = false;
};

}  // namespace somnexa::gui
