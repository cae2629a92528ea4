/*
 * Shows one month of daily values as column charts, one panel per stored column diagram definition
 * inside a scroll area, under a fixed date-axis panel. DrawMonth fixes month_, sizes and draws
 * every chart, draws the axis from the first chart and rebuilds readOutDefinitions_, which holds
 * one entry per series row of each chart in definition order. ReadOut slices that list by each
 * chart's row count in the same order, so the two must stay in step. MonthCharts draws the month
 * again off screen for printing without touching the panels.
 */
#include "gui/analysis/column_list_page.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "analysis/column_cache.h"
#include "analysis/column_month.h"
#include "analysis/month_usage.h"
#include "gui/base/chart_panel.h"
#include "gui/analysis/tool_bar_rows.h"
#include "gui/base/window_helpers.h"
#include "charts/diagram_definition.h"
#include "charts/float_format.h"
#include "gui/base/window_messages.h"
#include "storage/databases.h"

namespace somnexa::gui {

namespace {

// Each chart spans 32 × 86 400 = 2 764 800 seconds from one day before the month's first day,
// which still reaches the end of a 31-day month.
constexpr int kMonthSeconds = 2764800;  // 32 days
constexpr int kAxisHeight = 40;
// The background of the charts, where they have not drawn yet.
const QColor kPanelColour(210, 220, 230);

// Pads with spaces up to width; longer text comes back whole, not cut.
std::string padRight(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string padLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Keeps empty parts and returns at least one part: "a||b" gives three parts and "" gives one empty
// part, so ReadOut's parts[0] always exists.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == by) {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    parts.push_back(part);
    return parts;
}

}  // namespace

// Panel 0 is the axis and sits outside the scroll area; chart panel i + 1 belongs to definition i,
// a pairing the whole page relies on.
ColumnListPage::ColumnListPage(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmTableColumnList"), parent), workspace_(workspace) {
    setWindowTitle(QStringLiteral("ColumnList"));
    auto* bar = new QWidget(this);
    buildToolBar(bar);
    panels_.push_back(new ChartPanel(this, 0, kPanelColour, QStringLiteral("pnlInfo")));
    panels_[0]->setFixedHeight(kAxisHeight);
    scr1 = new QScrollArea(this);
    scr1->setObjectName(QStringLiteral("scr1"));
    scr1->setWidgetResizable(true);
    scr1->setFrameShape(QFrame::NoFrame);
    scr1->viewport()->installEventFilter(this);
    chartsBox_ = new QWidget(scr1);
    scr1->setWidget(chartsBox_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(bar);
    layout->addWidget(panels_[0]);
    layout->addWidget(scr1, 1);
    definitions_ = storage::LoadDiagramRows(context.dm(), charts::kColumnDiagrams);
    auto* boxLayout = new QVBoxLayout(chartsBox_);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(1);
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
        auto* panel = new ChartPanel(chartsBox_, static_cast<int>(i + 1), kPanelColour, QStringLiteral("pnlInfo"));
        panel->Listener = this;
        panels_.push_back(panel);
        boxLayout->addWidget(panel);
    }
    boxLayout->addStretch();
    layoutPanels();
}

// A stored separator row adds a 12-pixel gap. Every other row becomes a button named after its
// negated item index (item -1 gives "tool1"), and the button calls ToolBarItem with that index.
void ColumnListPage::buildToolBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    for (const ToolBarRow& r : LoadToolBarRows(context().dm(), "frmTableColumnList")) {
        if (r.separator()) {
            row->addSpacing(12);
            continue;
        }
        const int item = r.ItemIndex;
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("tool%1").arg(-item));
        b->setText(QString::fromStdString(r.Caption));
        b->setStyleSheet(QStringLiteral("QToolButton { padding: 3px 10px; border: 1px solid #9fb3cf; border-radius: 4px; background: #eef3fa; }"));
        connect(b, &QToolButton::clicked, this, [this, item] { ToolBarItem(item); });
        row->addWidget(b);
    }
    row->addStretch();
}

