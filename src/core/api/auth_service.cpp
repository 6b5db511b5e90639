/*
 * Signs users in and out of the account server and keeps tokens, ids and the guest flag in the
 * secure store, with copies of the tokens and device id in memory. Login and registration both go
 * through signIn, which checks the answer and passes its entries to storeAccount; while that
 * replaces them a mark stands in the store, and readToken counts no stored token as long as it
 * does. Sign-in and logout bump m_generation, so a coroutine that noted the number before a wait
 * can tell that its value has gone stale. The object may also be destroyed during a wait, which is
 * what the watches taken from m_lifetime are tested for.
 */
#include "core/api/auth_service.h"

#include "core/api/api_http_client.h"
#include "core/api/secure_store_read.h"
#include "core/platform/platform_call.h"
#include "core/platform/secure_store.h"
#include "shared/utils/logger.h"

#include <QUrl>
#include <QUuid>

namespace {

const Logger &authLog() {
    static const Logger logger(QStringLiteral("AuthService"));
    return logger;
}

// These texts name entries that outlive the program. Change one and a value stored by an earlier
// run is no longer found.
const QString kAccessToken = QStringLiteral("access_token");
const QString kRefreshToken = QStringLiteral("refresh_token");
const QString kUserId = QStringLiteral("user_id");
const QString kDeviceId = QStringLiteral("device_id");
const QString kGuestMode = QStringLiteral("guest_mode");
// Its presence is the signal, not its value: readToken only asks whether anything is stored under
// it.
const QString kSignInPending = QStringLiteral("sign_in_pending");
const QString kNoClient = QStringLiteral("HTTP client not initialized");

// A missing key, a null and a value of another type all give none. Empty text is still text, so a
// caller that needs content has to test for it as well.
std::optional<QString> textAt(const WireJson &object, const char *key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// QCoro's `co_return` moves from what it is given, so a member handed to it would be emptied.
template <typename T>
T copyOf(const T &value) {
    return value;
}

} // namespace

AuthService::~AuthService() {
    // Coroutines that are still suspended hold a watch on this. Once it has ended they find the
    // watch false when they resume and return without touching the members.
    m_lifetime.end();
}

// The answer has no room for an error, so a caller cannot tell a failed read from an absent key.
// guestFlag needs that difference and therefore asks the store directly.
QCoro::Task<std::optional<QString>> AuthService::readKey(QString key) {
    return readSecureStoreKey(m_store, std::move(key), authLog());
}

// platformCall turns the store's callback into something to wait for: it hands `done` to the
// starter, and the coroutine resumes with the result given to it. writeKey and guestFlag work the
// same way.
QCoro::Task<PlatformResult<void>> AuthService::removeKey(QString key) {
    auto start = [this, key](PlatformCallback<void> done) { m_store.remove(key, std::move(done)); };
    auto removing = platformCall<void>(std::move(start));
    co_return co_await removing;
}

QCoro::Task<PlatformResult<void>> AuthService::writeKey(QString key, QString value) {
    auto start = [this, key, value](PlatformCallback<void> done) {
        m_store.write(key, value, std::move(done));
    };
    auto writing = platformCall<void>(std::move(start));
    co_return co_await writing;
}

QCoro::Task<std::optional<QString>> AuthService::getAccessToken() {
    auto reading = readToken(kAccessToken, m_accessToken);
    co_return co_await reading;
}

QCoro::Task<std::optional<QString>> AuthService::getRefreshToken() {
    auto reading = readToken(kRefreshToken, m_refreshToken);
    co_return co_await reading;
}

// `cached` refers to a member of this object, so after a wait it may be touched only once `self`
// has been tested.
QCoro::Task<std::optional<QString>> AuthService::readToken(QString key, std::optional<QString> &cached) {
    // A cached token is returned without looking for the mark. That holds because storeAccount
    // empties the caches before it changes an entry and fills them only after the mark is gone.
    if (cached) co_return copyOf(cached);
    const quint64 generation = m_generation;
    const auto self = m_lifetime.watch();
    auto value = co_await readKey(key);
    if (!self) co_return std::nullopt;
    // A sign-in that never finished, or whose keyring would not take its writes back.
    if (value) {
        auto marked = co_await readKey(kSignInPending);
        if (!self) co_return std::nullopt;
        if (marked) value.reset();
    }
    if (value && generation == m_generation && !cached) cached = value;
    // A token cached by another call meanwhile wins. Otherwise the value read counts only if the
    // account did not change: a read begun at generation 4 that ends after a logout made it 5 is
    // neither cached nor returned.
    co_return cached ? copyOf(cached) : (generation == m_generation ? value : std::nullopt);
}

QCoro::Task<QString> AuthService::getDeviceId() {
    if (m_deviceId) co_return copyOf(*m_deviceId);
    const quint64 generation = m_generation;
    const auto self = m_lifetime.watch();
    auto stored = co_await readKey(kDeviceId);
    if (!self) co_return stored.value_or(QString());
    // Another caller may have settled the id while this one waited.
    if (m_deviceId) co_return copyOf(*m_deviceId);
    // A logout wiped the store while it was read: the id read went with it.
    if (generation != m_generation) co_return co_await getDeviceId();
    if (stored && !stored->isEmpty()) {
        m_deviceId = stored;
        co_return *stored;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Set before the write is waited for, so a second caller arriving meanwhile gets this id
    // instead of making another. If the write fails, the id still serves until the object goes or
    // a logout clears it.
    m_deviceId = id;
    if (auto written = co_await writeKey(kDeviceId, id); !written)
        authLog().warning(QStringLiteral("Failed to store the device id"), written.error());
    co_return id;
}

QCoro::Task<PlatformResult<void>> AuthService::saveTokens(QString token, QString refreshToken) {
    // The user id is not among the entries, so the stored one stays as it is.
    QList<std::pair<QString, QString>> entries{{kAccessToken, token}, {kRefreshToken, refreshToken}};
    auto storing = storeAccount(std::move(entries));
    co_return co_await storing;
}

// The keyring may take some writes and refuse the rest, or refuse to take one back, and a kill may
// come between two writes. So a mark in the plain file stands while the entries change: with it
// present no token counts (after a restart too), and it goes only once the entries are all new or
// all as they were.
QCoro::Task<PlatformResult<void>> AuthService::storeAccount(QList<std::pair<QString, QString>> entries) {
    const auto self = m_lifetime.watch();
    const auto closed = [] {
        return PlatformResult<void>(std::unexpected(QStringLiteral("Account service closed")));
    };
    // What each key held before, in the order of `entries`. None means the key was absent, and
    // taking the write back then means removing it.
    QList<std::pair<QString, std::optional<QString>>> previous;
    for (const auto &entry : std::as_const(entries)) {
        auto value = co_await readKey(entry.first);
        if (!self) co_return closed();
        previous.append({entry.first, std::move(value)});
    }
    // The mark goes in before any entry changes. If it is refused, the old account is still whole
    // and there is nothing to undo.
    if (auto marked = co_await writeKey(kSignInPending, QStringLiteral("true")); !marked) co_return marked;
    // From here until the mark is removed, leaving early because the object is gone keeps the mark
    // in the store, so a half-changed account does not count on the next start.
    if (!self) co_return closed();
    // Nothing read before this point may be cached or used while the entries change.
    ++m_generation;
    m_accessToken.reset();
    m_refreshToken.reset();
    PlatformResult<void> stored;
    // Counts the writes that succeeded, which are always the first ones. If the third of three
    // entries is refused this is 2, and just the first two are taken back.
    qsizetype written = 0;
    for (const auto &[key, value] : std::as_const(entries)) {
        stored = co_await writeKey(key, value);
        if (!self) co_return closed();
        if (!stored) break;
        ++written;
    }
    if (stored) {
        auto unmarked = co_await removeKey(kSignInPending);
        if (!self) co_return closed();
        // The caches are filled only now, since readToken trusts them without checking the mark.
        if (unmarked) {
            for (const auto &[key, value] : std::as_const(entries)) {
                if (key == kAccessToken) m_accessToken = value;
                if (key == kRefreshToken) m_refreshToken = value;
            }
            co_return {};
        }
        // A mark that stays would make the new tokens useless, so this counts as a failure of the
        // whole and every entry is taken back.
        stored = unmarked;
    }
    // From here `stored` holds the first failure, and the caller gets that one. Failures while
    // undoing are only logged.
    bool restored = true;
    // A write the keyring refused left its key as it was.
    const auto takenBack = previous.first(written);
    for (const auto &[key, value] : takenBack) {
        auto undoing = value ? writeKey(key, *value) : removeKey(key);
        auto undone = co_await undoing;
        if (!self) co_return stored;
        if (!undone) {
            restored = false;
            authLog().error(QStringLiteral("Failed to take back ") + key, undone.error());
        }
    }
    // Left in place when anything could not be taken back, so nothing half written counts.
    if (restored) {
        // If this removal fails, even the restored tokens do not count, because readToken still
        // finds the mark. A later storeAccount that succeeds removes it.
        auto unmarked = co_await removeKey(kSignInPending);
        if (!self) co_return stored;
        if (!unmarked) authLog().error(QStringLiteral("Failed to clear the sign-in mark"), unmarked.error());
    }
    co_return stored;
}

QCoro::Task<PlatformResult<void>> AuthService::saveUserId(QString id) {
    co_return co_await writeKey(kUserId, id);
}

// Tells only whether an access token is at hand; the server is not asked whether it still accepts
// it.
QCoro::Task<bool> AuthService::hasAccount() {
    co_return (co_await getAccessToken()).has_value();
}

QCoro::Task<PlatformResult<bool>> AuthService::guestFlag() {
    auto start = [this](PlatformCallback<std::optional<QString>> done) {
        m_store.read(kGuestMode, std::move(done));
    };
    auto reading = platformCall<std::optional<QString>>(std::move(start));
    auto value = co_await reading;
    if (!value) co_return std::unexpected(value.error());
    // An absent flag compares unequal, so it reads as off without being an error. Only the exact
    // text "true" turns guest mode on.
    const bool on = *value == QStringLiteral("true");
    co_return on;
}

// An account or guest mode is enough. With a token the guest flag is not read at all, so a failure
// to read it cannot get in the way of a signed-in user.
QCoro::Task<PlatformResult<bool>> AuthService::isAuthenticated() {
    const bool signedIn = co_await hasAccount();
    if (signedIn) co_return true;
    auto guest = co_await guestFlag();
    co_return guest;
}

// An account outweighs the flag: with both a token and the flag stored, this answers false while
// isAuthenticated answers true.
QCoro::Task<PlatformResult<bool>> AuthService::isGuestMode() {
    const bool signedIn = co_await hasAccount();
    if (signedIn) co_return false;
    auto guest = co_await guestFlag();
    co_return guest;
}

QCoro::Task<PlatformResult<void>> AuthService::setGuestMode() {
    co_return co_await writeKey(kGuestMode, QStringLiteral("true"));
}

QCoro::Task<std::expected<AccountAnswer, QString>> AuthService::login(QString email, QString password) {
    WireJson body = WireJson::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    co_return co_await signIn(QStringLiteral("/auth/login"), std::move(body), 200,
                              QStringLiteral("Login failed"), QStringLiteral("Login error"));
}

QCoro::Task<std::expected<AccountAnswer, QString>> AuthService::registerAccount(QString email, QString name,
                                                                                QString password) {
    WireJson body = WireJson::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["name"] = name.toStdString();
    co_return co_await signIn(QStringLiteral("/auth/register"), std::move(body), 201,
                              QStringLiteral("Registration failed"), QStringLiteral("Registration error"));
}

QCoro::Task<std::expected<AccountAnswer, QString>>
AuthService::signIn(QString path, WireJson body, int expectedStatus, QString failedText, QString errorText) {
    // Logs the message under `errorText` and makes it the caller's error. When the object is gone
    // the error is returned directly, without a log entry.
    const auto fail = [&](const QString &message) -> std::expected<AccountAnswer, QString> {
        authLog().error(errorText, message);
        return std::unexpected(message);
    };
    if (!m_client) co_return fail(kNoClient);
    const auto self = m_lifetime.watch();
    // Wrong credentials answer 401; that is no reason to refresh anything.
    auto answer = co_await m_client->post(path, std::move(body), ApiHttpClient::Retry::never);
    if (!self) co_return std::unexpected(failedText);
    if (!answer) co_return fail(answer.error().message);
    if (answer->status != expectedStatus) co_return fail(failedText);
    // Checked whole first: a half-understood answer leaves nothing behind.
    const auto token = textAt(answer->body, "token");
    const auto refreshToken = textAt(answer->body, "refreshToken");
    // Calling value() on JSON that is not an object throws, hence the test first. A missing "user"
    // becomes null, for which textAt gives none.
    const auto userId =
        answer->body.is_object() ? textAt(answer->body.value("user", WireJson()), "id") : std::nullopt;
    if (!token || !refreshToken || !userId || token->isEmpty() || refreshToken->isEmpty())
        co_return fail(failedText + QStringLiteral(": incomplete answer"));
    QList<std::pair<QString, QString>> entries{
        {kAccessToken, *token}, {kRefreshToken, *refreshToken}, {kUserId, *userId}};
    auto storing = storeAccount(std::move(entries));
    auto saved = co_await storing;
    if (!self) co_return std::unexpected(failedText);
    if (!saved) co_return fail(saved.error());
    co_return AccountAnswer{std::move(answer->body)};
}

// Replaces the access token only; the refresh token stays as it is. Every failure gives none and
// leaves the cached token alone.
QCoro::Task<std::optional<QString>> AuthService::refreshAccessToken() {
    const auto self = m_lifetime.watch();
    const auto refreshToken = co_await getRefreshToken();
    if (!self) co_return std::nullopt;
    if (!refreshToken) {
        authLog().warning(QStringLiteral("No refresh token available"));
        co_return std::nullopt;
    }
    if (!m_client) {
        authLog().error(kNoClient);
        co_return std::nullopt;
    }
    // Noted after the refresh token was read and before the request, so a sign-in during the
    // request is noticed below just as a logout is.
    const quint64 generation = m_generation;
    WireJson body = WireJson::object();
    body["refreshToken"] = refreshToken->toStdString();
    auto answer = co_await m_client->post(QStringLiteral("/auth/refresh"), std::move(body),
                                          ApiHttpClient::Retry::never);
    if (!self) co_return std::nullopt;
    if (!answer) {
        authLog().error(QStringLiteral("Failed to refresh token"), answer.error().message);
        co_return std::nullopt;
    }
    if (answer->status != 200) co_return std::nullopt;
    const auto token = textAt(answer->body, "token");
    if (!token || token->isEmpty()) {
        authLog().error(QStringLiteral("Failed to refresh token"), QStringLiteral("answer without a token"));
        co_return std::nullopt;
    }
    // A logout while the call was out wins.
    if (generation != m_generation) co_return std::nullopt;
    // The store comes before the cache: when the write is refused, the new token is not used from
    // memory either.
    if (auto written = co_await writeKey(kAccessToken, *token); !written) {
        authLog().error(QStringLiteral("Failed to refresh token"), written.error());
        co_return std::nullopt;
    }
    m_accessToken = token;
    co_return token;
}

// The server is told first, while the refresh token can still be read. If that call fails it is
// only logged, and the local account is wiped all the same.
QCoro::Task<PlatformResult<void>> AuthService::logout() {
    const auto self = m_lifetime.watch();
    const auto refreshToken = co_await getRefreshToken();
    if (!self) co_return {};
    if (refreshToken && m_client) {
        WireJson body = WireJson::object();
        body["refreshToken"] = refreshToken->toStdString();
        auto answer = co_await m_client->post(QStringLiteral("/auth/logout"), std::move(body),
                                              ApiHttpClient::Retry::never);
        if (!self) co_return {};
        if (!answer) authLog().error(QStringLiteral("Logout error"), answer.error().message);
    }
    // Bumped before the wipe starts, so a token read already under way cannot put its old value
    // back in the cache.
    ++m_generation;
    m_accessToken.reset();
    m_refreshToken.reset();
    m_deviceId.reset();
    auto start = [this](PlatformCallback<void> done) { m_store.deleteAll(std::move(done)); };
    auto wiping = platformCall<void>(std::move(start));
    auto wiped = co_await wiping;
    if (!self) co_return wiped;
    // The listeners run even when the wipe failed; that failure reaches only the caller.
    for (const auto &listener : std::as_const(m_loggedOutListeners))
        listener();
    co_return wiped;
}

QCoro::Task<std::optional<AccountAnswer>> AuthService::getProfile() {
    if (!m_client) {
        authLog().error(kNoClient);
        co_return std::nullopt;
    }
    const auto self = m_lifetime.watch();
    auto answer = co_await m_client->get(QStringLiteral("/auth/profile"));
    if (!self) co_return std::nullopt;
    if (!answer) {
        authLog().error(QStringLiteral("Failed to get profile"), answer.error().message);
        co_return std::nullopt;
    }
    if (answer->status != 200 || !answer->body.is_object()) co_return std::nullopt;
    const WireJson user = answer->body.value("user", WireJson());
    if (!user.is_object()) {
        // A missing or null "user" gives none quietly; only a value of another type is logged.
        if (!user.is_null())
            authLog().error(QStringLiteral("Failed to get profile"),
                            QStringLiteral("\"user\" is not an object"));
        co_return std::nullopt;
    }
    // Built anew from the keys named here, so anything else the server puts into "user" is
    // dropped.
    WireJson profile = WireJson::object();
    for (const char *key : {"id", "name", "email"}) {
        if (auto text = textAt(user, key)) profile[key] = plainServerText(*text, 200).toStdString();
    }
    if (auto avatar = textAt(user, "avatar_url")) {
        const QUrl url(*avatar, QUrl::StrictMode);
        // An address that fails one of these tests, such as one of 2049 characters, costs only the
        // avatar; the rest of the profile is still returned.
        if (url.isValid() && ApiHttpClient::isSafeEndpoint(url) && avatar->size() <= 2048)
            profile["avatar_url"] = avatar->toStdString();
    }
    co_return AccountAnswer{std::move(profile)};
}
