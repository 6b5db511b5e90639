/*
 * Builds a real MainPage over the test locator, resizes it, sends it keys and closes it, then
 * checks what the shell shows and what it stores. The fixture shares one locator, clock and
 * database across a test, while the page and its router can be torn down and built again within
 * it. Settings and tab sessions are normally stored before makePage, because the page takes its
 * scale, layout and restored tabs from them. Changes that reach the page through blocs or the
 * store come later, so the tests pump events until a condition holds. Animations and autosave are
 * stepped by advancing the fixture's clock.
 */
#include "app/shell/main_page.h"

#include "app/app_test_support.h"
#include "app/router/app_router.h"
#include "app/shell/components/nav_pills.h"
#include "app/shell/components/scaled_page_switcher.h"
#include "app/shell/tabs/desktop_tab_bar.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "core/api/auth_service.h"
#include "core/database/disk_full.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/repositories/settings_repository.h"
#include "core/tags/bloc/tags_bloc.h"
#include "core/tags/domain/repositories/tags_repository.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/search/presentation/widgets/search_content.h"
#include "features/search/presentation/widgets/search_input.h"
#include "features/tags/presentation/pages/tag_detail_page.h"
#include "features/tags/presentation/pages/tags_page.h"
#include "features/tags/presentation/widgets/tag_editor/tag_editor_content.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/covered_bottom.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"
#include "shared/widgets/navigation/side_nav_bar.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/save_failure_plate.h"
#include "shared/widgets/ui_scope.h"
#include "support/painted_in_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// A main page over the real locator, with the settings a test asks for.
class MainPageTest : public ::testing::Test {
protected:
    // The locator has to stand before anything else runs, since storeSettings, makePage and the
    // tests themselves fetch their services from it.
    void SetUp() override { m_app.initLocator(); }

    // Runs the update to its end, so a page made afterwards starts from the stored values. With a
    // page already open the change reaches it later through the settings bloc, so callers then
    // pump until it shows. A refused update is a fatal failure, but that ends only this helper and
    // not the test that called it.
    void storeSettings(Settings::Changes changes) {
        auto &repository = m_app.locator.get<SettingsRepository>();
        ASSERT_TRUE(AppFixture::run(repository.updateSettings(std::move(changes))));
    }

    // Waits for the settings to be loaded before building the page, so that its first layout
    // already has the stored placement and scale to go by. The reference is good until the next
    // makePage or TearDown, either of which destroys the page it names.
    MainPage &makePage(QSize size) {
        SettingsBloc &settings = m_app.locator.get<SettingsBloc>();
        settings.add(WatchSettingsStarted{});
        database_test::pumpUntil([&] { return std::holds_alternative<SettingsLoaded>(settings.state()); });
        // Pages asked of this router are plain labels showing the route's name, so routes the
        // tests don't look into need no real screen.
        m_router = std::make_unique<AppRouter>(
            m_app.locator.get<AuthService>(),
            [](const QString &name, const QVariant &) { return new QLabel(name); });
        // Activities and knowledge come from factories that build the real pages over the
        // locator's blocs, the same blocs the tests drive. An event a test adds to a bloc
        // therefore reaches the page on screen.
        m_page = std::make_unique<MainPage>(MainPage::Dependencies{
            .settings = settings,
            .session = m_app.locator.get<DesktopSessionStore>(),
            .knowledge = m_app.locator.get<KnowledgeRepository>(),
            .tags = m_app.locator.get<TagsRepository>(),
            .router = *m_router,
            .window = &m_app.platform.window,
            .makeActivitiesPage =
                [this, &settings](std::function<void()> onOpenSettings) {
                    return new ActivitiesPage(
                        ActivitiesPage::Dependencies{.activities = m_app.locator.get<ActivitiesBloc>(),
                                                     .settings = settings,
                                                     .tags = m_app.locator.get<TagsBloc>(),
                                                     .knowledge = m_app.locator.get<KnowledgeBloc>()},
                        std::move(onOpenSettings));
                },
            .openSettings = m_openSettings,
            .makeKnowledgeBasePage =
                [this, &settings](std::function<void()> onOpenSettings) {
                    return new KnowledgeBasePage(
                        KnowledgeBasePage::Dependencies{.knowledge = m_app.locator.get<KnowledgeBloc>(),
                                                        .settings = settings,
                                                        .tags = m_app.locator.get<TagsBloc>()},
                        std::move(onOpenSettings));
                },
            .tagsBloc = &m_app.locator.get<TagsBloc>(),
            .activitiesBloc = &m_app.locator.get<ActivitiesBloc>(),
            .knowledgeBloc = &m_app.locator.get<KnowledgeBloc>(),
            .clock = &m_app.clock,
        });
        // Set before show(): the widget then counts as visible and gets laid out, so isVisible(),
        // geometry and grab() work, while no window appears on the desktop.
        m_page->setAttribute(Qt::WA_DontShowOnScreen);
        // Sized before it is shown, so the first layout is chosen from the width the test asked
        // for and not from a default one.
        m_page->resize(size);
        m_page->show();
        test_support::processPendingEvents();
        return *m_page;
    }

    // The page goes before the router it holds a reference to, and both go before the services in
    // m_app. Tests that need several pages call this in their loops as well; a second call on
    // empty pointers does nothing.
    void TearDown() override {
        m_page.reset();
        m_router.reset();
    }

    // Declared first and so destroyed last: the router and the page below it use the services, the
    // window and the clock it holds.
    AppFixture m_app;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<MainPage> m_page;
    // Handed to the page inside makePage, so a test that wants to see the settings opened must set
    // it before that call. It is empty otherwise.
    std::function<void(QWidget *)> m_openSettings;
};

