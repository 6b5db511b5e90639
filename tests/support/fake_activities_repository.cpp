/*
 * Keeps activities and exceptions in two lists and serves them through the repository interface.
 * Each task method first registers its call by name, then waits if the test holds that name, and
 * only then fails or touches the lists. A held or failing call therefore has no effect on the data
 * until it is released, or none at all. Methods that write finish by publishing, which is how the
 * watch streams learn of a change.
 */
#include "support/fake_activities_repository.h"

#include <algorithm>

FakeActivitiesRepository::FakeActivitiesRepository(QList<Activity> activities,
                                                   QList<ActivityException> exceptions)
    : m_activities(std::move(activities)), m_exceptions(std::move(exceptions)) {
    // Gives both streams a first value, so a watcher has the starting lists before anything is
    // written.
    publish();
}

QList<Activity> FakeActivitiesRepository::liveActivities() const {
    QList<Activity> live;
    for (const Activity &activity : m_activities) {
        // Soft-deleted activities stay in the list but are hidden from getters and watchers.
        if (!activity.isDeleted()) live.append(activity);
    }
    return live;
}

// Both lists go out after any write, so a change to an activity also sends the exceptions again,
// unchanged.
void FakeActivitiesRepository::publish() {
    m_activitiesWatch.add(liveActivities());
    m_exceptionsWatch.add(m_exceptions);
}

ResultTask<QList<Activity>> FakeActivitiesRepository::getActivities() {
    auto failure = beginCall("getActivities");
    // The failure is picked up before the wait, while the list is read after it: a held call that
    // succeeds returns the data as it is on release.
    co_await waitIfHeld("getActivities");
    if (failure) co_return fail(*failure);
    co_return liveActivities();
}

ResultTask<QList<Activity>> FakeActivitiesRepository::getActivitiesWithReminders() {
    auto failure = beginCall("getActivitiesWithReminders");
    co_await waitIfHeld("getActivitiesWithReminders");
    if (failure) co_return fail(*failure);
    QList<Activity> activities = liveActivities();
    // A reminder needs both a due time to count back from and the minutes to count, so an activity
    // lacking either is dropped.
    activities.removeIf([](const Activity &a) { return !a.dueTime() || !a.notificationMinutesBefore(); });
    co_return activities;
}

Stream<QList<Activity>> FakeActivitiesRepository::watchActivities() {
    // The result is ignored here: the call is only registered, and stream errors are sent through
    // emitActivitiesWatchError.
    beginCall("watchActivities");
    return m_activitiesWatch.stream();
}

ResultTask<void> FakeActivitiesRepository::addActivity(Activity activity) {
    auto failure = beginCall("addActivity");
    co_await waitIfHeld("addActivity");
    if (failure) co_return fail(*failure);
    m_activities.append(activity);
    publish();
    co_return {};
}

ResultTask<void> FakeActivitiesRepository::updateActivity(Activity activity) {
    auto failure = beginCall("updateActivity");
    co_await waitIfHeld("updateActivity");
    if (failure) co_return fail(*failure);
    // The search covers soft-deleted activities too, so an update whose copy is not deleted brings
    // one back.
    auto it = std::find_if(m_activities.begin(), m_activities.end(),
                           [&](const Activity &a) { return a.id() == activity.id(); });
    if (it == m_activities.end()) co_return fail(DatabaseFailure("Activity not found"));
    *it = activity;
    publish();
    co_return {};
}

ResultTask<void> FakeActivitiesRepository::changeActivity(ActivityEdit edit) {
    auto failure = beginCall("changeActivity");
    co_await waitIfHeld("changeActivity");
    if (failure) co_return fail(*failure);
    auto it = std::find_if(m_activities.begin(), m_activities.end(),
                           [&](const Activity &a) { return a.id() == edit.id(); });
    if (it == m_activities.end()) co_return fail(DatabaseFailure("Activity not found"));
    const Activity changed = edit.appliedTo(*it);
    // Compared before `updatedAt` is set, so an edit that alters nothing succeeds without a new
    // time stamp and without publishing.
    if (changed == *it) co_return {};
    *it = changed.copyWith({.updatedAt = edit.after.updatedAt()});
    publish();
    co_return {};
}

ResultTask<void> FakeActivitiesRepository::deleteActivity(QString id) {
    auto failure = beginCall("deleteActivity");
    co_await waitIfHeld("deleteActivity");
    if (failure) co_return fail(*failure);
    for (Activity &activity : m_activities) {
        // An unknown id matches nothing, yet the call still publishes and succeeds, unlike an
        // update.
        if (activity.id() != id) continue;
        auto fields = activity.fields();
        fields.isDeleted = true;
        activity = Activity(fields);
    }
    publish();
    co_return {};
}

ResultTask<void> FakeActivitiesRepository::reorderActivities(QList<Activity> activities) {
    auto failure = beginCall("reorderActivities");
    co_await waitIfHeld("reorderActivities");
    if (failure) co_return fail(*failure);
    for (qsizetype position = 0; position < activities.size(); ++position) {
        const Activity &given = activities[position];
        // Activities with a due date are skipped but still use up a position. Given A, a dated B
        // and C, A gets sort order 0 and C gets 2, while B keeps its own.
        if (given.dueDate()) continue;
        for (Activity &stored : m_activities) {
            if (stored.id() != given.id()) continue;
            auto fields = stored.fields();
            fields.sortOrder = static_cast<int>(position);
            stored = Activity(fields);
        }
    }
    publish();
    co_return {};
}

ResultTask<QList<ActivityException>> FakeActivitiesRepository::getExceptions() {
    auto failure = beginCall("getExceptions");
    co_await waitIfHeld("getExceptions");
    if (failure) co_return fail(*failure);
    co_return QList<ActivityException>(m_exceptions);
}

Stream<QList<ActivityException>> FakeActivitiesRepository::watchExceptions() {
    beginCall("watchExceptions");
    return m_exceptionsWatch.stream();
}

ResultTask<void> FakeActivitiesRepository::changeException(ActivityExceptionEdit edit) {
    auto failure = beginCall("changeException");
    co_await waitIfHeld("changeException");
    if (failure) co_return fail(*failure);
    auto it = std::find_if(m_exceptions.begin(), m_exceptions.end(),
                           [&](const ActivityException &e) { return e.id() == edit.id(); });
    // A copy of the exception as it was, or empty when the id is new. The edit and the version are
    // both worked out from it before the list is touched.
    const std::optional<ActivityException> stored =
        it == m_exceptions.end() ? std::nullopt : std::optional(*it);
    // An edit that changes nothing ends here, so the version does not rise and watchers hear
    // nothing.
    if (!edit.changes(stored)) co_return {};
    // A new exception starts at version 1, and so does a stored one that had no version; a stored
    // version 4 becomes 5.
    const qint64 version = stored ? stored->version().value_or(0) + 1 : 1;
    const ActivityException saved =
        edit.appliedTo(stored).copyWith({.updatedAt = edit.after.updatedAt(), .version = version});
    if (it == m_exceptions.end()) {
        m_exceptions.append(saved);
    } else {
        *it = saved;
    }
    publish();
    co_return {};
}

ResultTask<void> FakeActivitiesRepository::deleteException(QString id) {
    auto failure = beginCall("deleteException");
    co_await waitIfHeld("deleteException");
    if (failure) co_return fail(*failure);
    // The row is really removed, not marked as activities are. An unknown id still publishes and
    // succeeds.
    m_exceptions.removeIf([&](const ActivityException &e) { return e.id() == id; });
    publish();
    co_return {};
}
