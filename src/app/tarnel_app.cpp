/*
 * Assembles the application window and supplies what each routed screen needs. The constructor
 * nests the navigator in the splash and the splash in the scope, and gives the router a callback
 * that ends in buildScreen. Theme and settings changes lead to applyTheme and applyLocale, which
 * also run once at start. The dependency methods gather shared blocs and services whenever a page
 * is built. Navigation begins at the very end of the constructor, once everything buildScreen
 * reads is in place.
 */
#include "app/tarnel_app.h"

#include "app/bloc_providers.h"
#include "app/di/service_locator.h"
#include "app/placeholders/placeholder_page.h"
#include "app/placeholders/placeholder_screens.h"
#include "app/router/app_router.h"
#include "app/shell/main_page.h"
#include "app/splash/animated_app_splash.h"
#include "app/theme/theme_cross_fade.h"
#include "app/theme/theme_cubit.h"
#include "core/api/auth_service.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/clock/clock.h"
#include "core/l10n/app_locales.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/platform/platform_services.h"
#include "core/platform/secure_store.h"
#include "core/services/backup/backup_service.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/services/notification/notification_service.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/tags/domain/repositories/tags_repository.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_page.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_providers.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_page.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/register_page.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_providers.h"
#include "features/settings/presentation/controllers/settings_navigation.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/pages/sync_settings_page.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/scope_bindings.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPalette>
#include <QTranslator>

namespace {

// The account screens are routed beside the main page, which scales what it shows itself: they
// take the interface scale in a scope of their own.
QWidget *atInterfaceScale(QWidget *screen, SettingsBloc &settings) {
    auto *scope = new UiScope;
    // The scope's name derives from the screen's, so the screen must have its object name before
    // it is passed in: "X" gives "XScope".
    scope->setObjectName(screen->objectName() + QStringLiteral("Scope"));
    scope->setContent(screen);
    ScopeBindings::bindUiScale(*scope, settings);
    return scope;
}

} // namespace

// The locator and the platform services are held by reference, so both must outlive this widget.
// The router is missing from the initialisers: it is created in the body, and nothing that reads
// m_router may run before that.
TarnelApp::TarnelApp(ServiceLocator &locator, const PlatformServices &platform, QWidget *parent)
    : QWidget(parent), m_locator(locator), m_platform(platform),
      m_providers(new BlocProviders(locator, this)), m_scope(new UiScope(this)),
      m_splash(new AnimatedAppSplash), m_view(new PageNavigator), m_themeFade(new ThemeCrossFade(this)) {
    m_localizations.install();
    setObjectName(QStringLiteral("TarnelApp"));
    setWindowTitle(QStringLiteral("Tarnel"));
    // The callback is only stored for later navigation. Several screens receive *m_router, so it
    // must not be called before this assignment is complete.
    m_router = new AppRouter(
        locator.get<AuthService>(),
        [this](const QString &name, const QVariant &extra) { return buildScreen(name, extra); }, this);
    m_router->setView(m_view);
    // The view was created without a parent. setChild reparents it, so from here on the splash
    // owns it and keeps the overlay above it.
    m_splash->setChild(m_view);
    m_scope->setContent(m_splash);
    // Plates and dialogs float above the screens' own scaled scopes, so they follow the
    // interface scale themselves.
    ScopeBindings::bindUiScale(*OverlayHost::of(m_scope), m_providers->settings());
    // A function is installed instead of a finished set, so the dependencies can be gathered at
    // the moment a page asks for them. It captures this and is of use only while the window lives.
    ActivityDetailProviders::install(this, [this] { return activityDetailDependencies(); });
    // Every screen that opens a page (the grid, favourites, tags, search, the activities' page
    // links) opens the editor the application builds, with the platform's file dialogs.
    KnowledgeEditorProviders::install(this, [this] { return knowledgeEditorDependencies(); });

    ThemeCubit &theme = locator.get<ThemeCubit>();
    connect(&theme, &StateHolder::stateChanged, this, &TarnelApp::applyTheme);
    connect(&m_providers->settings(), &StateHolder::stateChanged, this, &TarnelApp::applyLocale);
    // The signals report later changes only, so the states that already exist are applied by hand
    // once.
    applyTheme();
    // Runs before the first navigation, so that the first screens are built with their locale and
    // texts in place.
    applyLocale();
    // Where the platform's default route points.
    m_router->go(QStringLiteral("/"));
}

TarnelApp::~TarnelApp() {
    // The translator is registered with the application and not with this window, so it has to be
    // taken out separately. For one whose load failed and was never installed, removeTranslator
    // just returns false.
    if (m_qtTranslator) QCoreApplication::removeTranslator(m_qtTranslator.get());
}

