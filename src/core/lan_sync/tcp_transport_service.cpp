#include "core/lan_sync/tcp_transport_service.h"

#include "core/async/detached.h"
#include "core/async/worker.h"
#include "core/services/platform_call.h"
#include "shared/utils/logger.h"

#include <QStringDecoder>

namespace {
const Logger &logger() {
    static const Logger instance(QStringLiteral("LanSync.Tcp"));
    return instance;
}
} // namespace

TcpTransportService::TcpTransportService(Limits limits) : m_limits(std::move(limits)) {}

TcpTransportService::~TcpTransportService() {
    m_lifetime.end();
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
            logger().error(u"Server socket error", m_server ? m_server->errorString() : QString());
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
    const auto fromAddress = std::ranges::count_if(
        m_connections, [&](const auto &connection) { return connection->address == address; });
    std::optional<QString> evicted;
    if (fromAddress < m_limits.maxConnectionsPerAddress && m_connections.size() >= m_limits.maxConnections)
        evicted = evictionCandidate();
    if (fromAddress >= m_limits.maxConnectionsPerAddress ||
        (m_connections.size() >= m_limits.maxConnections && !evicted)) {
        logger().warning(QStringLiteral("Connection cap reached, rejecting ") + id);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (evicted) {
        logger().warning(QStringLiteral("Connection cap reached, closing ") + *evicted +
                         QStringLiteral(" for ") + id);
        removePeer(*evicted);
        if (onClosed) onClosed(*evicted);
    }
    registerConnection(id, socket, false);
}

std::optional<QString> TcpTransportService::evictionCandidate() const {
    // The address that holds the most slots gives one up, its oldest: a device that holds one
    // slot while it proves its key is never the one to go while someone else holds more.
    QHash<QHostAddress, int> held;
    for (const auto &connection : m_connections)
        ++held[connection->address];
    std::optional<QString> candidate;
    int most = 0;
    for (const QString &id : m_order) {
        const auto &connection = m_connections.value(id);
        if (!connection || connection->outgoing || connection->admitted) continue;
        const int count = held.value(connection->address);
        if (count > most) {
            most = count;
            candidate = id;
        }
    }
    return candidate;
}

QCoro::Task<std::optional<QString>> TcpTransportService::connectToPeer(QString host, quint16 port) {
    const auto self = m_lifetime.watch();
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
            logger().warning(QStringLiteral("Failed to connect to %1:%2").arg(host).arg(port),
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
    connection->address = QHostAddress(id.section(u':', 0, -2));
    connection->outgoing = outgoing;
    socket->setParent(this);
    m_connections.insert(id, connection);
    m_order.append(id);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, id] { onData(id); });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this, id] { onConnectionClosed(id); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, this,
                     [this, id, socket](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError) return onConnectionClosed(id);
                         logger().warning(QStringLiteral("Connection ") + id + QStringLiteral(" error"),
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

void TcpTransportService::admit(const QString &connectionId) {
    if (auto connection = m_connections.value(connectionId)) {
        connection->frameLimit = m_limits.largeFrameLimit;
        connection->admitted = true;
    }
}

void TcpTransportService::onData(const QString &id) {
    auto connection = m_connections.value(id);
    if (!connection || !connection->socket) return;
    std::vector<LineFramer::Line> lines;
    connection->framer.append(connection->socket->readAll(), lines);
    bool tooLarge = false;
    for (auto &line : lines) {
        if (line.size() > connection->frameLimit) {
            tooLarge = true;
            break;
        }
        if (line.size() == 0) continue;
        connection->pendingBytes += line.size();
        connection->pending.push_back(std::move(line));
    }
    // A peer may not make this side hold more than one frame's worth, whether as one unfinished
    // line or as many small frames that wait for their turn.
    if (tooLarge || connection->framer.unfinishedSize() > connection->frameLimit ||
        connection->pendingBytes > std::max(connection->frameLimit, qsizetype(1024 * 1024))) {
        logger().warning(QStringLiteral("Frame too large from ") + id + QStringLiteral(", dropping"));
        removePeer(id);
        if (onClosed) onClosed(id);
        return;
    }
    startDraining(id);
}

void TcpTransportService::startDraining(const QString &id) {
    auto connection = m_connections.value(id);
    if (!connection || connection->dispatching || connection->pending.empty()) return;
    // A frame whose handling throws is logged and skipped; the frames after it still come.
    startDetached(drain(id), logger(), [this, self = m_lifetime.watch(), id, connection] {
        if (!self || m_connections.value(id) != connection) return;
        connection->dispatching = false;
        startDraining(id);
    });
}

TcpTransportService::Decoded TcpTransportService::decode(const LineFramer::Line &line) {
    // The slices go straight into one text: a large line is never joined as bytes first.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text(decoder.requiredSpace(line.size() + 1), Qt::Uninitialized);
    QChar *end = text.data();
    line.forEachPiece([&](QByteArrayView piece) { end = decoder.appendToBuffer(end, piece); });
    // The line feed that ended the line goes in too: a sequence cut short by it is an error,
    // and the trimming below takes it off again.
    end = decoder.appendToBuffer(end, QByteArrayView("\n", 1));
    Decoded decoded;
    if (decoder.hasError()) {
        decoded.utf8 = false;
        return decoded;
    }
    text.truncate(end - text.constData());
    text = std::move(text).trimmed();
    if (text.isEmpty()) {
        decoded.blank = true;
        return decoded;
    }
    auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    decoded.message =
        json.is_discarded() ? std::unexpected(QStringLiteral("not JSON")) : TcpMessage::fromJson(json);
    return decoded;
}

std::optional<TcpMessage> TcpTransportService::parse(Decoded decoded, const QString &id) const {
    if (!decoded.utf8) {
        logger().warning(u"Failed to decode incoming line", QStringLiteral("invalid UTF-8 from ") + id);
        return std::nullopt;
    }
    if (decoded.blank) return std::nullopt;
    if (!decoded.message) {
        logger().warning(QStringLiteral("Failed to parse message from ") + id, decoded.message.error());
        return std::nullopt;
    }
    return std::move(*decoded.message);
}

QCoro::Task<> TcpTransportService::drain(QString id) {
    const auto self = m_lifetime.watch();
    auto connection = m_connections.value(id);
    connection->dispatching = true;
    while (!connection->pending.empty()) {
        LineFramer::Line line = std::move(connection->pending.front());
        connection->pending.pop_front();
        connection->pendingBytes -= line.size();
        Decoded decoded;
        if (line.size() < kOffThreadDecodeSize) {
            decoded = decode(line);
        } else {
            // A snapshot takes a while to decode: off this thread, one frame at a time as ever.
            auto decoding = runInWorker([line = std::move(line)] { return decode(line); });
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
        logger().warning(QStringLiteral("sendMessage: no connection ") + connectionId);
        return false;
    }
    if (sendEncoded(connectionId, message.encode())) return true;
    logger().warning(QStringLiteral("Failed to send \"") + message.type + QStringLiteral("\" to ") +
                     connectionId);
    return false;
}

bool TcpTransportService::sendEncoded(const QString &connectionId, QByteArray frame) {
    auto connection = m_connections.value(connectionId);
    if (!connection || !connection->socket) {
        logger().warning(QStringLiteral("sendEncoded: no connection ") + connectionId);
        return false;
    }
    frame.append('\n');
    if (connection->socket->write(frame) != frame.size()) {
        logger().error(QStringLiteral("Failed to send a frame to ") + connectionId,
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