TEST_F(MainPageTest, TheRealWindowWidthChoosesTheLayoutWhateverTheScale) {
    Settings::Changes changes;
    changes.uiScale = 2.0;
    storeSettings(changes);
    // One pixel under the 600 at which the tabs begin. The compact layout has no tab bar at all,
    // which is why the bar is compared with null and not merely checked for being hidden.
    MainPage &page = makePage(QSize(599, 800));
    EXPECT_FALSE(page.isDesktopShell());
    EXPECT_EQ(page.tabBar(), nullptr);
    ASSERT_NE(page.compactPage(0), nullptr);

    page.resize(1200, 800);
    test_support::processPendingEvents();
    EXPECT_TRUE(page.isDesktopShell());
    ASSERT_NE(page.tabBar(), nullptr);
    // Laid out in 600 by 400 and drawn twice as large.
    EXPECT_EQ(UiScope::scaleFor(page.tabBar()), 2.0);
    // Real pixels: 36 logical units at a scale of 2.
    EXPECT_EQ(page.tabBar()->height(), 72);
    EXPECT_EQ(page.sideNav(), nullptr) << "a placement other than left is the bottom layout";

    // A page open in a tab waits, hidden, while the window is narrow, and is there again with
    // what it holds when the window widens.
    const AppTab tab = page.tabs().state().activeTab();
    // A line edit stands in for a page because it holds text the shell knows nothing about. If the
    // page were built anew on a resize, the text would be gone.
    auto *typed = new QLineEdit;
    // Pushed without a transition, so the page is current at once and the checks below need no
    // clock.
    page.navigatorOf(tab.id())->navigator()->push(
        typed, RouteSettings{QStringLiteral("tagDetail"), QStringLiteral("t1")}, RouteTransition::none);
    ASSERT_EQ(tab.handles().depth(), 1);
    // Turns null if the widget is destroyed, so a lost page fails the assertion below and is not
    // read through a dangling pointer.
    QPointer<QLineEdit> alive(typed);
    typed->setText(QStringLiteral("typed"));
    page.resize(599, 800);
    test_support::processPendingEvents();
    EXPECT_EQ(page.tabBar(), nullptr);
    ASSERT_TRUE(alive);
    // Still alive in its tab but not shown, as the compact page has taken the window over. The
    // page must be kept through this state for its text to come back.
    EXPECT_FALSE(typed->isVisible());
    EXPECT_TRUE(page.compactPage(0)->isVisible());
    page.resize(1200, 800);
    test_support::processPendingEvents();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(typed->isVisible());
    EXPECT_EQ(typed->text(), QStringLiteral("typed"));
    EXPECT_FALSE(page.compactPage(0)->isVisible());
    // The round trip may neither push the page a second time nor drop its record: the depth is
    // still 1 and the record still names t1.
    EXPECT_EQ(tab.handles().depth(), 1);
    EXPECT_EQ(tab.handles().openStack, (QList<OpenRecord>{{"tagDetail", "t1"}}));
    EXPECT_TRUE(page.tabBar()->isBackEnabled());
}

