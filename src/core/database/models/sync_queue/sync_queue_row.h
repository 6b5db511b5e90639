#pragma once

#include "core/database/models/sync_queue/sync_queue_entry.h"

// One row of "sync_queue": an entry under its key.
struct SyncQueueRow {
    QString key;
    QString entryId;
    QString entityType;
    QString entityId;
    QDateTime addedAt;

    static SyncQueueRow of(const QString &key, const SyncQueueEntry &entry) {
        return {key, entry.id, entry.type, entry.entityId, entry.addedAt};
    }
    SyncQueueEntry entry() const { return {entryId, entityType, entityId, addedAt}; }
};
