#pragma once

#include "core/lan_sync/lan_sync_controller.h"

class LanSyncService;

// Lets the sync coordinator steer the one LAN sync service of the program.
class LanSyncServiceController final : public LanSyncController {
public:
    explicit LanSyncServiceController(LanSyncService &service) : m_service(service) {}

    bool isRunning() const override;
    QCoro::Task<> start(QString deviceId, QString deviceName, SyncMode mode) override;
    QCoro::Task<> stop() override;
    QCoro::Task<Result<void>> prewarmIdentity() override;
    void onLocalChangeQueued() override;
    void forgetCachedSecrets() override;

private:
    LanSyncService &m_service;
};
