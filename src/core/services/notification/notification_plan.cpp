/*
 * Works out which reminders lie ahead for a set of activities, as a list of days, fire times and
 * ids. `build` picks the activities that have a due time and a notice, derives a horizon from the
 * number of recurring ones, and hands each to the planner, which applies the exceptions of its
 * series. An id is a hash over the activity, the fire minute and the content, so an unchanged
 * reminder keeps its id from one plan to the next, and a changed one normally gets another.
 */
#include "core/services/notification/notification_plan.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QHash>
#include <QtNumeric>

namespace {

namespace Exceptions = ActivityExceptionList;

// ASCII digits whatever the locale: the keys feed the ids.
QString dateKey(QDate day) {
    return QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day());
}
QString minuteKey(const QDateTime &time) {
    // Seconds are left out: 09:05:40 ends the key with "0905", so fire times within one minute
    // give the same key.
    const QTime clock = time.time();
    return dateKey(time.date()) + QString::asprintf("%02d%02d", clock.hour(), clock.minute());
}

// The exceptions of one series, in stored order, so each lookup scans only its own.
using SeriesExceptions = QHash<QString, QList<ActivityException>>;

// Holds what one call of `build` shares: the exceptions grouped by series and a fixed `now`, so
// that all activities are measured against the same moment. Both build methods append to `out` and
// leave it alone when nothing is to fire.
class Planner {
public:
    Planner(const QList<ActivityException> &exceptions, const QString &languageCode, const QDateTime &now)
        : m_language(languageCode), m_now(now) {
        for (const ActivityException &exception : exceptions)
            m_bySeries[exception.seriesId()].append(exception);
    }

    void buildSingle(const Activity &activity, QList<ScheduledNotification> &out) const {
        if (activity.status() == ActivityStatus::completed || activity.status() == ActivityStatus::cancelled)
            return;
        const auto &exceptions = of(activity);
        // An activity without a due date is planned as if due today.
        QDate day = activity.dueDate() ? activity.dueDate()->date() : m_now.date();
        std::optional<QDateTime> fire = fireTimeFor(exceptions, activity, day);
        if (!fire) return;
        // Only an undated activity rolls over. At 10:00, one due at 09:00 with 15 minutes' notice
        // has missed 08:45 today and is planned for 08:45 tomorrow. If tomorrow gives no fire
        // time, today's past one stays and the next check drops it.
        if (!activity.dueDate() && *fire < m_now) {
            day = day.addDays(1);
            if (auto next = fireTimeFor(exceptions, activity, day)) fire = next;
        }
        // A reminder due exactly now is still planned.
        if (*fire < m_now) return;
        const QString content = contentKey(exceptions, activity, day);
        out.append({NotificationPlan::notificationId(activity.id(), *fire, content), activity.id(),
                    day.startOfDay(), *fire});
    }

    void buildRecurring(const Activity &activity, QDate lastDay, QList<ScheduledNotification> &out) const {
        if (!activity.dueDate() || activity.status() == ActivityStatus::completed) return;
        const auto &exceptions = of(activity);
        for (const QDate day : ActivityRecurrence::getOccurrencesInRange(activity, m_now.date(), lastDay)) {
            // This lookup has to see deleted exceptions, since a deleted one takes its day out of
            // the series.
            const ActivityException *any =
                Exceptions::findForActivityIncludingDeleted(exceptions, activity, day);
            if (any != nullptr && any->isDeleted()) continue;
            if (ActivityCompletion::isCompletedOnDay(activity, day)) continue;
            // An occurrence can be finished in the activity's own completions, tested above, or
            // through an exception's status, tested here; either one drops the reminder.
            const ActivityException *live = Exceptions::findForActivity(exceptions, activity, day);
            if (live != nullptr && (live->overrideStatus() == ActivityStatus::completed ||
                                    live->overrideStatus() == ActivityStatus::cancelled))
                continue;
            const std::optional<QDateTime> fire = fireTimeFor(exceptions, activity, day);
            if (!fire || *fire < m_now) continue;
            // The day stands beside the fire minute because the two can fall on different dates:
            // an occurrence due at 00:10 with 30 minutes' notice fires at 23:40 the evening
            // before.
            const QString key = activity.id() + u'_' + dateKey(day) + u'_' + minuteKey(*fire) + u'_' +
                                contentKey(exceptions, activity, day);
            out.append({NotificationPlan::idFromKey(key), activity.id(), day.startOfDay(), *fire});
        }
    }

private:
    // Answers by reference, so the empty list has to be static to outlive the call. The map is
    // filled in the constructor alone, which keeps the references valid while the planner lives.
    const QList<ActivityException> &of(const Activity &activity) const {
        static const QList<ActivityException> kNone;
        auto it = m_bySeries.constFind(activity.seriesId());
        return it == m_bySeries.cend() ? kNone : *it;
    }

