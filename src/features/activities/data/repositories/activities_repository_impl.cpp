/*
 * Turns stored rows into activities and occurrence exceptions, and edits of them back into rows.
 * One-time reads and streams share `liveActivities` and `exceptionsOf`, so both give lists
 * filtered and ordered alike. A write hands the DAO a function that gets what is stored and
 * returns the row to write, or nothing to leave the store as it is. The clock is read when that
 * function is built, and `EditStamp` then sets the time against the stored rows. Deletions are
 * written as changed rows too, so they carry a stamp like other edits.
 */
#include "features/activities/data/repositories/activities_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/edit_stamp.h"
#include "core/database/sql/mapped_stream.h"
#include "core/database/store_failure.h"
#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {

// Without a manual position first, newest first; then by position, and equal positions newest
// first.
bool listsBefore(const Activity &a, const Activity &b) {
    // Exactly one of the two has a position here. With `a` unplaced and `b` at 0 the answer is
    // true, so an unplaced activity goes ahead of even the lowest position.
    if (a.sortOrder().has_value() != b.sortOrder().has_value()) return !a.sortOrder().has_value();
    if (a.sortOrder() && *a.sortOrder() != *b.sortOrder()) return *a.sortOrder() < *b.sortOrder();
    // Reached when both lack a position or share one. The strict `>` gives false both ways for
    // equal creation times, as `std::sort` requires of its comparison.
    return a.createdAt() > b.createdAt();
}

QList<Activity> liveActivities(const QList<ActivityModel> &records) {
    QList<Activity> activities;
    activities.reserve(records.size());
    for (const ActivityModel &record : records) {
        // Soft-deleted rows are dropped before conversion; callers of this helper get no sign that
        // they exist.
        if (!record.isDeleted) activities.append(record.toEntity());
    }
    std::sort(activities.begin(), activities.end(), listsBefore);
    return activities;
}

// Reads have no order of their own, so of several rows for one occurrence the rule picks one.
DbResult<QList<ActivityException>> exceptionsOf(const QList<ActivityExceptionModel> &records) {
    QList<ActivityException> exceptions;
    exceptions.reserve(records.size());
    for (const ActivityExceptionModel &record : records) {
        auto exception = record.toEntity();
        // One unreadable row fails the whole list. Skipping it could let another row for the same
        // occurrence apply in its place without notice.
        if (!exception) return std::unexpected(exception.error());
        exceptions.append(std::move(*exception));
    }
    return ActivityExceptionList::inEffect(exceptions);
}

// A change of an occurrence is stamped after every row of it, so that the row it writes is the one
// that applies (`ActivityExceptionList::appliesBefore`), here and on every device.
QDateTime occurrenceStamp(const QDateTime &now, const QList<ActivityExceptionModel> &rows,
                          const QString &seriesId, QDate day) {
    // The stamp is carried from row to row, so it ends up after the latest of them. With now at
    // 10:00 and rows at 10:05 and 10:02, the first lifts it past 10:05 and the second has nothing
    // left to lift.
    QDateTime stamp = now;
    for (const ActivityExceptionModel &row : rows) {
        // Rows belong together by series and calendar day, not by the exact `originalDate`, so two
        // rows whose times of day differ still count as one occurrence.
        if (row.seriesId == seriesId && calendarDay(row.originalDate) == day)
            stamp = EditStamp::after(stamp, row.updatedAt);
    }
    return stamp;
}

// Read and written in one job: a write queued meanwhile cannot land between the two.
ResultTask<void> changeOne(ActivitiesDao &dao, QString id,
                           std::function<std::optional<ActivityModel>(const ActivityModel &)> change,
                           QString failed) {
    // `id`, `change` and `failed` are taken by value because a coroutine keeps its parameters in
    // its own frame; references to a caller's locals would dangle once this suspends.
    auto changing = dao.changeActivities({std::move(id)}, std::move(change));
    auto changed = co_await changing;
    if (!changed) co_return fail(storeFailure(failed, changed.error()));
    // Only a missing row is an error. A `change` that returns nothing for a row it was given is
    // not treated as a failure here.
    if (changed->found == 0) co_return fail(DatabaseFailure(QStringLiteral("Activity not found")));
    co_return Result<void>();
}

} // namespace

ResultTask<QList<Activity>> ActivitiesRepositoryImpl::getActivities() {
    auto records = co_await m_dao.getAllActivities();
    if (!records) co_return fail(DatabaseFailure(QStringLiteral("Failed to load activities")));
    co_return liveActivities(*records);
}

// Which activities have reminders is decided by the DAO's query; this only applies the same filter
// and order as `getActivities`.
ResultTask<QList<Activity>> ActivitiesRepositoryImpl::getActivitiesWithReminders() {
    auto records = co_await m_dao.getActivitiesWithReminders();
    if (!records) co_return fail(DatabaseFailure(QStringLiteral("Failed to load activities")));
    co_return liveActivities(*records);
}

