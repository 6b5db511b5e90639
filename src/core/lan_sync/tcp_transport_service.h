#pragma once

#include "core/async/lifetime.h"
#include "core/lan_sync/line_framer.h"
#include "core/lan_sync/tcp_link_signs.h"
#include "core/lan_sync/tcp_message.h"
#include "core/platform/platform_result.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What one transport accepts; tests narrow the ports and address.
struct TcpTransportLimits {
    quint16 firstPort = 47808;
    quint16 lastPort = 47817;
    // `Any`: every IPv4 and every IPv6 interface, one socket per family on one port; any other
    // address: that one alone.
    QHostAddress listenAddress = QHostAddress(QHostAddress::Any);
    int maxConnections = 16;
    int maxConnectionsPerAddress = 4;
    // Until raised by `admit`: a handshake frame is small.
    qsizetype initialFrameLimit = 64 * 1024;
    // An admitted connection's frames, such as a full snapshot, up to and including this size.
    qsizetype largeFrameLimit = 32 * 1024 * 1024;
    // What a socket reads ahead while a frame of its connection is handled; the rest waits in the
    // kernel, held back by TCP's flow control.
    qsizetype readAheadBytes = 64 * 1024;
    // A dial on the local network answers in milliseconds; one that gets no answer (a peer whose
    // link is down) gives up after this, so that the next try can find the link back.
    std::chrono::milliseconds connectTimeout{3000};
};

// Carries the LAN protocol: newline-delimited JSON frames over TCP, on the first port of a fixed
// range that is free on both address families, so that a peer keeping only one of its addresses
// still reaches it (on one family alone when the other cannot be had, as without IPv6). Knows
// nothing of keys or trust, but bounds what one peer can make it hold: the
// number of connections (in all and per remote address) and the bytes of a frame, small until
// the sync service admits the connection. A connection's bytes are taken from its socket only
// while none of its frames is being handled, so a frame is measured against the limit that the
// frames before it left. When every slot is taken, a new incoming connection closes the oldest
// one still in its handshake (from the address holding the most slots) rather than being refused,
// so strangers can never lock out an admitted device, or a pairing its users are confirming. Every socket has
// the kernel probe a quiet peer (after 10 s without traffic, every 5 s, 3 times), so an idle link that died
// closes.
class TcpTransportService final : public QObject {
public:
    using Limits = TcpTransportLimits;
    explicit TcpTransportService(Limits limits = Limits());
    ~TcpTransportService() override;

    // The port in use, or why none of the range could be bound on any family.
    std::expected<quint16, QString> start();
    // The new connection's id ("address:port"), or none when it fails.
    QCoro::Task<std::optional<QString>> connectToPeer(QString host, quint16 port);
    // False when there is no such connection or the socket refused the bytes.
    bool sendMessage(const QString &connectionId, const TcpMessage &message);
    // A frame already encoded (TcpMessage::encode), e.g. by a worker; the line feed is added here.
    bool sendEncoded(const QString &connectionId, QByteArray frame);
    // True once fewer than `bytes` of the connection's frames wait to be written, so that a sender
    // makes its next frame only as the network takes the last; false when the connection is gone.
    QCoro::Task<bool> drained(QString connectionId, qint64 bytes);
    // Closes and forgets a connection without `onClosed`.
    void removePeer(const QString &connectionId);
    // Forgets a connection without `onClosed`, for a last word to the peer: the socket stays until
    // the peer, having read it, closes (what it sends meanwhile is dropped), or `kLastWordWait`
    // passes. Closing at once could cut the word off before the peer has read it.
    void closeAfterLastWord(const QString &connectionId);
    static constexpr std::chrono::milliseconds kLastWordWait{10000};
    // Closes every connection and the server, without callbacks.
    void stop();

    void setFrameLimit(const QString &connectionId, qsizetype bytes);
    // Raises the connection's frame limit to the large one and keeps its slot when all are taken.
    void admit(const QString &connectionId);
    // Until `admit`, a line over the limit is dropped up to its line feed instead of closing the
    // connection: for a session that waits for its user to pair, whose peer may already send data.
    void skipOversizeLines(const QString &connectionId);
    // The session on this connection waits for its users to compare codes: until `admit` or its
    // close, its slot is not given to a newcomer when every slot is taken.
    void holdForPairing(const QString &connectionId);
    // None when there is no such connection.
    std::optional<TcpLinkSigns> linkSigns(const QString &connectionId) const;
    qsizetype largeFrameLimit() const { return m_limits.largeFrameLimit; }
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
        LineFramer framer;
        qsizetype frameLimit = 0;
        QHostAddress address;
        bool outgoing = false;
        bool admitted = false;
        bool skipsOversizeLines = false;
        bool heldForPairing = false;
        quint64 bytesReceived = 0;
        // The bytes up to the next line feed belong to a line that was dropped.
        bool discarding = false;
        // A frame is with `onMessage`; no byte is taken meanwhile.
        bool handling = false;
        bool taking = false;
        // Senders waiting for the socket to take their bytes.
        std::vector<PlatformCallback<void>> drainWaiters;
    };

    // Listening sockets on `port` (0: the first one's choice) for each address; none when
    // `everyAddress` and one of them cannot be had.
    static std::vector<std::unique_ptr<QTcpServer>>
    listenOn(const QList<QHostAddress> &addresses, quint16 port, bool everyAddress, QStringList &refused);
    void handleIncomingConnection(QTcpSocket *socket);
    // The connection to close for a newcomer when every slot is taken, or none.
    std::optional<QString> evictionCandidate() const;
    void registerConnection(const QString &id, QTcpSocket *socket, bool outgoing);
    // Takes bytes, a line at most, until a frame is handed over or the socket holds no more.
    void takeFrames(const QString &id);
    static QByteArray readUpToLineFeed(QTcpSocket &socket);
    void onConnectionClosed(const QString &id);
    void handOver(const QString &id, std::shared_ptr<Connection> connection, LineFramer::Line line);
    QCoro::Task<> handle(QString id, std::shared_ptr<Connection> connection, LineFramer::Line line);
    void handled(const QString &id, const std::shared_ptr<Connection> &connection);
    static constexpr qsizetype kOffThreadDecodeSize = 64 * 1024;
    // A blank line gives none; text that is not UTF-8 or not a frame gives why.
    struct Decoded {
        bool blank = false;
        bool utf8 = true;
        std::expected<TcpMessage, QString> message = std::unexpected(QString());
    };
    static Decoded decode(const LineFramer::Line &line);
    std::optional<TcpMessage> parse(Decoded decoded, const QString &id) const;
    void dispose(std::shared_ptr<Connection> connection);
    static void wakeDrainWaiters(Connection &connection);
    static QString connId(const QTcpSocket &socket);

    Limits m_limits;
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    QHash<QString, std::shared_ptr<Connection>> m_connections;
    QStringList m_order;
    // Dials still waiting for an answer, ended by a stop rather than left to their timeout.
    QHash<quint64, PlatformCallback<void>> m_dials;
    quint64 m_nextDial = 0;
    Lifetime m_lifetime;
};
