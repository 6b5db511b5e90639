/*
 * Keeps two JSON records in the database's key-value table and a copy of each in memory. Loading
 * takes the window record first and the tab record second, from text to JSON object to typed
 * value. A record that fails on that path is logged and leaves its copy empty, while a database
 * error ends the load. Saving sets the copy before the write, so readers see the new value even
 * when the write fails.
 */
#include "core/services/desktop/desktop_session_store.h"

#include "core/database/app_database.h"
#include "shared/utils/logger.h"

#include <nlohmann/json.hpp>

namespace {
const Logger kLog(QStringLiteral("DesktopSessionStore"));

std::optional<nlohmann::ordered_json> parseRecord(const QString &key, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested below, instead of a throw.
    auto record = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        kLog.warning(QStringLiteral("Ignoring the stored %1: not a JSON object").arg(key));
        return std::nullopt;
    }
    return record;
}
} // namespace

QCoro::Task<std::expected<void, QString>> DesktopSessionStore::load() {
    const QString windowKey = QString::fromLatin1(kWindowKey);
    auto windowText = co_await m_database.getMeta(windowKey);
    if (!windowText) co_return std::unexpected(windowText.error().message);
    // Cleared only once the read has worked, so a database error leaves the earlier placement in
    // memory.
    m_windowPlacement.reset();
    // The outer value says whether the read worked, the inner one whether there is a text. Without
    // a text nothing is parsed and no warning is logged.
    if (auto window = *windowText ? parseRecord(windowKey, **windowText) : std::nullopt) {
        auto placement = WindowPlacement::fromMap(*window);
        // A successful result may still hold none, for a record without a width or height; the
        // placement then stays empty without a warning.
        if (placement)
            m_windowPlacement = *placement;
        else
            kLog.warning(QStringLiteral("Ignoring the stored %1").arg(windowKey), placement.error());
    }

    const QString tabsKey = QString::fromLatin1(kTabsKey);
    auto tabsText = co_await m_database.getMeta(tabsKey);
    // A failure here leaves the window placement already loaded and the old tab session untouched.
    if (!tabsText) co_return std::unexpected(tabsText.error().message);
    m_tabSession.reset();
    if (auto tabs = *tabsText ? parseRecord(tabsKey, **tabsText) : std::nullopt) {
        auto session = TabSession::fromMap(*tabs);
        if (session)
            m_tabSession = *session;
        else
            kLog.warning(QStringLiteral("Ignoring the stored %1").arg(tabsKey), session.error());
    }
    co_return std::expected<void, QString>();
}

QCoro::Task<std::expected<void, QString>> DesktopSessionStore::writeRecord(QString key, QString text) {
    auto written = co_await m_database.setMeta(std::move(key), std::move(text));
    if (!written) co_return std::unexpected(written.error().message);
    co_return std::expected<void, QString>();
}

QCoro::Task<std::expected<void, QString>>
DesktopSessionStore::saveWindowPlacement(WindowPlacement placement) {
    m_windowPlacement = placement;
    co_return co_await writeRecord(QString::fromLatin1(kWindowKey),
                                   QString::fromStdString(placement.toMap().dump()));
}

QCoro::Task<std::expected<void, QString>> DesktopSessionStore::saveTabSession(TabSession session) {
    m_tabSession = session;
    co_return co_await writeRecord(QString::fromLatin1(kTabsKey),
                                   QString::fromStdString(session.toMap().dump()));
}
