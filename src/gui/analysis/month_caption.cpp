/*
 * Fills the window's translated month format with the year, the English short month name and the
 * two-digit month.
 */
#include "gui/analysis/month_caption.h"

#include <QLocale>

namespace somnexa::gui {

QString MonthCaption(const gui::TranslatedWindow& form, int year, int month) {
    QString format = form.Translate(QStringLiteral("MMM YYYY"));
    const QString monthName = QLocale(QLocale::English).monthName(month, QLocale::ShortFormat);
    format.replace(QStringLiteral("YYYY"), QString::number(year));
    // MMM must be replaced before MM, or month 3 would turn "MMM" into "03M".
    format.replace(QStringLiteral("MMM"), monthName);
    format.replace(QStringLiteral("MM"), QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    return format;
}

}  // namespace somnexa::gui