// Each way the shell lays itself out again (the navigation moved, another scale, the settings read
// again) keeps every tab's pages with what they hold, and leaves the stored tabs as they were.
TEST_F(MainPageTest, EveryTabKeepsItsPagesWhenTheShellIsLaidOutAgain) {
    MainPage &page = makePage(QSize(1200, 800));
    SettingsBloc &settings = m_app.locator.get<SettingsBloc>();
    // A copy of the tab, yet its handles follow what happens later: pages pushed after this line
    // show up in first.handles(). That is why the copies can be checked again after every change
    // below.
    const AppTab first = page.tabs().state().activeTab();
    auto *typed = new QLineEdit;
    page.navigatorOf(first.id())
        ->navigator()
        ->push(typed, RouteSettings{QStringLiteral("knowledgeEditor"), QStringLiteral("k1")},
               RouteTransition::none);
    typed->setText(QStringLiteral("typed"));
    // The new tab becomes the active one, which leaves the typed page in a tab behind. The test so
    // covers both a shown and a hidden page.
    page.tabs().addTab(TabDestination::knowledge);
    const AppTab second = page.tabs().state().activeTab();
    auto *scrolled = new QScrollArea;
    auto *content = new QWidget;
    // Taller than the 800 px window, so that there is a range to scroll through and 700 lies well
    // within it.
    content->setFixedHeight(3000);
    scrolled->setWidget(content);
    page.navigatorOf(second.id())
        ->navigator()
        ->push(scrolled, RouteSettings{QStringLiteral("tagDetail"), QStringLiteral("t1")},
               RouteTransition::none);
    // The scroll bar gets its range only when the area is laid out, and setValue() clamps to the
    // range. Without this step the 700 below would be cut down.
    test_support::processPendingEvents();
    scrolled->verticalScrollBar()->setValue(700);
    const QPointer<QWidget> typedAlive(typed), scrolledAlive(scrolled);
    auto &store = m_app.locator.get<DesktopSessionStore>();
    ASSERT_TRUE(store.tabSession());
    // A copy taken before the changes, which the stored session is compared with after each of
    // them. A layout that closed and reopened tabs would show up here even if the result looked
    // the same.
    const TabSession stored = *store.tabSession();
    ASSERT_EQ(stored.tabs.size(), 2);

    // Reading the settings again ends in the state it began with, so the end state alone can't
    // tell that anything happened. This records that the bloc left SettingsLoaded on the way.
    bool sawLoading = false;
    // The connection's context object: it goes at the end of the test and takes the connection
    // with it, so a later state change can't write to the local flag, which is gone by then.
    QObject watch;
    QObject::connect(&settings, &StateHolder::stateChanged, &watch, [&] {
        sawLoading = sawLoading || !std::holds_alternative<SettingsLoaded>(settings.state());
    });
    // The change only starts something; done tells when the page has taken it up. Checking before
    // that would look at the old layout and pass for nothing.
    struct Case {
        const char *name;
        std::function<void()> change;
        std::function<bool()> done;
    };
    // The cases run in this order on one page, each starting from the layout the last one left:
    // the second undoes the first, and the larger scale then comes on the bottom layout. The last
    // needs sawLoading, because its tab bar is there before the reload has begun.
    const Case cases[] = {
        {"the navigation moved to the side",
         [&] { storeSettings({.desktopNavPlacement = QStringLiteral("left")}); },
         [&] { return page.sideNav() != nullptr; }},
        {"the navigation moved back to the bottom",
         [&] { storeSettings({.desktopNavPlacement = QStringLiteral("bottom")}); },
         [&] { return page.sideNav() == nullptr && page.tabBar(); }},
        {"a larger scale", [&] { storeSettings({.uiScale = 1.25}); },
         [&] { return page.tabBar() && UiScope::scaleFor(page.tabBar()) == 1.25; }},
        {"the settings read again", [&] { settings.add(LoadSettings{}); },
         [&] { return sawLoading && page.tabBar() && page.tabBar()->isVisible(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        ASSERT_TRUE(database_test::pumpUntil(c.done));
        test_support::processPendingEvents();
        // Asserted before the raw pointers are used, since the lines below read through typed and
        // scrolled.
        ASSERT_TRUE(typedAlive && scrolledAlive) << "a page in a tab was closed";
        EXPECT_EQ(page.navigatorOf(first.id())->navigator()->currentPage(), typed);
        EXPECT_EQ(page.navigatorOf(second.id())->navigator()->currentPage(), scrolled);
        EXPECT_EQ(typed->text(), QStringLiteral("typed"));
        EXPECT_TRUE(scrolled->isVisible());
        // Its tab is behind, so it must stay hidden: laying the shell out again must not bring
        // forward pages of tabs that aren't active.
        EXPECT_FALSE(typed->isVisible());
        EXPECT_EQ(scrolled->verticalScrollBar()->value(), 700);
        EXPECT_EQ(first.handles().depth(), 1);
        EXPECT_EQ(second.handles().depth(), 1);
        EXPECT_TRUE(page.tabBar()->isBackEnabled());
        // Compared as a whole, so a tab added, lost or reordered, a dropped page record or another
        // active index would each be seen.
        EXPECT_EQ(*store.tabSession(), stored);
    }
}

TEST_F(MainPageTest, NavigationBarsChooseTheActiveTabsDestinationAndItsHistory) {
    MainPage &page = makePage(QSize(1200, 800));
    const QString id = page.tabs().state().activeTabId;
    page.navigateToDesktop(1);
    EXPECT_EQ(page.tabs().state().activeTab().destination(), TabDestination::knowledge);
    // Choosing another destination is a step in the tab's history, so back is enabled although no
    // page was pushed.
    EXPECT_TRUE(page.tabBar()->isBackEnabled());
    EXPECT_FALSE(page.tabBar()->isForwardEnabled());
    page.tabs().goBack(id);
    EXPECT_TRUE(page.tabBar()->isForwardEnabled());
    // An index past the 0 to 2 that stand for activities, knowledge and tags in these tests. The
    // tab is on activities afterwards, where the step back had left it.
    page.navigateToDesktop(5);
    EXPECT_EQ(page.tabs().state().activeTab().destination(), TabDestination::activities);
}

TEST_F(MainPageTest, ATabsNavigatorCountsItsPagesAndRecordsTheOnesToReopen) {
    MainPage &page = makePage(QSize(1200, 800));
    const AppTab tab = page.tabs().state().activeTab();
    // Each tab has a navigator of its own, found by the tab's id. Pages pushed on it belong to
    // that tab's depth and record and to no other's.
    DesktopTabNavigator *navigator = page.navigatorOf(tab.id());
    ASSERT_NE(navigator, nullptr);
    PageNavigator *pages = navigator->navigator();

    pages->push(new QLabel, RouteSettings{QStringLiteral("knowledgeEditor"), QStringLiteral("k1")},
                RouteTransition::none);
    EXPECT_EQ(tab.handles().depth(), 1);
    EXPECT_TRUE(page.tabBar()->isBackEnabled());
    // A route that can't be reopened from a name and an id. It counts as a page, so the depth
    // becomes 3 with the next push, but it leaves no record: the open stack holds two entries.
    pages->push(new QLabel, RouteSettings{QStringLiteral("other"), QStringLiteral("x")},
                RouteTransition::none);
    pages->push(new QLabel, RouteSettings{QStringLiteral("tagDetail"), QStringLiteral("t1")},
                RouteTransition::none);
    EXPECT_EQ(tab.handles().depth(), 3);
    const QList<OpenRecord> both{{"knowledgeEditor", "k1"}, {"tagDetail", "t1"}};
    EXPECT_EQ(tab.handles().openStack, both);
    // Read without pumping: the stack must be in the store's session as soon as a page is pushed,
    // not at some later save.
    ASSERT_TRUE(m_app.locator.get<DesktopSessionStore>().tabSession());
    EXPECT_EQ(m_app.locator.get<DesktopSessionStore>().tabSession()->tabs[0].openStack, both);

    // Takes off the tag page on top, and its record goes with it. Two pages remain, the editor and
    // the unrecorded one.
    pages->pop();
    EXPECT_EQ(tab.handles().openStack, (QList<OpenRecord>{{"knowledgeEditor", "k1"}}));
    // Two steps back for the two pages left. The first closes the unrecorded page and the second
    // the editor, which brings the depth from 2 to 0 and empties the stack here and in the store.
    page.tabs().goBack(tab.id());
    page.tabs().goBack(tab.id());
    EXPECT_EQ(tab.handles().depth(), 0);
    EXPECT_TRUE(tab.handles().openStack.isEmpty());
    EXPECT_TRUE(m_app.locator.get<DesktopSessionStore>().tabSession()->tabs[0].openStack.isEmpty());

    // Pages opened by tab route name are not reopened at the next start.
    EXPECT_TRUE(navigator->pushNamed(QStringLiteral("/tab/knowledge-editor")));
    // An unknown name returns false and pushes nothing, so the depth below stays at the 1 that the
    // known name gave.
    EXPECT_FALSE(navigator->pushNamed(QStringLiteral("/tab/unknown")));
    EXPECT_EQ(tab.handles().depth(), 1);
    EXPECT_TRUE(tab.handles().openStack.isEmpty());
}

TEST_F(MainPageTest, StoredPagesAreReopenedOnlyWhenTheirItemStillExists) {
    auto &knowledge = m_app.locator.get<KnowledgeRepository>();
    // Only k1 is put into the repository. No tag with the id gone is ever added, so of the two
    // pages stored below just the editor has something to show.
    ASSERT_TRUE(AppFixture::run(knowledge.addItem(KnowledgeItem(KnowledgeItem::Fields{
        .id = QStringLiteral("k1"), .title = QStringLiteral("Notes"), .createdAt = m_app.clock.now()}))));
    auto &store = m_app.locator.get<DesktopSessionStore>();
    // Has to be in the store before makePage, as the page restores its tabs from it. The second
    // tab is the active one and lists the missing page first, so a page that can't be reopened
    // must not stop those after it.
    auto saved = store.saveTabSession(
        TabSession{.tabs = {TabSessionEntry{QStringLiteral("activities"), {}},
                            TabSessionEntry{QStringLiteral("knowledge"),
                                            {{QStringLiteral("tagDetail"), QStringLiteral("gone")},
                                             {QStringLiteral("knowledgeEditor"), QStringLiteral("k1")}}}},
                   .activeIndex = 1});

    MainPage &page = makePage(QSize(1200, 800));
    const AppTab tab = page.tabs().state().tabs[1];
    // The stored items are looked up after the page is built, so the depth starts at 0 and rises
    // once the lookup is done. It settles at 1 although two pages were stored.
    ASSERT_TRUE(database_test::pumpUntil([&] { return tab.handles().depth() == 1; }));
    // No session is pending any more once the restoring is over.
    EXPECT_FALSE(page.tabs().pendingSession());
    EXPECT_EQ(tab.handles().openStack, (QList<OpenRecord>{{"knowledgeEditor", "k1"}}));
    EXPECT_EQ(tab.handles().title(), QStringLiteral("Notes"));
    EXPECT_EQ(page.tabBar()->titleOf(1), QStringLiteral("Notes"));
    // The store is brought in line too: the missing page is gone from the session and won't be
    // looked for again at the next start.
    EXPECT_EQ(store.tabSession()->tabs[1].openStack, tab.handles().openStack);

    // Closing the page gives the tab its label back at once.
    page.tabs().goBack(tab.id());
    // With no page open the tab has no title of its own, and the tab bar falls back to the
    // localized label of the destination.
    EXPECT_EQ(tab.handles().title(), std::nullopt);
    EXPECT_EQ(page.tabBar()->titleOf(1),
              TabDestinationX::localizedLabel(TabDestination::knowledge, page.tabBar()));
}

TEST_F(MainPageTest, ARestoredTabDoesNotReopenAPageDeletedSince) {
    auto &knowledge = m_app.locator.get<KnowledgeRepository>();
    ASSERT_TRUE(AppFixture::run(knowledge.addItem(KnowledgeItem(KnowledgeItem::Fields{
        .id = QStringLiteral("k1"), .title = QStringLiteral("Notes"), .createdAt = m_app.clock.now()}))));
    // Deleted pages stay in the table, marked, and are still found by id.
    ASSERT_TRUE(AppFixture::run(knowledge.deleteItem(QStringLiteral("k1"))));
    auto &store = m_app.locator.get<DesktopSessionStore>();
    auto saved = store.saveTabSession(
        TabSession{.tabs = {TabSessionEntry{QStringLiteral("activities"), {}},
                            TabSessionEntry{QStringLiteral("knowledge"),
                                            {{QStringLiteral("knowledgeEditor"), QStringLiteral("k1")}}}},
                   .activeIndex = 1});

    MainPage &page = makePage(QSize(1200, 800));
    // Waits for the restoring to end and not for a depth: the depth is 0 before it as well as
    // after it, so it would prove nothing.
    ASSERT_TRUE(database_test::pumpUntil([&] { return !page.tabs().pendingSession(); }));
    const AppTab tab = page.tabs().state().tabs[1];
    EXPECT_EQ(tab.handles().depth(), 0);
    EXPECT_TRUE(tab.handles().openStack.isEmpty());
}

TEST_F(MainPageTest, AHiddenSidePanelPeeksFromTheEdgeAndItsWidthToggleIsStored) {
    Settings::Changes changes;
    changes.desktopNavPlacement = QStringLiteral("left");
    changes.desktopLeftNavStyle = QStringLiteral("floatingCompact");
    storeSettings(changes);
    MainPage &page = makePage(QSize(1200, 800));
    ASSERT_NE(page.sideNav(), nullptr);
    EXPECT_FALSE(page.sideNav()->isWide());
    // At a scale of 1 the tabs start 74 px from the left, which is the room kept for the narrow
    // panel.
    EXPECT_EQ(page.tabArea()->x(), 74);
    // The panel's search button names the keys that open the search too.
    const auto widgets = page.sideNav()->findChildren<QWidget *>();
    // Looked for by its tooltip among the panel's visible children. The visibility test matters,
    // because a hidden button with the right tooltip would be of no use to anyone.
    EXPECT_TRUE(std::ranges::any_of(widgets, [](QWidget *w) {
        return w->isVisibleTo(w->window()) && w->toolTip() == u"Search (Ctrl+F)"_qs;
    }));

    // Hiding and peeking are two separate states: a hidden panel can peek while it still counts as
    // hidden. Showing it again must end both, or the panel would stay marked as peeking with
    // nothing to peek from.
    page.toggleSideNavHidden();
    EXPECT_TRUE(page.isSideNavHidden());
    page.setSideNavPeek(true);
    EXPECT_TRUE(page.isSideNavPeeking());
    page.toggleSideNavHidden();
    EXPECT_FALSE(page.isSideNavHidden());
    EXPECT_FALSE(page.isSideNavPeeking());

    // Told the width the panel has now, it stores the opposite: the panel is not wide here, so the
    // setting goes from floatingCompact to wide.
    page.toggleSideNavWidth(page.sideNav()->isWide());
    SettingsRepository &repository = m_app.locator.get<SettingsRepository>();
    // The write finishes later, so the repository is asked again on each turn. It is read directly
    // and not through the page, which shows that the choice outlives the page.
    ASSERT_TRUE(database_test::pumpUntil([&] {
        auto stored = AppFixture::run(repository.getSettings());
        return stored && stored->desktopLeftNavStyle() == u"wide";
    }));
}

TEST_F(MainPageTest, TheSidePanelKeepsItsInsetsAndTheAreasFullHeightAtEachScale) {
    Settings::Changes changes;
    changes.desktopNavPlacement = QStringLiteral("left");
    changes.desktopLeftNavStyle = QStringLiteral("narrow");
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        changes.uiScale = scale;
        storeSettings(changes);
        MainPage &page = makePage(QSize(1200, 800));
        // Waits for the panel at the asked scale before measuring, since a panel laid out for
        // another scale would have other edges.
        ASSERT_TRUE(database_test::pumpUntil(
            [&] { return page.sideNav() && UiScope::scaleFor(page.sideNav()) == scale; }));
        // Each length is scaled and rounded by itself, as the layout does it. At 1.25 the 8
        // becomes 10, the 54 becomes 67.5 and so 68, and the 74 becomes 92.5 and so 93; scaling a
        // sum instead could be a pixel off.
        const auto px = [scale](double logical) { return qRound(logical * scale); };
        const int areaTop = page.tabBar()->height();
        const QRect panel = page.sideNav()->geometry();
        // The panel has the same inset above, below and on its left, and takes all the height that
        // is left under the tab bar, which is why the inset is subtracted twice.
        EXPECT_EQ(panel, QRect(px(8), areaTop + px(8), px(54), 800 - areaTop - 2 * px(8)));
        // The 74 is made of 8 of inset, 54 of panel and 12 of gap before the tabs.
        EXPECT_EQ(page.tabArea()->x(), px(74));
        // Settings, add and search stand at the bottom, well apart from the destinations.
        const QWidget *lastDestination = page.sideNav()->destinationButton(2);
        // From the last destination to the panel's lower edge there must be more than 231 logical
        // units: 231 px at a scale of 1 and 289 px at 1.25, where 288.75 is rounded up.
        EXPECT_GT(panel.height() - lastDestination->geometry().bottom(), px(181 + 50));
    }
}

TEST_F(MainPageTest, TheCompactBarCastsItsShadowsWhileClicksBesideItReachThePage) {
    MainPage &page = makePage(QSize(420, 800));
    ASSERT_FALSE(page.isDesktopShell());
    // On a light page a shadow shows as a darker pixel, which is what the comparisons below rely
    // on.
    page.scope()->setTheme(AppThemeBuilder::lightTheme());
    const QImage image = page.grab().toImage();
    // The floating bar's lower edge, mapped onto the page.
    QWidget *bar = page.findChild<QWidget *>(QStringLiteral("compactBar"));
    ASSERT_NE(bar, nullptr);
    // In the page's coordinates, so that the same points can be used for the image and for
    // childAt() further down.
    const QRect barArea(bar->mapTo(&page, QPoint()), bar->size());
    // The reference: 60 px above the bar the page is clear of the shadow. The other samples are
    // compared with this one and not with a fixed colour, so the theme's exact shades don't
    // matter.
    const QColor page_ = image.pixelColor(barArea.center().x(), barArea.top() - 60);
    const QColor below = image.pixelColor(barArea.left() + 60, barArea.bottom() + 5);
    EXPECT_LT(below.lightness(), page_.lightness() - 3) << "the shadow reaches past the bar's container";
    // The shadow is fainter at the side than below, so here a smaller difference is enough.
    const QColor beside = image.pixelColor(barArea.left() - 4, barArea.center().y() + 10);
    EXPECT_LT(beside.lightness(), page_.lightness() - 1);

    // What lies under the shadow is still the page.
    const QPoint shadowPoint(barArea.left() + 60, barArea.bottom() + 5);
    // childAt() gives the widget that lies at the point for the mouse. If the container that
    // carries the shadow took the mouse there, the click would be lost to the page under it.
    QWidget *hit = page.childAt(shadowPoint);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == page.compactPage(0) || page.compactPage(0)->isAncestorOf(hit));
}

} // namespace