    // Only the hour and minute of the due time count; its date is ignored. The due time is read
    // on the day as a wall clock shows it: one the clock skips lands past the jump, one it shows
    // twice is the second showing, so the notice is taken off a real moment.
    static std::optional<QDateTime> fireTimeFor(const QList<ActivityException> &exceptions,
                                                const Activity &activity, QDate day) {
        const std::optional<QDateTime> due = Exceptions::effectiveDueTimeFor(exceptions, activity, day);
        if (!due) return std::nullopt;
        // Without a stored notice the reminder fires at the due time itself.
        const qint64 minutes =
            Exceptions::effectiveNotificationMinutesFor(exceptions, activity, day).value_or(0);
        // So many minutes that no date-time is that far from the due one: no reminder to plan.
        qint64 seconds = 0;
        // The factor turns minutes into seconds and points them backwards: 15 minutes become -900,
        // which takes 09:00 to 08:45.
        if (qMulOverflow(minutes, qint64(-60), &seconds)) return std::nullopt;
        const QDateTime fire = atTimeOfDay(day, localTimeOfDay(*due)).addSecs(seconds);
        if (!fire.isValid()) return std::nullopt;
        return fire;
    }

    // Uses the values in force on that day, exceptions applied. A change of language, title,
    // description or notice therefore changes the key and with it the id.
    QString contentKey(const QList<ActivityException> &exceptions, const Activity &activity,
                       QDate day) const {
        return m_language + u'|' + Exceptions::effectiveTitleFor(exceptions, activity, day) + u'|' +
               Exceptions::effectiveDescriptionFor(exceptions, activity, day) + u'|' +
               QString::number(
                   Exceptions::effectiveNotificationMinutesFor(exceptions, activity, day).value_or(0));
    }

    SeriesExceptions m_bySeries;
    QString m_language;
    QDateTime m_now;
};

} // namespace

// The more recurring activities, the fewer days ahead, which limits the size of the plan. With one
// occurrence a day, 2 activities over 30 days give about 60 reminders, 10 over 5 days about 50,
// and 20 over 3 days about 60. Above 20 the days stay at 2, so the plan grows with the count
// again.
int NotificationPlan::horizonDays(int recurringCandidates) {
    if (recurringCandidates <= 2) return 30;
    if (recurringCandidates <= 5) return 10;
    if (recurringCandidates <= 10) return 5;
    if (recurringCandidates <= 20) return 3;
    return 2;
}

QList<ScheduledNotification> NotificationPlan::build(const QList<Activity> &activities,
                                                     const QList<ActivityException> &exceptions,
                                                     const QString &languageCode, const QDateTime &now) {
    // Two passes are needed, because the horizon depends on the full count of recurring
    // candidates. The pointers refer into `activities`, which does not change during the call.
    QList<const Activity *> candidates;
    int recurring = 0;
    for (const Activity &activity : activities) {
        // Looks at the activity alone, so an exception cannot bring a reminder to an activity that
        // lacks a due time or notice of its own.
        if (!activity.dueTime() || !activity.notificationMinutesBefore()) continue;
        candidates.append(&activity);
        if (activity.isRecurring()) ++recurring;
    }
    // The horizon is counted in hours, as the reminders' own fire times are.
    const QDate lastDay = now.addSecs(qint64(horizonDays(recurring)) * 24 * 60 * 60).date();

    const Planner planner(exceptions, languageCode, now);
    QList<ScheduledNotification> plan;
    for (const Activity *activity : candidates) {
        if (activity->isRecurring())
            planner.buildRecurring(*activity, lastDay, plan);
        else
            planner.buildSingle(*activity, plan);
    }
    return plan;
}

// The key for single activities has no separate day, unlike the one built for recurring
// occurrences.
int NotificationPlan::notificationId(const QString &activityId, const QDateTime &fireTime,
                                     const QString &contentKey) {
    return idFromKey(activityId + u'_' + minuteKey(fireTime) + u'_' + contentKey);
}

// The product wraps modulo 2^32, as the algorithm expects of unsigned arithmetic. Without the cast
// to `quint8`, a UTF-8 byte above 127 could be sign-extended where char is signed and give another
// hash. Empty input returns the starting value.
quint32 NotificationPlan::fnv1a32(QByteArrayView bytes) {
    quint32 hash = 2166136261u;
    for (const char byte : bytes) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

// The remainder lies between 0 and 2147483646, so it fits a non-negative int: a hash of 4294967295
// becomes 1. Different keys can still share an id.
int NotificationPlan::idFromKey(const QString &key) {
    return int(fnv1a32(key.toUtf8()) % 2147483647u);
}
