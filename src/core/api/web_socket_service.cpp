/*
 * Keeps one web socket to the push server alive and turns its messages into callbacks. connect
 * obtains the token and device id, opens the socket and wires its signals; a close leads through
 * handleClosed to scheduleReconnect, which calls connect again after a growing delay. Received
 * text goes through receive into an inbox that a single handleInbox run empties, decoding each
 * message and passing it to handleMessage. disconnect cancels the timers and moves the inbox
 * generation on, which is how a run still waiting on a worker learns to stop.
 */
#include "core/api/web_socket_service.h"

#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/wire_json_codec.h"
#include "core/async/detached.h"
#include "core/async/worker.h"
#include "core/clock/clock.h"
#include "shared/utils/logger.h"

#include <QWebSocket>

namespace {
const Logger &socketLog() {
    static const Logger logger(QStringLiteral("WebSocketService"));
    return logger;
}

// Discarded when the text is not JSON.
WireJson decodeMessage(QString text) {
    // The temporary takes the UTF-16 text over and releases it at the end of this statement, so it
    // does not sit in memory beside the UTF-8 copy during decoding.
    const std::string utf8 = std::exchange(text, QString()).toStdString();
    return WireJsonCodec::decode(utf8);
}
} // namespace

WebSocketService::WebSocketService(AuthService &auth, QUrl endpoint, Clock &clock, qint64 maxIncomingMessage)
    : m_auth(auth), m_endpoint(std::move(endpoint)), m_clock(clock),
      m_maxIncomingMessage(std::min<qint64>(maxIncomingMessage, QWebSocket::maxIncomingMessageSize())) {}

WebSocketService::~WebSocketService() {
    m_lifetime.end();
    if (m_socket) {
        // Signals are cut before the abort, which would otherwise run handleClosed and arm a
        // reconnect on an object being destroyed.
        m_socket->disconnect(&m_context);
        m_socket->abort();
        m_socket.reset();
    }
}

// Attempt 1 shifts by 0 and gives 2 s, attempt 3 shifts by 2 and gives 8 s; from attempt 8 on the
// shift stays at 7, which gives 256 s.
std::chrono::milliseconds WebSocketService::reconnectDelay(int attempt) {
    return kFirstReconnectDelay * (1 << std::clamp(attempt - 1, 0, 7));
}