TEST_F(MainPageTest, TheActivitiesDestinationIsTheActivitiesPageInBothLayouts) {
    MainPage &compact = makePage(QSize(400, 800));
    EXPECT_NE(qobject_cast<ActivitiesPage *>(compact.compactPage(0)), nullptr);

    // Replaces the compact page, so the reference compact must not be used from here on.
    MainPage &desktop = makePage(QSize(1200, 800));
    const AppTab &tab = desktop.tabs().state().activeTab();
    ASSERT_EQ(tab.destination(), TabDestination::activities);
    auto *page = qobject_cast<ActivitiesPage *>(tab.handles().activitiesPage.data());
    ASSERT_NE(page, nullptr);
    // In a tab the page builds its desktop shell, the form it has at this width.
    EXPECT_NE(page->desktopShell(), nullptr);
}

TEST_F(MainPageTest, TheKnowledgeDestinationIsTheRealPageAndAPageOpenedInATabIsReopenedLater) {
    auto &repository = m_app.locator.get<KnowledgeRepository>();
    ASSERT_TRUE(AppFixture::run(repository.addItem(KnowledgeItem(KnowledgeItem::Fields{
        .id = QStringLiteral("k1"), .title = QStringLiteral("Notes"), .createdAt = m_app.clock.now()}))));
    KnowledgeBloc &knowledge = m_app.locator.get<KnowledgeBloc>();
    // The knowledge pages show what this bloc holds, so it has to be watching the repository and
    // loaded before one of them is built.
    knowledge.add(WatchKnowledgeItemsEvent{});
    ASSERT_TRUE(
        database_test::pumpUntil([&] { return std::holds_alternative<KnowledgeLoaded>(knowledge.state()); }));

    MainPage &compact = makePage(QSize(500, 800));
    EXPECT_NE(qobject_cast<KnowledgeBasePage *>(compact.compactPage(1)), nullptr);

    MainPage &page = makePage(QSize(1200, 800));
    page.navigateToDesktop(1);
    const AppTab tab = page.tabs().state().activeTab();
    auto *root = page.navigatorOf(tab.id())->navigator()->currentPage();
    // The tab's current page is a root that holds the destinations, so the knowledge page is
    // looked for inside it and not cast from it.
    auto *knowledgePage = root->findChild<KnowledgeBasePage *>();
    ASSERT_NE(knowledgePage, nullptr);
    // The cards arrive after the page is built. Taking the first item before that would read an
    // empty list.
    ASSERT_TRUE(database_test::pumpUntil([&] { return knowledgePage->shell()->grid()->cardFor("k1"); }));
    knowledgePage->openEditor(knowledgePage->shell()->grid()->items().first());
    // The editor opened from a card lands in the tab's own navigator under the name and id a
    // restart needs, which is what makes it reopenable.
    EXPECT_EQ(tab.handles().openStack, (QList<OpenRecord>{{"knowledgeEditor", "k1"}}));
    // The editor keeps its caret clear of the floating row over the tab's bottom.
    test_support::processPendingEvents();
    auto *editor =
        page.navigatorOf(tab.id())->navigator()->currentPage()->findChild<KnowledgeBlockEditorView *>();
    ASSERT_NE(editor, nullptr);
    // Equality alone would also hold if both were 0, so the next check asks for a strip of real
    // height.
    EXPECT_EQ(editor->bottomInset(), CoveredBottom::of(editor));
    EXPECT_GT(editor->bottomInset(), 40);
}

