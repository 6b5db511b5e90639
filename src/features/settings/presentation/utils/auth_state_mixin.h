#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <optional>

class AuthService;

// The account as the settings shells show it. A guest counts as signed out, and no profile is
// asked for then. UI thread; answers that arrive after the owner is gone are dropped.
class AuthStateMixin final : public QObject {
    Q_OBJECT
public:
    struct AuthState {
        bool signedIn = false;
        bool guest = false;
        std::optional<QString> userName;
        std::optional<QString> userEmail;
        bool operator==(const AuthState &) const = default;
    };

    explicit AuthStateMixin(AuthService &auth, QObject *parent = nullptr);

    const AuthState &authState() const { return m_state; }
    QCoro::Task<> loadAuthState();

signals:
    void authStateChanged();

private:
    AuthService &m_auth;
    AuthState m_state;
};
