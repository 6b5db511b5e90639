/*
 * Serves accounts and row synchronisation over HTTP and tells an account's other devices of
 * changes over WebSocket, with users, refresh tokens and rows in SQLite. Requests pass through
 * handle(), which applies the set delay and failures, then sends them to the account methods or,
 * with a valid access token, to sync(). sync() merges the incoming rows, answers with what the
 * device lacks and gives the accepted rows to push(). Access tokens live in memory and serve both
 * channels. Stamps from nextStamp() order the writes and decide what a device still needs. start()
 * must succeed before anything is served.
 */
#include "stand_in_sync_server.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QSslConfiguration>
#include <QThread>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <functional>

using Json = nlohmann::ordered_json;

namespace {

// Stored password hashes depend on this number: after a change, accounts in an existing database
// can no longer log in.
constexpr int kPasswordRounds = 20'000;

// The first name is the key in change sets and the `kind` column, the second the `type` in a
// conflict. Rows are merged and written out in this order, and a kind not listed here is ignored
// when it comes in.
const std::pair<const char *, const char *> kKinds[] = {{"tags", "tag"},
                                                        {"activities", "activity"},
                                                        {"knowledge", "knowledge"},
                                                        {"activity_exceptions", "activity_exception"}};

// The text is twice as long as `bytes`: 32 random bytes give 64 characters.
QByteArray randomHex(int bytes) {
    QByteArray raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), bytes);
    return raw.toHex();
}

QByteArray sha256Hex(const QByteArray &data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

// The salt goes in as the text it is stored as, not decoded from hex, so registering and logging
// in must both pass that same text.
QByteArray passwordHash(const QByteArray &password, const QByteArray &salt) {
    QByteArray out(32, '\0');
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                      kPasswordRounds, EVP_sha256(), int(out.size()),
                      reinterpret_cast<unsigned char *>(out.data()));
    return out.toHex();
}

QHttpServerResponse json(const Json &body,
                         QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok) {
    return QHttpServerResponse(QByteArrayLiteral("application/json"), QByteArray::fromStdString(body.dump()),
                               status);
}

// Writes a change set of rows kept as JSON text onto `out`: kinds in their order, empty lists left
// out, each row copied once.
void appendChangeSet(QByteArray &out, const QHash<QByteArray, QList<QByteArray>> &rows) {
    // Two bytes for the braces, and one more per row for its comma.
    qsizetype size = out.size() + 2;
    for (const QList<QByteArray> &texts : rows)
        for (const QByteArray &text : texts)
            size += text.size() + 1;
    // The 128 spare bytes hold the kinds' names and punctuation, 65 bytes when all four are
    // present, so the buffer does not grow while rows are copied.
    out.reserve(size + 128);
    out += '{';
    bool firstKind = true;
    for (const auto &[kind, type] : kKinds) {
        const QList<QByteArray> texts = rows.value(kind);
        if (texts.isEmpty()) continue;
        if (!firstKind) out += ',';
        firstKind = false;
        out += '"';
        out += kind;
        out += "\":[";
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0) out += ',';
            out += texts[i];
        }
        out += ']';
    }
    out += '}';
}

QHttpServerResponse error(QHttpServerResponse::StatusCode status, const char *message) {
    return json({{"error", message}}, status);
}

