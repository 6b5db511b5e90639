/*
 * Decides whether a navigation goes on or is sent elsewhere. check reads two account flags one
 * after the other and hands them to redirectFor, which depends on its arguments alone.
 */
#include "app/router/access_rule.h"

#include "core/api/auth_service.h"
#include "shared/utils/logger.h"

bool AccessRule::isPublic(const QString &location) {
    return location == u"/login" || location == u"/register" || location == u"/sync-settings";
}

std::optional<QString> AccessRule::redirectFor(const QString &location, bool authenticated, bool guest) {
    if (!authenticated && !isPublic(location)) return QStringLiteral("/login");
    // A guest is not turned away here: "/login" gives none for a guest, but "/" for a full
    // account.
    if (authenticated && !guest && (location == u"/login" || location == u"/register"))
        return QStringLiteral("/");
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> AccessRule::check(AuthService &auth, QString location) {
    auto readingAuthenticated = auth.isAuthenticated();
    const auto authenticated = co_await readingAuthenticated;
    auto readingGuest = auth.isGuestMode();
    const auto guest = co_await readingGuest;
    if (!authenticated || !guest) {
        Logger(QStringLiteral("AppRouter"))
            .warning(u"Failed to read the account state",
                     authenticated ? guest.error() : authenticated.error());
        // One failed read discards the other flag too, so "/settings" gives "/login" while
        // "/sync-settings" still opens.
        co_return redirectFor(location, false, false);
    }
    co_return redirectFor(location, *authenticated, *guest);
}
