#pragma once

#include "core/api/http_types.h"
#include "core/async/lifetime.h"
#include "core/platform/platform_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ApiHttpClient;
class SecureStore;

// A decoded answer of an account call (boxed: a bare JSON value inside std::expected trips g++ 12).
struct AccountAnswer {
    WireJson body;
};

// The account on the sync server: tokens, user and device ids and guest mode in the secure
// store, and the account calls. A login's answer is checked whole before anything is stored, and
// logout forgets every copy at once. UI thread only.
class AuthService {
public:
    explicit AuthService(SecureStore &store) : m_store(store) {}
    ~AuthService();

    void setHttpClient(ApiHttpClient *client) { m_client = client; }
    // Run after every logout, once the store is wiped: the push channel and LAN sync stop there.
    void whenLoggedOut(std::function<void()> listener) { m_loggedOutListeners.append(std::move(listener)); }

    // The decoded answer; the error text names the status code of a rejected answer.
    QCoro::Task<std::expected<AccountAnswer, QString>> login(QString email, QString password);
    QCoro::Task<std::expected<AccountAnswer, QString>> registerAccount(QString email, QString name,
                                                                       QString password);
    QCoro::Task<std::optional<QString>> refreshAccessToken();
    // Fails only when the store cannot be wiped.
    QCoro::Task<PlatformResult<void>> logout();
    // The "user" object with its texts made plain and an avatar address kept only when it is
    // safe to load; none on any failure.
    QCoro::Task<std::optional<AccountAnswer>> getProfile();

    // A failed read of the access token counts as no token, so the program stays usable as a
    // guest without a secret service; a failed read of the guest flag reaches the caller.
    QCoro::Task<PlatformResult<bool>> isAuthenticated();
    QCoro::Task<PlatformResult<bool>> isGuestMode();
    QCoro::Task<PlatformResult<void>> setGuestMode();
    QCoro::Task<bool> hasAccount();
    // A store that cannot be read counts as no token.
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<QString> getDeviceId();
    // Both or neither, as `storeAccount`.
    QCoro::Task<PlatformResult<void>> saveTokens(QString token, QString refreshToken);
    QCoro::Task<PlatformResult<void>> saveUserId(QString id);

private:
    QCoro::Task<std::expected<AccountAnswer, QString>> signIn(QString path, WireJson body, int expectedStatus,
                                                              QString failedText, QString errorText);
    QCoro::Task<std::optional<QString>> readKey(QString key);
    // The cached token, else the stored one unless a sign-in left its mark.
    QCoro::Task<std::optional<QString>> readToken(QString key, std::optional<QString> &cached);
    // Writes every entry or, when one fails, puts back what was stored before; answers the
    // failure. What cannot be put back is left marked, so it never counts as an account.
    QCoro::Task<PlatformResult<void>> storeAccount(QList<std::pair<QString, QString>> entries);
    QCoro::Task<PlatformResult<bool>> guestFlag();
    QCoro::Task<PlatformResult<void>> writeKey(QString key, QString value);
    QCoro::Task<PlatformResult<void>> removeKey(QString key);

    SecureStore &m_store;
    ApiHttpClient *m_client = nullptr;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    std::optional<QString> m_deviceId;
    // Bumped by logout, so that a read that began before it does not bring an old token back.
    quint64 m_generation = 0;
    QList<std::function<void()>> m_loggedOutListeners;
    Lifetime m_lifetime;
};
