/*
 * Turns each reported write into a stream event; after close() reports are silently dropped.
 */
#include "core/database/db_write_notifier.h"

void DbWriteNotifier::notify(const QString &entityType, const QString &id,
                             const std::optional<QDateTime> &updatedAt) {
    if (m_closed) return;
    m_events.add(DbWriteEvent{entityType, id, updatedAt});
}
