/*
 * Binds the lifecycle hooks to services looked up in the locator when a hook runs, not when the
 * hooks are made. Each lookup is guarded by `isBuilt`, because `get` would construct a lazy
 * service just to tell it of a pause or a quit. The hooks hold the locator by reference, so it
 * must outlive them.
 */
#include "app/lifecycle/lifecycle_hooks.h"

#include "app/di/service_locator.h"
#include "core/api/sync_coordinator.h"
#include "core/services/notification/notification_service.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"

namespace {

void tellNotifications(ServiceLocator &locator, AppLifecycleState state) {
    if (locator.isBuilt<NotificationService>())
        locator.get<NotificationService>().didChangeAppLifecycleState(state);
}

template <typename Holder>
QCoro::Task<> finishWritesOf(ServiceLocator &locator) {
    if (!locator.isBuilt<Holder>()) co_return;
    auto finishing = locator.get<Holder>().pendingWrites().finished();
    co_await finishing;
}

// The two waits run in turn and share one grace, since `waitFor` times the whole task: of 5000 ms,
// pages that take 4000 leave 1000 for activities.
QCoro::Task<> finishSaves(ServiceLocator &locator) {
    auto pages = finishWritesOf<KnowledgeBloc>(locator);
    co_await pages;
    auto activities = finishWritesOf<ActivitiesBloc>(locator);
    co_await activities;
}

QCoro::Task<> prepareSyncForQuit(ServiceLocator &locator) {
    if (!locator.isBuilt<SyncCoordinator>()) co_return;
    auto preparing = locator.get<SyncCoordinator>().prepareForQuit();
    co_await preparing;
}

} // namespace

// `closing` stays empty, which the quit skips; set it before the hooks go to AppLifecycle, which
// takes them over on construction.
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
        .closing = {},
        .saving = [&locator] { return finishSaves(locator); },
        .quitting = [&locator] { return prepareSyncForQuit(locator); },
    };
}
