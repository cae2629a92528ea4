/*
 * Provides a row for choosing a month: arrow buttons, a centred caption label, year and month spin
 * boxes, and a Today button. The chosen month lives only in the two spin boxes. The arrows move it
 * within the year box's range, carrying across year ends, and then call onNavigate. Today and a
 * field losing focus are only passed on to onToday and onFieldExit. The caption text is not set
 * here.
 */
#include "gui/analysis/month_navigator.h"

#include <QEvent>
#include <QHBoxLayout>

namespace somnexa::gui {

namespace {

// A flat tool button carrying a text and an object name.
QToolButton* arrow(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

MonthNavigator::MonthNavigator(QWidget* parent) : QWidget(parent) {
    btnYearLeft = arrow(QStringLiteral("«"), QStringLiteral("btnYearLeft"), this);
    btnLeft = arrow(QStringLiteral("‹"), QStringLiteral("btnLeft"), this);
    lblDateTime = new QLabel(this);
    lblDateTime->setObjectName(QStringLiteral("lblDateTime"));
    lblDateTime->setAlignment(Qt::AlignCenter);
    lblDateTime->setMinimumWidth(160);
    QFont f = lblDateTime->font();
    f.setPixelSize(20);  // the program style gives fonts in pixels: no point size to grow from
    f.setBold(true);
    lblDateTime->setFont(f);
    btnRight = arrow(QStringLiteral("›"), QStringLiteral("btnRight"), this);
    btnYearRight = arrow(QStringLiteral("»"), QStringLiteral("btnYearRight"), this);
    imgToday = arrow(QStringLiteral("Today"), QStringLiteral("imgToday"), this);
    imgToday->setToolTip(QStringLiteral("Today"));
    edtYear = new QSpinBox(this);
    edtYear->setObjectName(QStringLiteral("edtYear"));
    // The arrow handlers stop at the same minimum and maximum, so the buttons never push the year
    // past this range.
    edtYear->setRange(2010, 2049);
    edtMonth = new QSpinBox(this);
    edtMonth->setObjectName(QStringLiteral("edtMonth"));
    edtMonth->setRange(1, 12);
    // The filter lets the widget see the fields lose focus, which triggers onFieldExit.
    edtYear->installEventFilter(this);
    edtMonth->installEventFilter(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(btnYearLeft);
    row->addWidget(btnLeft);
    row->addWidget(lblDateTime);
    row->addWidget(btnRight);
    row->addWidget(btnYearRight);
    row->addSpacing(16);
    row->addWidget(edtYear);
    row->addWidget(edtMonth);
    row->addWidget(imgToday);
    row->addStretch();

    connect(btnLeft, &QToolButton::clicked, this, [this] { btnLeftClick(); });
    connect(btnRight, &QToolButton::clicked, this, [this] { btnRightClick(); });
    connect(btnYearLeft, &QToolButton::clicked, this, [this] { btnYearLeftClick(); });
    connect(btnYearRight, &QToolButton::clicked, this, [this] { btnYearRightClick(); });
    connect(imgToday, &QToolButton::clicked, this, [this] {
        if (onToday) onToday();
    });
}

// Does not call onNavigate, and QSpinBox clamps values outside its range.
void MonthNavigator::setMonth(int year, int month) {
    edtYear->setValue(year);
    edtMonth->setValue(month);
}

// In January the year drops and the month becomes 12. In January of the minimum year nothing
// changes and onNavigate is not called.
void MonthNavigator::btnLeftClick() {
    if (month() == 1) {
        if (year() <= edtYear->minimum()) return;
        setMonth(year() - 1, 12);
    } else {
        setMonth(year(), month() - 1);
    }
    if (onNavigate) onNavigate();
}

// In December the year rises and the month becomes 1, except at the maximum year, where nothing
// happens.
void MonthNavigator::btnRightClick() {
    if (month() == 12) {
        if (year() >= edtYear->maximum()) return;
        setMonth(year() + 1, 1);
    } else {
        setMonth(year(), month() + 1);
    }
    if (onNavigate) onNavigate();
}

// The year buttons keep the month as it is.
void MonthNavigator::btnYearLeftClick() {
    if (year() <= edtYear->minimum()) return;
    edtYear->setValue(year() - 1);
    if (onNavigate) onNavigate();
}

void MonthNavigator::btnYearRightClick() {
    if (year() >= edtYear->maximum()) return;
    edtYear->setValue(year() + 1);
    if (onNavigate) onNavigate();
}

// Every FocusOut of either field calls onFieldExit, whether or not the value changed. The event
// still goes on to the base class, not consumed.
bool MonthNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && onFieldExit) onFieldExit();
    return QWidget::eventFilter(watched, event);
}

}  // namespace somnexa::gui
