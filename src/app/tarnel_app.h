#pragma once

#include "core/l10n/app_localizations_scope.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"

#include <QLocale>
#include <QWidget>

#include <memory>
#include <optional>

class AnimatedAppSplash;
struct ActivityDetailDependencies;
class AppRouter;
class BlocProviders;
class PageNavigator;
class QTranslator;
class ServiceLocator;
class ThemeCrossFade;
class UiScope;
struct PlatformServices;
struct SettingsDependencies;

// The root of the window: the look of the theme state, the language of the settings (Qt's own
// controls included), the routed screens under the splash.
class TarnelApp : public QWidget {
    Q_OBJECT
public:
    TarnelApp(ServiceLocator &locator, const PlatformServices &platform, QWidget *parent = nullptr);
    ~TarnelApp() override;

    AppRouter &router() const { return *m_router; }
    BlocProviders &providers() const { return *m_providers; }
    PageNavigator *view() const { return m_view; }
    UiScope *scope() const { return m_scope; }
    ThemeCrossFade *themeCrossFade() const { return m_themeFade; }
    // The locale the settings ask for; none leaves the choice to the system.
    std::optional<QLocale> settingsLocale() const { return m_settingsLocale; }
    // The catalogues every screen of the window reads its texts from.
    const AppLocalizationsScope &localizations() const { return m_localizations; }

    // Russian or English from the system's preferred languages, else Russian.
    static QLocale systemFallbackLocale();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildScreen(const QString &name, const QVariant &extra);
    ActivityDetailDependencies activityDetailDependencies();
    KnowledgeEditorPage::Dependencies knowledgeEditorDependencies();
    SettingsDependencies settingsDependencies();
    void applyTheme();
    void applyLocale();

    AppLocalizationsScope m_localizations;
    ServiceLocator &m_locator;
    const PlatformServices &m_platform;
    BlocProviders *m_providers;
    AppRouter *m_router;
    UiScope *m_scope;
    AnimatedAppSplash *m_splash;
    PageNavigator *m_view;
    ThemeCrossFade *m_themeFade;
    std::optional<QLocale> m_settingsLocale;
    bool m_localeApplied = false;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