Stream<QList<Activity>> ActivitiesRepositoryImpl::watchActivities() {
    // The mapping captures nothing, so it does not depend on this object, and it filters and sorts
    // the full list anew for each set of rows.
    return mapStream(m_dao.watchAllActivities(),
                     [](const QList<ActivityModel> &records) -> Result<QList<Activity>> {
                         return liveActivities(records);
                     });
}

ResultTask<void> ActivitiesRepositoryImpl::addActivity(Activity activity) {
    const QString id = activity.id();
    auto add = [record = ActivityModel::fromEntity(activity), now = m_clock.now()](
                   const std::optional<ActivityModel> &stored) -> DbResult<std::optional<ActivityModel>> {
        ActivityModel added = record;
        // If the id is already stored, the new record replaces that row as a whole and takes only
        // its stamp into account. With a stored stamp of 10:05 and a clock at 10:00, the added row
        // is still stamped later than the one it replaces.
        added.updatedAt = EditStamp::after(now, stored ? stored->updatedAt : std::nullopt);
        return std::optional(std::move(added));
    };
    auto adding = m_dao.changeOrAddActivity(id, std::move(add));
    auto written = co_await adding;
    if (!written) co_return fail(storeFailure(QStringLiteral("Failed to add activity"), written.error()));
    co_return Result<void>();
}

ResultTask<void> ActivitiesRepositoryImpl::updateActivity(Activity activity) {
    // Copied out before `activity` is moved into the closure below; reading it afterwards would
    // read a moved-from object.
    const QString id = activity.id();
    auto change = [activity = std::move(activity),
                   now = m_clock.now()](const ActivityModel &current) -> std::optional<ActivityModel> {
        ActivityModel record = ActivityModel::fromEntity(activity);
        // The caller's copy may be older than the row, so these fields come from the row read in
        // the same job. Otherwise an activity deleted since the caller loaded it would come back
        // to life. The other fields are overwritten with the caller's values.
        record.id = current.id;
        record.createdAt = current.createdAt;
        record.isDeleted = current.isDeleted;
        record.version = current.version;
        record.updatedAt = EditStamp::after(now, current.updatedAt);
        return record;
    };
    return changeOne(m_dao, id, std::move(change), QStringLiteral("Failed to update activity"));
}

ResultTask<void> ActivitiesRepositoryImpl::changeActivity(ActivityEdit edit) {
    const QString id = edit.id();
    auto change = [edit = std::move(edit),
                   now = m_clock.now()](const ActivityModel &current) -> std::optional<ActivityModel> {
        // The edit is applied to the row as it stands in this job, not to a copy the caller loaded
        // earlier, so a change stored in between is the base it builds on.
        const Activity stored = current.toEntity();
        const Activity changed = edit.appliedTo(stored);
        // Nothing to stamp or to send to the other devices.
        if (changed == stored) return std::nullopt;
        ActivityModel record = ActivityModel::fromEntity(changed);
        // The record is rebuilt from an entity, so the deletion mark has to be carried over from
        // the row.
        record.isDeleted = current.isDeleted;
        record.updatedAt = EditStamp::after(now, current.updatedAt);
        return record;
    };
    return changeOne(m_dao, id, std::move(change), QStringLiteral("Failed to update activity"));
}

ResultTask<void> ActivitiesRepositoryImpl::deleteActivity(QString id) {
    // The row stays and is only marked, which is what makes `liveActivities` leave it out. There
    // is no check for an earlier deletion, so deleting again stamps the row again.
    auto change = [now = m_clock.now()](const ActivityModel &current) {
        return std::optional(
            current.copyWith({.updatedAt = EditStamp::after(now, current.updatedAt), .isDeleted = true}));
    };
    return changeOne(m_dao, std::move(id), std::move(change), QStringLiteral("Failed to delete activity"));
}

