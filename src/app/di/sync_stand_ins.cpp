/*
 * Answers whether there is a token or guest mode from two keys of the secure store, each read
 * through a helper that turns the store's callback into an awaitable result. The token is asked
 * for first and settles the answer when present; the guest flag is read only without one. A token
 * found is kept in memory, while the flag is read afresh each time.
 */
#include "app/di/sync_stand_ins.h"

#include "core/platform/secure_store.h"
#include "core/services/platform_call.h"
#include "shared/utils/logger.h"

#include <QStringList>

namespace {

// `store` is held by reference across the wait and must outlive it; `key` is a copy, so a caller's
// temporary may go.
QCoro::Task<PlatformResult<std::optional<QString>>> readKey(SecureStore &store, QString key) {
    auto read = co_await platformCall<std::optional<QString>>(
        [&store, key](PlatformCallback<std::optional<QString>> done) { store.read(key, std::move(done)); });
    co_return read;
}

} // namespace

QCoro::Task<std::optional<QString>> AuthService::accessToken() {
    if (m_token) co_return m_token;
    const auto read = co_await readKey(m_store, QStringLiteral("access_token"));
    if (!read) {
        Logger(QStringLiteral("AuthService")).warning(u"Failed to read the access token", read.error());
        co_return std::nullopt;
    }
    // An empty string counts as no token. Neither it nor a missing key is remembered, so the next
    // call asks the store again.
    if (*read && !(*read)->isEmpty()) m_token = *read;
    co_return m_token;
}

QCoro::Task<PlatformResult<bool>> AuthService::guestFlag() {
    const auto read = co_await readKey(m_store, QStringLiteral("guest_mode"));
    if (!read) co_return std::unexpected(read.error());
    // Only the exact text "true" means on; a missing key or "TRUE" gives false, not an error.
    const bool on = read->value_or(QString()) == QStringLiteral("true");
    co_return on;
}

QCoro::Task<PlatformResult<bool>> AuthService::isAuthenticated() {
    const std::optional<QString> token = co_await accessToken();
    if (token) co_return true;
    const PlatformResult<bool> guest = co_await guestFlag();
    co_return guest;
}

QCoro::Task<PlatformResult<bool>> AuthService::isGuestMode() {
    const std::optional<QString> token = co_await accessToken();
    if (token) co_return false;
    const PlatformResult<bool> guest = co_await guestFlag();
    co_return guest;
}

QCoro::Task<PlatformResult<void>> AuthService::setGuestMode(bool on) {
    SecureStore &store = m_store;
    auto written = co_await platformCall<void>([&store, on](PlatformCallback<void> done) {
        store.write(QStringLiteral("guest_mode"), on ? QStringLiteral("true") : QStringLiteral("false"),
                    std::move(done));
    });
    co_return written;
}

QCoro::Task<> SyncCoordinator::init() {
    const QStringList keys{QStringLiteral("last_sync_at"), QStringLiteral("sync_mode"),
                           QStringLiteral("sync_enabled")};
    for (const QString &key : keys)
        co_await readKey(m_parts.store, key);
}
