#include "app/di/lan_sync_service_controller.h"

#include "core/async/detached.h"
#include "core/lan_sync/lan_sync_service.h"
#include "shared/utils/logger.h"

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

QCoro::Task<Result<void>> LanSyncServiceController::prewarmIdentity() {
    auto warming = m_service.prewarmIdentity();
    co_return co_await warming;
}

void LanSyncServiceController::onLocalChangeQueued() {
    m_service.onLocalChangeQueued();
}

// The service drops its cached identity and trusted devices before its first wait, so the wipe
// takes effect at once; the rest runs on its own.
void LanSyncServiceController::forgetCachedSecrets() {
    startDetached(m_service.forgetIdentity(), Logger(QStringLiteral("LanSync")));
}
