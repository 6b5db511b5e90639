#pragma once

#include "core/services/desktop/tab_session.h"
#include "core/services/desktop/window_placement.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <expected>
#include <optional>

class AppDatabase;

// The saved window placement and tab session, kept in the database's key-value table as
// "desktop_window" and "desktop_tabs" and held in memory once loaded or saved.
class DesktopSessionStore {
public:
    static constexpr char kWindowKey[] = "desktop_window";
    static constexpr char kTabsKey[] = "desktop_tabs";

    explicit DesktopSessionStore(AppDatabase &database) : m_database(database) {}

    // A record that cannot be read (not JSON, not an object, a value of the wrong kind) is
    // logged and counts as not stored, so the program starts with its defaults. Fails only when
    // the database cannot be read.
    QCoro::Task<std::expected<void, QString>> load();

    // Each sets the value in memory at once, then writes it.
    QCoro::Task<std::expected<void, QString>> saveWindowPlacement(WindowPlacement placement);
    QCoro::Task<std::expected<void, QString>> saveTabSession(TabSession session);

    const std::optional<WindowPlacement> &windowPlacement() const { return m_windowPlacement; }
    const std::optional<TabSession> &tabSession() const { return m_tabSession; }

private:
    QCoro::Task<std::expected<void, QString>> writeRecord(QString key, QString text);

    AppDatabase &m_database;
    std::optional<WindowPlacement> m_windowPlacement;
    std::optional<TabSession> m_tabSession;
};
