#include "features/activities/domain/entities/activity_exception_list.h"

#include "core/utils/calendar_day.h"

namespace ActivityExceptionList {

namespace {

const ActivityException *findFirst(const QList<ActivityException> &exceptions, const Activity &activity,
                                   QDate day, bool includeDeleted) {
    const QString &seriesId = activity.seriesId();
    for (const ActivityException &exception : exceptions) {
        if ((includeDeleted || !exception.isDeleted()) && exception.seriesId() == seriesId &&
            calendarDay(exception.originalDate()) == day) {
            return &exception;
        }
    }
    return nullptr;
}

} // namespace

const ActivityException *findForActivity(const QList<ActivityException> &exceptions, const Activity &activity,
                                         QDate day) {
    return findFirst(exceptions, activity, day, false);
}

const ActivityException *findForActivityIncludingDeleted(const QList<ActivityException> &exceptions,
                                                         const Activity &activity, QDate day) {
    return findFirst(exceptions, activity, day, true);
}

Activity applyExceptionTo(const QList<ActivityException> &exceptions, const Activity &activity, QDate day) {
    const ActivityException *exception = findForActivity(exceptions, activity, day);
    // A series' status means the whole series; a single occurrence starts out not started.
    const ActivityStatus ownStatus = activity.isRecurring() ? ActivityStatus::notStarted : activity.status();
    if (!exception) {
        return ownStatus == activity.status() ? activity : activity.copyWith({.status = ownStatus});
    }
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
    return exception && exception->overrideDueTime() ? exception->overrideDueTime() : activity.dueTime();
}

std::optional<qint64> effectiveNotificationMinutesFor(const QList<ActivityException> &exceptions,
                                                      const Activity &activity, QDate day) {
    const ActivityException *exception = findForActivity(exceptions, activity, day);
    return exception && exception->overrideNotificationMinutesBefore()
               ? exception->overrideNotificationMinutesBefore()
               : activity.notificationMinutesBefore();
}

} // namespace ActivityExceptionList