TEST_F(MainPageTest, TheTagsDestinationItsAddButtonTheSearchAndRestoredTagPagesReachTheRealScreens) {
    auto &tags = m_app.locator.get<TagsRepository>();
    ASSERT_TRUE(AppFixture::run(tags.addTag(
        Tag({.id = QStringLiteral("t1"), .name = QStringLiteral("Work"), .createdAt = m_app.clock.now()}))));
    TagsBloc &tagsBloc = m_app.locator.get<TagsBloc>();
    // Loaded before the page is built, so that the tag is there for the restored detail page and
    // for the tab's title.
    tagsBloc.add(LoadTagsEvent{});
    ASSERT_TRUE(database_test::pumpUntil([&] { return !tagsBloc.state().tags().isEmpty(); }));
    auto &store = m_app.locator.get<DesktopSessionStore>();
    ASSERT_TRUE(AppFixture::run(store.saveTabSession(
        TabSession{.tabs = {TabSessionEntry{QStringLiteral("tags"),
                                            {{QStringLiteral("tagDetail"), QStringLiteral("t1")}}}},
                   .activeIndex = 0})));

    MainPage &page = makePage(QSize(1200, 800));
    const AppTab tab = page.tabs().state().activeTab();
    ASSERT_TRUE(database_test::pumpUntil([&] { return tab.handles().depth() == 1; }));
    // The cast shows that restoring built the real tag screen and not the label the fixture's
    // router would give.
    auto *detail = qobject_cast<TagDetailPage *>(page.navigatorOf(tab.id())->navigator()->currentPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(tab.handles().title(), QStringLiteral("Work"));

    // A rename elsewhere reaches the tab's title.
    tagsBloc.add(TagUpdated{QStringLiteral("t1"), {.name = QStringLiteral("Job")}});
    ASSERT_TRUE(database_test::pumpUntil([&] { return tab.handles().title() == QStringLiteral("Job"); }));

    // Closes the restored page, and the tab shows its root again: the tags page, the destination
    // stored for it.
    page.tabs().goBack(tab.id());
    test_support::processPendingEvents();
    EXPECT_NE(page.navigatorOf(tab.id())->navigator()->currentPage()->findChild<TagsPage *>(), nullptr);

    page.openSearch();
    test_support::processPendingEvents();
    auto *search = page.findChild<SearchContent *>();
    ASSERT_NE(search, nullptr);
    // The search takes its context from the destination of the active tab, here tags.
    EXPECT_EQ(search->context(), SearchContext::tags);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(search->input()->lineEdit(), &escape);
    // The search closes with an animation that runs on the fixture's clock. A second is more than
    // it needs, and the editor opened next then doesn't stand over a search still leaving.
    m_app.clock.advance(std::chrono::seconds(1));
    test_support::processPendingEvents();

    // On the tags destination the add button opens the tag editor. The draft must not be in
    // editing mode, as there is no existing tag behind it.
    page.onDesktopAddTap();
    test_support::processPendingEvents();
    auto *editor = page.findChild<TagEditorContent *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->draft().isEditing());
}

