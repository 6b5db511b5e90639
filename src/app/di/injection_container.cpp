/*
 * Fills the service locator with everything the application asks it for. The database and the
 * desktop session are made and read at once, in that order, since a failure in either must stop
 * start-up; the rest is registered as operations that build an object from others in the locator.
 * Those operations run in layers: state holders ask for use cases, use cases for repositories, and
 * repositories for data access objects of the one database. They hold references to the locator,
 * the platform's objects and the clock, so all three must outlive any call to them.
 */
#include "app/di/injection_container.h"

#include "app/di/lan_sync_service_controller.h"
#include "app/di/service_locator.h"
#include "app/theme/theme_cubit.h"
#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_coordinator.h"
#include "core/api/sync_endpoints.h"
#include "core/api/web_socket_service.h"
#include "core/clock/clock.h"
#include "core/database/app_database.h"
#include "core/lan_sync/database_lan_snapshot.h"
#include "core/lan_sync/lan_crypto.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/platform/connectivity.h"
#include "core/platform/platform_services.h"
#include "core/platform/secure_store.h"
#include "core/services/backup/backup_service.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/services/desktop/desktop_window_service.h"
#include "core/services/notification/notification_service.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/data/repositories/settings_repository_impl.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "core/tags/bloc/tags_bloc.h"
#include "core/tags/data/repositories/tags_repository_impl.h"
#include "core/tags/domain/usecases/add_tag.h"
#include "core/tags/domain/usecases/delete_tag.h"
#include "core/tags/domain/usecases/get_tags.h"
#include "core/tags/domain/usecases/reorder_tags.h"
#include "core/tags/domain/usecases/update_tag.h"
#include "core/tags/domain/usecases/watch_tags.h"
#include "features/activities/data/repositories/activities_repository_impl.h"
#include "features/activities/data/repositories/activity_templates_repository_impl.h"
#include "features/activities/domain/usecases/add_activity.h"
#include "features/activities/domain/usecases/add_activity_template.h"
#include "features/activities/domain/usecases/delete_activity.h"
#include "features/activities/domain/usecases/delete_activity_exception.h"
#include "features/activities/domain/usecases/delete_activity_template.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/domain/usecases/get_activity_exceptions.h"
#include "features/activities/domain/usecases/reorder_activities.h"
#include "features/activities/domain/usecases/reorder_activity_templates.h"
#include "features/activities/domain/usecases/save_activity_exception.h"
#include "features/activities/domain/usecases/update_activity.h"
#include "features/activities/domain/usecases/update_activity_template.h"
#include "features/activities/domain/usecases/watch_activities.h"
#include "features/activities/domain/usecases/watch_activity_exceptions.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/knowledge_base/data/repositories/knowledge_repository_impl.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/restore_knowledge_pages.h"
#include "features/knowledge_base/domain/usecases/search_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"

#include <stdexcept>

namespace {

// The sync services keep references to the registries and adapters they are built over; each is
// owned together with the service that uses it.
struct OwnedCoordinator {
    // The coordinator is given references to registry and lan, so both are declared before it:
    // members are built in declaration order and destroyed in reverse. Moving coordinator up would
    // hand it objects that do not exist yet.
    OwnedCoordinator(ServiceLocator &l, Connectivity &connectivity, Clock &clock)
        : registry(clock), lan(l.get<LanSyncService>()),
          coordinator(l.get<AuthService>(), l.get<AppDatabase>(), l.get<ApiHttpClient>(), lan,
                      l.get<SecureStore>(), l.get<WebSocketService>(), registry, connectivity, clock) {}

    ServerWriteRegistry registry;
    LanSyncServiceController lan;
    SyncCoordinator coordinator;
};

// Its own registry: rows written from a paired device still reach the server.
struct OwnedApplier {
    // The registry comes first for the same reason: the applier is built over it and must be
    // destroyed before it.
    OwnedApplier(AppDatabase &database, Clock &clock) : registry(clock), applier(database, registry, clock) {}

    ServerWriteRegistry registry;
    ServerDataApplier applier;
};

// The snapshot reads and writes through the shared database and applier, and the service is built
// over the snapshot, which therefore has to stay declared above it. The other collaborators belong
// to the locator and are only borrowed.
struct OwnedLanSync {
    OwnedLanSync(ServiceLocator &l, Clock &clock)
        : snapshot(l.get<AppDatabase>(), l.get<ServerDataApplier>()),
          service(LanSyncService::Collaborators{l.get<PeerDiscoveryService>(), l.get<TcpTransportService>(),
                                                l.get<LanIdentityService>(), l.get<TrustedDevicesStore>(),
                                                snapshot, clock}) {}

