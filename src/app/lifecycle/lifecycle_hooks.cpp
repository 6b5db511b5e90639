#include "app/lifecycle/lifecycle_hooks.h"

#include "app/di/service_locator.h"
#include "core/api/sync_coordinator.h"
#include "core/services/notification/notification_service.h"

namespace {

void tellNotifications(ServiceLocator &locator, AppLifecycleState state) {
    if (locator.isBuilt<NotificationService>())
        locator.get<NotificationService>().didChangeAppLifecycleState(state);
}

QCoro::Task<> prepareSyncForQuit(ServiceLocator &locator) {
    if (!locator.isBuilt<SyncCoordinator>()) co_return;
    auto preparing = locator.get<SyncCoordinator>().prepareForQuit();
    co_await preparing;
}

} // namespace

AppLifecycle::Hooks lifecycleHooks(ServiceLocator &locator) {
    return AppLifecycle::Hooks{
        .paused =
            [&locator] {
                if (locator.isBuilt<SyncCoordinator>()) locator.get<SyncCoordinator>().applicationPaused();
                tellNotifications(locator, AppLifecycleState::paused);
            },
        .resumed =
            [&locator] {
                if (locator.isBuilt<SyncCoordinator>()) locator.get<SyncCoordinator>().applicationResumed();
                tellNotifications(locator, AppLifecycleState::resumed);
            },
        .quitting = [&locator] { return prepareSyncForQuit(locator); },
    };
}
