#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class AuthService;

namespace AccessRule {

// "/login", "/register" and "/sync-settings", which need no account.
bool isPublic(const QString &location);

// Where a navigation to `location` is sent instead, or none when it may go on.
std::optional<QString> redirectFor(const QString &location, bool authenticated, bool guest);

// Asks the account service, then applies the rule. A failed keychain read counts as signed out,
// so the user lands on the login screen rather than on nothing.
QCoro::Task<std::optional<QString>> check(AuthService &auth, QString location);

} // namespace AccessRule
