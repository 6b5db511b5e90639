#include "core/api/server_write_registry.h"

#include "core/clock/clock.h"

QString ServerWriteRegistry::signature(const QString &type, const QString &id,
                                       const std::optional<QDateTime> &updatedAt) {
    const qint64 micros = updatedAt && updatedAt->isValid() ? updatedAt->toMSecsSinceEpoch() * 1000 : 0;
    return type + u':' + id + u':' + QString::number(micros);
}

void ServerWriteRegistry::markWritten(const QString &signature) {
    prune();
    const QDateTime now = m_clock.now();
    if (!m_oldest || now < *m_oldest) m_oldest = now;
    m_recorded.insert(signature, now);
}

bool ServerWriteRegistry::consume(const QString &signature) {
    // Pruned first, so a mark older than its lifetime no longer counts.
    prune();
    return m_recorded.remove(signature) > 0;
}

void ServerWriteRegistry::prune() {
    if (m_recorded.isEmpty()) {
        m_oldest.reset();
        return;
    }
    const QDateTime limit = m_clock.now().addMSecs(-kLifetimeMs);
    // Scanning only when something has expired keeps a large batch of marks linear.
    if (m_oldest && *m_oldest >= limit) return;
    m_recorded.removeIf([&limit](const auto &entry) { return entry.value() < limit; });
    m_oldest.reset();
    for (const QDateTime &recorded : std::as_const(m_recorded))
        if (!m_oldest || recorded < *m_oldest) m_oldest = recorded;
}
