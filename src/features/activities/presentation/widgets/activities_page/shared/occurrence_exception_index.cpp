/*
 * Answers how one occurrence looks on a day by narrowing the exceptions to its series and day,
 * then passing at most one to `ActivityExceptionList`. The constructor stores positions, not
 * copies, and `apply` reads them back through the list pointer.
 */
#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"

OccurrenceExceptionIndex::OccurrenceExceptionIndex(const QList<ActivityException> &exceptions)
    : m_exceptions(&exceptions) {
    for (qsizetype i = 0; i < exceptions.size(); ++i)
        m_bySeries[exceptions[i].seriesId()].push_back(i);
}

Activity OccurrenceExceptionIndex::apply(const Activity &activity, QDate day) const {
    // A default-constructed index has no list and takes the path without exceptions.
    const auto found = m_exceptions ? m_bySeries.constFind(activity.seriesId()) : m_bySeries.cend();
    if (found != m_bySeries.cend()) {
        const ActivityException *applying = nullptr;
        for (qsizetype i : *found) {
            const ActivityException &exception = (*m_exceptions)[i];
            if (calendarDay(exception.originalDate()) != day) continue;
            // When neither applies before the other, the one earlier in the list stays.
            if (!applying || ActivityExceptionList::appliesBefore(exception, *applying))
                applying = &exception;
        }
        // One that removes the occurrence or changes nothing is answered as none.
        if (applying) return ActivityExceptionList::applyExceptionTo({*applying}, activity, day);
    }
    // No exception: only a series' occurrence takes a status of its own.
    return ActivityExceptionList::applyExceptionTo({}, activity, day);
}
