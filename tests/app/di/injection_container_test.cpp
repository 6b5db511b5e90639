/*
 * Checks what the program registers in its ServiceLocator: the order and kind of the entries,
 * which objects get built when one is asked for, and what is left when the start fails.
 * Registering and building are separate steps, and the tests tell them apart with order() and
 * isBuilt(). Each test has a fresh AppFixture; most register through initLocator, while the last
 * calls initDependencies itself with a database that cannot be opened.
 */
#include "app/app_test_support.h"
#include "app/theme/theme_cubit.h"
#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/clock/clock.h"
#include "core/lan_sync/lan_crypto.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/services/backup/backup_service.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/services/desktop/desktop_window_service.h"
#include "core/services/notification/notification_service.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "core/tags/bloc/tags_bloc.h"
#include "core/tags/domain/usecases/add_tag.h"
#include "core/tags/domain/usecases/delete_tag.h"
#include "core/tags/domain/usecases/get_tags.h"
#include "core/tags/domain/usecases/reorder_tags.h"
#include "core/tags/domain/usecases/update_tag.h"
#include "core/tags/domain/usecases/watch_tags.h"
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

#include <gtest/gtest.h>

#include <typeindex>

namespace {

// Lists the types in the order they are written and constructs none of them. typeid needs a
// complete class, so each type named in a call must have its header included above.
template <typename... T>
std::vector<std::type_index> types() {
    return {std::type_index(typeid(T))...};
}

TEST(InjectionContainerTest, RegistersEverythingInOrderWithTheTwoSingletonsFirst) {
    AppFixture app;
    app.initLocator();

    // The list is complete as well as ordered: a registration that is added, dropped or moved
    // fails the comparison, so a new one has to be entered here at its own place.
    std::vector<std::type_index> expected =
        types<AppDatabase, DesktopSessionStore, Clock, DesktopWindowService, SecureStore, AuthService,
              ApiHttpClient, NotificationService, SyncCoordinator, WebSocketService, PeerDiscoveryService,
              TcpTransportService, LanCrypto, LanIdentityService, TrustedDevicesStore, DataTransformer,
              ServerDataApplier, LanSyncService, BackupService, TagsRepository, ActivitiesRepository,
              ActivityTemplatesRepository, KnowledgeRepository, SettingsRepository, GetSettings,
              UpdateSettings, WatchSettings, GetTags, AddTag, UpdateTag, DeleteTag, WatchTags, ReorderTags,
              GetActivities, AddActivity, UpdateActivity, DeleteActivity, WatchActivities, ReorderActivities,
              GetActivityExceptions, SaveActivityException, DeleteActivityException, WatchActivityExceptions,
              WatchActivityTemplates, AddActivityTemplate, UpdateActivityTemplate, DeleteActivityTemplate,
              ReorderActivityTemplates, GetKnowledgeItems, GetKnowledgeItem, AddKnowledgeItem,
              UpdateKnowledgeItem, DeleteKnowledgeItem, SearchKnowledgeItems, WatchKnowledgeItems,
              ReorderKnowledgeItems, RestoreKnowledgePages, AuthBloc, ThemeCubit, TagsBloc, ActivitiesBloc,
              ActivityTemplatesBloc, KnowledgeBloc, SettingsBloc>();
    EXPECT_EQ(app.locator.order(), expected);

    // The three kinds differ in when the object is made: a singleton is there from registration, a
    // lazy singleton is built at the first get, and a factory builds a new object at each create.
    EXPECT_EQ(app.locator.kindOf<AppDatabase>(), ServiceLocator::Kind::singleton);
    EXPECT_EQ(app.locator.kindOf<DesktopSessionStore>(), ServiceLocator::Kind::singleton);
    EXPECT_EQ(app.locator.kindOf<AuthBloc>(), ServiceLocator::Kind::factory);
    EXPECT_EQ(app.locator.kindOf<ThemeCubit>(), ServiceLocator::Kind::lazySingleton);
    // Registering builds nothing lazy.
    EXPECT_FALSE(app.locator.isBuilt<SettingsRepository>());
    // The coordinator is the telling one to check, because building it would build the network
    // clients and the LAN services along with it.
    EXPECT_FALSE(app.locator.isBuilt<SyncCoordinator>());
}

TEST(InjectionContainerTest, LazySingletonsAreSharedAndTheAccountStateHolderIsNewEachTime) {
    AppFixture app;
    app.initLocator();

    // Addresses are compared, not values, so two equal objects would not pass.
    EXPECT_EQ(&app.locator.get<TagsRepository>(), &app.locator.get<TagsRepository>());
    // The locator hands out the platform's own store, not a copy, so what a test sets on
    // app.platform.secureStore reaches the code that gets it from the locator.
    EXPECT_EQ(&app.locator.get<SecureStore>(), &app.platform.secureStore);
    // Both objects are kept alive until the comparison. If the first were gone already, the second
    // could be given the same address and look like the same object.
    auto first = app.locator.create<AuthBloc>();
    auto second = app.locator.create<AuthBloc>();
    EXPECT_NE(first.get(), second.get());
    // A factory type has no shared object to return, so get throws and callers must use create,
    // which gives them an object of their own.
    EXPECT_THROW(app.locator.get<AuthBloc>(), std::logic_error);
}

TEST(InjectionContainerTest, TheCoordinatorPullsInTheClientsAndTheLanStack) {
    AppFixture app;
    app.initLocator();

    // The returned reference is dropped: the call is made for its effect, which is to build the
    // coordinator and, through it, whatever it depends on, directly or further down.
    app.locator.get<SyncCoordinator>();
    // isBuilt only asks and builds nothing, so these checks cannot bring about what they look for,
    // and their order does not matter.
    EXPECT_TRUE(app.locator.isBuilt<ApiHttpClient>());
    EXPECT_TRUE(app.locator.isBuilt<WebSocketService>());
    EXPECT_TRUE(app.locator.isBuilt<LanSyncService>());
    EXPECT_TRUE(app.locator.isBuilt<ServerDataApplier>());
    EXPECT_TRUE(app.locator.isBuilt<PeerDiscoveryService>());
    EXPECT_TRUE(app.locator.isBuilt<LanIdentityService>());
    EXPECT_TRUE(app.locator.isBuilt<TrustedDevicesStore>());
}

TEST(InjectionContainerTest, AFailedSessionLoadRegistersNothingAfterTheDatabase) {
    AppFixture app;
    DependencyEnvironment environment = app.dependencies();
    // Neither "missing" nor "folder" exists below the temporary folder, and SQLite creates a file
    // but not the folders above it. Making the AppDatabase object still works; the failure comes
    // later, when the database is needed for the session load.
    environment.makeDatabase = [&app] {
        return std::make_shared<AppDatabase>(
            app.m_folder.filePath(QStringLiteral("missing/folder/tarnel.sqlite")));
    };
    bool threw = false;
    // The lambda and the environment are both named locals of the test, so they are still alive
    // while the coroutine that refers to them runs.
    auto attempt = [&]() -> QCoro::Task<bool> {
        // An exception from the awaited task is thrown again at co_await, so it has to be caught
        // inside the coroutine. AppFixture::run then sees a normal end, and the flag tells the
        // test what happened.
        try {
            auto init = initDependencies(app.locator, environment);
            co_await init;
        } catch (const std::exception &) {
            // Just notes the throw; the type and the text of the exception are not checked.
            threw = true;
        }
        co_return true;
    };
    AppFixture::run(attempt());
    EXPECT_TRUE(threw);
    // What was registered before the failure stays, as nothing is rolled back.
    // DesktopSessionStore, the next entry in the full order, is absent, so code that runs after a
    // failed start can count on no more than the database entry.
    EXPECT_EQ(app.locator.order(), types<AppDatabase>());
}

} // namespace
