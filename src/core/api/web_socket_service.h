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
// unreachable server keeps the back-off growing. UI thread only.
class WebSocketService {
public:
    static constexpr std::chrono::milliseconds kPingInterval{30'000};
    static constexpr std::chrono::milliseconds kFirstReconnectDelay{2'000};
    // Pushes are small notices; anything larger closes the connection before it is held whole.
    static constexpr qint64 kMaxIncomingMessage = 1024 * 1024;

    WebSocketService(AuthService &auth, QUrl endpoint, Clock &clock);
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
    std::function<void(const WireJson &)> onDataUpdate;

private:
    void handleMessage(const QString &text);
    void handleClosed();
    void scheduleReconnect();
    void schedulePing();
    void send(const WireJson &message);
    void dropSocket();

    AuthService &m_auth;
    QUrl m_endpoint;
    Clock &m_clock;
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