// A definition with no positive height gets a panel at least half the viewport high and never
// under 60 (viewport 500 gives 250, viewport 100 gives 60), and that panel is shown even when the
// definition is not visible. Otherwise the height is fixed, or 0 and hidden when not visible.
// Because it reads the viewport's current height, DrawMonth calls it again.
void ColumnListPage::layoutPanels() {
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
        const Definition& d = definitions_[i];
        ChartPanel* panel = panels_[i + 1];
        if (d.Height <= 0)
            panel->setMinimumHeight(std::max(60, scr1->viewport()->height() / 2));
        else
            panel->setFixedHeight(d.Visible ? d.Height : 0);
        panel->setVisible(d.Visible || d.Height <= 0);
    }
}

// Item -4 calls DrawCursorLine(0) on every panel, axis included, before the print callback runs;
// unlisted items do nothing.
void ColumnListPage::ToolBarItem(int itemIndex) {
    switch (itemIndex) {
        case -1: PageMonth(-1); break;
        case -2: PageMonth(1); break;
        case -4:
            for (ChartPanel* p : panels_) p->chart().DrawCursorLine(0);
            if (onPrint) onPrint(*this);
            break;
        default: break;
    }
}

// The cache is updated before drawing so that BuildColumnMonth sees newly stored days; PageMonth
// skips this step.
void ColumnListPage::Refresh() {
    analysis::RefreshColumnCache(context().dm());
    const DateTime day = workspace_.Selection.CurrentDay.days() != 0.0 ? workspace_.Selection.CurrentDay
                                                                        : DateTime(0.0);
    DrawMonth(day);
}

// Wraps the year: January with -1 gives December of the year before. If fromCalendar gives no
// date, nothing is redrawn.
void ColumnListPage::PageMonth(int step) {
    const CalendarTime c = month_.calendar();
    int year = c.year;
    int month = c.month + step;
    if (month < 1) month = 12, --year;
    if (month > 12) month = 1, ++year;
    if (const auto d = DateTime::fromCalendar(year, month, 1)) DrawMonth(*d);
}

// Serves both the screen panels and the off-screen charts of MonthCharts. The span, start day,
// width and data must all be set before ReDrawDiagram, which comes last.
void ColumnListPage::drawChart(int i, charts::Chart& chart, int width) {
    const Definition& d = definitions_[static_cast<std::size_t>(i)];
    charts::LoadDiagramDefinition(context().dm(), charts::kColumnDiagrams, d.Code, d.CodePos, chart);
    // The legend's lines (name, unit) are shown in the window's language.
    std::string legend;
    for (const std::string& line : split(chart.ChannleName, '|'))
        legend += (legend.empty() ? "" : "|") + Translate(line);
    chart.ChannleName = legend;
    chart.TimeLength = kMonthSeconds;
    chart.StartTime = month_.days() - 1;
    chart.DrawWidth = width;
    // The colour key is refilled, one entry per series row, only in the daily statistics and daily
    // event count modes; in other modes it stays empty.
    chart.ClearColorKey();
    analysis::ColumnMonth data = analysis::BuildColumnMonth(context().dm(), d.Code, d.DataMode, month_);
    if (d.DataMode == analysis::kDailyStatistics || d.DataMode == analysis::kDailyEventCounts)
        for (const analysis::ColumnSeriesRow& row : data.Rows) chart.AddColorKey(row.Color, Translate(row.Name));
    chart.SetData(std::move(data.Series));
    chart.ReDrawDiagram();
}

// Takes Cols, TimeLength and the start day from the first chart so that the date ticks line up
// under its columns.
void ColumnListPage::drawAxis(charts::Chart& axis, const charts::Chart& first, int width) {
    axis.Cols = first.Cols;
    axis.StartTime = month_.days() - 1;
    axis.TimeLength = first.TimeLength;
    axis.DrawWidth = width;
    axis.DrawCoordinateX(1, "YYYY-MM-DD", 5);
}

