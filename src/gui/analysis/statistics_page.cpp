/*
 * Shows the statistics page: a scrollable set of captioned value grids whose value labels,
 * captions and units are kept in the labels_, rows_ and units_ maps by object name. Figures for
 * the workspace selection are computed and their named texts written into the matching labels;
 * then the sessions combo is filled and its first session fills the working-parameter rows. The
 * period combo sets a range ending at the workspace's ReferenceDay. The date edits call
 * RangeQuery, which replaces the selection's days, recomputes and passes the day texts to
 * markDays. changing_ keeps date changes made by the code itself from starting a query.
 */
#include "gui/analysis/statistics_page.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "analysis/day_lists.h"
#include "analysis/patient_data.h"
#include "analysis/pooled_percentiles.h"
#include "analysis/session_settings.h"
#include "analysis/therapy_day.h"
#include "gui/base/window_messages.h"
#include "storage/databases.h"

namespace somnexa::gui {

namespace {

// The two arrays are parallel. Index 0 is the custom range with editable dates; indexes 2 to 6
// match the cases in cbDateUseChange.
const char* const kPeriodsEnglish[] = {"Custom", "One Day", "One Week", "One Month", "Three Months", "Six Months", "One Year"};
const char* const kPeriodsChinese[] = {"自定义", "一天", "一周", "一个月", "三个月", "六个月", "一年"};

// Built from the calendar fields, with no text in between.
QDate toQDate(DateTime d) {
    const CalendarTime c = d.calendar();
    return QDate(c.year, c.month, c.day);
}


}  // namespace

StatisticsPage::StatisticsPage(gui::AppContext& context, AnalysisWorkspace& workspace, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmTableStatic"), parent), workspace_(workspace) {
    setWindowTitle(QStringLiteral("Static Table"));
    buildLayout();
}

// Unknown names give nullptr, so callers can skip labels that do not exist.
QLabel* StatisticsPage::label(const QString& name) const {
    const auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

// rows_ holds the caption labels; an unknown name gives an empty string.
QString StatisticsPage::captionOf(const QString& name) const {
    const auto it = rows_.find(name);
    return it == rows_.end() ? QString() : static_cast<QLabel*>(it->second)->text();
}

void StatisticsPage::buildLayout() {
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    outer->addWidget(scroll);
    auto* v = new QVBoxLayout(page);

    // Each section gets a bold head one point larger, a rule and a grid whose column 5 takes the
    // spare width, so columns 0 to 4 keep their natural width.
    auto section = [&](const char* caption) {
        auto* head = new QLabel(QString::fromUtf8(caption), page);
        QFont f = head->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 1);
        head->setFont(f);
        v->addWidget(head);
        auto* rule = new QFrame(page);
        rule->setFrameShape(QFrame::HLine);
        v->addWidget(rule);
        auto* grid = new QGridLayout();
        grid->setColumnStretch(5, 1);
        grid->setHorizontalSpacing(16);
        v->addLayout(grid);
        return grid;
    };
    // A value takes three columns: caption, value and an optional unit. Starting at column 0 or 3
    // puts two values on a row. The maps are keyed by name, so registering a name twice replaces
    // the earlier widgets.
    auto value = [&](QGridLayout* grid, int row, int column, const char* caption, const char* name,
                     const char* unit = nullptr) {
        auto* c = new QLabel(QString::fromUtf8(caption), page);
        auto* l = new QLabel(page);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(110);
        grid->addWidget(c, row, column);
        grid->addWidget(l, row, column + 1);
        if (unit) {
            auto* u = new QLabel(QString::fromUtf8(unit), page);
            grid->addWidget(u, row, column + 2);
            units_[QString::fromLatin1(name)] = u;
        }
        labels_[QString::fromLatin1(name)] = l;
        rows_[QString::fromLatin1(name)] = c;
        return l;
    };

    QGridLayout* g = section("Using date");
    cbDateUse = new QComboBox(page);
    cbDateUse->setObjectName(QStringLiteral("cbDateUse"));
    dtBegin = new QDateEdit(page);
    dtBegin->setObjectName(QStringLiteral("dtBegin"));
    dtBegin->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtBegin->setCalendarPopup(true);
    dtEnd = new QDateEdit(page);
    dtEnd->setObjectName(QStringLiteral("dtEnd"));
    dtEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtEnd->setCalendarPopup(true);
    auto* pickers = new QHBoxLayout();
    pickers->addWidget(cbDateUse);
    pickers->addWidget(dtBegin);
    pickers->addWidget(new QLabel(QStringLiteral("->"), page));
    pickers->addWidget(dtEnd);
    pickers->addStretch();
    g->addLayout(pickers, 0, 0, 1, 6);
    value(g, 1, 0, "Using date", "lblUsingDate");
    value(g, 1, 3, "Number of day", "lblNumber");
    value(g, 2, 0, "Total of day", "lblTotal");
    value(g, 2, 3, "Effective use days", "lblDays");

    g = section("Index analysis");
    value(g, 0, 0, "Apnea index", "lblAI");
    value(g, 0, 3, "Hypopnea index", "lblHI");
    value(g, 1, 0, "A&H index", "lblAHI");
    value(g, 1, 3, "Snore index", "lblSI");
    value(g, 2, 0, "FlowLimit index", "lblFI");
    // The snore and flow-limit rows stay hidden: showFigures may set their text, but nothing in
    // this file shows them again.
    for (const char* hidden : {"lblSI", "lblFI"}) {
        labels_[QString::fromLatin1(hidden)]->hide();
        rows_[QString::fromLatin1(hidden)]->hide();
    }

    g = section("Parameter analysis");
    g->addWidget(new QLabel(QStringLiteral("Press"), page), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Leakage"), page), 0, 4);
    value(g, 1, 0, "Maximum", "lblMaxP", "cmH2O");
    value(g, 2, 0, "95th Percentile", "lbl95thP", "cmH2O");
    value(g, 3, 0, "Mean", "lblAvgP", "cmH2O");
    value(g, 1, 3, "Maximum", "lblMaxF", "l/min");
    value(g, 2, 3, "95th Percentile", "lbl95thF", "l/min");
    value(g, 3, 3, "Mean", "lblAvgF", "l/min");
    // Shown only when a damaged data file was left out of the figures.
    auto* incomplete = new QLabel(page);
    incomplete->setObjectName(QStringLiteral("lblIncomplete"));
    incomplete->setWordWrap(true);
    incomplete->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    incomplete->hide();
    g->addWidget(incomplete, 4, 0, 1, 6);
    // Registered in labels_ only, so it has no caption and captionOf returns an empty string for
    // it.
    labels_[incomplete->objectName()] = incomplete;

    g = section("Working parameters");
    cobList = new QComboBox(page);
    cobList->setObjectName(QStringLiteral("cobList"));
    g->addWidget(cobList, 0, 0, 1, 3);
    value(g, 1, 0, "Automatic switching", "lblAutoOnOff");
    value(g, 1, 3, "Delay Press", "lblDelayPress", "min");
    value(g, 2, 0, "Device model", "lblWorkMode");
    value(g, 2, 3, "Press", "lblEPAP", "cmH2O");
    value(g, 3, 0, "Insp press", "lblIPAP", "cmH2O");
    value(g, 3, 3, "Start press", "lblStartPress", "cmH2O");
    value(g, 4, 0, "ISlop", "lblISlopValue");
    value(g, 4, 3, "EPR", "lblISlop", "gear");
    value(g, 5, 0, "Exp sensitivity", "lblESens");
    value(g, 5, 3, "Respiratory frequency", "lblBPM");
    value(g, 6, 0, "Insptime", "lblInspTime", "sec");
    v->addStretch();

    // Filled before the connections are made, so building the page does not run a query.
    fillPeriodItems();
    // activated fires only on the user's choice, whereas dateChanged also fires on setDate, which
    // is why the date handlers check changing_.
    connect(cbDateUse, &QComboBox::activated, this, [this](int item) { cbDateUseChange(item); });
    connect(dtBegin, &QDateEdit::dateChanged, this, [this] { dtBeginChange(); });
    connect(dtEnd, &QDateEdit::dateChanged, this, [this] { dtEndChange(); });
    connect(cobList, &QComboBox::activated, this, [this](int item) { cobListChange(item); });
}

// The chosen index survives refilling; on the first fill, when nothing is chosen yet, item 1 is
// selected. English names are used when LanguageCode equals 3, the Chinese names otherwise.
void StatisticsPage::fillPeriodItems() {
    const int current = cbDateUse->currentIndex();
    cbDateUse->clear();
    for (int i = 0; i < 7; ++i)
        cbDateUse->addItem(QString::fromUtf8(context().LanguageCode == 3 ? kPeriodsEnglish[i] : kPeriodsChinese[i]));
    cbDateUse->setCurrentIndex(current < 0 ? 1 : current);
}

void StatisticsPage::FormShow() { OpeningDisplay(); }

// WM_REFRESH rebuilds the page and is reported as handled; other messages go to the base window.
bool StatisticsPage::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message == msg::WM_REFRESH) {
        OpeningDisplay();
        return true;
    }
    return TranslatedWindow::WindowMessage(message, wParam, lParam, result);
}

