/*
 * The data analysis window: a list of days with a pressure colour legend on the left, and on the
 * right a tool bar above a stack of panels, one per page tag from 1 to kCompliancePage. Tool bar
 * clicks go to SelectItem, which either prints, opens the export dialog, or switches the stacked
 * panel and lets showPage embed and refresh that page's widget. Picking a day updates the shared
 * workspace selection and posts WM_USER_INFO with the current page; WindowMessage turns that into
 * SelectItem, so the page is shown again for the new day. Pages 2 and 3 are built the first time
 * they are shown, by factories given through setViewPage.
 */
#include "gui/analysis/analysis_window.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/month_usage.h"
#include "analysis/patient_data.h"
#include "gui/analysis/compliance_page.h"
#include "gui/analysis/day_list_widget.h"
#include "gui/analysis/export_dialog.h"
#include "gui/analysis/calendar_page.h"
#include "gui/analysis/column_list_page.h"
#include "gui/analysis/column_chart_page.h"
#include "gui/analysis/statistics_page.h"
#include "gui/analysis/tool_bar_rows.h"
#include "gui/analysis/usage_bars.h"
#include "gui/base/window_helpers.h"
#include "gui/base/window_message.h"
#include "gui/base/window_messages.h"
#include "storage/databases.h"

namespace somnexa::gui {

namespace {

// The same colour fills the panels and the legend background, so the legend blends into the panel.
const QColor kPanelColour(210, 220, 230);

// A panel is named "pnlInfo<tag>" and carries its tag as a property.
QWidget* makePanel(int tag, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pnlInfo%1").arg(tag));
    panel->setProperty("tag", tag);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(pal);
    return panel;
}

}  // namespace

AnalysisWindow::AnalysisWindow(gui::AppContext& context, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmAnalysis"), parent), workspace_(std::make_unique<AnalysisWorkspace>()) {
    setWindowTitle(QStringLiteral("Data Analysis"));
    workspace_->AnalysisWindow = this;
    workspace_->Selection.ReportDays = {0};

    auto* left = new QWidget(this);
    left->setFixedWidth(232);
    dayScroll_ = new QScrollArea(left);
    dayScroll_->setWidgetResizable(true);
    dayScroll_->setFrameShape(QFrame::NoFrame);
    dayList_ = new DayListWidget(context.dm(), dayScroll_);
    dayScroll_->setWidget(dayList_);
    dayList_->onDayClicked = [this](int day) { PickDay(day); };
    legendCaption_ = new QLabel(QStringLiteral("Press control value of color(cmH2O)"), left);
    legendCaption_->setWordWrap(true);
    img3_ = new QLabel(left);
    img3_->setObjectName(QStringLiteral("img3"));
    img3_->setFixedSize(210, 40);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 6, 6, 6);
    leftLayout->addWidget(dayScroll_, 1);
    leftLayout->addWidget(legendCaption_);
    leftLayout->addWidget(img3_);

    auto* right = new QWidget(this);
    toolBar_ = new QWidget(right);
    toolBar_->setObjectName(QStringLiteral("pnlBorder"));
    toolButtons_ = new QButtonGroup(this);
    toolButtons_->setExclusive(true);
    pages_ = new QStackedWidget(right);
    // panels_ is indexed by tag and slot 0 stays unused, so stack position = tag - 1.
    for (int tag = 1; tag <= kCompliancePage; ++tag) {
        panels_[static_cast<std::size_t>(tag)] = makePanel(tag, pages_);
        pages_->addWidget(panels_[static_cast<std::size_t>(tag)]);
    }
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 6, 6, 6);
    rightLayout->addWidget(toolBar_);
    rightLayout->addWidget(pages_, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(left);
    layout->addWidget(right, 1);

    // Each page widget is parented to its panel and hidden until showPage embeds it. Panels 2 and
    // 3 stay empty until then.
    tableStatic_ = new StatisticsPage(context, *workspace_, panels_[1]);
    // Marks made by the statistics page are passed on to the day list.
    tableStatic_->markDays = [this](const std::vector<std::string>& days) { MarkDays(days); };
    tableColumnList_ = new ColumnListPage(context, *workspace_, panels_[4]);
    tableCalc_ = new CalendarPage(context, *workspace_, panels_[5]);
    tableColumn_ = new ColumnChartPage(context, *workspace_, panels_[6]);
    compliance_ = new CompliancePage(context, panels_[kCompliancePage]);
    for (QWidget* w : {static_cast<QWidget*>(tableStatic_), static_cast<QWidget*>(tableColumnList_),
                       static_cast<QWidget*>(tableCalc_), static_cast<QWidget*>(tableColumn_),
                       static_cast<QWidget*>(compliance_)})
        w->hide();
    buildToolBar();
}

