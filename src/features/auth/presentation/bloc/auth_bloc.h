#pragma once

#include "core/async/lifetime.h"
#include "core/bloc/bloc.h"
#include "features/auth/presentation/bloc/auth_event.h"
#include "features/auth/presentation/bloc/auth_state.h"

#include <qcoro/qcorotask.h>

class AuthService;
class SyncCoordinator;
class WebSocketService;

// Login, registration and guest mode for the account screens. After a login or registration
// sync is switched on and a forced full sync runs, so the account's data is in the database
// before the screen moves on. A new one per screen; a request still running when the screen
// closes runs to its end, its later states dropped.
class AuthBloc final : public Bloc<AuthBloc, AuthEvent, AuthState> {
public:
    AuthBloc(AuthService &auth, SyncCoordinator &coordinator, WebSocketService &webSocket);
    ~AuthBloc() override;

    // The message code for a failed request's error text. Case-sensitive, first match wins.
    static QString mapErrorToMessage(const QString &error, bool isLogin);

private:
    friend class Bloc<AuthBloc, AuthEvent, AuthState>;
    QCoro::Task<> on(LoginRequested event);
    QCoro::Task<> on(RegisterRequested event);
    QCoro::Task<> on(GuestModeRequested event);

    AuthService &m_auth;
    SyncCoordinator &m_coordinator;
    WebSocketService &m_webSocket;
    Lifetime m_lifetime;
};