TEST_F(MainPageTest, CtrlFOpensTheSearchOfTheDestinationShownOnceAndTheSearchButtonsNameTheKeys) {
    struct Case {
        const char *name;
        int destination;
        SearchContext context;
    };
    const Case cases[] = {{"activities", 0, SearchContext::activities},
                          {"knowledge", 1, SearchContext::knowledge},
                          {"tags", 2, SearchContext::tags}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each destination, over the same locator. Without it the search left
        // open by the last case would be counted in the next.
        TearDown();
        MainPage &page = makePage(QSize(1200, 800));
        // Without an active window the application has no focus widget, and the helper below sends
        // its keys to the one that has the focus.
        QApplication::setActiveWindow(&page);
        const auto pressCtrlF = [&] {
            // Asked for at each press, because the focus moves: first it is in the page, then in
            // the search that the first press opened. When nothing has it, the tab area takes the
            // key.
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : page.tabArea(), Qt::Key_F, Qt::ControlModifier);
            test_support::processPendingEvents();
        };
        page.navigateToDesktop(c.destination);
        test_support::processPendingEvents();
        pressCtrlF();
        ASSERT_EQ(page.findChildren<SearchContent *>().size(), 1);
        EXPECT_EQ(page.findChild<SearchContent *>()->context(), c.context);
        // Pressed again over the open search, nothing opens a second one.
        pressCtrlF();
        EXPECT_EQ(page.findChildren<SearchContent *>().size(), 1);
    }

    // The last case left its search open, so the tooltips are checked on a page of their own.
    TearDown();
    MainPage &page = makePage(QSize(1200, 800));
    auto *pill = page.findChild<ActionsPill *>();
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->searchButton()->toolTip(), u"Search (Ctrl+F)"_qs);
    // A change of locale must rewrite the tooltip in place: the word is translated and the name of
    // the keys stays as it is.
    pill->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(pill->searchButton()->toolTip(), u"Поиск (Ctrl+F)"_qs);
}

// What the shell opens over its pages takes the form of the width those pages are laid out in:
// at 720 px and 1.25 the tabs stand (the window is wide enough) but their pages have 576 px, so
// the search and the tag editor come as sheets and the settings as a page, as from inside a page.
TEST_F(MainPageTest, WhatTheShellOpensTakesTheFormOfTheWidthItsPagesHave) {
    struct Case {
        const char *name;
        QSize window;
        double scale;
        bool desktopShell;
        bool sheets;
    };
    // The window's real width decides on tabs, while the width divided by the scale decides on
    // sheets. At 1.25 a window of 720 gives its pages 576, which is compact under a tabbed shell,
    // and 1000 gives 800, which is not. At a scale of 1 the two widths are the same and the
    // answers agree.
    const Case cases[] = {{"compact at 1", QSize(599, 800), 1.0, false, true},
                          {"tabs, 576 px of pages", QSize(720, 800), 1.25, true, true},
                          {"tabs, 800 px of pages", QSize(1000, 800), 1.25, true, false},
                          {"tabs at 1", QSize(1000, 800), 1.0, true, false}};
    std::optional<WindowSizeClass> settingsOpenedAt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Settings::Changes changes;
        changes.uiScale = c.scale;
        storeSettings(changes);
        // Emptied for each case, so that a value left from the last one can't pass for this one's.
        settingsOpenedAt.reset();
        // Asks for the size class of the very widget the shell hands over. A widget outside the
        // scaled scope would answer for another width than the one the pages have.
        m_openSettings = [&](QWidget *context) { settingsOpenedAt = ResponsiveContext::sizeClass(context); };
        MainPage &page = makePage(c.window);
        ASSERT_TRUE(database_test::pumpUntil([&] { return UiScope::scaleFor(page.scope()) == c.scale; }));
        ASSERT_EQ(page.isDesktopShell(), c.desktopShell);
        const auto opened = [&](const char *name) {
            return page.findChild<QWidget *>(QLatin1String(name)) != nullptr;
        };

        page.openSearch();
        test_support::processPendingEvents();
        auto *search = page.findChild<SearchContent *>();
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->objectName(), c.sheets ? u"SearchSheet"_qs : u"SearchDialog"_qs);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(search->input()->lineEdit(), &escape);
        m_app.clock.advance(std::chrono::seconds(1));
        test_support::processPendingEvents();
        // The search must be gone, and not just closing, before the next thing is opened.
        ASSERT_TRUE(database_test::pumpUntil([&] { return !page.findChild<SearchContent *>(); }));

        // The two layouts have entry points of their own for choosing a destination and for
        // adding, and both must lead to the same tag editor. Destination 2 is tags.
        if (c.desktopShell)
            page.navigateToDesktop(2);
        else
            page.navigateTo(2);
        test_support::processPendingEvents();
        if (c.desktopShell)
            page.onDesktopAddTap();
        else
            page.onFabTap();
        test_support::processPendingEvents();
        EXPECT_EQ(opened("TagEditorMobileSheet"), c.sheets);
        // Exactly one of the two forms may be there, so the dialog is expected just when the sheet
        // isn't.
        EXPECT_EQ(opened("TagEditorDesktopDialog"), !c.sheets);

        page.openSettings();
        // Asserted first because the optional is read on the next line; it also shows that the
        // callback ran within openSettings().
        ASSERT_TRUE(settingsOpenedAt);
        EXPECT_EQ(*settingsOpenedAt == WindowSizeClass::compact, c.sheets);
    }
}

