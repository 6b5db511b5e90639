/*
 * Date arithmetic for the year range: 363 days are 51 weeks and 6 days, so a Sunday lands on a
 * Monday.
 */
#include "features/activities/presentation/widgets/statistics_page/statistics_ranges.h"

namespace StatisticsRanges {

QDate yearStart(QDate today) {
    const QDate back = today.addDays(-363);
    return back.addDays(-(back.dayOfWeek() - 1));
}

int yearLength(QDate today) {
    return int(yearStart(today).daysTo(today)) + 1;
}

} // namespace StatisticsRanges
