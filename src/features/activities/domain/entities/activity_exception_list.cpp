/*
 * Picks, for each occurrence, the one exception that applies and works out what the occurrence
 * looks like with it. The ranking in appliesBefore is shared by the single lookups, the list
 * filter and the search for removed series, so they agree on the winner. Whether the winner
 * removes the occurrence or changes nothing is looked at only after it has been chosen; testing
 * earlier would let an outdated exception come back into force.
 */
#include "features/activities/domain/entities/activity_exception_list.h"

#include "core/utils/calendar_day.h"

#include <QHash>

#include <utility>
#include <vector>

namespace ActivityExceptionList {

namespace {

// The exception that applies to the occurrence of `seriesId` on `day`, whatever it does.
const ActivityException *applyingOn(const QList<ActivityException> &exceptions, const QString &seriesId,
                                    QDate day) {
    const ActivityException *applying = nullptr;
    for (const ActivityException &exception : exceptions) {
        // Compares calendar days, not moments, so the time of day in `originalDate` plays no part
        // in the match.
        if (exception.seriesId() != seriesId || calendarDay(exception.originalDate()) != day) continue;
        if (!applying || appliesBefore(exception, *applying)) applying = &exception;
    }
    return applying;
}

using Occurrence = std::pair<QString, qint64>;

Occurrence occurrenceOf(const ActivityException &exception) {
    // Two exceptions with the same key compete for one occurrence; the day number leaves out the
    // time of day, as the comparison in applyingOn does.
    return {exception.seriesId(), calendarDay(exception.originalDate()).toJulianDay()};
}

} // namespace

bool appliesBefore(const ActivityException &a, const ActivityException &b) {
    const QDateTime &first = a.updatedAt();
    const QDateTime &second = b.updatedAt();
    // When just one of the two has a valid update time, that one wins.
    if (first.isValid() != second.isValid()) return first.isValid();
    if (first.isValid() && first != second) return first > second;
    // Reached when the times are equal or both invalid. The id settles it without regard to list
    // position, which keeps the result the same for any list order.
    return a.id() < b.id();
}

QList<ActivityException> inEffect(const QList<ActivityException> &exceptions) {
    // Maps each occurrence to the list index of its best exception so far. Take A and B for day 5,
    // updated at 10:00 and 11:00, and C for day 6 that changes nothing: index 0 gives way to 1 for
    // day 5, day 6 holds 2, and C is then not kept, so the result is just B.
    QHash<Occurrence, qsizetype> applying;
    applying.reserve(exceptions.size());
    bool leavesOut = false;
    for (qsizetype i = 0; i < exceptions.size(); ++i) {
        const ActivityException &exception = exceptions[i];
        leavesOut = leavesOut || exception.changesNothing();
        const Occurrence occurrence = occurrenceOf(exception);
        const auto found = applying.find(occurrence);
        if (found == applying.end()) {
            applying.insert(occurrence, i);
            continue;
        }
        // A second exception for the same occurrence means one of the two must go, whichever wins
        // below.
        leavesOut = true;
        if (appliesBefore(exception, exceptions[*found])) *found = i;
    }
    if (!leavesOut) return exceptions;
    // The hash has no useful order, so the winners are marked by index first and then collected in
    // a walk over the list, which keeps the list order.
    std::vector<bool> kept(size_t(exceptions.size()), false);
    for (const qsizetype i : std::as_const(applying))
        kept[size_t(i)] = !exceptions[i].changesNothing();
    QList<ActivityException> result;
    result.reserve(applying.size());
    for (qsizetype i = 0; i < exceptions.size(); ++i) {
        if (kept[size_t(i)]) result.append(exceptions[i]);
    }
    return result;
}

QSet<QString> seriesRemovedOn(const QList<ActivityException> &exceptions, QDate day) {
    QHash<QString, const ActivityException *> applying;
    for (const ActivityException &exception : exceptions) {
        if (calendarDay(exception.originalDate()) != day) continue;
        // Indexing inserts a null pointer for a series not seen before, so `current` is null just
        // for its first exception. The reference lets the assignment below update the hash entry
        // directly.
        const ActivityException *&current = applying[exception.seriesId()];
        if (!current || appliesBefore(exception, *current)) current = &exception;
    }
    QSet<QString> removed;
    for (auto it = applying.cbegin(); it != applying.cend(); ++it) {
        // Tested on the winners only: a removal followed by a later edit of the same occurrence
        // does not count as removed.
        if ((*it)->isDeleted()) removed.insert(it.key());
    }
    return removed;
}

const ActivityException *findForActivity(const QList<ActivityException> &exceptions, const Activity &activity,
                                         QDate day) {
    const ActivityException *applying = applyingOn(exceptions, activity.seriesId(), day);
    // If the winner removes the occurrence or changes nothing the answer is null, even when an
    // older exception in the list has overrides.
    return applying && !applying->isDeleted() && !applying->changesNothing() ? applying : nullptr;
}

const ActivityException *findForActivityIncludingDeleted(const QList<ActivityException> &exceptions,
                                                         const Activity &activity, QDate day) {
    const ActivityException *applying = applyingOn(exceptions, activity.seriesId(), day);
    return applying && !applying->changesNothing() ? applying : nullptr;
}

Activity applyExceptionTo(const QList<ActivityException> &exceptions, const Activity &activity, QDate day) {
    const ActivityException *exception = findForActivity(exceptions, activity, day);
    // A series' status means the whole series; a single occurrence starts out not started.
    const ActivityStatus ownStatus = activity.isRecurring() ? ActivityStatus::notStarted : activity.status();
    if (!exception) {
        // A copy is made only if the status differs, as for a recurring series marked completed,
        // whose occurrence is shown as not started.
        return ownStatus == activity.status() ? activity : activity.copyWith({.status = ownStatus});
    }
    // Overrides are handed on as optionals, so an absent one keeps the activity's own value. The
    // status is resolved first instead, because leaving it absent would let the status of the
    // whole series show on this occurrence.
    return activity.copyWith({
        .title = exception->overrideTitle(),
        .description = exception->overrideDescription(),
        .type = exception->overrideType(),
        .status = exception->overrideStatus().value_or(ownStatus),
        .priority = exception->overridePriority(),
        .dueTime = exception->overrideDueTime(),
        .endTime = exception->overrideEndTime(),
        .iconName = exception->overrideIconName(),
        .tagIds = exception->overrideTagIds(),
        .knowledgeItemIds = exception->overrideKnowledgeItemIds(),
        .colorValue = exception->overrideColorValue(),
        .notificationMinutesBefore = exception->overrideNotificationMinutesBefore(),
    });
}

QString effectiveTitleFor(const QList<ActivityException> &exceptions, const Activity &activity, QDate day) {
    const ActivityException *exception = findForActivity(exceptions, activity, day);
    // An override that is present but empty still replaces the title; only an absent one falls
    // back to the activity.
    return exception && exception->overrideTitle() ? *exception->overrideTitle() : activity.title();
}

QString effectiveDescriptionFor(const QList<ActivityException> &exceptions, const Activity &activity,
                                QDate day) {
    const ActivityException *exception = findForActivity(exceptions, activity, day);
    return exception && exception->overrideDescription() ? *exception->overrideDescription()
                                                         : activity.description();
}

std::optional<QDateTime> effectiveDueTimeFor(const QList<ActivityException> &exceptions,
                                             const Activity &activity, QDate day) {
    const ActivityException *exception = findForActivity(exceptions, activity, day);
    // An override can move the due time but not remove it, since an absent override means the
    // activity's own due time, which may itself be absent.
    return exception && exception->overrideDueTime() ? exception->overrideDueTime() : activity.dueTime();
}

std::optional<qint64> effectiveNotificationMinutesFor(const QList<ActivityException> &exceptions,
                                                      const Activity &activity, QDate day) {
    const ActivityException *exception = findForActivity(exceptions, activity, day);
    // Tests presence, not value, so an override of 0 minutes is used and does not fall back to the
    // activity's setting.
    return exception && exception->overrideNotificationMinutesBefore()
               ? exception->overrideNotificationMinutesBefore()
               : activity.notificationMinutesBefore();
}

} // namespace ActivityExceptionList
