/*
 * Draws the analysis window's day list as month groups of day rows and turns clicks into day
 * indexes. setDays does all the layout once: it groups consecutive days by month and records each
 * group's top and each day's top, and the total height becomes the minimum height. paintEvent uses
 * those positions to draw only the groups and rows inside the exposed area. The log-file and
 * damaged-file checks run only for rows being painted and are cached per day until the next
 * setDays.
 */
#include "gui/analysis/day_list_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "analysis/patient_data.h"
#include "gui/analysis/usage_bars.h"

namespace somnexa::gui {

namespace {

const QColor kGroupColour(214, 223, 247);
const QColor kCaptionEnd(198, 211, 247);
const QColor kBorder(102, 122, 216);
const QColor kHighlight(0, 120, 215);
const QColor kWorkspace(171, 171, 171);
const QColor kShadow(160, 160, 160);
const QColor kDamagedMark(200, 0, 0);

}  // namespace

DayListWidget::DayListWidget(storage::Databases& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("grbData"));
    setMinimumWidth(200);
}

void DayListWidget::setDays(std::vector<analysis::DayUsage> days) {
    days_ = std::move(days);
    groups_.clear();
    dayTop_.assign(days_.size(), 0);
    marked_.clear();
    logFiles_.clear();
    damagedFiles_.clear();
    int top = 0;
    for (std::size_t i = 0; i < days_.size(); ++i) {
        // A group is keyed by the first 7 characters of the date text and starts whenever that key
        // changes, so a month that appears again later opens a second group. For three days of one
        // month and two of the next: caption at 0, rows at 26, 51 and 76; a 6-pixel gap, caption
        // at 107, rows at 133 and 158; height 183 + 4 = 187.
        const std::string month = days_[i].Date.format(DateTimeForm::DateText).substr(0, 7);
        if (groups_.empty() || groups_.back().Caption != month) {
            if (!groups_.empty()) top += 6;
            groups_.push_back({month, static_cast<int>(i), 0, top});
            top += kCaptionHeight;
        }
        ++groups_.back().Count;
        dayTop_[i] = top;
        top += kRowHeight;
    }
    height_ = top + 4;
    setMinimumHeight(height_);
    updateGeometry();
    update();
}

std::vector<std::string> DayListWidget::monthCaptions() const {
    std::vector<std::string> captions;
    for (const Group& g : groups_) captions.push_back(g.Caption);
    return captions;
}

QSize DayListWidget::sizeHint() const { return QSize(210, height_); }

// Days absent from the list are unmarked, and strings that match no day are ignored.
void DayListWidget::MarkDays(const std::vector<std::string>& days) {
    const std::set<std::string> wanted(days.begin(), days.end());
    marked_.clear();
    for (std::size_t i = 0; i < days_.size(); ++i)
        if (wanted.contains(days_[i].Date.format(DateTimeForm::DateText))) marked_.insert(static_cast<int>(i));
    update();
}

QRect DayListWidget::rowRect(int dayIndex) const {
    // An out-of-range index gives an empty rectangle.
    if (dayIndex < 0 || static_cast<std::size_t>(dayIndex) >= dayTop_.size()) return {};
    return QRect(0, dayTop_[static_cast<std::size_t>(dayIndex)], width(), kRowHeight);
}

// Only y is used. A point on a caption or in the gap between groups gives -1. With the example
// above, y 140 falls in the second group at 3 + 7 / 25, which is day 3.
int DayListWidget::dayAt(QPoint p) const {
    for (const Group& g : groups_) {
        const int firstTop = g.Top + kCaptionHeight;
        if (p.y() < firstTop || p.y() >= firstTop + g.Count * kRowHeight) continue;
        return g.First + (p.y() - firstTop) / kRowHeight;
    }
    return -1;
}

// The day's date text is looked up once; later paints reuse the stored answer.
bool DayListWidget::hasLogFile(int dayIndex) {
    const auto it = logFiles_.find(dayIndex);
    if (it != logFiles_.end()) return it->second;
    const bool has = analysis::DayHasLogFile(dm_, days_[static_cast<std::size_t>(dayIndex)].Date.format(DateTimeForm::DateText));
    logFiles_[dayIndex] = has;
    return has;
}

bool DayListWidget::hasDamagedFile(int dayIndex) {
    const auto it = damagedFiles_.find(dayIndex);
    if (it != damagedFiles_.end()) return it->second;
    const bool damaged =
        analysis::DayHasDamagedFile(dm_, days_[static_cast<std::size_t>(dayIndex)].Date.format(DateTimeForm::DateText));
    damagedFiles_[dayIndex] = damaged;
    return damaged;
}

// Group frames are one pixel narrower than the widget so that the right border stays inside it,
// and any group or row outside the exposed area is skipped.
void DayListWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect area = event->rect();
    p.fillRect(area, QColor(210, 220, 230));
    for (const Group& g : groups_) {
        const QRect box(0, g.Top, width() - 1, kCaptionHeight + g.Count * kRowHeight);
        if (!box.intersects(area)) continue;
        p.setPen(kBorder);
        p.setBrush(kGroupColour);
        p.drawRect(box);
        QLinearGradient caption(0, 0, width(), 0);
        caption.setColorAt(0, Qt::white);
        caption.setColorAt(1, kCaptionEnd);
        p.fillRect(QRect(1, g.Top + 1, width() - 2, kCaptionHeight - 1), caption);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(QColor(33, 66, 165));
        p.drawText(QRect(10, g.Top, width() - 20, kCaptionHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(g.Caption));
        p.setFont(font());
        for (int i = g.First; i < g.First + g.Count; ++i) {
            const QRect row = rowRect(i).adjusted(1, 0, -2, 0);
            if (!row.intersects(area)) continue;
            const analysis::DayUsage& day = days_[static_cast<std::size_t>(i)];
            const bool selected = marked_.contains(i);
            p.fillRect(row, selected ? kHighlight : kGroupColour);
            p.setPen(selected ? Qt::white : Qt::black);
            p.drawText(QPoint(row.left() + 25, row.top() + 7 + p.fontMetrics().ascent()), QString::fromStdString(day.Day));
            p.setPen(kWorkspace);
            p.setBrush(kShadow);
            p.drawRoundedRect(QRect(QPoint(58, row.top() + 5), QPoint(162, row.top() + 20)), 2, 2);
            p.setPen(Qt::white);
            for (const BarPiece& piece : LayoutBar(day, 60, 160, 100)) {
                p.setBrush(PressureQColor(piece.Level));
                p.drawRoundedRect(QRect(QPoint(piece.Left, row.top() + 6), QPoint(piece.Right, row.top() + 19)), 1.5, 1.5);
            }
            if (hasLogFile(i)) {
                p.setPen(QColor(40, 90, 160));
                p.setBrush(QColor(230, 240, 255));
                p.drawRect(QRect(177, row.top() + 5, 12, 15));
                for (int y : {9, 12, 15}) p.drawLine(180, row.top() + y, 186, row.top() + y);
            }
            if (hasDamagedFile(i)) {
                // A red cross over the file: the day's figures left a damaged file out.
                p.setPen(QPen(kDamagedMark, 2));
                // The cross is drawn after the log-file mark and spans 175 to 191, so it covers
                // the mark.
                p.drawLine(175, row.top() + 4, 191, row.top() + 21);
                p.drawLine(191, row.top() + 4, 175, row.top() + 21);
            }
        }
    }
}

// Only the left button counts, and only on a row; the callback is optional.
void DayListWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int day = dayAt(event->position().toPoint());
    if (day >= 0 && onDayClicked) onDayClicked(day);
}

}  // namespace somnexa::gui