// drawn_ lets resizeEvent redraw at a new width. pictures_ gets one empty image per panel so that
// index 0 stays the axis.
void ColumnListPage::DrawMonth(DateTime dayInMonth) {
    month_ = analysis::MonthStart(dayInMonth);
    drawn_ = true;
    layoutPanels();
    readOutDefinitions_.clear();
    pictures_.assign(panels_.size(), QImage());
    const int width = chartWidth();
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
        ChartPanel* panel = panels_[i + 1];
        drawChart(static_cast<int>(i), panel->chart(), width);
        pictures_[i + 1] = panel->chart().GetPicture();
        // Adds one read-out entry per series row, counted with DataMode -1 whatever the
        // definition's mode; ReadOut uses the same count to find each chart's slice. Name, format
        // and units are taken from the chart after drawChart has loaded them, so this loop must
        // follow the draw.
        for (const analysis::ColumnSeriesRow& row : analysis::BuildColumnMonth(context().dm(), definitions_[i].Code, -1, month_).Rows) {
            TEventList e;
            e.Code = static_cast<std::uint8_t>(definitions_[i].Code);
            e.CodePos = static_cast<std::uint8_t>(definitions_[i].CodePos);
            e.Name = panel->chart().Name;
            e.DisplayName = row.Name;
            e.DisplayFormat = panel->chart().TextFormatY;
            e.Units = panel->chart().Units;
            readOutDefinitions_.push_back(e);
        }
    }
    // The axis copies the first chart, so with no definitions it is not drawn and pictures_[0]
    // stays empty.
    if (panels_.size() > 1) {
        drawAxis(panels_[0]->chart(), panels_[1]->chart(), width);
        pictures_[0] = panels_[0]->chart().GetPicture();
    }
    scr1->verticalScrollBar()->setValue(0);
}

std::vector<QImage> ColumnListPage::MonthPictures(int width) {
    std::vector<QImage> pictures;
    for (const auto& chart : MonthCharts(width)) pictures.push_back(charts::DrawChartSnapshot(*chart, 1.0));
    return pictures;
}

// Draws on fixed-size off-screen hosts, so the panels, pictures_ and the read-out stay as they
// are. A definition without a positive height gets 150 pixels here, and hidden definitions are
// drawn too. hosts is declared before drawn, so the charts are destroyed before the hosts they
// were built on. The axis snapshot always comes first, even when no chart exists.
charts::ChartSnapshotList ColumnListPage::MonthCharts(int width) {
    charts::FixedChartHost axisHost(width, kAxisHeight);
    axisHost.panelColor = QColor(210, 220, 230);
    axisHost.panelFont = panels_[0]->font();
    charts::Chart axis(axisHost);
    std::vector<std::unique_ptr<charts::FixedChartHost>> hosts;
    std::vector<std::unique_ptr<charts::Chart>> drawn;
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
        const int height = definitions_[i].Height > 0 ? definitions_[i].Height : 150;
        hosts.push_back(std::make_unique<charts::FixedChartHost>(width, height));
        hosts.back()->panelColor = QColor(210, 220, 230);
        hosts.back()->panelFont = panels_[i + 1]->font();
        drawn.push_back(std::make_unique<charts::Chart>(*hosts.back()));
        drawChart(static_cast<int>(i), *drawn.back(), width);
    }
    if (!drawn.empty()) drawAxis(axis, *drawn.front(), width);
    charts::ChartSnapshotList snapshots;
    snapshots.push_back(std::make_shared<const charts::ChartSnapshot>(charts::SnapshotChart(axis, "YYYY-MM-DD", 5)));
    for (const auto& chart : drawn) snapshots.push_back(std::make_shared<const charts::ChartSnapshot>(charts::SnapshotChart(*chart)));
    return snapshots;
}

int ColumnListPage::chartWidth() const { return std::max(300, scr1->viewport()->width()); }

