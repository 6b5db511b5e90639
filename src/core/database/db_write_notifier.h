#pragma once

#include "core/async/stream_controller.h"
#include "core/database/db_write_event.h"

// Announces every local insert or update of a synchronised row, in the order of the writes.
// Listeners get the events announced after they subscribed, later on their own event loop.
// UI thread only.
class DbWriteNotifier {
public:
    void notify(const QString &entityType, const QString &id, const std::optional<QDateTime> &updatedAt);
    Stream<DbWriteEvent> events() const { return m_events.stream(); }

    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

private:
    StreamController<DbWriteEvent> m_events;
    bool m_closed = false;
};
