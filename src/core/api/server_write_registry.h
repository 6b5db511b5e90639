#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

class Clock;

// Remembers, for 30 s, the rows just written from remote data, so that their write
// announcements are not queued to be sent back. UI thread only.
class ServerWriteRegistry {
public:
    static constexpr qint64 kLifetimeMs = 30'000;

    explicit ServerWriteRegistry(const Clock &clock) : m_clock(clock) {}

    // "type:id:" + the update time in microseconds since the epoch, or "0" without one.
    static QString signature(const QString &type, const QString &id,
                             const std::optional<QDateTime> &updatedAt);

    void markWritten(const QString &signature);
    // Whether the signature was recorded; it is forgotten either way.
    bool consume(const QString &signature);
    // For a row that was marked but then not written after all.
    void forget(const QString &signature) { m_recorded.remove(signature); }
    qsizetype size() const { return m_recorded.size(); }

private:
    void prune();

    const Clock &m_clock;
    QHash<QString, QDateTime> m_recorded;
    // The earliest time still recorded, or none when unknown.
    std::optional<QDateTime> m_oldest;
};
