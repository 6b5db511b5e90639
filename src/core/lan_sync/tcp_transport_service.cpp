/*
 * Accepts and dials TCP connections and carries line-framed JSON over them. Accepted and dialled
 * sockets both end in registerConnection(), which files them under "address:port"; later steps
 * look that id up afresh, since a callback may have removed or replaced the connection. Incoming
 * bytes pass through takeFrames(), handOver() and handle(), and handled() then starts takeFrames()
 * again, which keeps one frame in work per connection. Outgoing frames go into the socket's own
 * buffer, and drained() lets a sender wait until it empties. After a wait, handle() and
 * connectToPeer() ask a lifetime watch before they touch a member.
 */
#include "core/lan_sync/tcp_transport_service.h"

#include "core/api/wire_json_codec.h"
#include "core/async/detached.h"
#include "core/async/worker.h"
#include "core/platform/platform_call.h"
#include "shared/utils/logger.h"

#include <QCoreApplication>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {
const Logger &tcpLog() {
    static const Logger instance(QStringLiteral("LanSync.Tcp"));
    return instance;
}

// A link that carries nothing is probed by the kernel: a dead one closes, and a live one keeps
// answering, which linkSigns() reads.
void probeWhenQuiet(QTcpSocket &socket) {
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // The idle time, interval and count have no Qt option here, so they are set on the descriptor
    // itself; it is -1 while the socket is not open.
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0) return;
    // A peer that falls silent is given up after about 10 + 3 × 5 = 25 seconds.
    constexpr int kIdleSeconds = 10, kIntervalSeconds = 5, kProbes = 3;
    ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_KEEPIDLE, &kIdleSeconds, sizeof kIdleSeconds);
    ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_KEEPINTVL, &kIntervalSeconds, sizeof kIntervalSeconds);
    ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_KEEPCNT, &kProbes, sizeof kProbes);
}

std::optional<std::chrono::milliseconds> sincePeerStackAnswered(const QTcpSocket &socket) {
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0) return std::nullopt;
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(int(descriptor), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    // Data from the peer carries no new acknowledgement when this side sent nothing, so both count.
    return std::chrono::milliseconds(std::min(info.tcpi_last_ack_recv, info.tcpi_last_data_recv));
}
} // namespace

TcpTransportService::TcpTransportService(Limits limits) : m_limits(std::move(limits)) {}

TcpTransportService::~TcpTransportService() {
    // The lifetime ends before stop() completes the waiting dials, so that a dial resumed by it
    // finds its watch ended and leaves the members alone.
    m_lifetime.end();
    stop();
}

std::expected<quint16, QString> TcpTransportService::start() {
    // A second start binds nothing new and answers with the port already in use.
    if (!m_servers.empty()) return m_servers.front()->serverPort();
    const QList<QHostAddress> addresses =
        m_limits.listenAddress == QHostAddress(QHostAddress::Any)
            ? QList<QHostAddress>{QHostAddress(QHostAddress::AnyIPv4), QHostAddress(QHostAddress::AnyIPv6)}
            : QList<QHostAddress>{m_limits.listenAddress};
    // A port free on both families wins over a lower one free on only one, so that no family is
    // given up for a port; one family serves alone only when no port of the range is free on both
    // (as on a machine without IPv6).
    for (const bool everyAddress : {true, false}) {
        // The counter is wider than a port so that a range ending at 65535 ends too; a 16-bit one
        // would wrap to 0 and never pass the last port.
        for (quint32 port = m_limits.firstPort; port <= m_limits.lastPort; ++port) {
            QStringList refused;
            auto servers = listenOn(addresses, quint16(port), everyAddress, refused);
            // Nothing is kept from a port that failed: the next turn begins with no servers and an
            // empty list of refusals, so only the refusals of the chosen port are logged.
            if (servers.empty()) continue;
            for (const QString &why : std::as_const(refused))
                tcpLog().warning(QStringLiteral("Not listening on ") + why);
            for (const auto &server : servers) {
                QObject::connect(server.get(), &QTcpServer::newConnection, this,
                                 [this, server = QPointer<QTcpServer>(server.get())] {
                                     // One signal may stand for several waiting connections, so
                                     // all are taken. The server is checked on each turn because a
                                     // callback run for one connection may stop the service and
                                     // destroy it.
                                     while (server && server->hasPendingConnections())
                                         handleIncomingConnection(server->nextPendingConnection());
                                 });
                QObject::connect(server.get(), &QTcpServer::acceptError, this,
                                 [server = QPointer<QTcpServer>(server.get())](QAbstractSocket::SocketError) {
                                     tcpLog().error(u"Server socket error",
                                                    server ? server->errorString() : QString());
                                 });
            }
            m_servers = std::move(servers);
            return m_servers.front()->serverPort();
        }
    }
    return std::unexpected(QStringLiteral("Could not bind TCP server to ports %1-%2")
                               .arg(m_limits.firstPort)
                               .arg(m_limits.lastPort));
}