QCoro::Task<> WebSocketService::connect() {
    if (m_connected || m_connecting) {
        socketLog().warning(QStringLiteral("Already connected or connecting"));
        co_return;
    }
    if (!ApiHttpClient::isSafeEndpoint(m_endpoint)) {
        socketLog().error(QStringLiteral("Refused to send credentials over an unencrypted connection"));
        co_return;
    }
    // Set before the first wait, so that a second call during the token request is turned away
    // above.
    m_connecting = true;
    const auto self = m_lifetime.watch();
    auto asking = m_auth.getAccessToken();
    const auto token = co_await asking;
    if (!self) co_return;
    if (!token) {
        socketLog().warning(QStringLiteral("No access token, cannot connect to WebSocket"));
        m_connecting = false;
        co_return;
    }
    auto identifying = m_auth.getDeviceId();
    const QString deviceId = co_await identifying;
    // A disconnect during either wait has cleared m_connecting, which ends this attempt before a
    // socket is made.
    if (!self || !m_connecting) co_return;
    m_deviceId = deviceId;
    m_token = *token;

    dropSocket();
    m_socket = std::make_unique<QWebSocket>();
    QWebSocket *socket = m_socket.get();
    socket->setMaxAllowedIncomingFrameSize(quint64(m_maxIncomingMessage));
    socket->setMaxAllowedIncomingMessageSize(quint64(m_maxIncomingMessage));
    QObject::connect(socket, &QWebSocket::connected, &m_context, [this] {
        // Has to be set before send, which drops messages while not connected.
        m_connected = true;
        m_connecting = false;
        m_attempts = 0;
        send({{"type", "auth"}, {"token", m_token.toStdString()}});
        schedulePing();
        if (onConnected) onConnected();
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, &m_context,
                     [this](const QString &text) { receive(text); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &m_context,
                     [this, socket](QAbstractSocket::SocketError) {
                         // An attempt that never opened is reported once, as it closes.
                         if (!m_connecting)
                             socketLog().error(QStringLiteral("WebSocket error"), socket->errorString());
                     });
    QObject::connect(socket, &QWebSocket::disconnected, &m_context, [this] { handleClosed(); });
    socket->open(m_endpoint);
}

void WebSocketService::handleClosed() {
    if (m_connecting)
        socketLog().error(QStringLiteral("WebSocket connection error"),
                          m_socket ? m_socket->errorString() : QStringLiteral("closed before it opened"));
    m_connected = false;
    m_connecting = false;
    // The socket is gone; it is released on the event loop, outside its own signal.
    if (m_socket) {
        m_socket->disconnect(&m_context);
        m_socket.release()->deleteLater();
    }
    scheduleReconnect();
}

void WebSocketService::disconnect() {
    m_pingTimer.cancel();
    m_reconnectTimer.cancel();
    // The cancelled timer no longer clears this itself, and left set it would make
    // scheduleReconnect return early from then on.
    m_reconnectPending = false;
    dropSocket();
    m_connected = false;
    m_connecting = false;
    m_token.clear();
    m_inbox.clear();
    m_handlingInbox = false;
    ++m_inboxGeneration;
}

// Cutting the signals first keeps the abort from reaching handleClosed, so a drop does not start a
// reconnect. The socket is deleted later because this can run inside its own textMessageReceived
// signal, as when an auth_error leads to disconnect.
void WebSocketService::dropSocket() {
    if (!m_socket) return;
    m_socket->disconnect(&m_context);
    m_socket->abort();
    m_socket.release()->deleteLater();
}

void WebSocketService::scheduleReconnect() {
    if (m_reconnectPending) return;
    ++m_attempts;
    m_reconnectPending = true;
    m_reconnectTimer = m_clock.singleShot(reconnectDelay(m_attempts), &m_context, [this] {
        m_reconnectPending = false;
        if (!m_connected)
            startDetached(connect(), socketLog(), [this, self = m_lifetime.watch()] {
                if (!self) return;
                // Reached when connect throws: left set, the flag would have every later connect
                // turned away as under way.
                m_connecting = false;
                scheduleReconnect();
            });
    });
}

void WebSocketService::schedulePing() {
    m_pingTimer = m_clock.singleShot(kPingInterval, &m_context, [this] {
        if (m_connected) send({{"type", "ping"}});
        schedulePing();
    });
}

void WebSocketService::send(const WireJson &message) {
    if (!m_socket || !m_connected) return;
    // sendTextMessage returns the bytes sent, so the result is compared with the UTF-8 length: "é"
    // is one UTF-16 unit but two bytes.
    const QByteArray text = QByteArray::fromStdString(message.dump());
    if (m_socket->sendTextMessage(QString::fromUtf8(text)) != text.size())
        socketLog().error(QStringLiteral("Error sending WebSocket message"), m_socket->errorString());
}

void WebSocketService::receive(const QString &text) {
    m_inbox.append(text);
    // The run under way takes the new text from the inbox in its turn; a second one could overtake
    // a large message still being decoded.
    if (m_handlingInbox) return;
    // A throw must not leave the inbox closed for good.
    startDetached(handleInbox(), socketLog(),
                  [this, self = m_lifetime.watch(), generation = m_inboxGeneration] {
                      // After a disconnect the flag may belong to a newer run, which a failure of
                      // this older one must not disturb.
                      if (self && generation == m_inboxGeneration) m_handlingInbox = false;
                  });
}

// Small messages are handled at once, inside the signal that brought them, as long as nothing
// waits before them.
QCoro::Task<> WebSocketService::handleInbox() {
    m_handlingInbox = true;
    const auto self = m_lifetime.watch();
    const quint64 generation = m_inboxGeneration;
    while (!m_inbox.isEmpty()) {
        QString text = m_inbox.takeFirst();
        WireJson message;
        if (text.size() < kLargeMessage) {
            message = decodeMessage(std::move(text));
        } else {
            auto decoding =
                runInWorker([text = std::move(text)]() mutable { return decodeMessage(std::move(text)); });
            message = co_await decoding;
            // Leaves without clearing m_handlingInbox: disconnect has done so, and a newer run may
            // have set it again since.
            if (!self || generation != m_inboxGeneration) co_return;
        }
        handleMessage(std::move(message));
        // A callback may have disconnected, or ended the service.
        if (!self || generation != m_inboxGeneration) co_return;
    }
    m_handlingInbox = false;
}

void WebSocketService::handleMessage(WireJson message) {
    if (message.is_discarded() || !message.is_object()) {
        socketLog().error(QStringLiteral("Error handling WebSocket message"),
                          QStringLiteral("not a JSON object"));
        return;
    }
    const auto typeAt = message.find("type");
    if (typeAt == message.end() || !typeAt->is_string()) {
        socketLog().error(QStringLiteral("Error handling WebSocket message"),
                          QStringLiteral("\"type\" must be text"));
        return;
    }
    const std::string &type = typeAt->get_ref<const std::string &>();
    // A field that is there with a value of another type makes the message unreadable; an
    // absent or null one is not set.
    const auto mistyped = [&](const char *key, bool (*fits)(const WireJson &)) {
        const auto found = message.find(key);
        return found != message.end() && !found->is_null() && !fits(*found);
    };
    const auto isText = [](const WireJson &value) { return value.is_string(); };
    const auto isObject = [](const WireJson &value) { return value.is_object(); };
    const bool toldByDevice = type == "sync_required" || type == "data_update";
    // Only the first fault is reported: a data_update with a number as deviceId and a list as data
    // is logged for its deviceId.
    const char *fault = (type == "auth_error" || type == "error") && mistyped("message", isText)
                            ? "\"message\" must be text"
                        : toldByDevice && mistyped("deviceId", isText)        ? "\"deviceId\" must be text"
                        : type == "data_update" && mistyped("data", isObject) ? "\"data\" must be an object"
                                                                              : nullptr;
    if (fault) {
        socketLog().error(QStringLiteral("Error handling WebSocket message"), QString::fromLatin1(fault));
        return;
    }
    // A message without a deviceId counts as another device's and is acted on.
    const auto fromThisDevice = [&] {
        const auto device = message.find("deviceId");
        return device != message.end() && device->is_string() &&
               QString::fromStdString(device->get<std::string>()) == m_deviceId;
    };
    const auto messageText = [&] {
        const auto found = message.find("message");
        return found != message.end() && found->is_string()
                   ? plainServerText(QString::fromStdString(found->get<std::string>()))
                   : QString();
    };
    if (type == "auth_error") {
        socketLog().error(QStringLiteral("WebSocket authentication failed"), messageText());
        // Also cancels any reconnect, so a refused token is not sent again on its own, and stops
        // handleInbox from handling what had arrived after this message.
        disconnect();
    } else if (type == "sync_required") {
        if (!fromThisDevice() && onSyncRequired) onSyncRequired();
    } else if (type == "data_update") {
        if (fromThisDevice()) return;
        const auto data = message.find("data");
        // The message is this function's own copy, so its data can be moved out, which spares
        // copying a large object. Absent or null data calls nothing.
        if (data != message.end() && data->is_object() && onDataUpdate) onDataUpdate(std::move(*data));
    } else if (type == "error") {
        socketLog().error(QStringLiteral("WebSocket error"), messageText());
    }
}
