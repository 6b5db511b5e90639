/*
 * Builds the heading for a run of days, writing the parts that both ends share only once.
 */
#include "features/activities/presentation/utils/day_range_label.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/date_format_helper.h"

QString dayRangeLabel(const AppLocalizations &texts, QStringView locale, QDate start, int count, QDate today,
                      std::optional<bool> singleDay) {
    // A given singleDay overrides the count.
    const bool oneDay = singleDay ? *singleDay : count == 1;
    const QDateTime first = start.startOfDay();
    if (oneDay) {
        const QString date = DateFormatHelper::format(first, u"d MMMM yyyy", locale);
        return start == today ? texts.today() + QStringLiteral(", ") + date : date;
    }
    // The count includes the start: 28 April with 7 days ends on 4 May.
    const QDate end = start.addDays(count - 1);
    if (end.month() == start.month()) {
        return QString::number(start.day()) + QChar(0x2013) + QString::number(end.day()) + u' ' +
               DateFormatHelper::format(first, u"MMMM yyyy", locale);
    }
    // The year is written once, after the end date.
    return DateFormatHelper::format(first, u"d MMM", locale) + QStringLiteral(" \u2013 ") +
           DateFormatHelper::format(end.startOfDay(), u"d MMM yyyy", locale);
}