std::vector<std::unique_ptr<QTcpServer>> TcpTransportService::listenOn(const QList<QHostAddress> &addresses,
                                                                       quint16 port, bool everyAddress,
                                                                       QStringList &refused) {
    std::vector<std::unique_ptr<QTcpServer>> servers;
    for (const QHostAddress &address : addresses) {
        // Port 0 lets the first socket choose; the others take the same, so one port is advertised.
        const quint16 wanted = servers.empty() ? port : servers.front()->serverPort();
        auto server = std::make_unique<QTcpServer>();
        if (server->listen(address, wanted)) {
            servers.push_back(std::move(server));
            continue;
        }
        // Sockets already opened on this port close as `servers` goes out of scope, which frees
        // the port again.
        if (everyAddress) return {};
        refused.append(
            QStringLiteral("%1 port %2: %3").arg(address.toString()).arg(wanted).arg(server->errorString()));
    }
    return servers;
}

std::optional<quint16> TcpTransportService::port() const {
    if (m_servers.empty()) return std::nullopt;
    return m_servers.front()->serverPort();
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
    // Cuts at the last colon only, since an IPv6 address has colons of its own and stands in the
    // id without brackets.
    const QHostAddress address(id.section(u':', 0, -2));
    const auto fromAddress = std::ranges::count_if(
        m_connections, [&](const auto &connection) { return connection->address == address; });
    std::optional<QString> evicted;
    // A slot is freed only for an address still below its own cap. With caps of 16 and 4 and every
    // slot taken, an address holding 2 may displace someone, while one holding 4 is refused and
    // displaces no one.
    if (fromAddress < m_limits.maxConnectionsPerAddress && m_connections.size() >= m_limits.maxConnections)
        evicted = evictionCandidate();
    if (fromAddress >= m_limits.maxConnectionsPerAddress ||
        (m_connections.size() >= m_limits.maxConnections && !evicted)) {
        tcpLog().warning(QStringLiteral("Connection cap reached, rejecting ") + id);
        // The socket was never registered, so neither `onAccepted` nor `onClosed` is called for
        // it.
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (evicted) {
        tcpLog().warning(QStringLiteral("Connection cap reached, closing ") + *evicted +
                         QStringLiteral(" for ") + id);
        // removePeer() is silent, so the owner of the closed connection is told here, before the
        // newcomer is registered.
        removePeer(*evicted);
        if (onClosed) onClosed(*evicted);
    }
    registerConnection(id, socket, false);
}

std::optional<QString> TcpTransportService::evictionCandidate() const {
    // The address that holds the most slots gives one up, its oldest: a device that holds one
    // slot while it proves its key is never the one to go while someone else holds more.
    QHash<QHostAddress, int> held;
    // Every connection counts towards its address, admitted and outgoing ones too, though those
    // are passed over as candidates below.
    for (const auto &connection : m_connections)
        ++held[connection->address];
    std::optional<QString> candidate;
    int most = 0;
    for (const QString &id : m_order) {
        const auto &connection = m_connections.value(id);
        if (!connection || connection->outgoing || connection->admitted || connection->heldForPairing)
            continue;
        const int count = held.value(connection->address);
        // `m_order` runs from oldest to newest, and the strict comparison keeps the first one
        // found among equals. With A1, B1, B2 in that order, A1 is taken at 1, B1 replaces it at
        // 2, and B2 does not exceed 2, so B1 goes. When every connection is exempt the result is
        // none and the newcomer is refused.
        if (count > most) {
            most = count;
            candidate = id;
        }
    }
    return candidate;
}

// Host and port are taken by value because the coroutine goes on after the caller's own arguments
// may be gone.
QCoro::Task<std::optional<QString>> TcpTransportService::connectToPeer(QString host, quint16 port) {
    const auto self = m_lifetime.watch();
    QPointer<QTcpSocket> socket = new QTcpSocket();
    const auto timeout = m_limits.connectTimeout;
    // Numbers are not reused, so a dial ended by stop() cannot take a later dial's entry in
    // `m_dials` for its own.
    const quint64 dial = m_nextDial++;
    auto connecting = platformCall<void>([this, dial, socket, host, port,
                                          timeout](PlatformCallback<void> done) {
        m_dials.insert(dial, done);
        QObject::connect(socket, &QTcpSocket::connected, socket, [done] { done({}); });
        QObject::connect(
            socket, &QTcpSocket::errorOccurred, socket,
            [done, socket](QAbstractSocket::SocketError) { done(std::unexpected(socket->errorString())); });
        QTimer::singleShot(timeout, socket, [done] { done(std::unexpected(QStringLiteral("No answer"))); });
        socket->connectToHost(host, port);
    });
    auto connected = co_await connecting;
    // stop() empties `m_dials`, so an entry that is no longer there means the dial was stopped,
    // even if the socket connected meanwhile. The watch is tested first, because the table goes
    // with the service.
    const bool stopped = !self || !m_dials.remove(dial);
    if (stopped || !socket || !connected) {
        if (!stopped)
            tcpLog().warning(QStringLiteral("Failed to connect to %1:%2").arg(host).arg(port),
                             connected ? QString() : connected.error());
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
        co_return std::nullopt;
    }
    // Drops the dial's own connected and error handlers; from here on the socket's errors belong
    // to the handlers that registerConnection() sets.
    QObject::disconnect(socket, nullptr, socket, nullptr);
    const QString id = connId(*socket);
    // `onConnected` runs inside this call, so it comes before the caller of connectToPeer()
    // receives the id.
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
    // An accepted socket is a child of its server, which stop() destroys, and a dialled one has no
    // parent yet; both belong to the service from here.
    socket->setParent(this);
    // The buffer bounds one read, not one frame: a larger frame arrives in pieces, which the
    // framer gathers.
    socket->setReadBufferSize(m_limits.readAheadBytes);
    probeWhenQuiet(*socket);
    m_connections.insert(id, connection);
    m_order.append(id);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, id] { takeFrames(id); });
    // The weak pointer neither keeps a closed connection alive nor wakes the senders of another
    // one that took over its id.
    QObject::connect(socket, &QTcpSocket::bytesWritten, this, [connection = std::weak_ptr(connection)] {
        if (auto alive = connection.lock()) wakeDrainWaiters(*alive);
    });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this, id] { onConnectionClosed(id); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, this,
                     [this, id, socket](QAbstractSocket::SocketError error) {
                         // A close by the peer is an ordinary end and is not logged as an error.
                         if (error == QAbstractSocket::RemoteHostClosedError) return onConnectionClosed(id);
                         tcpLog().warning(QStringLiteral("Connection ") + id + QStringLiteral(" error"),
                                          socket->errorString());
                         // A failing socket may signal both an error and a disconnect. The first
                         // takes the entry from the table and the second finds none, so `onClosed`
                         // is called once.
                         onConnectionClosed(id);
                     });
    if (outgoing && onConnected) onConnected(id);
    if (!outgoing && onAccepted) onAccepted(id);
    // Bytes that came in before the handlers were connected raise no further signal, so they are
    // taken now. If a callback above closed the connection, the socket is still there, as it is
    // deleted only from the event loop, and takeFrames() finds no entry.
    if (socket->bytesAvailable() > 0) takeFrames(id);
}

