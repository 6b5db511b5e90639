/*
 * Hands the activities table or the exceptions table to a generic operation of AppDatabase and
 * awaits the result. After a successful insert or update, the coroutine passes the record's id and
 * update time to the write notifier; a failed write returns its error with no notice, and deletes
 * and clears bypass the notifier. Changing an exception within its series is the one operation
 * that builds its own job here, because it needs two reads before its write.
 */
#include "core/database/daos/activities_dao.h"

#include "core/database/app_database.h"

namespace {
const QString kActivity = QStringLiteral("activity");
const QString kActivityException = QStringLiteral("activity_exception");
} // namespace

QCoro::Task<DbResult<std::optional<ActivityModel>>> ActivitiesDao::getActivity(QString id) {
    co_return co_await m_database.selectByKey(m_database.activities(), std::move(id));
}

QCoro::Task<DbResult<QList<ActivityModel>>> ActivitiesDao::getAllActivities() {
    co_return co_await m_database.selectAll(m_database.activities());
}

QCoro::Task<DbResult<QList<ActivityModel>>> ActivitiesDao::getActivitiesWithReminders() {
    auto reading =
        m_database.selectWherePresent(m_database.activities(), {"due_time", "notification_minutes_before"});
    co_return co_await reading;
}

QCoro::Task<DbResult<void>> ActivitiesDao::putActivity(ActivityModel model) {
    // The model is passed without a move because its id and update time are still needed for the
    // notice below.
    auto written = co_await m_database.upsert(m_database.activities(), model);
    if (written) m_database.writeNotifier().notify(kActivity, model.id, model.updatedAt);
    co_return written;
}

QCoro::Task<DbResult<std::optional<ActivityModel>>> ActivitiesDao::changeOrAddActivity(
    QString id,
    std::function<DbResult<std::optional<ActivityModel>>(const std::optional<ActivityModel> &)> change) {
    auto changing = m_database.changeOrAddByKey(m_database.activities(), std::move(id), std::move(change));
    auto changed = co_await changing;
    // Two separate checks: the outer one is false when the job failed, the inner one when it
    // succeeded without a row to write. Neither case is announced.
    if (changed && *changed)
        m_database.writeNotifier().notify(kActivity, (*changed)->id, (*changed)->updatedAt);
    co_return changed;
}

QCoro::Task<DbResult<void>> ActivitiesDao::putAllActivities(QList<ActivityModel> models) {
    auto written = co_await m_database.upsertAll(m_database.activities(), models);
    // There is one result for the whole list, so either every model is announced or none is.
    if (written) {
        for (const ActivityModel &model : models)
            m_database.writeNotifier().notify(kActivity, model.id, model.updatedAt);
    }
    co_return written;
}

QCoro::Task<DbResult<ChangedRows<ActivityModel>>>
ActivitiesDao::changeActivities(QStringList ids,
                                std::function<std::optional<ActivityModel>(const ActivityModel &)> change) {
    auto changing = m_database.changeByKeys(m_database.activities(), std::move(ids), std::move(change));
    auto changed = co_await changing;
    // Announces the rows the result lists as written, not the ids that were asked for, so an id
    // that led to no write stays silent.
    if (changed) {
        for (const ActivityModel &model : changed->written)
            m_database.writeNotifier().notify(kActivity, model.id, model.updatedAt);
    }
    co_return changed;
}

Stream<QList<ActivityModel>> ActivitiesDao::watchAllActivities() {
    return m_database.watch(m_database.activities());
}

QCoro::Task<DbResult<void>> ActivitiesDao::clearAllActivities() {
    co_return co_await m_database.deleteAll(m_database.activities());
}

QCoro::Task<DbResult<std::optional<ActivityExceptionModel>>> ActivitiesDao::getException(QString id) {
    co_return co_await m_database.selectByKey(m_database.activityExceptions(), std::move(id));
}

