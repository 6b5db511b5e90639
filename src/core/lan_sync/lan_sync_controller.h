#pragma once

#include "core/error/failure.h"
#include "core/lan_sync/sync_mode.h"

#include <qcoro/qcorotask.h>

#include <QString>

// What the sync coordinator needs of LAN sync: start and stop it, warm its identity up, and
// tell it about queued local changes. UI thread only.
class LanSyncController {
public:
    virtual ~LanSyncController() = default;

    virtual bool isRunning() const = 0;
    virtual QCoro::Task<> start(QString deviceId, QString deviceName, SyncMode mode) = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<Result<void>> prewarmIdentity() = 0;
    virtual void onLocalChangeQueued() = 0;
    // After a logout wiped the secure store: drops every in-memory copy of the LAN identity and
    // of the trusted devices, so that the wipe takes effect at once.
    virtual void forgetCachedSecrets() = 0;
};