void TcpTransportService::setFrameLimit(const QString &connectionId, qsizetype bytes) {
    if (auto connection = m_connections.value(connectionId)) connection->frameLimit = bytes;
}

void TcpTransportService::admit(const QString &connectionId) {
    if (auto connection = m_connections.value(connectionId)) {
        connection->frameLimit = m_limits.largeFrameLimit;
        connection->admitted = true;
        // From now on an oversize line closes the connection again. `discarding` is left alone, so
        // a line already being dropped is still dropped to its end.
        connection->skipsOversizeLines = false;
    }
}

void TcpTransportService::skipOversizeLines(const QString &connectionId) {
    // Ignored once admitted, so a late call cannot bring back the handshake's leniency.
    if (auto connection = m_connections.value(connectionId); connection && !connection->admitted)
        connection->skipsOversizeLines = true;
}

void TcpTransportService::holdForPairing(const QString &connectionId) {
    if (auto connection = m_connections.value(connectionId); connection && !connection->admitted)
        connection->heldForPairing = true;
}

std::optional<TcpLinkSigns> TcpTransportService::linkSigns(const QString &connectionId) const {
    auto connection = m_connections.value(connectionId);
    if (!connection || !connection->socket) return std::nullopt;
    return TcpLinkSigns{.bytesReceived = connection->bytesReceived,
                        .handlingFrame = connection->handling,
                        .sincePeerStackAnswered = sincePeerStackAnswered(*connection->socket)};
}

