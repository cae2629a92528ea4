#pragma once
// The month head of the calendar and the column chart: year and month back
// and forth, "Today", the two numeric fields (2010..2049, 1..12) and the
// month caption.

#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace somnexa::gui {

class MonthNavigator : public QWidget {
public:
    explicit MonthNavigator(QWidget* parent = nullptr);

    int year() const { return edtYear->value(); }
    int month() const { return edtMonth->value(); }
    void setMonth(int year, int month);

    // Called after a button moved the month (fields already set).
    std::function<void()> onNavigate;
    // "Today" pressed.
    std::function<void()> onToday;
    // A field was left after editing.
    std::function<void()> onFieldExit;

    void btnLeftClick();
    void btnRightClick();
    void btnYearLeftClick();
    void btnYearRightClick();

    QToolButton* btnYearLeft;
    QToolButton* btnLeft;
    QLabel* lblDateTime;
    QToolButton* btnRight;
    QToolButton* btnYearRight;
    QToolButton* imgToday;
    QSpinBox* edtYear;
    QSpinBox* edtMonth;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace somnexa::gui