AnalysisWindow::~AnalysisWindow() = default;

// Only slots 2 and 3 take a factory; other slots are ignored. The factory is used only while its
// view is not yet built, so a factory set later does not replace an existing view.
void AnalysisWindow::setViewPage(int slot, AnalysisPageFactory factory) {
    if (slot == 2 || slot == 3) viewFactories_[static_cast<std::size_t>(slot)] = std::move(factory);
}

// Buttons come from the stored tool bar rows of "frmAnalysis", and separators become 18-pixel
// gaps. Each button is named "tool<item>" so toolButton can find it. Only buttons whose row is
// Down are checkable and join the exclusive group, with the item index as their id.
void AnalysisWindow::buildToolBar() {
    auto* row = new QHBoxLayout(toolBar_);
    row->setContentsMargins(4, 2, 4, 2);
    for (const ToolBarRow& r : LoadToolBarRows(context().dm(), "frmAnalysis")) {
        if (r.separator()) {
            row->addSpacing(18);
            continue;
        }
        auto* b = new QToolButton(toolBar_);
        const int item = r.ItemIndex;
        b->setText(QString::fromStdString(r.Caption));
        b->setObjectName(QStringLiteral("tool%1").arg(item));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(34);
        b->setCheckable(r.Down);
        b->setStyleSheet(QStringLiteral(
            "QToolButton { padding: 4px 12px; border: 1px solid #9fb3cf; border-radius: 5px; background: #eef3fa; }"
            "QToolButton:checked { background: #2f63b8; color: white; border-color: #1f4c99; }"
            "QToolButton:hover { border-color: #2f63b8; }"));
        if (b->isCheckable()) toolButtons_->addButton(b, item);
        connect(b, &QToolButton::clicked, this, [this, item] { SelectItem(item); });
        row->addWidget(b);
    }
    row->addStretch();
}

// Returns nullptr when no row had that item index. SelectItem uses this to ignore unknown items.
QAbstractButton* AnalysisWindow::toolButton(int itemIndex) const {
    return toolBar_->findChild<QAbstractButton*>(QStringLiteral("tool%1").arg(itemIndex));
}

// Draws 17 bars for pressures 4 to 20 (bar i uses i + 4), with the labels 4, 12 and 20 under them.
// For the 210-pixel label: b = 12 and o = (210 % 17) / 2 = 3, so the bars span x 3..206. The bars
// end 21 pixels above the bottom and the text sits in the strip below.
void AnalysisWindow::drawLegend() {
    const int w = img3_->width();
    const int h = img3_->height();
    QPixmap picture(w, h);
    picture.fill(kPanelColour);
    QPainter p(&picture);
    const int b = w / 17;
    const int o = (w % 17) / 2;
    for (int i = 0; i < 17; ++i)
        p.fillRect(QRect(QPoint(i * b + o, 0), QPoint((i + 1) * b + o - 1, h - 21)), PressureQColor(i + 4));
    p.setPen(Qt::black);
    const int baseline = h - 16 + p.fontMetrics().ascent();
    p.drawText(QPoint(4, baseline), QStringLiteral("4"));
    p.drawText(QPoint((w - p.fontMetrics().horizontalAdvance(QStringLiteral("12"))) / 2, baseline), QStringLiteral("12"));
    p.drawText(QPoint(w - 4 - p.fontMetrics().horizontalAdvance(QStringLiteral("20")), baseline), QStringLiteral("20"));
    p.end();
    img3_->setPixmap(picture);
}