// A body that failed to parse, a missing key and a value that is not text all give an empty
// string, so callers have one case to check.
std::string textAt(const Json &object, const char *key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Absent, non-text and unreadable times all come back as no value; the callers decide what that
// means.
std::optional<QDateTime> timeOf(const Json &value) {
    if (!value.is_string()) return std::nullopt;
    QDateTime time =
        QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    return time;
}

// One statement with bound texts and integers; `row` sees each result row.
class Statement {
public:
    // If the SQL cannot be prepared the handle stays null, and step() and run() then answer false.
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement &text(int index, const QByteArray &value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The overload below relies on it,
        // as its converted text is gone before the statement runs. Parameters count from 1,
        // columns from 0.
        sqlite3_bind_text(m_statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &text(int index, const std::string &value) {
        return text(index, QByteArray::fromStdString(value));
    }
    Statement &integer(int index, qint64 value) {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    bool step() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    // False also when a constraint refuses the write, which is how registerUser() notices an email
    // already taken.
    bool run() {
        const int result = m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR;
        return result == SQLITE_DONE || result == SQLITE_ROW;
    }
    // Copies the text, because SQLite's pointer holds only until the next step or the end of the
    // statement. NULL becomes an empty array.
    QByteArray column(int index) const {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
        return data ? QByteArray(data) : QByteArray();
    }
    qint64 columnInt(int index) const { return sqlite3_column_int64(m_statement, index); }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Header names are compared without regard to case, as HTTP has them. An absent header reads as
// empty.
QByteArray headerOf(const QHttpServerRequest &request, const QByteArray &name) {
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

} // namespace

StandInSyncServer::StandInSyncServer(Options options) : m_options(std::move(options)) {}

// The HTTP server goes before the database handle that its handlers use.
StandInSyncServer::~StandInSyncServer() {
    if (m_ws) m_ws->close();
    m_http.reset();
    if (m_db) sqlite3_close(m_db);
}

bool StandInSyncServer::exec(const char *sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens the database, then the HTTP port, then the WebSocket port, and answers false at the first
// that fails. Tables that exist are kept, so accounts and rows outlast a restart.
bool StandInSyncServer::start() {
    if (sqlite3_open(m_options.databasePath.toUtf8().constData(), &m_db) != SQLITE_OK) return false;
    if (!exec(
            "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, email TEXT UNIQUE, name TEXT, salt TEXT, "
            "hash TEXT)") ||
        !exec("CREATE TABLE IF NOT EXISTS refresh_tokens (token_hash TEXT PRIMARY KEY, user_id TEXT)") ||
        !exec("CREATE TABLE IF NOT EXISTS rows (user_id TEXT, kind TEXT, id TEXT, body TEXT, stamp INTEGER, "
              "PRIMARY KEY (user_id, kind, id))") ||
        // Rows come out in stamp order straight from the index, never copied into a sort.
        !exec("CREATE INDEX IF NOT EXISTS rows_by_stamp ON rows (user_id, kind, stamp)")) {
        return false;
    }
    {
        // Goes on from the highest stored stamp, so that new rows still sort after the old ones if
        // the clock was set back between runs.
        Statement last(m_db, "SELECT COALESCE(MAX(stamp), 0) FROM rows");
        if (last.step()) m_lastStamp = last.columnInt(0);
    }

    // One choice for both channels: with certificate and key they both use TLS, otherwise neither
    // does.
    const bool tls = !m_options.certificate.isNull() && !m_options.privateKey.isNull();
    m_http = std::make_unique<QHttpServer>();
    const auto handler = [this](const QHttpServerRequest &request) { return handle(request); };
    for (const char *path : {"/api/v1/auth/login", "/api/v1/auth/register", "/api/v1/auth/refresh",
                             "/api/v1/auth/logout", "/api/v1/auth/profile", "/api/v1/sync/all"}) {
        m_http->route(path, handler);
    }
    if (tls) m_http->sslSetup(m_options.certificate, m_options.privateKey);
    // Answers the port actually bound, which matters when 0 was asked for, or 0 on failure.
    m_httpPort = m_http->listen(QHostAddress::LocalHost, m_options.httpPort);
    if (m_httpPort == 0) return false;

    m_ws = std::make_unique<QWebSocketServer>(
        QStringLiteral("stand-in"), tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode);
    if (tls) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_options.certificate);
        configuration.setPrivateKey(m_options.privateKey);
        m_ws->setSslConfiguration(configuration);
    }
    if (!m_ws->listen(QHostAddress::LocalHost, m_options.wsPort)) return false;
    m_wsPort = m_ws->serverPort();
    QObject::connect(m_ws.get(), &QWebSocketServer::newConnection, &m_context, [this] { onSocket(); });
    return true;
}

QString StandInSyncServer::apiBase() const {
    const bool tls = !m_options.certificate.isNull();
    return QStringLiteral("%1://127.0.0.1:%2/api/v1").arg(tls ? "https" : "http").arg(m_httpPort);
}

QString StandInSyncServer::pushEndpoint() const {
    const bool tls = !m_options.certificate.isNull();
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "wss" : "ws").arg(m_wsPort);
}

// Strictly rising even within one millisecond or when the clock steps back: with 5000 handed out
// and the clock still at 5000, the next stamp is 5001. The ranges in sync() rest on this.
qint64 StandInSyncServer::nextStamp() {
    m_lastStamp = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastStamp + 1);
    return m_lastStamp;
}

// Refresh tokens stay in the database, so a device can get a new access token. Sockets already
// authenticated keep their own copy of the session and stay connected.
void StandInSyncServer::expireAccessTokens() {
    m_accessTokens.clear();
}

// The sockets are copied out and the map emptied first, because abort() can set off the
// disconnected handler, which removes entries from that same map. Only authenticated sockets are
// in it; others stay open.
void StandInSyncServer::dropSockets() {
    const auto sockets = m_socketUsers.keys();
    m_socketUsers.clear();
    for (QWebSocket *socket : sockets)
        socket->abort();
}

// The token is what follows the seven characters of "Bearer ". It still counts in the very
// millisecond it expires, and not after.
std::optional<QString> StandInSyncServer::userOf(const QHttpServerRequest &request) const {
    const QByteArray header = headerOf(request, "Authorization");
    if (!header.startsWith("Bearer ")) return std::nullopt;
    const auto session = m_accessTokens.constFind(QString::fromLatin1(header.mid(7)));
    if (session == m_accessTokens.constEnd() || session->expiresAtMs < QDateTime::currentMSecsSinceEpoch())
        return std::nullopt;
    return session->userId;
}

// Kept in memory only, so a restart ends access tokens but not refresh tokens. The device id is
// stored with the session for push() to tell the sender's sockets from the others.
QString StandInSyncServer::issueAccessToken(const QString &userId, const QString &deviceId) {
    const QString token = QString::fromLatin1(randomHex(32));
    m_accessTokens.insert(
        token, {userId, deviceId, QDateTime::currentMSecsSinceEpoch() + m_options.accessTokenLifetimeMs});
    return token;
}

// The order of the checks matters: delay and set failures come before any look at the request, so
// they hit every route; the account routes come before the token check, since their callers may
// not have a valid token yet.
QHttpServerResponse StandInSyncServer::handle(const QHttpServerRequest &request) {
    using Status = QHttpServerResponse::StatusCode;
    const QString path = request.url().path();
    const QByteArray text = request.body();
    // Parses without exceptions: a malformed body becomes a discarded value, which textAt() reads
    // as empty and sync() answers with a bad request.
    const Json body = Json::parse(text.begin(), text.end(), nullptr, false);
    // Sleeps on the thread that serves everything, so other requests and the sockets wait as well.
    if (m_delayMs > 0) QThread::msleep(ulong(m_delayMs));
    // Each failed request uses up one of the count, whatever its path. It returns before the
    // routes, so syncCalls and refreshCalls do not rise.
    if (m_failures > 0) {
        --m_failures;
        return QHttpServerResponse(QByteArrayLiteral("text/plain"), m_failureBody, Status(m_failureStatus));
    }
    const QString deviceId = QString::fromUtf8(headerOf(request, "X-Device-ID"));
    if (deviceId.isEmpty()) return error(Status::BadRequest, "missing device id");
    if (path == u"/api/v1/auth/register") return registerUser(body, deviceId);
    if (path == u"/api/v1/auth/login") return login(body, deviceId);
    if (path == u"/api/v1/auth/refresh") return refresh(body, deviceId);
    if (path == u"/api/v1/auth/logout") {
        // Removes the refresh token alone, and answers success even if none matched. Access tokens
        // already issued run until they expire.
        Statement(m_db, "DELETE FROM refresh_tokens WHERE token_hash = ?")
            .text(1, sha256Hex(QByteArray::fromStdString(textAt(body, "refreshToken"))))
            .run();
        return json({{"success", true}});
    }
    // From here on a valid access token is needed, and its session, not the body, says whose data
    // is meant.
    const auto user = userOf(request);
    if (!user) return error(Status::Unauthorized, "Unauthorized");
    if (path == u"/api/v1/auth/profile") {
        Statement statement(m_db, "SELECT name, email FROM users WHERE id = ?");
        statement.text(1, user->toUtf8());
        if (!statement.step()) return error(Status::NotFound, "no such user");
        return json({{"user",
                      {{"id", user->toStdString()},
                       {"name", statement.column(0).toStdString()},
                       {"email", statement.column(1).toStdString()}}}});
    }
    if (path == u"/api/v1/sync/all") return sync(*user, body);
    return error(Status::NotFound, "not found");
}

// Going down cuts the authenticated sockets and stops listening while HTTP goes on. Does nothing
// before start() has made the socket server.
void StandInSyncServer::setPushChannelUp(bool up) {
    if (!m_ws) return;
    if (!up) {
        dropSockets();
        m_ws->close();
    } else if (!m_ws->isListening()) {
        // Listens on the port recorded at the start, even if the system chose it, so
        // pushEndpoint() stays true.
        m_ws->listen(QHostAddress::LocalHost, m_wsPort);
    }
}

QHttpServerResponse StandInSyncServer::registerUser(const Json &body, const QString &deviceId) {
    using Status = QHttpServerResponse::StatusCode;
    const std::string email = textAt(body, "email"), password = textAt(body, "password");
    if (email.empty() || password.empty()) return error(Status::BadRequest, "email and password required");
    const QByteArray salt = randomHex(16);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // No lookup beforehand: the UNIQUE email column refuses a second account, and the failed
    // insert is answered as a conflict.
    Statement insert(m_db, "INSERT INTO users (id, email, name, salt, hash) VALUES (?, ?, ?, ?, ?)");
    insert.text(1, id.toUtf8()).text(2, email).text(3, textAt(body, "name")).text(4, salt);
    insert.text(5, passwordHash(QByteArray::fromStdString(password), salt));
    if (!insert.run()) return error(Status::Conflict, "User already exists");
    const QByteArray refreshToken = randomHex(32);
    // The device gets the token itself while the table keeps its hash; refresh() hashes what it is
    // sent and looks for that.
    Statement(m_db, "INSERT INTO refresh_tokens (token_hash, user_id) VALUES (?, ?)")
        .text(1, sha256Hex(refreshToken))
        .text(2, id.toUtf8())
        .run();
    return json({{"token", issueAccessToken(id, deviceId).toStdString()},
                 {"refreshToken", refreshToken.toStdString()},
                 {"user", {{"id", id.toStdString()}, {"email", email}, {"name", textAt(body, "name")}}}},
                Status::Created);
}

// An unknown email and a wrong password get the same answer. Each login adds a refresh token
// without touching earlier ones, so several devices can be signed in at once.
QHttpServerResponse StandInSyncServer::login(const Json &body, const QString &deviceId) {
    using Status = QHttpServerResponse::StatusCode;
    Statement statement(m_db, "SELECT id, salt, hash, name FROM users WHERE email = ?");
    statement.text(1, textAt(body, "email"));
    if (!statement.step()) return error(Status::Unauthorized, "Invalid credentials");
    const QByteArray id = statement.column(0);
    if (passwordHash(QByteArray::fromStdString(textAt(body, "password")), statement.column(1)) !=
        statement.column(2))
        return error(Status::Unauthorized, "Invalid credentials");
    const QByteArray refreshToken = randomHex(32);
    Statement(m_db, "INSERT INTO refresh_tokens (token_hash, user_id) VALUES (?, ?)")
        .text(1, sha256Hex(refreshToken))
        .text(2, id)
        .run();
    return json({{"token", issueAccessToken(QString::fromUtf8(id), deviceId).toStdString()},
                 {"refreshToken", refreshToken.toStdString()},
                 {"user", {{"id", id.toStdString()}, {"name", statement.column(3).toStdString()}}}});
}

// Answers a new access token only; the refresh token stays valid and can be used again. Counted
// before the lookup, so refused calls count too.
QHttpServerResponse StandInSyncServer::refresh(const Json &body, const QString &deviceId) {
    ++m_refreshCalls;
    Statement statement(m_db, "SELECT user_id FROM refresh_tokens WHERE token_hash = ?");
    statement.text(1, sha256Hex(QByteArray::fromStdString(textAt(body, "refreshToken"))));
    if (!statement.step())
        return error(QHttpServerResponse::StatusCode::Unauthorized, "Invalid refresh token");
    return json(
        {{"token", issueAccessToken(QString::fromUtf8(statement.column(0)), deviceId).toStdString()}});
}

QHttpServerResponse StandInSyncServer::sync(const QString &userId, const Json &body) {
    using Status = QHttpServerResponse::StatusCode;
    // Counted, and the hook called, before the body is checked; requests turned away in handle()
    // do not get this far.
    ++m_syncCalls;
    if (m_onSyncCall) m_onSyncCall();
    if (!body.is_object()) return error(Status::BadRequest, "bad body");
    const QByteArray user = userId.toUtf8();
    const auto since = body.contains("lastSyncAt") ? timeOf(body["lastSyncAt"]) : std::nullopt;
    // Without a readable lastSyncAt the lower bound is -1, below every stamp, so the device gets
    // all its account's rows.
    const qint64 sinceMs = since ? since->toMSecsSinceEpoch() : -1;
    static const Json kNoChanges = Json::object();
    const auto changesAt = body.find("changes");
    const Json &changes = changesAt != body.end() ? *changesAt : kNoChanges;
    // Rows stamped after this came with this very request: the device has them already.
    const qint64 requestFloor = m_lastStamp;

    // Rows travel as the text they are stored as, so a store of pictures is never parsed again.
    RowTexts accepted;
    // Stored rows that won against an incoming one, to be sent back with the answer.
    RowTexts serverSide;
    Json conflicts = Json::array();
    // One transaction for all the rows, so that a large change set does not wait for the disk row
    // by row.
    exec("BEGIN");
    for (const auto &[kind, type] : kKinds) {
        if (!changes.is_object() || !changes.contains(kind) || !changes[kind].is_array()) continue;
        for (const Json &row : changes[kind]) {
            const std::string id = textAt(row, "id");
            // Skips entries without a text id, and with them anything that is not an object, on
            // which the value() calls below would throw.
            if (id.empty()) continue;
            Statement existing(m_db, "SELECT body FROM rows WHERE user_id = ? AND kind = ? AND id = ?");
            existing.text(1, user).text(2, std::string(kind)).text(3, id);
            bool take = true;
            if (existing.step()) {
                const QByteArray storedText = existing.column(0);
                const Json stored = Json::parse(storedText.begin(), storedText.end(), nullptr, false);
                const bool incomingDeleted = row.value("is_deleted", false) == true;
                // A missing version, or one that is not a number, counts as 0. Asking for the type
                // first keeps value() from throwing on text.
                const int incomingVersion =
                    row.value("version", Json(0)).is_number() ? row.value("version", 0) : 0;
                const int storedVersion =
                    stored.value("version", Json(0)).is_number() ? stored.value("version", 0) : 0;
                const auto incomingTime = timeOf(row.value("updated_at", Json()));
                const auto storedTime = timeOf(stored.value("updated_at", Json()));
                // A stored deletion beats an undeleted row whatever the versions: version 9 does
                // not bring back a row deleted at version 2. An incoming deletion, in turn, is
                // taken even at a lower version.
                if (stored.value("is_deleted", false) == true && !incomingDeleted) {
                    take = false;
                } else if (!incomingDeleted) {
                    // The higher version wins, and on equal versions the later time. Against
                    // version 3 of 10:00, version 3 of 09:59 loses and version 4 wins at any time.
                    // Equal times win too, so sending the same row again is no conflict; nor is a
                    // missing time.
                    take = incomingVersion > storedVersion ||
                           (incomingVersion == storedVersion &&
                            (!storedTime || !incomingTime || *incomingTime >= *storedTime));
                }
                if (!take) {
                    conflicts.push_back({{"type", type},
                                         {"id", id},
                                         {"local", row},
                                         {"server", stored},
                                         {"reason", "The server holds a newer version"}});
                    // Sent back in `data` as well, since its stamp may be older than lastSyncAt
                    // and the range below would then miss it.
                    serverSide[kind].append(storedText);
                }
            }
            if (!take) continue;
            // The row is stored whole, with any fields this code does not look at.
            const QByteArray rowText = QByteArray::fromStdString(row.dump());
            // Replacing gives the row a fresh stamp, which brings it into the range of the other
            // devices' next sync.
            Statement(m_db,
                      "INSERT OR REPLACE INTO rows (user_id, kind, id, body, stamp) VALUES (?, ?, ?, ?, ?)")
                .text(1, user)
                .text(2, std::string(kind))
                .text(3, id)
                .text(4, rowText)
                .integer(5, nextStamp())
                .run();
            accepted[kind].append(rowText);
        }
    }
    exec("COMMIT");
    // Taken after the writes, so it lies above all their stamps. If the last stamp and the clock
    // are at 5000, two accepted rows get 5001 and 5002 and the answer says 5003; the next request
    // then asks for stamps above 5003, and later writes start at 5004.
    const qint64 serverStamp = nextStamp();

    RowTexts data;
    for (const auto &[kind, type] : kKinds) {
        // Rows after the device's last sync and up to the state before this request. A row just
        // replaced has left this range with its new stamp, so it is not echoed to its sender.
        Statement rows(m_db,
                       "SELECT body FROM rows WHERE user_id = ? AND kind = ? AND stamp > ? AND stamp <= ? "
                       "ORDER BY stamp");
        rows.text(1, user).text(2, std::string(kind)).integer(3, sinceMs).integer(4, requestFloor);
        while (rows.step())
            data[kind].append(rows.column(0));
        data[kind].append(serverSide.value(kind));
    }
    // The id in the body must be the one sent as X-Device-ID when the token was issued, as push()
    // compares it with the session's to leave out the sender.
    if (!accepted.isEmpty()) push(userId, QString::fromStdString(textAt(body, "deviceId")), accepted);
    // Keeps the milliseconds, so the stamp comes back exact as the next lastSyncAt.
    const QString serverTime =
        QDateTime::fromMSecsSinceEpoch(serverStamp, Qt::UTC).toString(Qt::ISODateWithMs);
    // Put together as text because the rows are JSON already; only the time and the conflicts go
    // through the JSON library, which quotes and escapes them.
    QByteArray answer = "{\"data\":";
    appendChangeSet(answer, data);
    answer += ",\"serverTime\":" + QByteArray::fromStdString(Json(serverTime.toStdString()).dump());
    answer += ",\"conflicts\":" + QByteArray::fromStdString(conflicts.dump()) + '}';
    return QHttpServerResponse(QByteArrayLiteral("application/json"), answer);
}

void StandInSyncServer::onSocket() {
    while (QWebSocket *socket = m_ws->nextPendingConnection()) {
        // Owned by the server, so sockets still open go with it.
        socket->setParent(&m_context);
        // A socket may send ping before it authenticates, but gets no pushes until "auth" has put
        // it in the map.
        QObject::connect(
            socket, &QWebSocket::textMessageReceived, &m_context, [this, socket](const QString &text) {
                const Json message = Json::parse(text.toStdString(), nullptr, false);
                const std::string type = textAt(message, "type");
                if (type == "auth") {
                    const auto session =
                        m_accessTokens.constFind(QString::fromStdString(textAt(message, "token")));
                    if (session == m_accessTokens.constEnd() ||
                        session->expiresAtMs < QDateTime::currentMSecsSinceEpoch()) {
                        // The socket stays open after a refusal, so the device can try again with
                        // another token.
                        socket->sendTextMessage(QString::fromStdString(
                            Json{{"type", "auth_error"}, {"message", "Invalid token"}}.dump()));
                        return;
                    }
                    // Stores a copy of the session, so a later expiry of the token does not end
                    // the pushes.
                    m_socketUsers.insert(socket, *session);
                    socket->sendTextMessage(QStringLiteral("{\"type\":\"auth_success\"}"));
                } else if (type == "ping") {
                    socket->sendTextMessage(QStringLiteral("{\"type\":\"pong\"}"));
                } else {
                    socket->sendTextMessage(
                        QStringLiteral("{\"type\":\"error\",\"message\":\"Unknown message\"}"));
                }
            });
        // Leaves the map first, so push() cannot reach a socket about to go. Deletion waits for
        // the event loop because the socket is still emitting this signal.
        QObject::connect(socket, &QWebSocket::disconnected, &m_context, [this, socket] {
            m_socketUsers.remove(socket);
            socket->deleteLater();
        });
    }
}

// To the account's other devices: the sender has what it sent.
void StandInSyncServer::push(const QString &userId, const QString &deviceId, const RowTexts &changes) {
    // Gathered before any text is built, so a change nobody is connected for costs no copy of the
    // rows.
    QList<QWebSocket *> recipients;
    for (auto it = m_socketUsers.cbegin(); it != m_socketUsers.cend(); ++it) {
        if (it->userId == userId && it->deviceId != deviceId) recipients.append(it.key());
    }
    if (recipients.isEmpty()) return;
    QByteArray text = R"({"type":"data_update","deviceId":)" +
                      QByteArray::fromStdString(Json(deviceId.toStdString()).dump()) + R"(,"data":)";
    appendChangeSet(text, changes);
    text += '}';
    const QString message = QString::fromUtf8(text);
    // Frees the UTF-8 copy before sending, as a change set can be large and `message` already
    // holds it.
    text = QByteArray();
    for (QWebSocket *socket : std::as_const(recipients))
        socket->sendTextMessage(message);
}