// A destination never shown in its tab was built and laid out hidden, during a frame that
// painted the window (a drop shadow renders what it shades, and that hands every hidden page its
// pending size with updates held back); once it has scaled in, it is painted all the same.
TEST_F(MainPageTest, ADestinationNeverShownIsPaintedOnceItHasScaledIn) {
    struct Case {
        const char *name;
        const char *startsOn;
        int switchTo;
    };
    const Case cases[] = {
        {"activities", "knowledge", 0}, {"knowledge", "activities", 1}, {"tags", "activities", 2}};
    // Puts the page switch on the fixture's clock, so that its end can be reached by advancing the
    // clock and not by waiting.
    AnimationClock::set(&m_app.clock);
    // Takes the clock back on each way out, including an assertion that leaves the test early. The
    // setting is global, and the clock it points to goes with the fixture.
    const struct Restore {
        ~Restore() { AnimationClock::set(nullptr); }
    } restore;
    Settings::Changes changes;
    changes.uiScale = 1.25;
    storeSettings(changes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        auto &store = m_app.locator.get<DesktopSessionStore>();
        // The stored tab starts on another destination than the one switched to, so the target has
        // never been shown in this tab when the switch comes. Each case stores its own session,
        // replacing what the last page left.
        ASSERT_TRUE(AppFixture::run(store.saveTabSession(
            TabSession{.tabs = {TabSessionEntry{QLatin1String(c.startsOn), {}}}, .activeIndex = 0})));
        MainPage &page = makePage(QSize(720, 800));
        ASSERT_TRUE(database_test::pumpUntil([&] { return UiScope::scaleFor(page.scope()) == 1.25; }));
        const AppTab tab = page.tabs().state().activeTab();
        (void)page.grab();

        page.navigateToDesktop(c.switchTo);
        test_support::processPendingEvents();
        auto *root = qobject_cast<TabRootPage *>(page.navigatorOf(tab.id())->navigator()->currentPage());
        ASSERT_NE(root, nullptr);
        // Advanced by the switcher's full duration, so the animation is over and the grab below
        // shows the page at its final size.
        m_app.clock.advance(ScaledPageSwitcher::kDuration);
        test_support::processPendingEvents();
        ASSERT_FALSE(root->switcher()->isAnimating());

        QWidget *shown = root->page(TabDestination(c.switchTo));
        ASSERT_TRUE(shown->isVisible());
        const QImage window = page.grab().toImage();
        // Its upper half, clear of the floating bars.
        const QRect area(shown->mapTo(&page, QPoint()), QSize(shown->width(), shown->height() / 2));
        // The corner pixel is taken as the background, and whatever differs from it counts as
        // something painted.
        const QRgb background = window.pixel(area.topLeft());
        int painted = 0;
        // Every second pixel both ways, about a quarter of the area, which is the 4 in the check
        // below. An area of 720 by 300 gives 54000 samples and needs more than 1080 that differ,
        // one in fifty, so a few stray pixels don't pass for a page.
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                painted += window.pixel(x, y) != background;
        EXPECT_GT(painted, area.width() * area.height() / 4 / 50) << "the page shows only its background";
    }
}