// x may be negative when it comes from hoverLegend. The entries of readOutDefinitions_ from next
// to end belong to chart i. next moves on even when a chart is skipped, which keeps the later
// charts aligned.
std::vector<std::string> ColumnListPage::ReadOut(int x) {
    std::vector<std::string> lines;
    std::size_t next = 0;
    for (ChartPanel* p : panels_) p->chart().DrawCursorLine(x);
    for (std::size_t i = 1; i < panels_.size(); ++i) {
        charts::Chart& chart = panels_[i]->chart();
        std::vector<std::string> chartLines;
        const std::string text = chart.GetPointData(x);
        const std::size_t rows = analysis::BuildColumnMonth(context().dm(), definitions_[i - 1].Code, -1, month_).Rows.size();
        const std::size_t end = std::min(readOutDefinitions_.size(), next + rows);
        // A chart is read only when it has a name, its panel is not collapsed to 0 and the point
        // text is neither empty nor "0".
        if (!chart.Name.empty() && panels_[i]->height() > 0 && !text.empty() && text != "0") {
            const std::vector<std::string> parts = split(text, '|');
            const int dayIndex = std::atoi(parts[0].c_str());
            std::size_t def = next;
            for (std::size_t j = 1; j + 1 < parts.size() && def < end; j += 2) {
                const TEventList& e = readOutDefinitions_[def];
                const std::int32_t xv = std::atoi(parts[j].c_str());
                const std::int32_t yv = std::atoi(parts[j + 1].c_str());
                // The point text is the day index followed by value pairs. Codes under 200 use one
                // definition per pair and show the pair's first value through GetLogicValue when
                // it is non-zero. Other codes read each pair as second offsets from that day's
                // start, and a zero start ends the list.
                if (e.Code < 200) {
                    if (xv != 0)
                        chartLines.push_back("    " + padRight(Translate(e.DisplayName), 16) +
                                             padLeft(formatFloat(chart.GetLogicValue(xv), e.DisplayFormat), 6) +
                                             " " + Translate(e.Units));
                    ++def;
                } else {
                    if (xv == 0) break;
                    const DateTime from = DateTime(chart.StartTime + dayIndex).addSeconds(xv);
                    const DateTime to = DateTime(chart.StartTime + dayIndex).addSeconds(yv);
                    chartLines.push_back("    " + from.format(DateTimeForm::DateTimeText) + " >> " +
                                         to.format(DateTimeForm::DateTimeText).substr(11));
                }
            }
        }
        next = end;
        if (!chartLines.empty()) {
            lines.push_back(Translate(chart.Name));
            lines.insert(lines.end(), chartLines.begin(), chartLines.end());
            lines.push_back("-");
        }
    }
    // The date heading goes on top only when there are lines and the axis point's start time plus
    // 0.5 lies after the month's start value.
    if (!lines.empty() && panels_.size() > 1) {
        const double moment = panels_[0]->chart().GetPointStartTime(x) + 0.5;
        if (moment > month_.days()) {
            lines.insert(lines.begin(), "-");
            lines.insert(lines.begin(), Translate(std::string_view("Date")) + ": " +
                                            DateTime(moment).format(DateTimeForm::DateText));
        }
    }
    return lines;
}

bool ColumnListPage::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message == msg::WM_REFRESH) {
        Refresh();
        return true;
    }
    return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
}

void ColumnListPage::hover(int x, QPoint screen) { showReadOut(x, screen); }

// Over a legend band there is no column to read: the read-out goes.
void ColumnListPage::hoverLegend(int tag, QPoint corner) { showReadOut(-tag, corner); }

// The text is escaped and wrapped in <pre> so the space padding keeps its columns. No lines hides
// the tooltip; otherwise it appears 16 pixels right of and below the point.
void ColumnListPage::showReadOut(int x, QPoint at) {
    const std::vector<std::string> lines = ReadOut(x);
    QString text;
    for (const std::string& l : lines) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(l);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(at + QPoint(16, 16), QStringLiteral("<pre>%1</pre>").arg(text.toHtmlEscaped()), this);
}

// Viewport wheel events are always consumed. Each event moves the bar one single step, down for a
// negative delta and up otherwise, whatever the size of the turn.
bool ColumnListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scr1->viewport() && event->type() == QEvent::Wheel) {
        // Wheel turns scroll the charts only while this page is shown.
        if (workspace_.ActivePage != 4) return true;
        auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = scr1->verticalScrollBar();
        bar->setValue(bar->value() + (wheel->angleDelta().y() < 0 ? bar->singleStep() : -bar->singleStep()));
        return true;
    }
    return TranslatedWindow::eventFilter(watched, event);
}

// Nothing is redrawn before the first DrawMonth; the listener registration runs on every resize.
void ColumnListPage::resizeEvent(QResizeEvent* event) {
    TranslatedWindow::resizeEvent(event);
    // Saved chart settings arrive as a refresh.
    gui::RegisterSettingsListener(context(), this);
    if (drawn_) DrawMonth(month_);
}

}  // namespace somnexa::gui