QLocale TarnelApp::systemFallbackLocale() {
    for (const QString &language : QLocale::system().uiLanguages()) {
        // The user's order of preference decides, and only the language part is compared. For
        // de-DE, en-GB, ru-RU the result is English with the United States as its region, because
        // en-GB is the first match.
        if (language.startsWith(u"ru")) return QLocale(QLocale::Russian, QLocale::Russia);
        if (language.startsWith(u"en")) return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return QLocale(QLocale::Russian, QLocale::Russia);
}

void TarnelApp::applyTheme() {
    // Lightness runs from 0 to 255, so a window colour in the darker half counts as a dark system.
    // A background of lightness 30 is dark, one of 240 is light.
    const bool systemIsDark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    const AppTheme look = m_locator.get<ThemeCubit>().state().resolve(systemIsDark);
    // Only a window on screen has an old look to blend from.
    if (look != UiScope::themeFor(m_scope) && isVisible() && !size().isEmpty())
        m_themeFade->start(m_scope->grab());
    // Must come after the grab above: once the new theme is set, the scope would be painted in the
    // new look and there would be nothing to blend from.
    m_scope->setTheme(look);
}

void TarnelApp::applyLocale() {
    // Stays empty until the settings have loaded, and the system fallback is used meanwhile. When
    // the load brings a language, the state change leads here again and replaces it.
    std::optional<QLocale> wanted;
    if (const auto *loaded = std::get_if<SettingsLoaded>(&m_providers->settings().state()))
        wanted = AppLocales::fromLanguageCode(loaded->settings.language());
    // Only a change of the derived locale rebuilds the texts.
    if (m_localeApplied && wanted == m_settingsLocale) return;
    // The flag is needed for the first call. Without it an empty wish would equal the still empty
    // m_settingsLocale, and the method would return before any locale was set.
    m_localeApplied = true;
    m_settingsLocale = wanted;
    const QLocale locale = wanted.value_or(systemFallbackLocale());

    // Taken out before the next line replaces and deletes it, so Qt does not go on looking up
    // texts in the previous language.
    if (m_qtTranslator) QCoreApplication::removeTranslator(m_qtTranslator.get());
    m_qtTranslator = std::make_unique<QTranslator>();
    // Qt tries the full locale first and then shorter names, for example qtbase_ru_RU and then
    // qtbase_ru. If no file is found, nothing is installed and Qt's own controls show their
    // built-in English texts.
    if (m_qtTranslator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qtTranslator.get());
    // Loaded before the screens hear of the change, so that they retranslate from it.
    m_localizations.setLocale(locale);
    // The default affects only QLocale objects constructed from now on. The setLocale call after
    // it also reaches existing child widgets that have no locale of their own.
    QLocale::setDefault(locale);
    setLocale(locale);
}

void TarnelApp::resizeEvent(QResizeEvent *) {
    // No layout manages these two, so they are sized by hand. Both cover the whole window, which
    // keeps the grabbed picture of the old look aligned with the scope beneath it.
    m_scope->setGeometry(rect());
    m_themeFade->setGeometry(rect());
}

void TarnelApp::changeEvent(QEvent *event) {
    // A system switch between light and dark shows up as a palette change, so the theme is
    // resolved again from the new window colour.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyTheme();
    // Passed on for every event type, because QWidget does work of its own on these changes.
    QWidget::changeEvent(event);
}

KnowledgeEditorPage::Dependencies TarnelApp::knowledgeEditorDependencies() {
    // The function in pageStates refers to the repository itself and not to this local name, so it
    // still works after the return, provided the repository outlives the page that calls it.
    auto &repository = m_locator.get<KnowledgeRepository>();
    return {.knowledgeBloc = m_providers->knowledge(),
            .clock = m_locator.get<Clock>(),
            .fileDialogs = m_platform.fileDialogs,
            .tagsBloc = &m_providers->tags(),
            .settings = &m_providers->settings(),
            .pageStates = [&repository](QStringList ids) {
                return repository.getPageStoreStates(std::move(ids));
            }};
}

ActivityDetailDependencies TarnelApp::activityDetailDependencies() {
    return ActivityDetailDependencies{
        .activities = m_providers->activities(),
        .templates = m_providers->templates(),
        .knowledge = m_providers->knowledge(),
        .tags = m_providers->tags(),
        .settings = m_providers->settings(),
        .clock = m_locator.get<Clock>(),
        .openKnowledgeItem =
            [this](QWidget *, const KnowledgeItem &item) {
                // The route is pushed by its pattern and the item travels in the extra value. It
                // is wrapped in an optional because that is the type buildScreen looks for when it
                // opens the editor.
                m_router->push(QStringLiteral("/knowledge/:id"),
                               QVariant::fromValue(std::optional<KnowledgeItem>(item)));
            },
    };
}

SettingsDependencies TarnelApp::settingsDependencies() {
    // Dereferences m_router, so it may be called only after the router exists. The settings route,
    // the main page's settings page and openSettings all use this set and so work on the same
    // services.
    return SettingsDependencies{.settings = m_providers->settings(),
                                .theme = m_locator.get<ThemeCubit>(),
                                .auth = m_locator.get<AuthService>(),
                                .router = *m_router,
                                .backup = &m_locator.get<BackupService>(),
                                .sync = &m_locator.get<SyncCoordinator>(),
                                .notifications = &m_locator.get<NotificationService>(),
                                .getActivities = &m_locator.get<GetActivities>()};
}

// Turns a route name into a new screen. No parent is passed, so the caller has to place the
// widget, and it must be ready for nullptr when the name is unknown. Only the activity-detail,
// knowledge-editor and statistics branches read the extra value.
QWidget *TarnelApp::buildScreen(const QString &name, const QVariant &extra) {
    // The main page receives functions that make its inner pages, so it decides when and how often
    // to build them. They capture this, so they must not be called once the window is gone.
    if (name == u"main")
        return new MainPage(MainPage::Dependencies{
            .settings = m_providers->settings(),
            .session = m_locator.get<DesktopSessionStore>(),
            .knowledge = m_locator.get<KnowledgeRepository>(),
            .tags = m_locator.get<TagsRepository>(),
            .router = *m_router,
            .window = m_platform.window,
            .makeActivitiesPage =
                [this](std::function<void()> onOpenSettings) {
                    // Two ways out of the page: settings open through the callback the main page
                    // supplied, while statistics goes through the router with the day as its extra
                    // value, which the statistics branch reads.
                    return new ActivitiesPage(
                        ActivitiesPage::Dependencies{
                            .activities = m_providers->activities(),
                            .settings = m_providers->settings(),
                            .tags = m_providers->tags(),
                            .knowledge = m_providers->knowledge(),
                            .templates = &m_providers->templates(),
                            .openStatisticsRoute =
                                [this](QDate day) { m_router->push(QStringLiteral("/statistics"), day); }},
                        std::move(onOpenSettings));
                },
            .openSettings =
                [this](QWidget *context) {
                    // The dependencies are gathered at each opening, and the widget that asked is
                    // passed along as the context.
                    SettingsNavigation::openSettings(context, settingsDependencies());
                },
            .makeSettingsPage = [this] { return new SettingsPage(settingsDependencies()); },
            .makeKnowledgeBasePage =
                [this](std::function<void()> onOpenSettings) {
                    return new KnowledgeBasePage(
                        KnowledgeBasePage::Dependencies{.knowledge = m_providers->knowledge(),
                                                        .settings = m_providers->settings(),
                                                        .tags = m_providers->tags()},
                        std::move(onOpenSettings));
                },
            .makeKnowledgeEditorPage =
                [this](std::optional<KnowledgeItem> item) {
                    // An empty optional is passed on unchanged, just as the knowledge-editor route
                    // does when it carries no item.
                    return new KnowledgeEditorPage(knowledgeEditorDependencies(), std::move(item));
                },
            .tagsBloc = &m_providers->tags(),
            .activitiesBloc = &m_providers->activities(),
            .knowledgeBloc = &m_providers->knowledge(),
            .clock = &m_locator.get<Clock>(),
        });
    // The bloc is created for this screen and handed straight over, with no reference kept here.
    // The register branch does the same.
    if (name == u"login")
        return atInterfaceScale(new LoginPage(m_locator.create<AuthBloc>(), *m_router),
                                m_providers->settings());
    if (name == u"activity-detail")
        return new ActivityDetailPage(activityDetailDependencies(),
                                      ActivityDetailPage::inputsFromRouteExtra(extra));
    if (name == u"tag-detail") return PlaceholderScreens::page(QStringLiteral("/tags/:id"));
    if (name == u"knowledge-editor") {
        // Stays empty if the route carries nothing or a value of another type; the editor opens
        // either way.
        std::optional<KnowledgeItem> item;
        if (extra.canConvert<std::optional<KnowledgeItem>>())
            item = extra.value<std::optional<KnowledgeItem>>();
        return new KnowledgeEditorPage(knowledgeEditorDependencies(), std::move(item));
    }
    if (name == u"settings") return new SettingsPage(settingsDependencies());
    if (name == u"statistics") {
        // The route's extra value is the day to open on.
        std::optional<QDate> day;
        // canConvert only judges the types: a text can convert to a date and still give an invalid
        // one, so the value is checked too. Without a valid day the page gets an empty optional.
        if (extra.canConvert<QDate>() && extra.toDate().isValid()) day = extra.toDate();
        return new StatisticsPage(m_providers->activities(), m_locator.get<Clock>(), day);
    }
    if (name == u"register")
        return atInterfaceScale(new RegisterPage(m_locator.create<AuthBloc>(), *m_router),
                                m_providers->settings());
    if (name == u"sync-settings")
        return new SyncSettingsPage(
            SyncSettingsPage::Dependencies{.auth = m_locator.get<AuthService>(),
                                           .coordinator = m_locator.get<SyncCoordinator>(),
                                           .push = m_locator.get<WebSocketService>(),
                                           .lan = m_locator.get<LanSyncService>(),
                                           .store = m_locator.get<SecureStore>(),
                                           .clock = m_locator.get<Clock>()});
    return nullptr;
}
