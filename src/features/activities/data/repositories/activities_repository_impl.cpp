#include "features/activities/data/repositories/activities_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/sql/mapped_stream.h"
#include "core/database/store_failure.h"

#include <algorithm>
#include <limits>

namespace {

// Without a manual position first, newest first; then by position, and equal positions newest
// first.
bool listsBefore(const Activity &a, const Activity &b) {
    if (a.sortOrder().has_value() != b.sortOrder().has_value()) return !a.sortOrder().has_value();
    if (a.sortOrder() && *a.sortOrder() != *b.sortOrder()) return *a.sortOrder() < *b.sortOrder();
    return a.createdAt() > b.createdAt();
}

QList<Activity> liveActivities(const QList<ActivityModel> &records) {
    QList<Activity> activities;
    activities.reserve(records.size());
    for (const ActivityModel &record : records) {
        if (!record.isDeleted) activities.append(record.toEntity());
    }
    std::sort(activities.begin(), activities.end(), listsBefore);
    return activities;
}

DbResult<QList<ActivityException>> exceptionsOf(const QList<ActivityExceptionModel> &records) {
    QList<ActivityException> exceptions;
    exceptions.reserve(records.size());
    for (const ActivityExceptionModel &record : records) {
        auto exception = record.toEntity();
        if (!exception) return std::unexpected(exception.error());
        exceptions.append(std::move(*exception));
    }
    return exceptions;
}

} // namespace

ResultTask<QList<Activity>> ActivitiesRepositoryImpl::getActivities() {
    auto records = co_await m_dao.getAllActivities();
    if (!records) co_return fail(DatabaseFailure(QStringLiteral("Failed to load activities")));
    co_return liveActivities(*records);
}

ResultTask<QList<Activity>> ActivitiesRepositoryImpl::getActivitiesWithReminders() {
    auto records = co_await m_dao.getActivitiesWithReminders();
    if (!records) co_return fail(DatabaseFailure(QStringLiteral("Failed to load activities")));
    co_return liveActivities(*records);
}

Stream<QList<Activity>> ActivitiesRepositoryImpl::watchActivities() {
    return mapStream(m_dao.watchAllActivities(),
                     [](const QList<ActivityModel> &records) -> Result<QList<Activity>> {
                         return liveActivities(records);
                     });
}

ResultTask<void> ActivitiesRepositoryImpl::addActivity(Activity activity) {
    ActivityModel record = ActivityModel::fromEntity(activity);
    record.updatedAt = m_clock.now();
    auto written = co_await m_dao.putActivity(std::move(record));
    if (!written) co_return fail(storeFailure(QStringLiteral("Failed to add activity"), written.error()));
    co_return Result<void>();
}

ResultTask<void> ActivitiesRepositoryImpl::updateActivity(Activity activity) {
    const Failure failed = DatabaseFailure(QStringLiteral("Failed to update activity"));
    auto stored = co_await m_dao.getActivity(activity.id());
    if (!stored) co_return fail(failed);
    if (!*stored) co_return fail(DatabaseFailure(QStringLiteral("Activity not found")));
    const ActivityModel &current = **stored;
    if (activity.updatedAt() && current.updatedAt && *activity.updatedAt() < *current.updatedAt) {
        co_return Result<void>();
    }
    ActivityModel record = ActivityModel::fromEntity(activity);
    record.id = current.id;
    record.createdAt = current.createdAt;
    record.isDeleted = current.isDeleted;
    record.version = current.version;
    record.updatedAt = m_clock.now();
    auto written = co_await m_dao.putActivity(std::move(record));
    if (!written) co_return fail(storeFailure(failed.message(), written.error()));
    co_return Result<void>();
}

ResultTask<void> ActivitiesRepositoryImpl::deleteActivity(QString id) {
    const Failure failed = DatabaseFailure(QStringLiteral("Failed to delete activity"));
    auto stored = co_await m_dao.getActivity(id);
    if (!stored) co_return fail(failed);
    if (!*stored) co_return fail(DatabaseFailure(QStringLiteral("Activity not found")));
    auto written =
        co_await m_dao.putActivity((*stored)->copyWith({.updatedAt = m_clock.now(), .isDeleted = true}));
    if (!written) co_return fail(storeFailure(failed.message(), written.error()));
    co_return Result<void>();
}

ResultTask<void> ActivitiesRepositoryImpl::reorderActivities(QList<Activity> activities) {
    const Failure failed = DatabaseFailure(QStringLiteral("Failed to reorder activities"));
    QList<ActivityModel> reordered;
    int position = 0;
    for (const Activity &activity : activities) {
        if (activity.dueDate() || activity.dueTime()) continue;
        const int sortOrder = position++;
        auto stored = co_await m_dao.getActivity(activity.id());
        if (!stored) co_return fail(failed);
        if (!*stored) continue;
        reordered.append((*stored)->copyWith({.updatedAt = m_clock.now(), .sortOrder = sortOrder}));
    }
    if (reordered.isEmpty()) co_return Result<void>();
    auto written = co_await m_dao.putAllActivities(std::move(reordered));
    if (!written) co_return fail(storeFailure(failed.message(), written.error()));
    co_return Result<void>();
}

ResultTask<QList<ActivityException>> ActivitiesRepositoryImpl::getExceptions() {
    auto records = co_await m_dao.getAllExceptions();
    if (!records) co_return fail(DatabaseFailure(QStringLiteral("Failed to load exceptions")));
    auto exceptions = exceptionsOf(*records);
    if (!exceptions) co_return fail(DatabaseFailure(QStringLiteral("Failed to load exceptions")));
    co_return std::move(*exceptions);
}

Stream<QList<ActivityException>> ActivitiesRepositoryImpl::watchExceptions() {
    return mapStream(m_dao.watchAllExceptions(),
                     [](const QList<ActivityExceptionModel> &records) -> Result<QList<ActivityException>> {
                         auto exceptions = exceptionsOf(records);
                         if (!exceptions) return fail(DatabaseFailure(exceptions.error().message));
                         return std::move(*exceptions);
                     });
}

ResultTask<void> ActivitiesRepositoryImpl::saveException(ActivityException exception) {
    const Failure failed = DatabaseFailure(QStringLiteral("Failed to save exception"));
    auto stored = co_await m_dao.getException(exception.id());
    if (!stored) co_return fail(failed);
    const std::optional<qint64> stored64 = *stored ? (*stored)->version : std::nullopt;
    // The highest version stays the highest rather than wrapping round.
    const qint64 version = !stored64                                         ? 1
                           : *stored64 == std::numeric_limits<qint64>::max() ? *stored64
                                                                             : *stored64 + 1;
    ActivityExceptionModel record = ActivityExceptionModel::fromEntity(exception);
    record.updatedAt = m_clock.now();
    record.version = version;
    auto written = co_await m_dao.putException(std::move(record));
    if (!written) co_return fail(storeFailure(failed.message(), written.error()));
    co_return Result<void>();
}

ResultTask<void> ActivitiesRepositoryImpl::deleteException(QString id) {
    auto removed = co_await m_dao.deleteException(std::move(id));
    if (!removed) co_return fail(storeFailure(QStringLiteral("Failed to delete exception"), removed.error()));
    co_return Result<void>();
}
