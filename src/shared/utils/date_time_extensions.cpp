#include "shared/utils/date_time_extensions.h"

namespace {

// floor((ordinal day - weekday + 10) / 7), with Monday = 1; never negative for a real date.
int weekOfYear(QDate date) {
    return (date.dayOfYear() - date.dayOfWeek() + 10) / 7;
}

// QDate has no year 0: 1 BC comes right before AD 1.
int previousYear(int year) {
    return year == 1 ? -1 : year - 1;
}

} // namespace

namespace DateTimeExtensions {

QString dayKey(QDate date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

int isoWeekNumber(QDate date) {
    const int week = weekOfYear(date);
    if (week < 1) {
        // The first days of January can belong to the previous year's last week.
        const int previous = weekOfYear(QDate(previousYear(date.year()), 12, 31));
        return previous < 1 ? 52 : previous;
    }
    if (week > 52 && QDate(date.year(), 12, 31).dayOfWeek() <= Qt::Wednesday) return 1;
    return week;
}

} // namespace DateTimeExtensions