QByteArray TcpTransportService::readUpToLineFeed(QTcpSocket &socket) {
    // Never past a line feed: the bytes after it are measured only once its frame was handled.
    constexpr qint64 kMostAtOnce = 64 * 1024;
    // The extra byte is for the terminating zero that readLine() writes: 10 waiting bytes need a
    // buffer of 11.
    QByteArray bytes(std::min(socket.bytesAvailable(), kMostAtOnce) + 1, Qt::Uninitialized);
    const qint64 read = socket.readLine(bytes.data(), bytes.size());
    // A failed read returns -1, which becomes an empty array and ends the loop in takeFrames().
    bytes.resize(std::max<qint64>(read, 0));
    // A line that ended early must not keep the whole allocation alive while it waits.
    if (bytes.capacity() > 2 * bytes.size()) bytes.squeeze();
    return bytes;
}

void TcpTransportService::takeFrames(const QString &id) {
    auto connection = m_connections.value(id);
    // A frame handled at once comes back here from within the loop below, which goes on by itself.
    if (!connection || connection->handling || connection->taking) return;
    connection->taking = true;
    // The last condition matters after handOver(): a frame handled at once may have closed this
    // connection or let another take its id, and the rest of its bytes must not be read then.
    while (!connection->handling && connection->socket && connection->socket->bytesAvailable() > 0 &&
           m_connections.value(id) == connection) {
        const QByteArray bytes = readUpToLineFeed(*connection->socket);
        if (bytes.isEmpty()) break;
        // Counted before anything is dropped, so that a peer sending a line that is being skipped
        // still shows as alive.
        connection->bytesReceived += quint64(bytes.size());
        const bool ended = bytes.endsWith('\n');
        if (connection->discarding) {
            connection->discarding = !ended;
            continue;
        }
        std::vector<LineFramer::Line> lines;
        connection->framer.append(bytes, lines);
        // An unfinished line is measured by what has gathered so far, so a peer that never sends a
        // line feed is caught as well. Since a read stops at a line feed, there is at most one
        // finished line. A size equal to the limit passes.
        const qsizetype size = lines.empty() ? connection->framer.unfinishedSize() : lines.front().size();
        if (size > connection->frameLimit) {
            if (!connection->skipsOversizeLines) {
                tcpLog().warning(QStringLiteral("Frame too large from ") + id + QStringLiteral(", dropping"));
                // The entry leaves the table before `onClosed` runs, so the callback already sees
                // the connection as gone.
                connection->taking = false;
                removePeer(id);
                if (onClosed) onClosed(id);
                return;
            }
            connection->framer.dropUnfinished();
            // If this piece held the line feed, the dropped line is over and the next read begins
            // a new one; otherwise the pieces up to the line feed are thrown away above.
            connection->discarding = !ended;
            continue;
        }
        // An empty line starts no task.
        if (!lines.empty() && lines.front().size() > 0) handOver(id, connection, std::move(lines.front()));
    }
    connection->taking = false;
}

void TcpTransportService::handOver(const QString &id, std::shared_ptr<Connection> connection,
                                   LineFramer::Line line) {
    // Set before the task starts, because a small frame may be finished within the call below and
    // handled() then clears the flag; set afterwards, it would stay on and the connection would
    // take no more bytes.
    connection->handling = true;
    // A frame whose handling throws is logged and skipped; the frames after it still come.
    startDetached(handle(id, connection, std::move(line)), tcpLog(),
                  [this, self = m_lifetime.watch(), id, connection] {
                      // An exception leaves handle() before its own call of handled(), so the
                      // connection is released here instead.
                      if (self) handled(id, connection);
                  });
}

void TcpTransportService::handled(const QString &id, const std::shared_ptr<Connection> &connection) {
    connection->handling = false;
    // A connection that has gone or been replaced is not read again. Called from within the loop
    // of takeFrames(), this returns at once and that loop goes on.
    if (m_connections.value(id) == connection) takeFrames(id);
}

