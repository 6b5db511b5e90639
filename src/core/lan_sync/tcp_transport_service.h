#pragma once

#include "core/lan_sync/tcp_message.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <qcoro/qcorotask.h>

#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

// What one transport accepts; tests narrow the ports and address.
struct TcpTransportLimits {
    quint16 firstPort = 47808;
    quint16 lastPort = 47817;
    QHostAddress listenAddress = QHostAddress(QHostAddress::AnyIPv4);
    int maxConnections = 16;
    int maxConnectionsPerAddress = 4;
    // Until raised by `setFrameLimit`: a handshake frame is small.
    qsizetype initialFrameLimit = 64 * 1024;
};

// Carries the LAN protocol: newline-delimited JSON frames over TCP, on the first free port of a
// fixed range. Knows nothing of keys or trust, but bounds what one peer can make it hold: the
// number of connections (in all and per remote address) and the bytes of a frame, small until
// the sync service raises the limit for a trusted session.
class TcpTransportService final : public QObject {
public:
    using Limits = TcpTransportLimits;
    static constexpr qsizetype kLargeFrameLimit = 32 * 1024 * 1024;

    explicit TcpTransportService(Limits limits = Limits());
    ~TcpTransportService() override;

    // The port in use, or why none of the range could be bound.
    std::expected<quint16, QString> start();
    // The new connection's id ("address:port"), or none when it fails.
    QCoro::Task<std::optional<QString>> connectToPeer(QString host, quint16 port);
    // False when there is no such connection or the socket refused the bytes.
    bool sendMessage(const QString &connectionId, const TcpMessage &message);
    // Closes and forgets a connection without `onClosed`.
    void removePeer(const QString &connectionId);
    // Closes every connection and the server, without callbacks.
    void stop();

    void setFrameLimit(const QString &connectionId, qsizetype bytes);
    bool hasConnection(const QString &connectionId) const { return m_connections.contains(connectionId); }
    QStringList connectionIds() const { return m_order; }
    std::optional<quint16> port() const;

    // Frames of one connection are handed over one at a time: the next waits for the task of the
    // previous one to finish.
    std::function<QCoro::Task<>(TcpMessage, QString)> onMessage;
    std::function<void(const QString &)> onConnected;
    // An incoming connection was accepted.
    std::function<void(const QString &)> onAccepted;
    std::function<void(const QString &)> onClosed;

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        // Lines waiting for their turn, with their size on the wire.
        std::deque<std::pair<QString, qsizetype>> pending;
        qsizetype pendingBytes = 0;
        qsizetype frameLimit = 0;
        bool dispatching = false;
    };

    void handleIncomingConnection(QTcpSocket *socket);
    void registerConnection(const QString &id, QTcpSocket *socket, bool outgoing);
    void onData(const QString &id);
    void onConnectionClosed(const QString &id);
    QCoro::Task<> drain(QString id);
    std::optional<TcpMessage> parse(const QString &line, const QString &id) const;
    void dispose(std::shared_ptr<Connection> connection);
    static QString connId(const QTcpSocket &socket);

    Limits m_limits;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, std::shared_ptr<Connection>> m_connections;
    QStringList m_order;
};