QCoro::Task<DbResult<QList<ActivityExceptionModel>>> ActivitiesDao::getAllExceptions() {
    co_return co_await m_database.selectAll(m_database.activityExceptions());
}

QCoro::Task<DbResult<void>> ActivitiesDao::putException(ActivityExceptionModel model) {
    auto written = co_await m_database.upsert(m_database.activityExceptions(), model);
    if (written) m_database.writeNotifier().notify(kActivityException, model.id, model.updatedAt);
    co_return written;
}

QCoro::Task<DbResult<std::optional<ActivityExceptionModel>>> ActivitiesDao::changeExceptionOfSeries(
    QString id, QString seriesId,
    std::function<DbResult<std::optional<ActivityExceptionModel>>(const QList<ActivityExceptionModel> &)>
        change) {
    const SqlTable<ActivityExceptionModel> &table = m_database.activityExceptions();
    // Both reads, the decision and the write share this job. It holds its own copies of the ids
    // and of the callback, but only a reference to the table, which must stay alive until the job
    // has run.
    auto job = [&table, id, seriesId,
                change](DbSession &session) -> DbResult<std::optional<ActivityExceptionModel>> {
        auto stored = table.selectByKey(session.sql(), id);
        if (!stored) return std::unexpected(stored.error());
        QList<ActivityExceptionModel> rows;
        // Goes in before the series is read, which gives this row its first place in the list.
        if (*stored) rows.append(**stored);
        // A series id that was passed in wins over the stored one. If the stored row belongs to
        // series A, an empty seriesId selects A, while seriesId B selects B and the stored row is
        // still handed over first. With an empty seriesId and no stored row there is no series to
        // read, and the callback gets an empty list.
        const QString series = seriesId.isEmpty() && *stored ? (*stored)->seriesId : seriesId;
        if (!series.isEmpty()) {
            auto ofSeries = table.selectWhereText(session.sql(), "series_id", series);
            if (!ofSeries) return std::unexpected(ofSeries.error());
            for (ActivityExceptionModel &row : *ofSeries) {
                // The row of this id is already in the list, and the series query finds it again
                // when it belongs to that series; without the check the callback would see it
                // twice.
                if (row.id != id) rows.append(std::move(row));
            }
        }
        auto next = change(rows);
        // An error from the callback and its decision to write nothing both end the job here,
        // before the upsert and before any change is reported.
        if (!next || !*next) return next;
        if (auto written = table.upsert(session.sql(), **next); !written)
            return std::unexpected(written.error());
        // Reports the id of the row written rather than the id asked for, since the callback may
        // answer a different row.
        session.changed(table.name(), {(*next)->id});
        return next;
    };
    auto changing = m_database.run(std::move(job));
    auto changed = co_await changing;
    // The notifier is called here, after the job has returned, and not inside it.
    if (changed && *changed)
        m_database.writeNotifier().notify(kActivityException, (*changed)->id, (*changed)->updatedAt);
    co_return changed;
}

QCoro::Task<DbResult<void>> ActivitiesDao::putAllExceptions(QList<ActivityExceptionModel> models) {
    auto written = co_await m_database.upsertAll(m_database.activityExceptions(), models);
    if (written) {
        for (const ActivityExceptionModel &model : models) {
            m_database.writeNotifier().notify(kActivityException, model.id, model.updatedAt);
        }
    }
    co_return written;
}

Stream<QList<ActivityExceptionModel>> ActivitiesDao::watchAllExceptions() {
    return m_database.watch(m_database.activityExceptions());
}

QCoro::Task<DbResult<void>> ActivitiesDao::deleteException(QString id) {
    co_return co_await m_database.deleteByKey(m_database.activityExceptions(), std::move(id));
}

QCoro::Task<DbResult<void>> ActivitiesDao::clearAllExceptions() {
    co_return co_await m_database.deleteAll(m_database.activityExceptions());
}
