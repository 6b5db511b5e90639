#pragma once

#include "app/shell/tabs/tab_navigator.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/kit_widget.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class ActivitiesBloc;
class Activity;
class ActivitiesPage;
class AppRouter;
class Clock;
class KnowledgeBloc;
class Tag;
class TagsBloc;
class DesktopSessionStore;
class DesktopTabBar;
class KnowledgeRepository;
class NavBarShadowLayer;
class QProgressBar;
class QVariantAnimation;
class ScaledPageSwitcher;
class SettingsBloc;
class SideNavBar;
class TagsRepository;
class TabsCubit;
class UiScope;
class WindowControl;

// The screen of "/": the three destinations with their navigation, add, search and settings; a
// compact layout below 600 logical pixels of window width, else tabs with the navigation as a
// floating bottom row or a side panel. Everything is shown at the settings' interface scale.
class MainPage : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        SettingsBloc &settings;
        DesktopSessionStore &session;
        KnowledgeRepository &knowledge;
        TagsRepository &tags;
        AppRouter &router;
        WindowControl *window = nullptr;
        // Builds the activities destination, once for the compact layout and once per tab; the
        // argument opens the settings.
        std::function<ActivitiesPage *(std::function<void()>)> makeActivitiesPage = {};
        // Opens settings over `context` (a dialog or a pushed page), and builds the settings tab's
        // page; without them the settings buttons do nothing.
        std::function<void(QWidget *context)> openSettings = {};
        std::function<QWidget *()> makeSettingsPage = {};
        // Builds the knowledge destination the same way.
        std::function<QWidget *(std::function<void()>)> makeKnowledgeBasePage = {};
        // Builds the editor of a knowledge page; none opens a new page.
        std::function<QWidget *(std::optional<KnowledgeItem>)> makeKnowledgeEditorPage = {};
        // The tags destination, the tag editor and the search read these holders; without them
        // (a gallery scene of the shell alone) those show and open nothing.
        TagsBloc *tagsBloc = nullptr;
        ActivitiesBloc *activitiesBloc = nullptr;
        KnowledgeBloc *knowledgeBloc = nullptr;
        Clock *clock = nullptr;
        // Builds the page of a tag.
        std::function<QWidget *(const Tag &)> makeTagDetailPage = {};
    };
    static constexpr double kDesktopMinWidth = 600;

    explicit MainPage(Dependencies dependencies, QWidget *parent = nullptr);
    ~MainPage() override;

    TabsCubit &tabs() const { return *m_tabs; }
    bool isDesktopShell() const { return width() >= kDesktopMinWidth; }
    int currentIndex() const { return m_currentIndex; }
    bool isSideNavHidden() const { return m_sideNavHidden; }
    bool isSideNavPeeking() const { return m_sideNavPeek; }
    // The widgets of the current layout (for tests and screenshots).
    DesktopTabBar *tabBar() const { return m_tabBar; }
    SideNavBar *sideNav() const { return m_sideNav; }
    QWidget *tabArea() const { return m_tabArea; }
    DesktopTabNavigator *navigatorOf(const QString &tabId) const { return m_navigators.value(tabId); }
    QWidget *compactPage(int index) const { return m_compactPages.value(index); }
    UiScope *scope() const { return m_scope; }

    void navigateTo(int index);
    void navigateToDesktop(int index);
    void onFabTap();
    void onDesktopAddTap();
    void openSearch();
    // The search's keys: the same search, unless a dialog, sheet or menu covers the buttons.
    void openSearchByKeys();
    void openSettings();
    void toggleSideNavHidden();
    void toggleSideNavWidth(bool wide);
    void setSideNavPeek(bool peek);
    // Pushes a restorable page onto the active tab (desktop) or the window's navigator.
    void openRecord(QWidget *page, const QString &id, const QString &kind);

protected:
    // A page in a tab asked to be seen (`BringIntoViewEvent`): its tab comes to the front.
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void retranslate() override;

private:
    enum class Layout { loading, compact, desktopBottom, desktopSide };

    void onSettings();
    // Where dialogs, sheets and settings open from: inside the scaled scope, so they choose their
    // form by the width the pages are laid out in, as the same overlays opened from a page do.
    QWidget *overlayContext() const { return m_root; }
    // A dialog, sheet or menu lies over the page: keys do what a click could do there, nothing.
    bool somethingFloats() const;
    Layout wantedLayout() const;
    void rebuild();
    void dropChrome();
    void buildCompact();
    void buildDesktop(bool side);
    void syncTabs();
    void bringTabForward(const QWidget *target);
    void placeAll();
    void placeCompact();
    void placeDesktop();
    void refreshSelection();
    int selectedIndex() const;
    QColor pageColor() const;
    double sideWidth() const;
    bool wideSideStyle() const;
    void animateSide();
    QCoro::Task<> restoreOpenRecords();
    QCoro::Task<QWidget *> buildRecordPage(OpenRecord record);
    QWidget *pageFor(const QString &name, const QVariant &arguments);
    QWidget *makeActivitiesPage();
    QWidget *makeKnowledgeBasePage();
    QWidget *makeTagsPage(bool withSettings);
    QWidget *makeTagDetailPage(const Tag &tag);
    void showTagEditor();
    void locateActivity(const Activity &activity, bool compact);
    void openActivityFromSearch(const Activity &activity);
    void openKnowledgeFromSearch(const KnowledgeItem &item);
    void openTagFromSearch(const Tag &tag);

    // Lengths at the settings' scale: the page itself sits outside the scope it scales.
    double spx(double logical) const { return logical * m_scale; }
    int sipx(double logical) const { return qRound(logical * m_scale); }

    Dependencies m_deps;
    TabsCubit *m_tabs;
    TabPages m_tabPages;
    UiScope *m_scope;
    // Lives as long as the page. A change of layout replaces only the bars around the content:
    // the tab area with every tab's pages and the compact pages stay as they are, hidden while
    // another layout shows, so that nothing typed or scrolled in them is lost.
    QWidget *m_root;
    Layout m_layout = Layout::loading;
    double m_scale = 1;
    QString m_leftNavStyle;

    int m_currentIndex = 0;
    bool m_sideNavHidden = false;
    bool m_sideNavPeek = false;
    bool m_restoreScheduled = false;
    bool m_rebuilding = false;

    // The floating bars' shadows, beneath them (compact and desktop bottom layouts).
    NavBarShadowLayer *m_barShadows = nullptr;
    QProgressBar *m_progress = nullptr;
    // Compact layout: the switcher and its pages are made the first time it shows.
    ScaledPageSwitcher *m_compactSwitcher = nullptr;
    QList<QWidget *> m_compactPages;
    QWidget *m_compactBar = nullptr;
    QWidget *m_floatingNav = nullptr;
    QWidget *m_mobilePill = nullptr;
    // Desktop layouts; the tab area is made the first time one shows.
    DesktopTabBar *m_tabBar = nullptr;
    QWidget *m_tabArea = nullptr;
    QHash<QString, DesktopTabNavigator *> m_navigators;
    QWidget *m_bottomRow = nullptr;
    QWidget *m_bottomNav = nullptr;
    SideNavBar *m_sideNav = nullptr;
    QWidget *m_edgeStrip = nullptr;
    // 0 … 1: how far the panel is in, and how far the content is pushed right.
    double m_panelIn = 1;
    double m_contentIn = 1;
    QVariantAnimation *m_panelAnimation;
    QVariantAnimation *m_contentAnimation;
};
