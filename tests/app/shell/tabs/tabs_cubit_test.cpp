/*
 * Exercises the tabs' state without any tab bar: restoring a session, adding, closing, moving and
 * switching tabs, and each tab's history of destinations. The cubit takes its starting tabs from
 * the store when it is built, so the session must be in the store first. Tests then read the
 * result both from the cubit's state and from the session it hands back to the store. An empty
 * session put in the store by hand serves as a marker: if it is still empty later, nothing was
 * written.
 */
#include "app/shell/tabs/tabs_cubit.h"

#include "core/database/database_test_support.h"
#include "core/services/desktop/desktop_session_store.h"
#include "shared/animations/page_navigator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class TabsCubitTest : public ::testing::Test {
protected:
    // A store loaded from what the key-value table holds under "desktop_tabs".
    DesktopSessionStore &storeWith(std::optional<QString> storedTabs = std::nullopt) {
        // The value has to be in the table before the load below reads it, so each step is
        // awaited. Without an argument the table is left as it is.
        if (storedTabs) {
            EXPECT_TRUE(database_test::await(m_database.setMeta(DesktopSessionStore::kTabsKey, *storedTabs)));
        }
        EXPECT_TRUE(database_test::await(m_store.load()));
        return m_store;
    }

    static QStringList destinations(const TabsState &state) {
        QStringList names;
        for (const AppTab &tab : state.tabs)
            names << TabDestinationX::name(tab.destination());
        return names;
    }
    // Gives -1 when the active id belongs to no tab, so a dangling id fails a comparison with any
    // real index.
    static int activeIndex(const TabsState &state) {
        for (int i = 0; i < state.tabs.size(); ++i)
            if (state.tabs[i].id() == state.activeTabId) return i;
        return -1;
    }
    // The session as last handed to the store.
    QStringList savedDestinations() const {
        // Empty both when the store has no session and when its session has no tabs.
        QStringList names;
        if (m_store.tabSession())
            for (const TabSessionEntry &entry : m_store.tabSession()->tabs)
                names << entry.destination;
        return names;
    }

    // Runs before the members are destroyed, so the database is still there to settle.
    ~TabsCubitTest() override { database_test::settle(m_database); }

    QTemporaryDir m_folder;
    AppDatabase m_database{m_folder.filePath(QStringLiteral("tarnel.sqlite"))};
    DesktopSessionStore m_store{m_database};
};

TEST_F(TabsCubitTest, StartsWithOneActivitiesTabWithoutASession) {
    TabsCubit tabs(storeWith());
    EXPECT_EQ(destinations(tabs.state()), QStringList{"activities"});
    EXPECT_EQ(activeIndex(tabs.state()), 0);
    EXPECT_FALSE(tabs.pendingSession());
}

TEST_F(TabsCubitTest, RestoresValidEntriesWithFreshTabsAndAClampedActiveIndex) {
    TabsCubit tabs(storeWith(QStringLiteral(
        R"({"tabs":[{"destination":"knowledge","openStack":[{"kind":"tagDetail","id":"t1"},{"id":"x"}]},)"
        R"({"destination":"unknown"},{"openStack":[]}],"activeIndex":5})")));
    // Of the three stored entries, knowledge is kept, the unknown name is dropped and the one with
    // no destination becomes activities. Two tabs are left, so the stored index 5 is cut to 1.
    EXPECT_EQ(destinations(tabs.state()), (QStringList{"knowledge", "activities"}));
    EXPECT_EQ(activeIndex(tabs.state()), 1);
    // Restored tabs start empty; their stored pages wait in the pending session.
    EXPECT_TRUE(tabs.state().tabs[0].handles().openStack.isEmpty());
    ASSERT_TRUE(tabs.pendingSession());
    // The second record of the stack has an id but no kind, so it is left out and only the first
    // remains.
    EXPECT_EQ(tabs.pendingSession()->tabs[0].openStack, (QList<OpenRecord>{{"tagDetail", "t1"}}));
}

