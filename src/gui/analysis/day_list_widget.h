#pragma once
// The analysis window's day list: every therapy day with use, grouped by
// month (newest first), each day a row with its usage bar coloured by
// pressure, a mark when the day has a log file and a red cross over it when
// a damaged data file was left out of the day's figures. Only the rows in view are
// painted, so years of nights open at once.

#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/month_usage.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::gui {

class DayListWidget : public QWidget {
public:
    explicit DayListWidget(storage::Databases& dm, QWidget* parent = nullptr);

    static constexpr int kCaptionHeight = 26;
    static constexpr int kRowHeight = 25;

    void setDays(std::vector<analysis::DayUsage> days);
    const std::vector<analysis::DayUsage>& days() const { return days_; }
    int monthCount() const { return static_cast<int>(groups_.size()); }
    // "YYYY-MM" of each month group.
    std::vector<std::string> monthCaptions() const;

    // Marks exactly the listed days ("YYYY-MM-DD") as selected.
    void MarkDays(const std::vector<std::string>& days);
    bool isMarked(int dayIndex) const { return marked_.contains(dayIndex); }
    // The day index of a row at a point, -1 when none.
    int dayAt(QPoint p) const;
    QRect rowRect(int dayIndex) const;

    // A click on a day row.
    std::function<void(int dayIndex)> onDayClicked;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Group {
        std::string Caption;  // "YYYY-MM"
        int First = 0;        // first day index
        int Count = 0;
        int Top = 0;
    };
    bool hasLogFile(int dayIndex);
    bool hasDamagedFile(int dayIndex);

    storage::Databases& dm_;
    std::vector<analysis::DayUsage> days_;
    std::vector<Group> groups_;
    std::vector<int> dayTop_;
    std::set<int> marked_;
    std::map<int, bool> logFiles_;  // looked up when first painted
    std::map<int, bool> damagedFiles_;
    int height_ = 0;
};

}  // namespace somnexa::gui
