#include "core/api/server_write_registry.h"

#include "core/clock/clock.h"

QString ServerWriteRegistry::signature(const QString &type, const QString &id,
                                       const std::optional<QDateTime> &updatedAt) {
    const qint64 micros = updatedAt && updatedAt->isValid() ? updatedAt->toMSecsSinceEpoch() * 1000 : 0;
    return type + u':' + id + u':' + QString::number(micros);
}

void ServerWriteRegistry::markWritten(const QString &signature) {
    prune();
    m_recorded.insert(signature, m_clock.now());
}

bool ServerWriteRegistry::consume(const QString &signature) {
    // Pruned first, so a mark older than its lifetime no longer counts.
    prune();
    return m_recorded.remove(signature) > 0;
}

void ServerWriteRegistry::prune() {
    if (m_recorded.isEmpty()) return;
    const QDateTime limit = m_clock.now().addMSecs(-kLifetimeMs);
    m_recorded.removeIf([&limit](const auto &entry) { return entry.value() < limit; });
}
