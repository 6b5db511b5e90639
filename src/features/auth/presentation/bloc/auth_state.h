#pragma once

#include <QString>

#include <variant>

class AppLocalizations;

struct AuthInitial {
    bool operator==(const AuthInitial &) const = default;
};
struct AuthLoading {
    bool operator==(const AuthLoading &) const = default;
};
// Signed in; sync is being switched on and the account's data fetched.
struct AuthSyncing {
    bool operator==(const AuthSyncing &) const = default;
};
struct AuthSuccess {
    bool operator==(const AuthSuccess &) const = default;
};
// `message` is a message code such as "wrongCredentials", never the raw error.
struct AuthFailure {
    QString message;
    bool operator==(const AuthFailure &) const = default;

    // The text for the code in the catalogue's language; an unknown code is shown as it is.
    QString localizedMessage(const AppLocalizations &l10n) const;
};

using AuthState = std::variant<AuthInitial, AuthLoading, AuthSyncing, AuthSuccess, AuthFailure>;

// While busy the forms take no input.
inline bool isAuthBusy(const AuthState &state) {
    return std::holds_alternative<AuthLoading>(state) || std::holds_alternative<AuthSyncing>(state);
}