TEST_F(TabsCubitTest, ClosingPicksTheLeftNeighbourAndNeverTheLastTab) {
    struct Case {
        int close;
        int active;
        int expectedActive;
    };
    // Closing the active first tab has no left neighbour, so the right one takes over at index 0;
    // closing the active third picks index 1. In {0, 2, 1} the active tab stays the same and only
    // its index drops from 2 to 1, and in {1, 0, 0} nothing shifts.
    for (const Case c : {Case{0, 0, 0}, Case{2, 2, 1}, Case{0, 2, 1}, Case{1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "close " << c.close << " active " << c.active);
        // The store is shared by all rounds, so the tabs saved by the last one are wiped and the
        // new cubit starts from a single tab.
        m_store.saveTabSession(TabSession{});
        TabsCubit tabs(m_store);
        tabs.addTab(TabDestination::knowledge);
        tabs.addTab(TabDestination::tags);
        // A copy, so ids can still be looked up by their old positions once a tab is gone.
        const QList<AppTab> before = tabs.state().tabs;
        tabs.switchTab(before[c.active].id());
        tabs.closeTab(before[c.close].id());
        ASSERT_EQ(tabs.state().tabs.size(), 2);
        EXPECT_EQ(activeIndex(tabs.state()), c.expectedActive);
        // Works with the old positions: {2, 2} expects the tab once at 1, {0, 0} also the one at
        // 1, and {0, 2} the one at 2, which was active all along.
        EXPECT_EQ(tabs.state().activeTabId,
                  before[c.active == c.close ? (c.close == 0 ? 1 : c.close - 1) : c.active].id());
        EXPECT_EQ(savedDestinations().size(), 2);
    }

    m_store.saveTabSession(TabSession{});
    TabsCubit single(m_store);
    single.closeTab(single.state().activeTabId);
    // An id that belongs to no tab is ignored.
    single.closeTab(QStringLiteral("unknown"));
    EXPECT_EQ(single.state().tabs.size(), 1);
    EXPECT_TRUE(m_store.tabSession()->tabs.isEmpty()) << "closing the only tab writes nothing";
}

TEST_F(TabsCubitTest, AddingAppendsAnActiveActivitiesTabAndReorderingFollowsTheListConvention) {
    TabsCubit tabs(storeWith());
    tabs.addTab(TabDestination::knowledge);
    tabs.addTab(TabDestination::tags);
    // Makes a middle tab active first, so the check shows that a new tab goes to the end and not
    // next to the active one.
    tabs.switchTab(tabs.state().tabs[1].id());
    tabs.addTab();
    EXPECT_EQ(destinations(tabs.state()), (QStringList{"activities", "knowledge", "tags", "activities"}));
    EXPECT_EQ(activeIndex(tabs.state()), 3);
    EXPECT_EQ(m_store.tabSession()->activeIndex, 3);

    // The closed tab was active, so its left neighbour, tags, takes over.
    tabs.closeTab(tabs.state().tabs[3].id());
    const QString active = tabs.state().activeTabId;
    // The target counts places before the tab is taken out, so 3 means after the last of three
    // tabs and the tab lands at index 2. Moving towards the front, as in (2, 0) below, needs no
    // such shift.
    tabs.reorderTab(0, 3);
    EXPECT_EQ(destinations(tabs.state()), (QStringList{"knowledge", "tags", "activities"}));
    tabs.reorderTab(2, 0);
    EXPECT_EQ(destinations(tabs.state()), (QStringList{"activities", "knowledge", "tags"}));
    // The active tab is known by its id, so it stays active while its index changes.
    EXPECT_EQ(tabs.state().activeTabId, active);
    EXPECT_EQ(savedDestinations(), (QStringList{"activities", "knowledge", "tags"}));
}

TEST_F(TabsCubitTest, DestinationHistoryGoesBackAndForwardAndANewChoiceClearsForward) {
    TabsCubit tabs(storeWith());
    const QString id = tabs.state().activeTabId;
    tabs.setActiveTabDestination(TabDestination::knowledge);
    tabs.setActiveTabDestination(TabDestination::tags);
    tabs.goBack(id);
    tabs.goBack(id);
    // The reference is kept through the steps below and shows each later change of the history.
    const TabHandles &handles = tabs.state().activeTab().handles();
    EXPECT_EQ(tabs.state().activeTab().destination(), TabDestination::activities);
    // Each step back puts the destination it left at the end, so the next one to go forward to is
    // last: knowledge, then tags.
    EXPECT_EQ(handles.forwardHistory,
              (QList<TabDestination>{TabDestination::tags, TabDestination::knowledge}));
    // Nothing is left to go back to, so this changes nothing.
    tabs.goBack(id);
    EXPECT_EQ(tabs.state().activeTab().destination(), TabDestination::activities);

    tabs.goForward(id);
    EXPECT_EQ(tabs.state().activeTab().destination(), TabDestination::knowledge);
    tabs.setActiveTabDestination(TabDestination::tags);
    // The choice of tags from knowledge drops the old way forward, even though it led to tags as
    // well.
    EXPECT_TRUE(handles.forwardHistory.isEmpty());
    EXPECT_EQ(handles.backHistory,
              (QList<TabDestination>{TabDestination::activities, TabDestination::knowledge}));

    // The destination already shown changes no history.
    tabs.setActiveTabDestination(TabDestination::tags);
    EXPECT_EQ(handles.backHistory.size(), 2);
}

TEST_F(TabsCubitTest, WithAPageOpenBackPopsItAndForwardDoesNothing) {
    TabsCubit tabs(storeWith());
    // A copy of the tab, yet its handles show what happens to the tab later, so copies share them.
    const AppTab tab = tabs.state().activeTab();
    tabs.setActiveTabDestination(TabDestination::knowledge);
    tabs.goBack(tab.id());
    // There must be something to go forward to, or the goForward() below would do nothing for the
    // wrong reason.
    ASSERT_EQ(tab.handles().forwardHistory.size(), 1);

    PageNavigator navigator;
    navigator.setRoot(new QWidget);
    tab.handles().navigator = &navigator;
    navigator.push(new QWidget, {}, RouteTransition::none);
    // The handles are told by hand that a page is open over the destination.
    tab.handles().setDepth(1);

    tabs.goForward(tab.id());
    EXPECT_EQ(tabs.state().activeTab().destination(), TabDestination::activities);
    tabs.goBack(tab.id());
    // The root counts in the navigator's depth, so 1 means that just the root is left. The history
    // is untouched: the step back was spent on the page.
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(tab.handles().forwardHistory.size(), 1);

    // Choosing the shown destination closes the tab's pages.
    navigator.push(new QWidget, {}, RouteTransition::none);
    tabs.setActiveTabDestination(TabDestination::activities);
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(TabsCubitTest, SwitchingToTheActiveTabWritesNothing) {
    TabsCubit tabs(storeWith());
    tabs.addTab();
    m_store.saveTabSession(TabSession{});
    // The marker session must survive this call, while the real switch below replaces it with both
    // tabs and index 0.
    tabs.switchTab(tabs.state().activeTabId);
    EXPECT_TRUE(m_store.tabSession()->tabs.isEmpty());
    tabs.switchTab(tabs.state().tabs[0].id());
    EXPECT_EQ(m_store.tabSession()->tabs.size(), 2);
    EXPECT_EQ(m_store.tabSession()->activeIndex, 0);
}

} // namespace