// picked_ is cleared so that the next pick goes to the newest day. The patient data is computed
// before the day list is built. PickDay(-1) works because the first pick replaces the index with
// 0. Page 1 is selected only when no page has been shown yet.
void AnalysisWindow::FormShow() {
    picked_ = false;
    drawLegend();
    analysis::ComputePatientData(context().dm(), context().CurrentPatientID, workspace_->Selection.PatientData);
    rebuildDayList();
    if (dayList_->monthCount() > 0) PickDay(-1);
    if (currentPage_ < 0) SelectItem(1);
}

// The list is cleared first, so a failed connection leaves it empty instead of showing the
// previous patient's days.
void AnalysisWindow::rebuildDayList() {
    dayList_->setDays({});
    if (!context().dm().ConnectDatabase(storage::kPatientConnection)) return;
    dayList_->setDays(analysis::AllDayInfos(context().dm()));
    dayScroll_->ensureVisible(0, 0);
}

// After the first pick, an out-of-range index is ignored. The page is redrawn through the posted
// WM_USER_INFO with currentPage_ rather than directly. A value of -1 there finds no tool button,
// so nothing is redrawn before any page is chosen.
void AnalysisWindow::PickDay(int dayIndex) {
    const auto& days = dayList_->days();
    if (days.empty()) return;
    if (!picked_) {
        // The first pick after an opening is the newest day.
        dayIndex = 0;
        picked_ = true;
        // ReferenceDay is set only on this first pick after opening.
        workspace_->ReferenceDay = days.front().Date.format(DateTimeForm::DateText);
    }
    if (dayIndex < 0 || static_cast<std::size_t>(dayIndex) >= days.size()) return;
    const analysis::DayUsage& day = days[static_cast<std::size_t>(dayIndex)];
    dayList_->MarkDays({day.Date.format(DateTimeForm::DateText)});
    workspace_->Selection.PickDay(day.Date);
    gui::PostMessage(this, msg::WM_USER_INFO, currentPage_);
}

void AnalysisWindow::MarkDays(const std::vector<std::string>& days) { dayList_->MarkDays(days); }

// Print and export are handled before the page range test, so they never change the current page.
// Any other item must have a tool button and be a page tag. Report days are reset on every page
// selection, including the reselection that follows a day pick.
void AnalysisWindow::SelectItem(int itemIndex) {
    QAbstractButton* button = toolButton(itemIndex);
    if (button == nullptr) return;  // an index without an item does nothing
    if (itemIndex == kPrintItem) {
        trace.push_back("print");
        if (print_) print_(*workspace_);
        return;
    }
    if (itemIndex == kExportItem) {
        trace.push_back("export");
        openExport();
        return;
    }
    if (itemIndex < 1 || itemIndex > kCompliancePage) return;
    if (button->isCheckable()) button->setChecked(true);
    pages_->setCurrentWidget(panels_[static_cast<std::size_t>(itemIndex)]);
    currentPage_ = itemIndex;
    workspace_->ActivePage = itemIndex;
    workspace_->Selection.ResetReportDays();
    showPage(itemIndex);
}

void AnalysisWindow::openExport() {
    // A dialog is created only when none is held. Its day range is fixed when it is made, so
    // showing an existing dialog again keeps the range it had.
    if (export_ == nullptr) {
        auto* dialog =
            new ExportDialog(context(), SelectionDayRange(workspace_->Selection, workspace_->Today()), nullptr, this);
        // The dialog deletes itself when closed, and the next open makes a new one.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        export_ = dialog;
    }
    export_->show();
    export_->raise();
    export_->activateWindow();
}