    DatabaseLanSnapshot snapshot;
    LanSyncService service;
};

// A use case built over the repository registered as `Repository`.
template <typename UseCase, typename Repository>
void registerUseCase(ServiceLocator &locator) {
    // The repository is looked up when the operation runs, not when it is registered, so use cases
    // and repositories may be registered in either order. This form fits use cases whose
    // constructor takes the repository alone.
    locator.registerLazySingleton<UseCase>(
        [&locator] { return std::make_shared<UseCase>(locator.get<Repository>()); });
}

void registerServices(ServiceLocator &locator, const DependencyEnvironment &environment) {
    // These references are bound to the objects behind the pointers, not to the environment
    // parameter. The closures below capture them and so stay valid after the environment is gone,
    // as long as the platform and the clock themselves live. Neither pointer may be null.
    const PlatformServices &platform = *environment.platform;
    Clock &clock = *environment.clock;
    auto &l = locator;

    l.registerLazySingleton<DesktopWindowService>([&l, &platform, &clock] {
        // The session store is registered by initDependencies after its load, so the window
        // service is built over a session that has already been read.
        return std::make_shared<DesktopWindowService>(l.get<DesktopSessionStore>(), *platform.window, clock);
    });
    // The store belongs to the platform, so the locator passes on a reference and takes no
    // ownership.
    l.registerLazyReference<SecureStore>([&platform]() -> SecureStore & { return *platform.secureStore; });
    l.registerLazySingleton<AuthService>(
        [&l] { return std::make_shared<AuthService>(l.get<SecureStore>()); });
    l.registerLazySingleton<ApiHttpClient>([&l] {
        auto client = std::make_shared<ApiHttpClient>(l.get<AuthService>(), SyncEndpoints::fromBuild().api);
        // The client and AuthService need each other. The service is built first with only the
        // secure store, the client is built over it, and then the service receives the client as a
        // plain pointer. That pointer owns nothing, so the client must live as long as the service
        // may use it.
        l.get<AuthService>().setHttpClient(client.get());
        return client;
    });
    l.registerLazySingleton<NotificationService>([&l, &platform, &clock] {
        // The platform's members are dereferenced when this runs, so the notification and time
        // zone objects must be present by then.
        return std::make_shared<NotificationService>(
            l.get<ActivitiesRepository>(), l.get<SettingsRepository>(),
            NotificationService::Platform{*platform.notifications, *platform.notificationsChannel,
                                          *platform.timeZones},
            clock);
    });
    // Asking for the coordinator builds most of the sync side. OwnedCoordinator first requests
    // LanSyncService, which brings in discovery, transport, identity, trusted devices and the
    // applier; then come the account, HTTP and web socket services.
    l.registerLazySingleton<SyncCoordinator>([&l, &platform, &clock] {
        auto owned = std::make_shared<OwnedCoordinator>(l, *platform.connectivity, clock);
        // The returned pointer aims at the coordinator but shares ownership of the whole
        // OwnedCoordinator. The registry and the LAN controller are thus freed together with the
        // coordinator, when the last such pointer goes.
        return std::shared_ptr<SyncCoordinator>(owned, &owned->coordinator);
    });
    l.registerLazySingleton<WebSocketService>([&l, &clock] {
        return std::make_shared<WebSocketService>(l.get<AuthService>(), SyncEndpoints::fromBuild().push,
                                                  clock);
    });
    l.registerLazySingleton<PeerDiscoveryService>(
        [&platform] { return std::make_shared<PeerDiscoveryService>(*platform.mdns); });
    l.registerLazySingleton<TcpTransportService>([] { return std::make_shared<TcpTransportService>(); });
    l.registerLazySingleton<LanCrypto>([] { return std::make_shared<LanCrypto>(); });
    l.registerLazySingleton<LanIdentityService>(
        [&l] { return std::make_shared<LanIdentityService>(l.get<SecureStore>()); });
    l.registerLazySingleton<TrustedDevicesStore>(
        [&l] { return std::make_shared<TrustedDevicesStore>(l.get<SecureStore>()); });
    l.registerLazySingleton<DataTransformer>([] { return std::make_shared<DataTransformer>(); });
    l.registerLazySingleton<ServerDataApplier>([&l, &clock] {
        auto owned = std::make_shared<OwnedApplier>(l.get<AppDatabase>(), clock);
        // Shares ownership of the whole OwnedApplier, so its registry lasts as long as the applier
        // is held.
        return std::shared_ptr<ServerDataApplier>(owned, &owned->applier);
    });
    l.registerLazySingleton<LanSyncService>([&l, &platform, &clock] {
        auto owned = std::make_shared<OwnedLanSync>(l, clock);
        std::shared_ptr<LanSyncService> service(owned, &owned->service);
        // Each change of the network restarts discovery; the platform outlives the service.
        platform.connectivity->setOnChanged([weak = std::weak_ptr<LanSyncService>(service)](bool online) {
            if (auto alive = weak.lock()) alive->onConnectivityChanged(online);
        });
        return service;
    });
    l.registerLazySingleton<BackupService>([&l, &platform, &clock] {
        return std::make_shared<BackupService>(l.get<AppDatabase>(), *platform.fileDialogs, clock);
    });
}

// Each implementation is registered under its interface, so callers ask for TagsRepository and
// receive a TagsRepositoryImpl. All of them draw on the same AppDatabase, which initDependencies
// has opened before this function runs.
void registerRepositories(ServiceLocator &l, Clock &clock) {
    l.registerLazySingleton<TagsRepository>(
        [&l, &clock] { return std::make_shared<TagsRepositoryImpl>(l.get<AppDatabase>().tagsDao(), clock); });
    l.registerLazySingleton<ActivitiesRepository>([&l, &clock] {
        return std::make_shared<ActivitiesRepositoryImpl>(l.get<AppDatabase>().activitiesDao(), clock);
    });
    l.registerLazySingleton<ActivityTemplatesRepository>([&l, &clock] {
        return std::make_shared<ActivityTemplatesRepositoryImpl>(l.get<AppDatabase>().activityTemplatesDao(),
                                                                 clock);
    });
    l.registerLazySingleton<KnowledgeRepository>([&l, &clock] {
        return std::make_shared<KnowledgeRepositoryImpl>(l.get<AppDatabase>().knowledgeDao(), clock);
    });
    l.registerLazySingleton<SettingsRepository>([&l, &clock] {
        return std::make_shared<SettingsRepositoryImpl>(l.get<AppDatabase>().settingsDao(), clock);
    });
}

// Each use case is registered under its own type, paired with the repository it works on. A pair
// must match the use case's constructor, or the helper does not compile.
void registerUseCases(ServiceLocator &l, Clock &clock) {
    registerUseCase<GetSettings, SettingsRepository>(l);
    registerUseCase<UpdateSettings, SettingsRepository>(l);
    registerUseCase<WatchSettings, SettingsRepository>(l);

    registerUseCase<GetTags, TagsRepository>(l);
    registerUseCase<AddTag, TagsRepository>(l);
    registerUseCase<UpdateTag, TagsRepository>(l);
    registerUseCase<DeleteTag, TagsRepository>(l);
    registerUseCase<WatchTags, TagsRepository>(l);
    registerUseCase<ReorderTags, TagsRepository>(l);

    registerUseCase<GetActivities, ActivitiesRepository>(l);
    registerUseCase<AddActivity, ActivitiesRepository>(l);
    // Written out because its constructor also takes the clock, which the helper does not pass.
    l.registerLazySingleton<UpdateActivity>(
        [&l, &clock] { return std::make_shared<UpdateActivity>(l.get<ActivitiesRepository>(), clock); });
    registerUseCase<DeleteActivity, ActivitiesRepository>(l);
    registerUseCase<WatchActivities, ActivitiesRepository>(l);
    registerUseCase<ReorderActivities, ActivitiesRepository>(l);
    registerUseCase<GetActivityExceptions, ActivitiesRepository>(l);
    registerUseCase<SaveActivityException, ActivitiesRepository>(l);
    registerUseCase<DeleteActivityException, ActivitiesRepository>(l);
    registerUseCase<WatchActivityExceptions, ActivitiesRepository>(l);

    registerUseCase<WatchActivityTemplates, ActivityTemplatesRepository>(l);
    registerUseCase<AddActivityTemplate, ActivityTemplatesRepository>(l);
    registerUseCase<UpdateActivityTemplate, ActivityTemplatesRepository>(l);
    registerUseCase<DeleteActivityTemplate, ActivityTemplatesRepository>(l);
    registerUseCase<ReorderActivityTemplates, ActivityTemplatesRepository>(l);

    registerUseCase<GetKnowledgeItems, KnowledgeRepository>(l);
    registerUseCase<GetKnowledgeItem, KnowledgeRepository>(l);
    registerUseCase<AddKnowledgeItem, KnowledgeRepository>(l);
    registerUseCase<UpdateKnowledgeItem, KnowledgeRepository>(l);
    registerUseCase<DeleteKnowledgeItem, KnowledgeRepository>(l);
    registerUseCase<SearchKnowledgeItems, KnowledgeRepository>(l);
    registerUseCase<WatchKnowledgeItems, KnowledgeRepository>(l);
    registerUseCase<ReorderKnowledgeItems, KnowledgeRepository>(l);
    registerUseCase<RestoreKnowledgePages, KnowledgeRepository>(l);
}

// Apart from the account's holder, these are singletons shared by the screens that ask for them.
// They are given use cases that the locator owns, and asking for one holder also asks for the use
// cases listed with it.
void registerStateHolders(ServiceLocator &l, Clock &clock) {
    // A factory that returns a unique_ptr: each request makes a new object owned by the caller,
    // while the three services behind it are shared.
    l.registerFactory<AuthBloc>([&l] {
        return std::make_unique<AuthBloc>(l.get<AuthService>(), l.get<SyncCoordinator>(),
                                          l.get<WebSocketService>());
    });
    // Works on the settings repository directly, with no use case in between.
    l.registerLazySingleton<ThemeCubit>(
        [&l] { return std::make_shared<ThemeCubit>(l.get<SettingsRepository>()); });
    l.registerLazySingleton<TagsBloc>([&l] {
        return std::make_shared<TagsBloc>(l.get<GetTags>(), l.get<WatchTags>(), l.get<AddTag>(),
                                          l.get<UpdateTag>(), l.get<DeleteTag>(), l.get<ReorderTags>());
    });
    l.registerLazySingleton<ActivitiesBloc>([&l, &clock] {
        return std::make_shared<ActivitiesBloc>(
            ActivitiesBloc::UseCases{
                l.get<AddActivity>(), l.get<DeleteActivity>(), l.get<DeleteActivityException>(),
                l.get<GetActivities>(), l.get<ReorderActivities>(), l.get<SaveActivityException>(),
                l.get<UpdateActivity>(), l.get<WatchActivities>(), l.get<WatchActivityExceptions>()},
            l.get<GetActivityExceptions>(), clock);
    });
    l.registerLazySingleton<ActivityTemplatesBloc>([&l] {
        return std::make_shared<ActivityTemplatesBloc>(ActivityTemplatesBloc::UseCases{
            l.get<AddActivityTemplate>(), l.get<DeleteActivityTemplate>(), l.get<ReorderActivityTemplates>(),
            l.get<UpdateActivityTemplate>(), l.get<WatchActivityTemplates>()});
    });
    l.registerLazySingleton<KnowledgeBloc>([&l] {
        l.get<SearchKnowledgeItems>();
        return std::make_shared<KnowledgeBloc>(KnowledgeBloc::UseCases{
            l.get<AddKnowledgeItem>(), l.get<DeleteKnowledgeItem>(), l.get<GetKnowledgeItems>(),
            l.get<ReorderKnowledgeItems>(), l.get<UpdateKnowledgeItem>(), l.get<WatchKnowledgeItems>(),
            l.get<GetKnowledgeItem>(), &l.get<RestoreKnowledgePages>()});
    });
    // Asking for this holder also asks for NotificationService, which in turn needs the activities
    // and settings repositories. There is no loop, since that service depends on the settings
    // repository and not on this holder.
    l.registerLazySingleton<SettingsBloc>([&l] {
        return std::make_shared<SettingsBloc>(l.get<GetSettings>(), l.get<WatchSettings>(),
                                              l.get<UpdateSettings>(), l.get<NotificationService>());
    });
}

} // namespace