// Every click of the tab bar has its keys: a new tab, the next and previous one, moving the
// active one, back and forward, closing it; none acts while a dialog floats or without tabs.
TEST_F(MainPageTest, TheTabBarsClicksHaveTheirKeys) {
    MainPage &page = makePage(QSize(1200, 800));
    QApplication::setActiveWindow(&page);
    // Sent to the widget that has the focus, as a typed key would be, so a widget that swallowed
    // the key would make the test fail.
    const auto press = [&](QKeyCombination keys) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : page.tabArea(), keys.key(), keys.keyboardModifiers());
        test_support::processPendingEvents();
    };
    // The ids in the order of the tabs, so one comparison covers both which tabs there are and how
    // they are arranged.
    const auto ids = [&] {
        QStringList list;
        for (const AppTab &tab : page.tabs().state().tabs)
            list << tab.id();
        return list;
    };
    const auto activeIndex = [&] { return int(ids().indexOf(page.tabs().state().activeTabId)); };

    press(Qt::CTRL | Qt::Key_T);
    press(Qt::CTRL | Qt::Key_T);
    ASSERT_EQ(ids().size(), 3);
    EXPECT_EQ(activeIndex(), 2) << "a new tab comes last and active";
    const QStringList three = ids();
    press(Qt::CTRL | Qt::Key_Tab);
    EXPECT_EQ(activeIndex(), 0) << "past the last tab, the first";
    // Qt reports Shift with Tab as Key_Backtab, so that is the key to send here. From the first
    // tab the step back goes round to the last.
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
    EXPECT_EQ(activeIndex(), 2);
    press(Qt::CTRL | Qt::Key_PageUp);
    EXPECT_EQ(activeIndex(), 1);
    press(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(activeIndex(), 2);

    // With Shift the same keys move the active tab and not the choice: the third changes places
    // with the second. The tab stays active, so the next press moves that same tab back.
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp);
    EXPECT_EQ(ids(), (QStringList{three[0], three[2], three[1]}));
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown);
    EXPECT_EQ(ids(), three);
    // Moving does not go round as choosing does: at the end the order stays as it is.
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown);
    EXPECT_EQ(ids(), three) << "the last tab stays last";

    // Gives the active tab a step of history for the back and forward keys to go through.
    page.navigateToDesktop(1);
    test_support::processPendingEvents();
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(page.tabs().state().activeTab().destination(), TabDestination::activities);
    press(Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(page.tabs().state().activeTab().destination(), TabDestination::knowledge);

    page.openSearch();
    test_support::processPendingEvents();
    press(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(ids().size(), 3) << "a key acted under the search";
    auto *search = page.findChild<SearchContent *>();
    ASSERT_NE(search, nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(search->input()->lineEdit(), &escape);
    m_app.clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(database_test::pumpUntil([&] { return !page.findChild<SearchContent *>(); }));
    // The same key that did nothing under the search now closes the active tab, the third, which
    // shows that it was the search that held it back.
    press(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(ids(), (QStringList{three[0], three[1]}));

    page.resize(500, 800);
    test_support::processPendingEvents();
    ASSERT_FALSE(page.isDesktopShell());
    press(Qt::CTRL | Qt::Key_T);
    // The two tabs are still there behind the compact page; the key must neither add one nor
    // disturb them.
    EXPECT_EQ(ids().size(), 2) << "no tabs to add to in the compact layout";
}

TEST_F(MainPageTest, AnActivitiesTabOpenedFromTheTabBarLaysItsContentOutAtTheTabsWidth) {
    // The new tab's page is built while hidden, after the first tab's shell already had its data.
    MainPage &page = makePage(QSize(1200, 800));
    page.tabs().addTab(TabDestination::activities);
    test_support::processPendingEvents();
    const AppTab &tab = page.tabs().state().activeTab();
    auto *activities = qobject_cast<ActivitiesPage *>(tab.handles().activitiesPage.data());
    ASSERT_NE(activities, nullptr);
    ASSERT_TRUE(activities->isVisible());
    // The content is compared with the viewport it scrolls in. Had it kept the width it was given
    // while hidden, the two would differ.
    auto *content = activities->findChild<QWidget *>(QStringLiteral("DesktopShellContent"));
    auto *scroll = activities->findChild<QScrollArea *>(QStringLiteral("DesktopShellScroll"));
    ASSERT_NE(content, nullptr);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(content->width(), scroll->viewport()->width());
    // Guards against both being equally narrow, in which case the check above would hold as well.
    EXPECT_GT(content->width(), activities->width() * 3 / 4);
}

TEST_F(MainPageTest, PagesInATabKnowTheStripTheFloatingBottomRowCovers) {
    MainPage &page = makePage(QSize(1200, 800));
    const AppTab &tab = page.tabs().state().activeTab();
    DesktopTabNavigator *navigator = page.navigatorOf(tab.id());
    ASSERT_NE(navigator, nullptr);
    auto *pushed = new QLabel;
    navigator->navigator()->push(pushed, RouteSettings{}, RouteTransition::none);
    test_support::processPendingEvents();
    auto *row = page.findChild<QWidget *>(QStringLiteral("bottomRow"));
    ASSERT_NE(row, nullptr);
    // Measured independently of CoveredBottom: from the top of the row down to the lower edge of
    // the page, both in the window's coordinates. The gap under the row counts as covered too,
    // since the page reaches down behind it.
    const auto coveredByRow = [&] {
        return pushed->mapTo(&page, QPoint(0, pushed->height())).y() - row->mapTo(&page, QPoint(0, 0)).y();
    };
    EXPECT_EQ(CoveredBottom::of(pushed), coveredByRow());
    EXPECT_GT(CoveredBottom::of(pushed), 40) << "the row and its gap to the window's edge";
    // The row moves with the window's lower edge, so the page's strip has to be right again after
    // a change of height.
    page.resize(1200, 600);
    test_support::processPendingEvents();
    EXPECT_EQ(CoveredBottom::of(pushed), coveredByRow());

    // The side panel floats beside the pages, not over their bottom.
    Settings::Changes changes;
    changes.desktopNavPlacement = QStringLiteral("left");
    storeSettings(changes);
    ASSERT_TRUE(database_test::pumpUntil([&] { return page.sideNav() != nullptr; }));
    auto *sidePage = new QLabel;
    page.navigatorOf(page.tabs().state().activeTabId)
        ->navigator()
        ->push(sidePage, RouteSettings{}, RouteTransition::none);
    test_support::processPendingEvents();
    // The same kind of page now has nothing over its bottom, so it must not keep a strip left from
    // the bottom layout.
    EXPECT_EQ(CoveredBottom::of(sidePage), 0);
}

// A window held by a page whose save the store refused shows why: the tab holding the page comes
// to the front with the page's plate, also when the window was minimized. With such pages in two
// tabs one of them comes forward, and a second close leaves it there.
TEST_F(MainPageTest, AWindowHeldByARefusedSaveBringsTheTabHoldingItForward) {
    struct Case {
        const char *name;
        int refusingTabs;
        bool minimized;
    };
    const Case cases[] = {{"a tab behind", 1, false},
                          {"a tab behind, the window minimized", 1, true},
                          {"two tabs behind", 2, false}};
    auto &repository = m_app.locator.get<KnowledgeRepository>();
    KnowledgeBloc &knowledge = m_app.locator.get<KnowledgeBloc>();
    // Pages of their own for each case: a page already stored at its size could be written again
    // in the room it has.
    QList<QList<KnowledgeItem>> pages;
    for (const Case &c : cases) {
        pages.emplaceBack();
        for (int i = 0; i < c.refusingTabs; ++i) {
            // The number of the case comes first and the page within it second. As the list has
            // already grown by then, the ids are 1-0, 2-0, 3-0 and 3-1, and no two cases share an
            // item.
            const KnowledgeItem item(KnowledgeItem::Fields{.id = u"%1-%2"_qs.arg(pages.size()).arg(i),
                                                           .title = u"Notes"_qs,
                                                           .createdAt = m_app.clock.now()});
            ASSERT_TRUE(AppFixture::run(repository.addItem(item)));
            pages.last() << item;
        }
    }
    knowledge.add(WatchKnowledgeItemsEvent{});
    ASSERT_TRUE(
        database_test::pumpUntil([&] { return std::holds_alternative<KnowledgeLoaded>(knowledge.state()); }));
    // 300 lines of 1024 characters, over 300,000 in all, so that storing the page needs room that
    // a full disk doesn't give.
    BlockList lines;
    for (int line = 0; line < 300; ++line)
        lines.append(TextBlock::create(QString(1024, u'x')));
    const DocumentPtr tooLarge = EditorDocument::create(lines);

    // Ties each refused page to the tab it was pushed in, so that the tab in front can be matched
    // with the plate it should show.
    struct Held {
        QString tabId;
        KnowledgeEditorPage *page;
    };
    for (qsizetype n = 0; n < std::ssize(cases); ++n) {
        const Case &c = cases[n];
        SCOPED_TRACE(c.name);
        TearDown();
        MainPage &window = makePage(QSize(1200, 800));
        // Set only after the page has been made, so that nothing the page stores at its start is
        // refused.
        database_test::setDiskFull(m_app.locator.get<AppDatabase>(), true);
        QList<Held> held;
        for (int i = 0; i < c.refusingTabs; ++i) {
            // The first refused page goes into the tab that is active already; each further one
            // gets a tab of its own, as one page covers another within a tab.
            if (i > 0) window.tabs().addTab(TabDestination::knowledge);
            const QString tabId = window.tabs().state().activeTabId;
            auto *page = new KnowledgeEditorPage({knowledge, m_app.clock}, pages[n][i]);
            window.navigatorOf(tabId)->navigator()->push(page, {}, RouteTransition::none);
            // The text shows once it is read; only then can it be typed in.
            ASSERT_TRUE(database_test::pumpUntil([&] { return !page->cubit().state().isLoadingContent; }));
            page->cubit().setDocument(tooLarge);
            // The autosave starts once the clock has passed its delay. The full disk refuses it,
            // and the page then shows its plate, which is the state the close has to find.
            m_app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
            ASSERT_TRUE(database_test::pumpUntil([&] { return page->saveFailurePlate()->isVisible(); }));
            held << Held{tabId, page};
        }
        // One more tab goes in front, so each refused page is hidden and the close has to bring
        // one of them forward.
        window.tabs().addTab(TabDestination::activities);
        test_support::processPendingEvents();
        for (const Held &h : held)
            ASSERT_FALSE(h.page->isVisible());
        if (c.minimized) window.setWindowState(Qt::WindowMinimized);

        // A window that refuses to close returns false from close(). The attempt may save the
        // pages again, so this waits until no page is saving before anything is checked.
        const auto closeRefused = [&] {
            EXPECT_FALSE(window.close());
            database_test::pumpUntil([&] {
                return std::ranges::none_of(held,
                                            [](const Held &h) { return h.page->cubit().state().isSaving; });
            });
            test_support::processPendingEvents();
        };
        closeRefused();
        EXPECT_TRUE(window.isVisible());
        // The window has to come back from being minimized, as the plate could not be seen
        // otherwise.
        EXPECT_FALSE(window.isMinimized());
        // With two refused pages either tab will do, so the one in front is looked up and not
        // assumed.
        const auto front = std::ranges::find(held, window.tabs().state().activeTabId, &Held::tabId);
        ASSERT_NE(front, held.end()) << "the tab in front holds no refused page";
        EXPECT_TRUE(paintedInWindow(front->page->saveFailurePlate(), 16));
        // Compared by address: the page in front is the single one shown, and the other refused
        // page stays hidden behind it.
        for (const Held &h : held)
            EXPECT_EQ(h.page->isVisible(), &h == &*front);

        const QString shown = front->tabId;
        // Had the choice been made afresh, a second close could switch between two refused tabs;
        // the one already in front must stay.
        closeRefused();
        EXPECT_EQ(window.tabs().state().activeTabId, shown);
        EXPECT_TRUE(paintedInWindow(front->page->saveFailurePlate(), 16));
        // The locator and its database live on through the loop, so the next case needs a disk
        // that takes writes again.
        database_test::setDiskFull(m_app.locator.get<AppDatabase>(), false);
    }
}
