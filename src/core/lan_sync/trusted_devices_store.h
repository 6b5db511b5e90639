#pragma once

#include "core/error/failure.h"
#include "core/lan_sync/trusted_device.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class SecureStore;

// The paired devices, kept in the secure store as one JSON object under "lan_trusted_devices"
// (device id -> device), cached after the first read.
class TrustedDevicesStore {
public:
    explicit TrustedDevicesStore(SecureStore &store) : m_store(store) {}

    QCoro::Task<QList<TrustedDevice>> all();
    // Replaces an entry with the same id in its place. The name is capped before it is stored.
    QCoro::Task<Result<void>> add(TrustedDevice device);
    QCoro::Task<Result<void>> remove(QString deviceId);
    QCoro::Task<bool> isTrusted(QString deviceId, QString publicKey);
    QCoro::Task<bool> isKnownDevice(QString deviceId);
    // Drops the cache, so that a wiped store takes effect at once.
    void forget();

private:
    // None when the store could not be read.
    QCoro::Task<std::optional<QList<TrustedDevice>>> load();
    QCoro::Task<Result<void>> persist();

    SecureStore &m_store;
    std::optional<QList<TrustedDevice>> m_cached;
    quint64 m_generation = 0;
};