namespace {

// The text without white space at either end, as QString::trimmed() takes it off; `text` is valid
// UTF-8, so it is never cut inside a character.
QByteArrayView trimmedUtf8(QByteArrayView text) {
    const auto isSpace = [](QByteArrayView character) {
        char32_t point = static_cast<unsigned char>(character.front());
        if (character.size() > 1) {
            // Keeps the lead byte's own value bits: the mask is 0x1F for two bytes, 0x0F for three
            // and 0x07 for four. The no-break space C2 A0 gives 0x02, then 0x02 << 6 | 0x20 =
            // 0xA0.
            point &= 0xFFu >> (character.size() + 1);
            for (char continuation : character.sliced(1))
                point = (point << 6) | (static_cast<unsigned char>(continuation) & 0x3Fu);
        }
        return QChar::isSpace(point);
    };
    // Length by lead byte, such as 3 for 0xE2. A continuation byte would wrongly count as 2, but
    // valid text never has one in front.
    const auto length = [](char lead) {
        const auto byte = static_cast<unsigned char>(lead);
        return byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    };
    while (!text.isEmpty()) {
        const qsizetype size = std::min<qsizetype>(length(text.front()), text.size());
        if (!isSpace(text.first(size))) break;
        text = text.sliced(size);
    }
    while (!text.isEmpty()) {
        qsizetype start = text.size() - 1;
        // Steps back over continuation bytes, which have the form 10xxxxxx, to the lead byte: for
        // a final E3 80 80 it goes back two and tests the whole character.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        if (!isSpace(text.sliced(start))) break;
        text = text.first(start);
    }
    return text;
}

} // namespace

// Touches no member, so handle() may run it on a worker; what went wrong is returned for parse()
// to log.
TcpTransportService::Decoded TcpTransportService::decode(const LineFramer::Line &line) {
    // Read straight from the line's bytes: a snapshot's frame is never held as UTF-16 as well.
    QByteArray bytes = line.joined();
    Decoded decoded;
    // Checked first, because the trimming reads character lengths from the lead bytes and relies
    // on them.
    if (!bytes.isValidUtf8()) {
        decoded.utf8 = false;
        return decoded;
    }
    const QByteArrayView text = trimmedUtf8(bytes);
    if (text.isEmpty()) {
        decoded.blank = true;
        return decoded;
    }
    auto json = WireJsonCodec::decode(std::string_view(text.data(), size_t(text.size())));
    // `text` points into these bytes, so they can be released only once decoding is done; a large
    // frame's text is then not held while the message is built.
    bytes = QByteArray();
    decoded.message = json.is_discarded() ? std::unexpected(QStringLiteral("not JSON"))
                                          : TcpMessage::fromJson(std::move(json));
    return decoded;
}

std::optional<TcpMessage> TcpTransportService::parse(Decoded decoded, const QString &id) const {
    if (!decoded.utf8) {
        tcpLog().warning(u"Failed to decode incoming line", QStringLiteral("invalid UTF-8 from ") + id);
        return std::nullopt;
    }
    // A line of white space alone is dropped without a warning, as it is no fault of the peer's.
    if (decoded.blank) return std::nullopt;
    if (!decoded.message) {
        tcpLog().warning(QStringLiteral("Failed to parse message from ") + id, decoded.message.error());
        return std::nullopt;
    }
    return std::move(*decoded.message);
}

QCoro::Task<> TcpTransportService::handle(QString id, std::shared_ptr<Connection> connection,
                                          LineFramer::Line line) {
    const auto self = m_lifetime.watch();
    Decoded decoded;
    // Small frames are decoded in place, which saves a trip to a worker; a line of exactly 65536
    // bytes already goes to one.
    if (line.size() < kOffThreadDecodeSize) {
        decoded = decode(line);
    } else {
        // A snapshot takes a while to decode: off this thread, one frame at a time as ever.
        auto decoding = runInWorker([line = std::move(line)] { return decode(line); });
        decoded = co_await decoding;
        // The service may have been destroyed while the worker ran, and nothing of it may be
        // touched then.
        if (!self) co_return;
    }
    // The connection may have gone, or been replaced, while the frame was decoded.
    auto message = m_connections.value(id) == connection ? parse(std::move(decoded), id) : std::nullopt;
    if (message && onMessage) {
        auto handling = onMessage(std::move(*message), id);
        co_await handling;
        if (!self) co_return;
    }
    // Reached for dropped frames as well as delivered ones; otherwise one bad line would leave the
    // connection marked as handling and its later frames unread.
    handled(id, connection);
}

