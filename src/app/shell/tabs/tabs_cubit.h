#pragma once

#include "app/shell/tabs/app_tab.h"
#include "core/bloc/cubit.h"
#include "core/services/desktop/tab_session.h"

#include <optional>

class DesktopSessionStore;

struct TabsState {
    QList<AppTab> tabs;
    QString activeTabId;

    const AppTab &activeTab() const;

    // Equal when the tabs (id, destination and history lengths, in order) and the active id are.
    bool operator==(const TabsState &other) const {
        return signature() == other.signature() && activeTabId == other.activeTabId;
    }

private:
    QString signature() const;
};

// The desktop tabs of one main page. Every change is written to the tab session at once, so
// the next start shows the same tabs and reopens the same pages.
class TabsCubit final : public Cubit<TabsState> {
public:
    explicit TabsCubit(DesktopSessionStore &store, QObject *parent = nullptr);

    void addTab(TabDestination destination = TabDestination::activities);
    void closeTab(const QString &id);
    void switchTab(const QString &id);
    // `newIndex` counts places before the moved tab was taken out (0 … number of tabs).
    void reorderTab(int oldIndex, int newIndex);
    void goBack(const QString &id);
    void goForward(const QString &id);
    void setActiveTabDestination(TabDestination destination);
    void persistSession();

    // The session loaded at start-up, until the main page has reopened its pages.
    const std::optional<TabSession> &pendingSession() const { return m_pendingSession; }
    void clearPendingSession() { m_pendingSession.reset(); }

private:
    static TabsState restoreInitial(const DesktopSessionStore &store);
    std::optional<int> indexOf(const QString &id) const;
    void replaceTab(int index, const AppTab &tab);

    DesktopSessionStore &m_store;
    std::optional<TabSession> m_pendingSession;
};
