/*
 * Runs the three account requests as coroutines. Login and registration emit loading, await the
 * auth service, then emit syncing, await postAuthSetup and emit success; guest mode goes straight
 * from loading to success or failure. Failures become short codes, which localizedMessage turns
 * into text. The bloc can be destroyed while a handler is suspended, so after a co_await the
 * handlers emit states only if their lifetime watch still holds.
 */
#include "features/auth/presentation/bloc/auth_bloc.h"

#include "core/api/auth_service.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/l10n/app_localizations.h"
#include "shared/utils/logger.h"

namespace {

const Logger &log() {
    static const Logger logger(QStringLiteral("AuthBloc"));
    return logger;
}

// Takes the services, not the bloc: it runs on after the screen that asked has gone.
QCoro::Task<> postAuthSetup(SyncCoordinator &coordinator, WebSocketService &webSocket) {
    // The steps run strictly one after another: the push channel is wired before the socket
    // connects, and the forced sync comes last, so the callers emit success only after syncAll has
    // finished.
    co_await coordinator.setSyncEnabled(true);
    coordinator.wirePushChannel();
    co_await webSocket.connect();
    co_await coordinator.syncAll(true);
}

} // namespace

AuthBloc::AuthBloc(AuthService &auth, SyncCoordinator &coordinator, WebSocketService &webSocket)
    : Bloc(AuthInitial{}), m_auth(auth), m_coordinator(coordinator), m_webSocket(webSocket) {}

AuthBloc::~AuthBloc() {
    // From here the watches held by suspended handlers test false, which stops them from calling
    // emitState on a destroyed object.
    m_lifetime.end();
}

QString AuthBloc::mapErrorToMessage(const QString &error, bool isLogin) {
    if (error.contains(u"401"))
        return isLogin ? QStringLiteral("wrongCredentials") : QStringLiteral("authorizationError");
    if (error.contains(u"409")) return QStringLiteral("accountAlreadyExists");
    // The HTTP client words an unreachable server as "Connection error: …" or "Connection timeout".
    if (error.contains(u"network") || error.contains(u"SocketException") ||
        error.startsWith(u"Connection error") || error == u"Connection timeout")
        return QStringLiteral("noInternetConnection");
    // Tokens go only to the Secret Service; on Linux a locked or missing keyring refuses them.
    if (error.startsWith(u"Secret Service")) return QStringLiteral("secureStorageError");
    return isLogin ? QStringLiteral("loginError") : QStringLiteral("registrationError");
}

QCoro::Task<> AuthBloc::on(LoginRequested event) {
    // The watch and the two references are taken before the first co_await, because `this` may be
    // gone afterwards. `event` is a by-value parameter, so it lives in the coroutine frame.
    const auto self = m_lifetime.watch();
    SyncCoordinator &coordinator = m_coordinator;
    WebSocketService &webSocket = m_webSocket;
    emitState(AuthLoading{});
    const auto signedIn = co_await m_auth.login(event.email, event.password);
    if (!signedIn) {
        // log() doesn't depend on the bloc, so the failure is recorded even when the screen has
        // closed.
        log().error(QStringLiteral("Login failed"), signedIn.error());
        if (self) emitState(AuthFailure{mapErrorToMessage(signedIn.error(), true)});
        co_return;
    }
    // There is no return when the bloc is gone: the sign-in has succeeded, and the set-up still
    // runs on the local references.
    if (self) emitState(AuthSyncing{});
    // The set-up reports its own failures and sync retries by itself: the user is signed in.
    co_await postAuthSetup(coordinator, webSocket);
    if (self) emitState(AuthSuccess{});
}

QCoro::Task<> AuthBloc::on(RegisterRequested event) {
    const auto self = m_lifetime.watch();
    SyncCoordinator &coordinator = m_coordinator;
    WebSocketService &webSocket = m_webSocket;
    emitState(AuthLoading{});
    // registerAccount takes the name before the password, while RegisterRequested stores it last;
    // all three fields are QStrings, so a swap would still compile.
    const auto registered = co_await m_auth.registerAccount(event.email, event.name, event.password);
    if (!registered) {
        log().error(QStringLiteral("Registration failed"), registered.error());
        if (self) emitState(AuthFailure{mapErrorToMessage(registered.error(), false)});
        co_return;
    }
    if (self) emitState(AuthSyncing{});
    co_await postAuthSetup(coordinator, webSocket);
    if (self) emitState(AuthSuccess{});
}

QCoro::Task<> AuthBloc::on(GuestModeRequested) {
    const auto self = m_lifetime.watch();
    emitState(AuthLoading{});
    const auto entered = co_await m_auth.setGuestMode();
    // No set-up follows that must outlive the screen, so one check covers both outcomes.
    if (!self) co_return;
    if (!entered) {
        log().error(QStringLiteral("Guest mode failed"), entered.error());
        emitState(AuthFailure{QStringLiteral("guestModeError")});
        co_return;
    }
    emitState(AuthSuccess{});
}

QString AuthFailure::localizedMessage(const AppLocalizations &l10n) const {
    struct Entry {
        const char16_t *code;
        QString (AppLocalizations::*text)() const;
    };
    // A code added to mapErrorToMessage needs a row here, or the user sees the bare code.
    static constexpr Entry kEntries[] = {
        {u"guestModeError", &AppLocalizations::authGuestModeError},
        {u"wrongCredentials", &AppLocalizations::authWrongCredentials},
        {u"authorizationError", &AppLocalizations::authAuthorizationError},
        {u"accountAlreadyExists", &AppLocalizations::authAccountAlreadyExists},
        {u"noInternetConnection", &AppLocalizations::authNoInternetConnection},
        {u"loginError", &AppLocalizations::authLoginError},
        {u"registrationError", &AppLocalizations::authRegistrationError},
        {u"secureStorageError", &AppLocalizations::authSecureStorageError},
    };
    for (const Entry &entry : kEntries)
        if (message == QStringView(entry.code)) return (l10n.*entry.text)();
    return message;
}