// The order matters: the database is made, registered and opened, then the session is read from
// it, and only then are the building operations registered. An exception on the way leaves the
// locator with just what was registered before it, and AppBootstrap::run logs it and passes it on.
QCoro::Task<> initDependencies(ServiceLocator &locator, DependencyEnvironment environment) {
    std::shared_ptr<AppDatabase> database = environment.makeDatabase();
    if (!database) throw std::runtime_error("the database could not be made");
    // Registered before it is opened, so after a refused open the locator still holds the database
    // object but none of the services below.
    locator.registerSingleton<AppDatabase>(database);
    // Opened on its own, so that a refused file is told apart from the reads that follow.
    if (auto opened = co_await database->open(); !opened) throw DatabaseOpenError(opened.error());

    // Loaded before it is registered, so whoever gets the store from the locator finds the session
    // already read.
    auto store = std::make_shared<DesktopSessionStore>(*database);
    if (auto loaded = co_await store->load(); !loaded)
        throw std::runtime_error("Failed to load the desktop session: " + loaded.error().toStdString());
    locator.registerSingleton<DesktopSessionStore>(store);

    // The building operations keep references to the platform's objects and the clock, which
    // outlive the locator's objects.
    // The clock outlives the locator; the screens that read "now" take it from here.
    locator.registerSingleton<Clock>(std::shared_ptr<Clock>(environment.clock, [](Clock *) {}));
    registerServices(locator, environment);
    registerRepositories(locator, *environment.clock);
    registerUseCases(locator, *environment.clock);
    registerStateHolders(locator, *environment.clock);
}
