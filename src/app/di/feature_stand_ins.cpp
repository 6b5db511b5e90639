#include "app/di/feature_stand_ins.h"

#include "core/api/auth_service.h"

AuthBloc::AuthBloc(AuthService &auth, SyncCoordinator &coordinator, WebSocketService &webSocket)
    : Cubit(AuthState{}), m_auth(auth), m_coordinator(coordinator), m_webSocket(webSocket) {}

AuthBloc::~AuthBloc() {
    m_lifetime.end();
}

QCoro::Task<> AuthBloc::continueAsGuest() {
    const auto self = m_lifetime.watch();
    auto writing = m_auth.setGuestMode();
    auto written = co_await writing;
    // The login screen that owns this may have closed while the store answered.
    if (!self) co_return;
    emitState(AuthState{.guestEntered = bool(written), .error = written ? QString() : written.error()});
}
