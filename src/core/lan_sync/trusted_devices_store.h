#pragma once

#include "core/error/failure.h"
#include "core/lan_sync/trusted_device.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class SecureStore;

// The paired devices, kept in the secure store as one JSON object under "lan_trusted_devices"
// (device id -> device), cached after the first read. Beside them, in the same form under
// "lan_unpaired_devices", the devices unpaired here while they were away, which may still trust
// this one until they are told.
class TrustedDevicesStore {
public:
    // Unpaired devices kept to be told; the oldest gives way to a newer one.
    static constexpr qsizetype kUnpairedKept = 16;

    explicit TrustedDevicesStore(SecureStore &store);

    QCoro::Task<QList<TrustedDevice>> all();
    // Replaces an entry with the same id in its place. The name is capped before it is stored.
    // A device paired again is no longer one to tell of its unpairing.
    QCoro::Task<Result<void>> add(TrustedDevice device);
    QCoro::Task<Result<void>> remove(QString deviceId);
    QCoro::Task<bool> isTrusted(QString deviceId, QString publicKey);
    QCoro::Task<bool> isKnownDevice(QString deviceId);

    // A device unpaired here that was not there to be told.
    QCoro::Task<Result<void>> rememberUnpaired(TrustedDevice device);
    QCoro::Task<std::optional<TrustedDevice>> unpaired(QString deviceId);
    // The device has been told, or met again with another identity.
    QCoro::Task<Result<void>> forgetUnpaired(QString deviceId);

    // Drops the cache, so that a wiped store takes effect at once.
    void forget();

private:
    struct Table {
        QString key;
        std::optional<QList<TrustedDevice>> cached;
    };
    // None when the store could not be read.
    QCoro::Task<std::optional<QList<TrustedDevice>>> load(Table &table);
    QCoro::Task<Result<void>> persist(Table &table);
    // Runs `change` on the loaded table and stores it, unless a wipe came between.
    QCoro::Task<Result<void>> update(Table &table, std::function<void(QList<TrustedDevice> &)> change);

    SecureStore &m_store;
    Table m_trusted;
    Table m_unpaired;
    quint64 m_generation = 0;
};
