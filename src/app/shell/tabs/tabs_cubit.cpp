/*
 * Holds the ordered desktop tabs with the active id, and walks each tab through its back and
 * forward history. A change copies the state, edits the copy and emits it; the session is written
 * afterwards, because persistSession reads the current state. Opened pages take precedence over
 * history: a tab changes destination by going back or forward only at depth 0.
 */
#include "app/shell/tabs/tabs_cubit.h"

#include "core/services/desktop/desktop_session_store.h"
#include "shared/animations/page_navigator.h"

#include <QStringList>

#include <algorithm>

const AppTab &TabsState::activeTab() const {
    for (const AppTab &tab : tabs)
        if (tab.id() == activeTabId) return tab;
    // Reached when no tab has the active id. The list must not be empty here, which restoreInitial
    // and closeTab see to.
    return tabs.first();
}

// Two steps back and none forward end a tab's part in ":2:0". Only the history lengths count, not
// the destinations in them.
QString TabsState::signature() const {
    QStringList parts;
    for (const AppTab &tab : tabs)
        parts << tab.id() + u':' + TabDestinationX::name(tab.destination()) + u':' +
                     QString::number(tab.handles().backHistory.size()) + u':' +
                     QString::number(tab.handles().forwardHistory.size());
    return parts.join(u',');
}

TabsCubit::TabsCubit(DesktopSessionStore &store, QObject *parent)
    : Cubit(restoreInitial(store), parent), m_store(store), m_pendingSession(store.tabSession()) {}

// Runs while the base class is being initialised, before m_store exists, so it is static and gets
// the store as an argument.
TabsState TabsCubit::restoreInitial(const DesktopSessionStore &store) {
    const auto &session = store.tabSession();
    if (!session || session->tabs.isEmpty()) {
        const AppTab tab = AppTab::create();
        return TabsState{{tab}, tab.id()};
    }
    TabsState state;
    for (const TabSessionEntry &entry : session->tabs)
        state.tabs << AppTab::create(TabDestinationX::fromName(entry.destination));
    // An index outside the list is pulled to the nearest tab: with 3 tabs, 7 becomes 2 and -1
    // becomes 0.
    state.activeTabId = state.tabs[std::clamp(session->activeIndex, 0, int(state.tabs.size()) - 1)].id();
    return state;
}

std::optional<int> TabsCubit::indexOf(const QString &id) const {
    const auto &tabs = state().tabs;
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i].id() == id) return i;
    return std::nullopt;
}

void TabsCubit::replaceTab(int index, const AppTab &tab) {
    TabsState next = state();
    next.tabs[index] = tab;
    emitState(std::move(next));
}

void TabsCubit::addTab(TabDestination destination) {
    const AppTab tab = AppTab::create(destination);
    TabsState next = state();
    next.tabs << tab;
    next.activeTabId = tab.id();
    emitState(std::move(next));
    persistSession();
}

void TabsCubit::closeTab(const QString &id) {
    // The last tab stays open, so there is still a tab to activate.
    if (state().tabs.size() <= 1) return;
    const auto index = indexOf(id);
    if (!index) return;
    TabsState next = state();
    next.tabs.removeAt(*index);
    // The left neighbour takes over: closing index 2 activates index 1. Closing index 0 clamps -1
    // to 0, the tab that was second.
    if (id == state().activeTabId)
        next.activeTabId = next.tabs[std::clamp(*index - 1, 0, int(next.tabs.size()) - 1)].id();
    emitState(std::move(next));
    persistSession();
}

void TabsCubit::switchTab(const QString &id) {
    if (id == state().activeTabId) return;
    TabsState next = state();
    next.activeTabId = id;
    emitState(std::move(next));
    persistSession();
}

void TabsCubit::reorderTab(int oldIndex, int newIndex) {
    TabsState next = state();
    const AppTab moved = next.tabs.takeAt(oldIndex);
    // Taking the tab out shifts the later ones left by one. In A B C, moving A from 0 to 2 inserts
    // at 1 and gives B A C.
    next.tabs.insert(newIndex > oldIndex ? newIndex - 1 : newIndex, moved);
    emitState(std::move(next));
    persistSession();
}

void TabsCubit::setActiveTabDestination(TabDestination destination) {
    const auto index = indexOf(state().activeTabId);
    if (!index) return;
    const AppTab tab = state().tabs[*index];
    // Done before the comparison, so choosing the current destination again still returns to its
    // root.
    tab.popToRoot();
    if (destination == tab.destination()) return;
    tab.handles().backHistory << tab.destination();
    // A new choice starts a new branch, so the old forward steps no longer apply.
    tab.handles().forwardHistory.clear();
    replaceTab(*index, tab.copyWith(destination));
    persistSession();
}

void TabsCubit::goBack(const QString &id) {
    const auto index = indexOf(id);
    if (!index) return;
    const AppTab tab = state().tabs[*index];
    TabHandles &handles = tab.handles();
    if (handles.depth() >= 1) {
        if (handles.navigator) handles.navigator->pop();
        return;
    }
    if (handles.backHistory.isEmpty()) return;
    const TabDestination previous = handles.backHistory.takeLast();
    // The destination being left moves to the other list, so goForward can return to it.
    handles.forwardHistory << tab.destination();
    replaceTab(*index, tab.copyWith(previous));
    persistSession();
}

void TabsCubit::goForward(const QString &id) {
    const auto index = indexOf(id);
    if (!index) return;
    const AppTab tab = state().tabs[*index];
    TabHandles &handles = tab.handles();
    if (handles.forwardHistory.isEmpty() || handles.depth() >= 1) return;
    const TabDestination next = handles.forwardHistory.takeLast();
    handles.backHistory << tab.destination();
    replaceTab(*index, tab.copyWith(next));
    persistSession();
}

void TabsCubit::persistSession() {
    TabSession session;
    // The active tab is saved by position, since the entries carry no ids.
    session.activeIndex = indexOf(state().activeTabId).value_or(0);
    for (const AppTab &tab : state().tabs)
        session.tabs << TabSessionEntry{TabDestinationX::name(tab.destination()), tab.handles().openStack};
    // Not awaited: each write carries the whole session, so the last one wins.
    m_store.saveTabSession(std::move(session));
}
