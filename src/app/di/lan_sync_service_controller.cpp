#include "app/di/lan_sync_service_controller.h"

#include "core/lan_sync/lan_sync_service.h"

bool LanSyncServiceController::isRunning() const {
    return m_service.isRunning();
}

QCoro::Task<> LanSyncServiceController::start(QString deviceId, QString deviceName, SyncMode mode) {
    auto started = m_service.start(std::move(deviceId), std::move(deviceName), mode);
    co_await started;
}

QCoro::Task<> LanSyncServiceController::stop() {
    auto stopped = m_service.stop();
    co_await stopped;
}

QCoro::Task<> LanSyncServiceController::prewarmIdentity() {
    auto warmed = m_service.prewarmIdentity();
    co_await warmed;
}

void LanSyncServiceController::onLocalChangeQueued() {
    m_service.onLocalChangeQueued();
}

// The service drops its cached identity and trusted devices before its first wait, so the wipe
// takes effect at once; the rest runs on its own.
void LanSyncServiceController::forgetCachedSecrets() {
    m_service.forgetIdentity();
}
