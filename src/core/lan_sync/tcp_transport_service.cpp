#include "core/lan_sync/tcp_transport_service.h"

#include "core/async/worker.h"
#include "core/platform/platform_call.h"
#include "shared/utils/logger.h"

#include <QStringDecoder>

namespace {
const Logger &tcpLog() {
    static const Logger instance(QStringLiteral("LanSync.Tcp"));
    return instance;
}
} // namespace

TcpTransportService::TcpTransportService(Limits limits) : m_limits(std::move(limits)) {}

TcpTransportService::~TcpTransportService() {
    stop();
}

std::expected<quint16, QString> TcpTransportService::start() {
    if (m_server) return m_server->serverPort();
    auto server = std::make_unique<QTcpServer>();
    for (quint32 port = m_limits.firstPort; port <= m_limits.lastPort; ++port) {
        if (!server->listen(m_limits.listenAddress, quint16(port))) continue;
        QObject::connect(server.get(), &QTcpServer::newConnection, this, [this] {
            while (m_server && m_server->hasPendingConnections())
                handleIncomingConnection(m_server->nextPendingConnection());
        });
        QObject::connect(server.get(), &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
            tcpLog().error(u"Server socket error", m_server ? m_server->errorString() : QString());
        });
        m_server = std::move(server);
        return m_server->serverPort();
    }
    return std::unexpected(QStringLiteral("Could not bind TCP server to ports %1-%2")
                               .arg(m_limits.firstPort)
                               .arg(m_limits.lastPort));
}

std::optional<quint16> TcpTransportService::port() const {
    if (!m_server) return std::nullopt;
    return m_server->serverPort();
}

QString TcpTransportService::connId(const QTcpSocket &socket) {
    QHostAddress address = socket.peerAddress();
    bool mapped = false;
    quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped) address = QHostAddress(ipv4);
    return address.toString() + u':' + QString::number(socket.peerPort());
}

void TcpTransportService::handleIncomingConnection(QTcpSocket *socket) {
    if (!socket) return;
    const QString id = connId(*socket);
    const QHostAddress address(id.section(u':', 0, -2));
    int fromAddress = 0;
    for (const auto &connection : std::as_const(m_connections))
        if (connection->socket && QHostAddress(connId(*connection->socket).section(u':', 0, -2)) == address)
            ++fromAddress;
    if (m_connections.size() >= m_limits.maxConnections || fromAddress >= m_limits.maxConnectionsPerAddress) {
        tcpLog().warning(QStringLiteral("Connection cap reached, rejecting ") + id);
        socket->abort();
        socket->deleteLater();
        return;
    }
    registerConnection(id, socket, false);
}

QCoro::Task<std::optional<QString>> TcpTransportService::connectToPeer(QString host, quint16 port) {
    QPointer<TcpTransportService> self(this);
    QPointer<QTcpSocket> socket = new QTcpSocket();
    auto connecting = platformCall<void>([socket, host, port](PlatformCallback<void> done) {
        QObject::connect(socket, &QTcpSocket::connected, socket, [done] { done({}); });
        QObject::connect(
            socket, &QTcpSocket::errorOccurred, socket,
            [done, socket](QAbstractSocket::SocketError) { done(std::unexpected(socket->errorString())); });
        socket->connectToHost(host, port);
    });
    auto connected = co_await connecting;
    if (!self || !socket || !connected) {
        if (self)
            tcpLog().warning(QStringLiteral("Failed to connect to %1:%2").arg(host).arg(port),
                             connected ? QString() : connected.error());
        if (socket) socket->deleteLater();
        co_return std::nullopt;
    }
    QObject::disconnect(socket, nullptr, socket, nullptr);
    const QString id = connId(*socket);
    registerConnection(id, socket, true);
    co_return std::optional<QString>(id);
}

void TcpTransportService::registerConnection(const QString &id, QTcpSocket *socket, bool outgoing) {
    // One connection per id: a second one to the same peer port replaces the first.
    removePeer(id);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->frameLimit = m_limits.initialFrameLimit;
    socket->setParent(this);
    m_connections.insert(id, connection);
    m_order.append(id);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, id] { onData(id); });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this, id] { onConnectionClosed(id); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, this,
                     [this, id, socket](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError) return onConnectionClosed(id);
                         tcpLog().warning(QStringLiteral("Connection ") + id + QStringLiteral(" error"),
                                          socket->errorString());
                         onConnectionClosed(id);
                     });
    if (outgoing && onConnected) onConnected(id);
    if (!outgoing && onAccepted) onAccepted(id);
    if (socket->bytesAvailable() > 0) onData(id);
}

void TcpTransportService::setFrameLimit(const QString &connectionId, qsizetype bytes) {
    if (auto connection = m_connections.value(connectionId)) connection->frameLimit = bytes;
}

