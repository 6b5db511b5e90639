#pragma once

#include "core/api/data_transformer.h"
#include "core/async/lifetime.h"
#include "core/async/subscription.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class AuthService;
class Clock;
class QWebSocket;

// The push channel from the sync server: authenticates with the access token, pings every 30 s,
// hands "sync_required" and "data_update" of other devices to its callbacks and reconnects with
// a doubling delay. It counts as connected only once the opening handshake is done, so an
// unreachable server keeps the back-off growing. Messages are handled in the order they arrive;
// a large one is decoded on a worker thread while later ones wait. UI thread only.
class WebSocketService {
public:
    static constexpr std::chrono::milliseconds kPingInterval{30'000};
    static constexpr std::chrono::milliseconds kFirstReconnectDelay{2'000};
    // A push carries what another device sent, pages with their pictures included, so it is
    // bounded like a sync answer; only a server that never ends a message meets this. A larger
    // message closes the connection before it is held whole. Qt takes a little under 2 GiB.
    static constexpr qint64 kMaxIncomingMessage = qint64(2) * 1024 * 1024 * 1024;
    // Messages at least this long (in UTF-16 units) are decoded on a worker thread.
    static constexpr qsizetype kLargeMessage = 256 * 1024;

    WebSocketService(AuthService &auth, QUrl endpoint, Clock &clock,
                     qint64 maxIncomingMessage = kMaxIncomingMessage);
    ~WebSocketService();

    // Starts an attempt unless one is open or under way; never fails.
    QCoro::Task<> connect();
    void disconnect();

    bool isConnected() const { return m_connected; }
    bool isConnecting() const { return m_connecting; }
    int reconnectAttempts() const { return m_attempts; }
    // 2 s doubled per attempt, at most 256 s.
    static std::chrono::milliseconds reconnectDelay(int attempt);

    std::function<void()> onConnected;
    std::function<void()> onSyncRequired;
    std::function<void(WireJson)> onDataUpdate;

private:
    void receive(const QString &text);
    QCoro::Task<> handleInbox();
    void handleMessage(WireJson message);
    void handleClosed();
    void scheduleReconnect();
    void schedulePing();
    void send(const WireJson &message);
    void dropSocket();

    AuthService &m_auth;
    QUrl m_endpoint;
    Clock &m_clock;
    qint64 m_maxIncomingMessage;
    // Received and not yet handled, oldest first, while one is decoded on a worker.
    QList<QString> m_inbox;
    bool m_handlingInbox = false;
    // Moves on at each `disconnect`, so that nothing received before it is handled after it.
    quint64 m_inboxGeneration = 0;
    QObject m_context;
    std::unique_ptr<QWebSocket> m_socket;
    QString m_token;
    QString m_deviceId;
    bool m_connected = false;
    bool m_connecting = false;
    int m_attempts = 0;
    Subscription m_reconnectTimer;
    bool m_reconnectPending = false;
    Subscription m_pingTimer;
    Lifetime m_lifetime;
};
