// A peer's message that failed to apply here is asked for again, a few times at most: without
// that its rows would stay missing until the next connection, which keep-alives put off for days.
#include "core/lan_sync/lan_sync_service.h"

#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/lan_sync/lan_sync_service_internal.h"

using lan_sync_service_internal::lanLog;

void LanSyncService::askAgainLater(const QString &connectionId) {
    auto entry = m_sessions.find(connectionId);
    if (!m_running || entry == m_sessions.end()) return;
    ApplyRepair &repair = entry->second.repair;
    const QDateTime now = m_.clock.now();
    // Nothing marks the end of the answer, and its rows before a bad one apply well; so only a
    // quiet spell, not a success, tells a new trouble from the same row failing again.
    const qint64 memory = std::chrono::milliseconds(kApplyFailureMemory).count();
    if (repair.lastFailure.isValid() && repair.lastFailure.msecsTo(now) >= memory) repair.requests = 0;
    repair.lastFailure = now;
    // The answer to the request already due holds every row, this message's too.
    if (repair.requestDue) return;
    const int allowed = int(kApplyRetryPauses.size());
    if (repair.requests >= allowed) {
        if (repair.requests++ == allowed)
            lanLog().warning(
                QStringLiteral("Gave up asking %1 again for data that failed to apply, after %2 requests")
                    .arg(connectionId)
                    .arg(allowed));
        return;
    }
    const quint64 serial = entry->second.serial;
    repair.requestDue = true;
    // Held by the connection's entry: a connection that closes, and a stop, take it with them.
    repair.request =
        m_.clock.singleShot(kApplyRetryPauses[size_t(repair.requests++)], this, [this, connectionId, serial] {
            auto due = m_sessions.find(connectionId);
            if (!m_running || due == m_sessions.end() || due->second.serial != serial) return;
            due->second.repair.requestDue = false;
            startDetached(sendEncrypted(connectionId, QStringLiteral("sync_request"), std::nullopt),
                          lanLog());
        });
}