// Texts whose names match no label are ignored. The incomplete line shows only when damaged files
// were left out. The sessions list is then refilled from the new data.
void StatisticsPage::showFigures(analysis::FigureRules rules) {
    analysis::SelectionFigures& data = workspace_.Selection.PatientData;
    figures_ = ComputePeriodFigures(context().dm(), data, rules);
    for (const analysis::NamedText& t : TableFigureTexts(figures_))
        if (QLabel* l = label(QString::fromStdString(t.Name))) l->setText(QString::fromStdString(t.Text));
    if (QLabel* l = label(QStringLiteral("lblIncomplete"))) {
        l->setText(QString::fromStdString(IncompleteText(figures_.DamagedFiles)));
        l->setVisible(figures_.Incomplete());
    }
    fillSessions();
}

// Period applies only when the shown figures came from a period query and the selection still has
// the same number of days and the same last day. For example, 7 days queried and still 7 with an
// unchanged last day gives Period; a selection now holding 5 days gives ByDayCount.
analysis::FigureRules StatisticsPage::figureRules() const {
    const analysis::SelectionFigures& data = workspace_.Selection.PatientData;
    const bool sameAsQuery = periodQuery_ && data.Dates.size() == static_cast<std::size_t>(figures_.DayCount) &&
                             !data.Dates.empty() &&
                             data.Dates.back().format(DateTimeForm::DateText) == figures_.LastDay;
    return sameAsQuery ? analysis::FigureRules::Period : analysis::FigureRules::ByDayCount;
}