ResultTask<void> ActivitiesRepositoryImpl::reorderActivities(QList<Activity> activities) {
    const Failure failed = DatabaseFailure(QStringLiteral("Failed to reorder activities"));
    QStringList ids;
    QHash<QString, int> positions;
    int position = 0;
    for (const Activity &activity : activities) {
        // Activities with a due date or time get no position and use up no number: for A, a dated
        // B, and C, A gets 0 and C gets 1, while B's row is not touched.
        if (activity.dueDate() || activity.dueTime()) continue;
        ids.append(activity.id());
        positions.insert(activity.id(), position++);
    }
    if (ids.isEmpty()) co_return Result<void>();
    // Only the order is taken from the list: the rest of each activity is as stored when written.
    auto change = [positions = std::move(positions), now = m_clock.now()](const ActivityModel &current) {
        // The lookup relies on `ids` and `positions` being filled together, because `value` gives
        // 0 for an id it does not hold.
        return std::optional(current.copyWith({.updatedAt = EditStamp::after(now, current.updatedAt),
                                               .sortOrder = positions.value(current.id)}));
    };
    auto reordering = m_dao.changeActivities(std::move(ids), std::move(change));
    auto reordered = co_await reordering;
    // Unlike `changeOne`, this does not look at how many rows were found, so an id without a row
    // does not fail the reorder.
    if (!reordered) co_return fail(storeFailure(failed.message(), reordered.error()));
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

ResultTask<void> ActivitiesRepositoryImpl::changeException(ActivityExceptionEdit edit) {
    const QString id = edit.id();
    // Both ids are copied out before `edit` is moved into the closure, which needs it whole when
    // the job runs.
    const QString seriesId = edit.after.seriesId();
    auto change =
        [edit = std::move(edit), now = m_clock.now()](
            const QList<ActivityExceptionModel> &rows) -> DbResult<std::optional<ActivityExceptionModel>> {
        // The row of the edit's id; without one, the row of the same occurrence that applies, one
        // whose changes were taken away included, so that an occurrence keeps one row.
        const QDate day = calendarDay(edit.after.originalDate());
        std::optional<ActivityException> stored;
        for (const ActivityExceptionModel &row : rows) {
            const bool named = row.id == edit.id();
            // Rows of other days are passed over before they are converted, so an unreadable one
            // among them cannot block this edit.
            if (!named && calendarDay(row.originalDate) != day) continue;
            auto read = row.toEntity();
            if (!read) return std::unexpected(read.error());
            // For an edit of e9 on 5 May, a row e1 of 4 May is skipped, e2 of 5 May is held, and
            // e3 of 5 May replaces it only if it applies before e2. Meeting e9 itself overrides
            // either.
            if (named || !stored || ActivityExceptionList::appliesBefore(*read, *stored))
                stored = std::move(*read);
            // Without this stop, a later row of the same day could displace the row the edit
            // names.
            if (named) break;
        }
        // Nothing to stamp or to send to the other devices.
        if (!edit.changes(stored)) return std::nullopt;
        ActivityExceptionModel record = ActivityExceptionModel::fromEntity(edit.appliedTo(stored));
        // Stamped like any other edit: a raised version would let an older edit made twice on
        // one device beat a newer one made once on another.
        record.version = stored ? stored->version() : 1;
        // All rows of the day count, not just the one edited. If that one is from 10:00, another
        // from 10:05 and the clock says 10:02, the stamp must still pass 10:05 or the other row
        // would go on applying.
        record.updatedAt = occurrenceStamp(now, rows, record.seriesId, calendarDay(record.originalDate));
        return record;
    };
    auto changing = m_dao.changeExceptionOfSeries(id, seriesId, std::move(change));
    auto changed = co_await changing;
    if (!changed) co_return fail(storeFailure(QStringLiteral("Failed to save exception"), changed.error()));
    co_return Result<void>();
}

ResultTask<void> ActivitiesRepositoryImpl::deleteException(QString id) {
    // Deleting the row would tell no other device, and a peer's or the server's copy would bring
    // it back; a row that changes nothing, newer than theirs, replaces it everywhere.
    auto change =
        [id, now = m_clock.now()](
            const QList<ActivityExceptionModel> &rows) -> DbResult<std::optional<ActivityExceptionModel>> {
        // An id without a row is not an error: nothing is written and the call succeeds, whereas
        // deleting an unknown activity fails.
        if (rows.isEmpty() || rows.first().id != id) return std::nullopt;
        const ActivityExceptionModel &current = rows.first();
        // Only a row that can be read and already changes nothing is left alone. An unreadable row
        // goes on to be replaced by the blank one below.
        if (auto stored = current.toEntity(); stored && stored->changesNothing()) return std::nullopt;
        // Fields not named here take their defaults, and that is what removes the changes. A field
        // added to the model is cleared as well unless it is listed.
        return std::optional(ActivityExceptionModel{
            .id = current.id,
            .seriesId = current.seriesId,
            .originalDate = current.originalDate,
            .createdAt = current.createdAt,
            .updatedAt = occurrenceStamp(now, rows, current.seriesId, calendarDay(current.originalDate)),
            .version = current.version});
    };
    // Moving `id` is fine here because the closure captured its own copy when it was built.
    auto removing = m_dao.changeExceptionOfSeries(std::move(id), QString(), std::move(change));
    auto removed = co_await removing;
    if (!removed) co_return fail(storeFailure(QStringLiteral("Failed to delete exception"), removed.error()));
    co_return Result<void>();
}