void TcpTransportService::onData(const QString &id) {
    auto connection = m_connections.value(id);
    if (!connection || !connection->socket) return;
    connection->buffer.append(connection->socket->readAll());
    qsizetype start = 0;
    for (qsizetype end = connection->buffer.indexOf('\n'); end >= 0;
         start = end + 1, end = connection->buffer.indexOf('\n', start)) {
        QByteArrayView raw = QByteArrayView(connection->buffer).sliced(start, end - start);
        if (raw.size() > connection->frameLimit) {
            start = -1;
            break;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = decoder.decode(raw);
        if (decoder.hasError()) {
            tcpLog().warning(u"Failed to decode incoming line", QStringLiteral("invalid UTF-8 from ") + id);
            continue;
        }
        line = line.trimmed();
        if (line.isEmpty()) continue;
        connection->pendingBytes += raw.size();
        connection->pending.emplace_back(std::move(line), raw.size());
    }
    if (start > 0) connection->buffer.remove(0, start);
    // A peer may not make this side hold more than one frame's worth, whether as one unfinished
    // line or as many small frames that wait for their turn.
    if (start < 0 || connection->buffer.size() > connection->frameLimit ||
        connection->pendingBytes > std::max(connection->frameLimit, qsizetype(1024 * 1024))) {
        tcpLog().warning(QStringLiteral("Frame too large from ") + id + QStringLiteral(", dropping"));
        removePeer(id);
        if (onClosed) onClosed(id);
        return;
    }
    if (!connection->dispatching && !connection->pending.empty()) drain(id);
}

std::expected<TcpMessage, QString> TcpTransportService::decode(const QString &line) {
    auto json = nlohmann::ordered_json::parse(line.toStdString(), nullptr, false);
    return json.is_discarded() ? std::unexpected(QStringLiteral("not JSON")) : TcpMessage::fromJson(json);
}

std::optional<TcpMessage> TcpTransportService::parse(std::expected<TcpMessage, QString> message,
                                                     const QString &id) const {
    if (!message) {
        tcpLog().warning(QStringLiteral("Failed to parse message from ") + id, message.error());
        return std::nullopt;
    }
    return std::move(*message);
}

QCoro::Task<> TcpTransportService::drain(QString id) {
    QPointer<TcpTransportService> self(this);
    auto connection = m_connections.value(id);
    connection->dispatching = true;
    while (!connection->pending.empty()) {
        auto [line, size] = std::move(connection->pending.front());
        connection->pending.pop_front();
        connection->pendingBytes -= size;
        std::expected<TcpMessage, QString> decoded;
        if (line.size() < kOffThreadDecodeSize) {
            decoded = decode(line);
        } else {
            // A snapshot takes a while to decode: off this thread, one frame at a time as ever.
            auto decoding = runInWorker([text = std::move(line)] { return decode(text); });
            decoded = co_await decoding;
            if (!self || m_connections.value(id) != connection) co_return;
        }
        auto message = parse(std::move(decoded), id);
        if (!message || !onMessage) continue;
        auto handled = onMessage(std::move(*message), id);
        co_await handled;
        // The connection may have gone, or been replaced, while the frame was handled.
        if (!self || m_connections.value(id) != connection) co_return;
    }
    connection->dispatching = false;
}

bool TcpTransportService::sendMessage(const QString &connectionId, const TcpMessage &message) {
    if (!m_connections.value(connectionId)) {
        tcpLog().warning(QStringLiteral("sendMessage: no connection ") + connectionId);
        return false;
    }
    if (sendEncoded(connectionId, message.encode())) return true;
    tcpLog().warning(QStringLiteral("Failed to send \"") + message.type + QStringLiteral("\" to ") +
                     connectionId);
    return false;
}

bool TcpTransportService::sendEncoded(const QString &connectionId, QByteArray frame) {
    auto connection = m_connections.value(connectionId);
    if (!connection || !connection->socket) {
        tcpLog().warning(QStringLiteral("sendEncoded: no connection ") + connectionId);
        return false;
    }
    frame.append('\n');
    if (connection->socket->write(frame) != frame.size()) {
        tcpLog().error(QStringLiteral("Failed to send a frame to ") + connectionId,
                       connection->socket->errorString());
        return false;
    }
    return true;
}

void TcpTransportService::dispose(std::shared_ptr<Connection> connection) {
    if (!connection->socket) return;
    QTcpSocket *socket = connection->socket;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void TcpTransportService::removePeer(const QString &connectionId) {
    auto connection = m_connections.take(connectionId);
    if (!connection) return;
    m_order.removeOne(connectionId);
    dispose(connection);
}

void TcpTransportService::onConnectionClosed(const QString &id) {
    auto connection = m_connections.take(id);
    if (!connection) return;
    m_order.removeOne(id);
    dispose(connection);
    if (onClosed) onClosed(id);
}

void TcpTransportService::stop() {
    for (const QString &id : std::exchange(m_order, {}))
        if (auto connection = m_connections.take(id)) dispose(connection);
    m_connections.clear();
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}
