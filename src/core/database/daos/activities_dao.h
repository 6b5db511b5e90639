#pragma once

#include "core/async/stream.h"
#include "core/database/models/activity/activity_model.h"
#include "core/database/models/activity_exception/activity_exception_model.h"
#include "core/database/sql/changed_rows.h"
#include "core/database/sql/db_error.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <functional>
#include <optional>

class AppDatabase;

// The only reader and writer of "activities" and "activity_exceptions". Every insert or update
// is announced on the database's write notifier once it has been written; removals are not.
class ActivitiesDao {
public:
    explicit ActivitiesDao(AppDatabase &database) : m_database(database) {}

    // Soft-deleted rows are included.
    QCoro::Task<DbResult<std::optional<ActivityModel>>> getActivity(QString id);
    QCoro::Task<DbResult<QList<ActivityModel>>> getAllActivities();
    // Rows with both a due time and a reminder lead time, soft-deleted ones included.
    QCoro::Task<DbResult<QList<ActivityModel>>> getActivitiesWithReminders();
    QCoro::Task<DbResult<void>> putActivity(ActivityModel model);
    // Reads the row of `id` (none when it is not stored) and writes what `change` makes of it in
    // one job (`AppDatabase::changeOrAddByKey`); announced once written. Answers the row written.
    QCoro::Task<DbResult<std::optional<ActivityModel>>> changeOrAddActivity(
        QString id,
        std::function<DbResult<std::optional<ActivityModel>>(const std::optional<ActivityModel> &)> change);
    // One transaction; announced record by record, in list order, only after it committed.
    QCoro::Task<DbResult<void>> putAllActivities(QList<ActivityModel> models);
    // Reads the rows of `ids` and writes what `change` makes of each in one job, so that no other
    // write comes between (`AppDatabase::changeByKeys`); announced like `putAllActivities`.
    QCoro::Task<DbResult<ChangedRows<ActivityModel>>>
    changeActivities(QStringList ids,
                     std::function<std::optional<ActivityModel>(const ActivityModel &)> change);
    Stream<QList<ActivityModel>> watchAllActivities();
    QCoro::Task<DbResult<void>> clearAllActivities();

    QCoro::Task<DbResult<std::optional<ActivityExceptionModel>>> getException(QString id);
    QCoro::Task<DbResult<QList<ActivityExceptionModel>>> getAllExceptions();
    QCoro::Task<DbResult<void>> putException(ActivityExceptionModel model);
    // Reads the row of `id` (none when it is not stored) and every row of the series `seriesId`, or
    // of the stored row's series when `seriesId` is empty, and writes what `change` makes of them in
    // one job, so that no other write comes between; announced once written. `change` is handed
    // the row of `id` first when it is stored, then the series' other rows. The row written may
    // have any id; answers it.
    QCoro::Task<DbResult<std::optional<ActivityExceptionModel>>> changeExceptionOfSeries(
        QString id, QString seriesId,
        std::function<DbResult<std::optional<ActivityExceptionModel>>(const QList<ActivityExceptionModel> &)>
            change);
    QCoro::Task<DbResult<void>> putAllExceptions(QList<ActivityExceptionModel> models);
    Stream<QList<ActivityExceptionModel>> watchAllExceptions();
    QCoro::Task<DbResult<void>> deleteException(QString id);
    QCoro::Task<DbResult<void>> clearAllExceptions();

private:
    AppDatabase &m_database;
};
