#pragma once

// The smallest form of the account's state holder, until the login screens are built.

#include "core/async/lifetime.h"
#include "core/bloc/cubit.h"

#include <qcoro/qcorotask.h>

#include <QString>

class AuthService;
class SyncCoordinator;
class WebSocketService;

// Login, registration and guest mode. A new one for each screen that asks, owned by it.
struct AuthState {
    bool guestEntered = false;
    QString error;
    bool operator==(const AuthState &) const = default;
};

class AuthBloc final : public Cubit<AuthState> {
public:
    AuthBloc(AuthService &auth, SyncCoordinator &coordinator, WebSocketService &webSocket);
    ~AuthBloc() override;
    QCoro::Task<> continueAsGuest();

private:
    AuthService &m_auth;
    [[maybe_unused]] SyncCoordinator &m_coordinator;
    [[maybe_unused]] WebSocketService &m_webSocket;
    Lifetime m_lifetime;
};