bool TcpTransportService::sendMessage(const QString &connectionId, const TcpMessage &message) {
    // Looked up before encoding, so that no work goes into a message for a connection that is
    // gone.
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
    // The socket only queues the bytes here, so success means that it took them, not that the peer
    // has them.
    if (connection->socket->write(frame) != frame.size()) {
        tcpLog().error(QStringLiteral("Failed to send a frame to ") + connectionId,
                       connection->socket->errorString());
        return false;
    }
    return true;
}

QCoro::Task<bool> TcpTransportService::drained(QString connectionId, qint64 bytes) {
    const auto self = m_lifetime.watch();
    for (;;) {
        auto connection = m_connections.value(connectionId);
        if (!self || !connection || !connection->socket) co_return false;
        // Each write wakes every waiter whatever its threshold, so the amount is measured again.
        // With `bytes` at 65536, a wake at 100000 waits on and one at 60000 returns true. `bytes`
        // must be at least 1, since the queue is never below 0.
        if (connection->socket->bytesToWrite() < bytes) co_return true;
        auto waiting = platformCall<void>(
            [&](PlatformCallback<void> done) { connection->drainWaiters.push_back(std::move(done)); });
        co_await waiting;
    }
}

void TcpTransportService::wakeDrainWaiters(Connection &connection) {
    // The list is emptied before the first call, because a woken sender may wait again and add
    // itself while this loop runs.
    for (auto &wake : std::exchange(connection.drainWaiters, {}))
        wake({});
}

void TcpTransportService::dispose(std::shared_ptr<Connection> connection) {
    // Waiters learn from the event loop, not from within whatever closed the connection.
    if (!connection->drainWaiters.empty())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [waiters = std::exchange(connection->drainWaiters, {})]() mutable {
                for (auto &wake : waiters)
                    wake({});
            },
            Qt::QueuedConnection);
    if (!connection->socket) return;
    QTcpSocket *socket = connection->socket;
    // Disconnected before the abort, whose signals would otherwise come back into
    // onConnectionClosed().
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    // Deleted later, since this may run inside one of the socket's own signals.
    socket->deleteLater();
}

void TcpTransportService::removePeer(const QString &connectionId) {
    auto connection = m_connections.take(connectionId);
    if (!connection) return;
    m_order.removeOne(connectionId);
    dispose(connection);
}

void TcpTransportService::closeAfterLastWord(const QString &connectionId) {
    auto connection = m_connections.take(connectionId);
    if (!connection) return;
    m_order.removeOne(connectionId);
    QPointer<QTcpSocket> socket = connection->socket;
    if (!socket) return;
    // Takes the service's handlers off, so the coming close is not reported through `onClosed`;
    // the socket itself stays open and goes on writing what is queued.
    QObject::disconnect(socket, nullptr, this, nullptr);
    // A socket already closed gives no further disconnected signal to delete it by.
    if (socket->state() == QAbstractSocket::UnconnectedState) return socket->deleteLater();
    // Read and dropped, so that the peer's close is seen however much it still sends.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // Tied to the socket, so the timer does nothing if the peer closed first and the socket has
    // been deleted.
    QTimer::singleShot(kLastWordWait, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    // Bytes already buffered may raise no new signal, and a full read buffer would stop the socket
    // from reading on to the peer's close.
    socket->readAll();
}

void TcpTransportService::onConnectionClosed(const QString &id) {
    auto connection = m_connections.take(id);
    if (!connection) return;
    m_order.removeOne(id);
    dispose(connection);
    // Called last, when the entry is gone, so the callback may dial the same peer again.
    if (onClosed) onClosed(id);
}

void TcpTransportService::stop() {
    // The table is emptied before the first callback runs, which is how a resumed connectToPeer()
    // knows that it was stopped and did not merely fail.
    for (const auto &done : std::exchange(m_dials, {}))
        done(std::unexpected(QStringLiteral("Stopped")));
    for (const QString &id : std::exchange(m_order, {}))
        if (auto connection = m_connections.take(id)) dispose(connection);
    m_connections.clear();
    // Leaves `m_servers` empty, so port() gives none and a later start() binds afresh.
    for (const auto &server : std::exchange(m_servers, {}))
        server->close();
}