// The rule is decided before ComputePatientData, so it compares the figures shown with the
// selection as it stood. With no days, the page keeps what it showed. With one day both edits show
// it and are disabled, and One Day is chosen unless the figures came from a period. changing_
// keeps these setDate calls from starting RangeQuery.
void StatisticsPage::OpeningDisplay() {
    changing_ = true;
    fillPeriodItems();
    analysis::SelectionFigures& data = workspace_.Selection.PatientData;
    const bool sameAsQuery = figureRules() == analysis::FigureRules::Period;
    analysis::ComputePatientData(context().dm(), context().CurrentPatientID, data);
    const std::size_t n = data.Dates.size();
    if (n == 0) {
        changing_ = false;
        return;
    }
    if (n == 1) {
        dtBegin->setDate(toQDate(data.Dates.front()));
        dtEnd->setDate(toQDate(data.Dates.front()));
        dtBegin->setEnabled(false);
        dtEnd->setEnabled(false);
        if (!sameAsQuery) cbDateUse->setCurrentIndex(1);
    } else {
        dtBegin->setDate(toQDate(data.Dates.back()));
        dtEnd->setDate(toQDate(data.Dates.front()));
    }
    periodQuery_ = sameAsQuery;
    showFigures(sameAsQuery ? analysis::FigureRules::Period : analysis::FigureRules::ByDayCount);
    changing_ = false;
}

// Returns false when the day lookup fails or finds no days, leaving the selection untouched. On
// success it replaces the selection's days, recomputes, resets the report days and shows the
// figures as a period. Only after that is the first day moved to its therapy-day start and stored
// as CurrentDay, so the figures were computed from the dates as found.
bool StatisticsPage::RangeQuery() {
    storage::Databases& dm = context().dm();
    const std::string begin = dtBegin->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string end = dtEnd->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::optional<arTDate> found = analysis::TherapyDaysInRange(dm, begin, end);
    if (!found) return false;
    const arTDate& dates = *found;
    std::vector<std::string> texts;
    for (const DateTime& date : dates) texts.push_back(date.format(DateTimeForm::DateText));
    if (dates.empty()) {
        ShowWarning("The current user data!");
        return false;
    }
    analysis::SelectionFigures& data = workspace_.Selection.PatientData;
    data.Dates = dates;
    analysis::ComputePatientData(dm, context().CurrentPatientID, data);
    workspace_.Selection.ResetReportDays();
    periodQuery_ = true;
    showFigures(analysis::FigureRules::Period);
    workspace_.Selection.CurrentDay = analysis::TherapyDayStart(data.Dates.front());
    data.Dates.front() = workspace_.Selection.CurrentDay;
    if (markDays) markDays(texts);
    return true;
}

