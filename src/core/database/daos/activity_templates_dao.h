#pragma once

#include "core/async/stream.h"
#include "core/database/sql/db_error.h"
#include "features/activities/data/models/activity_template_model.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QStringList>

class AppDatabase;

// Reads and writes "activity_templates". Templates stay on the device: nothing is announced.
class ActivityTemplatesDao {
public:
    explicit ActivityTemplatesDao(AppDatabase &database) : m_database(database) {}

    QCoro::Task<DbResult<QList<ActivityTemplateModel>>> getAll();
    Stream<QList<ActivityTemplateModel>> watchAll();
    QCoro::Task<DbResult<void>> put(ActivityTemplateModel model);
    QCoro::Task<DbResult<void>> deleteById(QString id);
    // In one transaction, the template of the i-th id gets sort order i and `updatedAt`; an id
    // without a row changes nothing but still takes its position.
    QCoro::Task<DbResult<void>> reorder(QStringList ids, QDateTime updatedAt);
    QCoro::Task<DbResult<void>> clearAll();

private:
    AppDatabase &m_database;
};
