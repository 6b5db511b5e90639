#pragma once

#include "core/database/models/sync_queue/sync_queue_entry.h"
#include "core/database/sql/db_error.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>
#include <utility>

class AppDatabase;

// The pending local changes of the sync queue, one row per key ("type:entityId"). Nothing here
// is announced; errors reach the caller.
class SyncQueueDao {
public:
    explicit SyncQueueDao(AppDatabase &database) : m_database(database) {}

    QCoro::Task<DbResult<qint64>> count();
    // Every entry under its key, in the order the rows are read.
    QCoro::Task<DbResult<QList<std::pair<QString, SyncQueueEntry>>>> getAll();
    QCoro::Task<DbResult<std::optional<SyncQueueEntry>>> get(QString key);
    QCoro::Task<DbResult<void>> put(QString key, SyncQueueEntry entry);
    QCoro::Task<DbResult<void>> deleteByKey(QString key);

private:
    AppDatabase &m_database;
};