// Item 0 only enables the edits, and no query runs. Item 1 sets both ends to the reference day.
// With item 2, six days back gives a 7-day range ending on the reference day; items 3 to 6 go back
// 1, 3, 6 or 12 months. Without a parsable ReferenceDay no query runs.
void StatisticsPage::cbDateUseChange(int item) {
    changing_ = true;
    if (cbDateUse->currentIndex() != item) cbDateUse->setCurrentIndex(item);
    dtBegin->setEnabled(item == 0);
    dtEnd->setEnabled(item == 0);
    const auto reference = DateTime::parse(workspace_.ReferenceDay);
    if (item > 0 && reference) {
        const QDate r = toQDate(*reference);
        QDate begin = r;
        switch (item) {
            case 2: begin = r.addDays(-6); break;
            case 3: begin = r.addMonths(-1); break;
            case 4: begin = r.addMonths(-3); break;
            case 5: begin = r.addMonths(-6); break;
            case 6: begin = r.addMonths(-12); break;
            default: break;
        }
        dtBegin->setDate(begin);
        dtEnd->setDate(r);
        changing_ = false;
        RangeQuery();
    }
    changing_ = false;
}

void StatisticsPage::dtBeginChange() {
    // Changes made by the code, and a begin after the end, start no query; both edits share this
    // handler.
    if (changing_ || dtBegin->date() > dtEnd->date()) return;
    RangeQuery();
}

void StatisticsPage::dtEndChange() { dtBeginChange(); }

// The first session is selected and shown at once, because setCurrentIndex does not raise
// activated. With no sessions the parameter rows keep their previous texts.
void StatisticsPage::fillSessions() {
    cobList->clear();
    for (const TStartEvent& s : workspace_.Selection.PatientData.Sessions)
        cobList->addItem(QString::fromStdString(DateTime(s.OpenTime).format(DateTimeForm::DateTimeText)));
    if (cobList->count() > 0) {
        cobList->setCurrentIndex(0);
        cobListChange(0);
    }
}

void StatisticsPage::cobListChange(int item) {
    const arTStartEvent& sessions = workspace_.Selection.PatientData.Sessions;
    // Out-of-range items, including -1 for an empty combo, are ignored.
    if (item < 0 || static_cast<std::size_t>(item) >= sessions.size()) return;
    const analysis::TableSettings s = analysis::ComputeTableSettings(sessions[static_cast<std::size_t>(item)], context().dm(),
                                                 [this](std::string_view t) { return Translate(t); });
    auto set = [this](const char* name, const std::string& text) {
        if (QLabel* l = label(QString::fromLatin1(name))) l->setText(QString::fromStdString(text));
    };
    // An empty optional leaves the caption unchanged.
    auto caption = [this](const char* name, const std::optional<std::string>& text) {
        if (text) static_cast<QLabel*>(rows_[QString::fromLatin1(name)])->setText(QString::fromStdString(*text));
    };
    // An empty optional leaves the row's visibility unchanged. Otherwise the caption, the value
    // and any unit are shown or hidden together.
    auto show = [this](const char* name, const std::optional<bool>& visible) {
        if (!visible) return;
        labels_[QString::fromLatin1(name)]->setVisible(*visible);
        rows_[QString::fromLatin1(name)]->setVisible(*visible);
        if (const auto u = units_.find(QString::fromLatin1(name)); u != units_.end()) u->second->setVisible(*visible);
    };
    set("lblAutoOnOff", s.AutoOnOff);
    set("lblDelayPress", s.DelayPress);
    set("lblWorkMode", s.WorkMode);
    set("lblEPAP", s.EPAP);
    set("lblIPAP", s.IPAP);
    set("lblISlop", s.Sensitivity);
    set("lblStartPress", s.StartPress);
    set("lblISlopValue", s.ISlop);
    set("lblESens", s.ESens);
    set("lblBPM", s.BPM);
    set("lblInspTime", s.InspTime);
    caption("lblEPAP", s.EPAPCaption);
    caption("lblIPAP", s.IPAPCaption);
    caption("lblISlop", s.SensitivityCaption);
    show("lblIPAP", s.ShowIPAP);
    show("lblISlopValue", s.ShowISlopRow);
    show("lblESens", s.ShowESens);
    show("lblBPM", s.ShowBPMAndInspTime);
    show("lblInspTime", s.ShowBPMAndInspTime);
    // ShowDelayPress is a plain bool, so this row's visibility is set on every call.
    show("lblDelayPress", std::optional<bool>(s.ShowDelayPress));
    // The gear unit is switched on its own, apart from the EPR row, which stays visible.
    if (s.ShowGearUnit) units_[QStringLiteral("lblISlop")]->setVisible(*s.ShowGearUnit);
}

}  // namespace somnexa::gui
