#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class QWebSocket;
class QWebSocketServer;
struct sqlite3;

// A sync server for tests and for trying sync between two instances on one machine: accounts
// with hashed passwords, short-lived access tokens, "/sync/all" with conflicts, and pushes to an
// account's other devices. It listens on loopback only, keeps its data in its own SQLite file,
// and has switches for failure modes (for tests, and on stdin of its program).
class StandInSyncServer {
public:
    struct Options {
        QString databasePath;
        quint16 httpPort = 0;
        quint16 wsPort = 0;
        qint64 accessTokenLifetimeMs = 60 * 60 * 1000;
        // With both set, HTTPS and WSS.
        QSslCertificate certificate;
        QSslKey privateKey;
    };

    explicit StandInSyncServer(Options options);
    ~StandInSyncServer();

    // False when a port could not be opened.
    bool start();
    quint16 httpPort() const { return m_httpPort; }
    quint16 wsPort() const { return m_wsPort; }
    QString apiBase() const;
    QString pushEndpoint() const;

    // Switches.
    void expireAccessTokens();
    void failNextRequests(int count, int status, QByteArray body) {
        m_failures = count;
        m_failureStatus = status;
        m_failureBody = std::move(body);
    }
    void dropSockets();
    // Closes or reopens the push channel's port, as a server that went down and came back.
    void setPushChannelUp(bool up);
    void setDelayMs(int delayMs) { m_delayMs = delayMs; }
    void setAccessTokenLifetimeMs(qint64 lifetimeMs) { m_options.accessTokenLifetimeMs = lifetimeMs; }
    // Runs as a sync call arrives, before it is answered, on the server's thread: a client
    // in the same thread is then held mid-run for as long as it takes.
    void setOnSyncCall(std::function<void()> onSyncCall) { m_onSyncCall = std::move(onSyncCall); }
    int syncCalls() const { return m_syncCalls; }
    int refreshCalls() const { return m_refreshCalls; }

private:
    struct Session {
        QString userId;
        // The device that signed in, from its "X-Device-ID".
        QString deviceId;
        qint64 expiresAtMs;
    };

    QHttpServerResponse handle(const QHttpServerRequest &request);
    QHttpServerResponse registerUser(const nlohmann::ordered_json &body, const QString &deviceId);
    QHttpServerResponse login(const nlohmann::ordered_json &body, const QString &deviceId);
    QHttpServerResponse refresh(const nlohmann::ordered_json &body, const QString &deviceId);
    QHttpServerResponse sync(const QString &userId, const nlohmann::ordered_json &body);
    std::optional<QString> userOf(const QHttpServerRequest &request) const;
    QString issueAccessToken(const QString &userId, const QString &deviceId);
    void onSocket();
    // Rows as stored JSON text, by kind.
    using RowTexts = QHash<QByteArray, QList<QByteArray>>;

    void push(const QString &userId, const QString &deviceId, const RowTexts &changes);
    qint64 nextStamp();
    bool exec(const char *sql);

    Options m_options;
    std::unique_ptr<QHttpServer> m_http;
    std::unique_ptr<QWebSocketServer> m_ws;
    QObject m_context;
    sqlite3 *m_db = nullptr;
    quint16 m_httpPort = 0;
    quint16 m_wsPort = 0;
    QHash<QString, Session> m_accessTokens;
    QHash<QWebSocket *, Session> m_socketUsers;
    qint64 m_lastStamp = 0;
    int m_failures = 0;
    int m_failureStatus = 500;
    QByteArray m_failureBody;
    int m_delayMs = 0;
    int m_syncCalls = 0;
    std::function<void()> m_onSyncCall;
    int m_refreshCalls = 0;
};
