#pragma once

#include <QDateTime>
#include <QString>

// One pending local change of the sync queue. Its key in the queue ("type:entityId") is held
// outside the entry.
struct SyncQueueEntry {
    // The entry's own id, kept while its key stays queued.
    QString id;
    // "activity", "activity_exception", "knowledge" or "tag".
    QString type;
    QString entityId;
    // When the entity was last queued; stored in whole seconds.
    QDateTime addedAt;

    bool operator==(const SyncQueueEntry &) const = default;
    QString toString() const {
        return QStringLiteral("SyncQueueEntry(id: %1, type: %2, entityId: %3, addedAt: %4)")
            .arg(id, type, entityId, addedAt.toString(Qt::ISODateWithMs));
    }
};