ExportDialog* AnalysisWindow::exportDialog() const { return static_cast<ExportDialog*>(export_.data()); }

// Returns nullptr for views 2 and 3 until they are built, and for unknown pages.
QWidget* AnalysisWindow::pageWindow(int page) const {
    switch (page) {
        case 1: return tableStatic_;
        case 2:
        case 3: return views_[static_cast<std::size_t>(page)] ? views_[static_cast<std::size_t>(page)]->widget() : nullptr;
        case 4: return tableColumnList_;
        case 5: return tableCalc_;
        case 6: return tableColumn_;
        case kCompliancePage: return compliance_;
        default: return nullptr;
    }
}

// The refresh goes to the page through SendMessage, and each refresh is recorded in trace.
void AnalysisWindow::refreshPage(QWidget* window, int page) {
    trace.push_back("refresh " + std::to_string(page));
    gui::SendMessage(window, msg::WM_REFRESH, 0, 0);
}

void AnalysisWindow::showPage(int page) {
    QWidget* panel = panels_[static_cast<std::size_t>(page)];
    switch (page) {
        case 1:
            // The column statistics first, so the table reads an up-to-date cache.
            refreshPage(tableColumnList_, 4);
            gui::EmbedPage(panel, tableStatic_);
            refreshPage(tableStatic_, 1);
            break;
        case 2:
        case 3: {
            const auto slot = static_cast<std::size_t>(page);
            const auto other = static_cast<std::size_t>(page == 2 ? 3 : 2);
            if (views_[slot] == nullptr) {
                if (!viewFactories_[slot]) {
                    // The placeholder is looked up by name, so showing the page again does not add
                    // a second label.
                    if (panel->findChild<QLabel*>(QStringLiteral("lblPending")) == nullptr) {
                        auto* pending = new QLabel(Translate(page == 2 ? QStringLiteral("RealTime Data") : QStringLiteral("Log Data")), panel);
                        pending->setObjectName(QStringLiteral("lblPending"));
                        pending->setAlignment(Qt::AlignCenter);
                        gui::EmbedPage(panel, pending);
                    }
                    break;
                }
                // The view is built once per slot and kept in views_.
                views_[slot].reset(viewFactories_[slot](context(), *workspace_, panel));
            }
            gui::EmbedPage(panel, views_[slot]->widget());
            // The other view's window is taken over when it belongs to the
            // picked day; after a pick the page shown follows the day itself,
            // and hands its window on when the other view is shown next.
            const bool handOver = views_[other] != nullptr &&
                                  views_[other]->GetViewState().Day == workspace_->Selection.CurrentDay.days();
            // Handing over copies the other view's state. Otherwise the view moves to the picked
            // day.
            if (handOver) views_[slot]->SetViewState(views_[other]->GetViewState());
            else views_[slot]->ShowPickedDay();
            break;
        }
        // The tables and the compliance page are embedded and refreshed each time they are shown.
        case 4: gui::EmbedPage(panel, tableColumnList_); refreshPage(tableColumnList_, 4); break;
        case 5: gui::EmbedPage(panel, tableCalc_); refreshPage(tableCalc_, 5); break;
        case 6: gui::EmbedPage(panel, tableColumn_); refreshPage(tableColumn_, 6); break;
        case kCompliancePage: gui::EmbedPage(panel, compliance_); refreshPage(compliance_, kCompliancePage); break;
        default: break;
    }
}

bool AnalysisWindow::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message == msg::WM_USER_INFO) {
        // For this message wParam holds the page (item) index posted by PickDay.
        SelectItem(static_cast<int>(wParam));
        return true;
    }
    return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
}

}  // namespace somnexa::gui
