#include "core/lan_sync/tcp_transport_service.h"
#include "core/platform/platform_call.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using lan_test::waitUntil;

namespace {

// Dials the loopback port through `transport`; `out` gets the connection's id, or none.
QCoro::Task<> dialInto(TcpTransportService &transport, quint16 port,
                       std::optional<std::optional<QString>> &out,
                       QString host = QStringLiteral("127.0.0.1")) {
    auto connecting = transport.connectToPeer(std::move(host), port);
    out = co_await connecting;
}

class TcpTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        transport = std::make_unique<TcpTransportService>(limits());
        auto started = transport->start();
        ASSERT_TRUE(started) << started.error().toStdString();
        port = *started;
        transport->onMessage = [this](TcpMessage message, QString id) -> QCoro::Task<> {
            received.emplace_back(std::move(message), std::move(id));
            co_return;
        };
        transport->onClosed = [this](const QString &id) { closed.append(id); };
    }
    static TcpTransportLimits limits() {
        return TcpTransportLimits{.firstPort = 0,
                                  .lastPort = 0,
                                  .listenAddress = QHostAddress(QHostAddress::LocalHost),
                                  .maxConnections = 6,
                                  .maxConnectionsPerAddress = 3,
                                  .initialFrameLimit = 1024,
                                  .readAheadBytes = 4096};
    }
    // The id of the connection that came in last.
    QString newestConnection(qsizetype count) {
        EXPECT_TRUE(waitUntil([&] { return transport->connectionIds().size() == count; }));
        return transport->connectionIds().value(count - 1);
    }
    // A raw peer bound to its own loopback address.
    std::unique_ptr<QTcpSocket> connectFrom(const char *address) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(QString::fromLatin1(address)));
        socket->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(waitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        return socket;
    }
    // Whether the connection outlived all it was sent: a frame sent after it still arrives.
    bool isOpen(QTcpSocket &socket) {
        socket.write("{\"type\":\"probe\"}\n");
        const auto probes = [&] {
            return std::ranges::count_if(received, [](auto &frame) { return frame.first.type == u"probe"; });
        };
        const auto before = probes();
        return waitUntil(
                   [&] { return probes() > before || socket.state() != QAbstractSocket::ConnectedState; }) &&
               socket.state() == QAbstractSocket::ConnectedState;
    }

    std::unique_ptr<TcpTransportService> transport;
    quint16 port = 0;
    std::vector<std::pair<TcpMessage, QString>> received;
    QStringList closed;
};

TEST_F(TcpTransportTest, FramesArriveWholeAndInOrder) {
    auto peer = connectFrom("127.0.0.2");
    peer->write("{\"type\":\"a\",\"payload\":{\"x\":1}}\n{\"type\":\"b\"}\r\n\n   \n{\"type\":\"c\",\"pay");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    peer->write("load\":null}\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received[0].first.payload, nlohmann::ordered_json({{"x", 1}}));
    EXPECT_EQ(received[1].first.type, QStringLiteral("b"));
    EXPECT_TRUE(received[2].first.payload.empty() && received[2].first.payload.is_object());
    EXPECT_TRUE(received[0].second.startsWith(QStringLiteral("127.0.0.2:")));
}

TEST_F(TcpTransportTest, WhiteSpaceOfAnyScriptAroundAFrameIsTrimmedWhateverItsSize) {
    auto peer = connectFrom("127.0.0.2");
    // No-break space, line separator and ideographic space around the frame; a large frame is
    // decoded away from this thread, and trimmed the same way.
    const QByteArray large =
        "{\"type\":\"large\",\"payload\":{\"pad\":\"" + QByteArray(200 * 1024, 'x') + "\"}}";
    peer->write("\xC2\xA0\t{\"type\":\"small\"}\xE2\x80\xA8\xE3\x80\x80\r\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    transport->admit(received[0].second);
    peer->write("\xE3\x80\x80" + large + "\xC2\xA0\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0].first.type, QStringLiteral("small"));
    EXPECT_EQ(received[1].first.type, QStringLiteral("large"));
    EXPECT_EQ(received[1].first.payload["pad"].get_ref<const std::string &>().size(), 200u * 1024);
}

TEST_F(TcpTransportTest, SkipsBadFramesButKeepsTheConnection) {
    auto peer = connectFrom("127.0.0.2");
    peer->write("not json\n{\"payload\":{}}\n{\"type\":1}\n{\"type\":\"x\",\"payload\":[]}\n\xff\xfe\n[1]\n");
    peer->write("{\"type\":\"ok\"}\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].first.type, QStringLiteral("ok"));
    EXPECT_EQ(peer->state(), QAbstractSocket::ConnectedState);
}

TEST_F(TcpTransportTest, ACharacterSplitBetweenReadsArrivesWholeAndACutOneIsRefused) {
    auto peer = connectFrom("127.0.0.2");
    // A line that ends inside a character is not UTF-8, however valid the JSON before it.
    peer->write("{\"type\":\"cut\"}\xC3\n{\"type\":\"caf\xC3");
    ASSERT_TRUE(waitUntil([&] { return peer->bytesToWrite() == 0; }));
    peer->write("\xA9\"}\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].first.type, QStringLiteral("caf\u00e9"));
    EXPECT_TRUE(isOpen(*peer));
    EXPECT_EQ(received.size(), 2) << "the cut line was skipped, the probe arrived";
}

TEST_F(TcpTransportTest, HandsOverOneFrameAtATime) {
    std::function<void()> release;
    int started = 0;
    transport->onMessage = [&](TcpMessage message, QString) -> QCoro::Task<> {
        ++started;
        received.emplace_back(std::move(message), QString());
        if (started == 1) {
            auto wait =
                platformCall<void>([&](PlatformCallback<void> done) { release = [done] { done({}); }; });
            co_await wait;
        }
    };
    auto peer = connectFrom("127.0.0.2");
    peer->write("{\"type\":\"first\"}\n{\"type\":\"second\"}\n");
    ASSERT_TRUE(waitUntil([&] { return started == 1; }));
    // Both frames came in one read; whatever the event loop does, the second waits.
    test_support::processPendingEvents();
    EXPECT_EQ(started, 1);
    release();
    ASSERT_TRUE(waitUntil([&] { return started == 2; }));
    EXPECT_EQ(received[1].first.type, QStringLiteral("second"));
}

// A handler that throws must not leave the connection waiting for a frame that never ends.
TEST_F(TcpTransportTest, AFrameWhoseHandlerThrowsIsLoggedAndTheNextOnesStillArrive) {
    QStringList logged;
    auto previous = Logger::installSink([&](const QString &line) { logged.append(line); });
    transport->onMessage = [this](TcpMessage message, QString id) -> QCoro::Task<> {
        if (message.type == u"bad") throw std::runtime_error("handler failed");
        received.emplace_back(std::move(message), std::move(id));
        co_return;
    };
    auto peer = connectFrom("127.0.0.2");
    peer->write("{\"type\":\"bad\"}\n{\"type\":\"after\"}\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].first.type, QStringLiteral("after"));
    EXPECT_TRUE(isOpen(*peer));
    Logger::installSink(std::move(previous));
    EXPECT_TRUE(logged.contains(QStringLiteral("❌ [LanSync.Tcp] Background task failed")));
    EXPECT_TRUE(logged.contains(QStringLiteral("Error: handler failed")));
}

TEST_F(TcpTransportTest, DropsAConnectionThatExceedsItsFrameLimit) {
    auto exact = connectFrom("127.0.0.2");
    exact->write(QByteArray(1024, 'x'));
    ASSERT_TRUE(waitUntil([&] { return exact->bytesToWrite() == 0; }));
    exact->write("\n");
    EXPECT_TRUE(isOpen(*exact)) << "a line of exactly the limit is kept";
    auto over = connectFrom("127.0.0.5");
    over->write(QByteArray(1025, 'x'));
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 1; }));

    // A complete line over the limit is refused too, not only an unfinished one.
    auto whole = connectFrom("127.0.0.3");
    whole->write(QByteArray(2000, ' ') + "{\"type\":\"big\"}\n");
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 2; }));
    const auto bigFrames = [&] {
        return std::ranges::count_if(received, [](auto &frame) { return frame.first.type == u"big"; });
    };
    EXPECT_EQ(bigFrames(), 0);

    // Once admitted, a connection carries large frames.
    auto trusted = connectFrom("127.0.0.4");
    ASSERT_TRUE(waitUntil([&] { return transport->connectionIds().size() == 2; }));
    transport->admit(transport->connectionIds().back());
    trusted->write("{\"type\":\"big\",\"payload\":{\"d\":\"" + QByteArray(100000, 'd') + "\"}}\n");
    ASSERT_TRUE(waitUntil([&] { return bigFrames() == 1; }));
    EXPECT_EQ(closed.size(), 2);
}

// A session waiting for its user to pair may already be sent a snapshot by a peer whose user
// confirmed first: that line is dropped, not the connection. A handshake has no such excuse.
TEST_F(TcpTransportTest, AnOversizeLineIsSkippedOnAWaitingSessionButClosesAHandshake) {
    struct Case {
        const char *name;
        const char *address;
        bool skips;
    };
    const Case cases[] = {{"handshake", "127.0.0.2", false}, {"waiting for pairing", "127.0.0.3", true}};
    qsizetype open = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        closed.clear();
        auto peer = connectFrom(c.address);
        const QString id = newestConnection(++open);
        if (c.skips) transport->skipOversizeLines(id);
        // Over the limit before its line feed arrives, then the rest of it in a later read.
        peer->write("{\"type\":\"big\",\"payload\":{\"d\":\"" + QByteArray(1500, 'd'));
        ASSERT_TRUE(waitUntil([&] { return peer->bytesToWrite() == 0; }));
        peer->write(QByteArray(3000, 'd') + "\"}}\n" + QByteArray(5000, ' ') + "\n{\"type\":\"after\"}\n");
        ASSERT_TRUE(waitUntil([&] { return !received.empty() || !closed.isEmpty(); }));
        if (!c.skips) {
            EXPECT_EQ(closed, QStringList{id});
            --open;
            continue;
        }
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0].first.type, QStringLiteral("after"));
        EXPECT_TRUE(isOpen(*peer));
        EXPECT_TRUE(closed.isEmpty());
    }
}

// Bytes are judged only when the frames before them are done: the frame that admits a
// connection raises the limit for the one right behind it, however soon that one arrives.
TEST_F(TcpTransportTest, AFrameIsMeasuredOnlyOnceTheOneBeforeItWasHandled) {
    std::function<void()> release;
    transport->onMessage = [&](TcpMessage message, QString id) -> QCoro::Task<> {
        if (message.type == u"admit me") {
            auto wait =
                platformCall<void>([&](PlatformCallback<void> done) { release = [done] { done({}); }; });
            co_await wait;
            transport->admit(id);
        }
        received.emplace_back(std::move(message), std::move(id));
    };
    auto peer = connectFrom("127.0.0.2");
    const QString id = newestConnection(1);
    peer->write("{\"type\":\"admit me\"}\n{\"type\":\"big\",\"payload\":{\"d\":\"" + QByteArray(100000, 'd') +
                "\"}}\n");
    ASSERT_TRUE(waitUntil([&] { return bool(release) || !closed.isEmpty(); }));
    ASSERT_TRUE(closed.isEmpty()) << "the frame was judged before the one ahead of it was handled";
    QPointer<QTcpSocket> socket = transport->findChild<QTcpSocket *>();
    ASSERT_TRUE(socket);
    // While the first frame is handled, the socket reads ahead only so far; the rest waits.
    ASSERT_TRUE(
        waitUntil([&] { return !closed.isEmpty() || socket->bytesAvailable() >= limits().readAheadBytes; }));
    ASSERT_TRUE(closed.isEmpty());
    EXPECT_EQ(socket->bytesAvailable(), limits().readAheadBytes);

    release();
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1].first.type, QStringLiteral("big"));
    EXPECT_EQ(received[1].second, id);
    EXPECT_TRUE(closed.isEmpty());
}

// A socket that reads no further while a frame is handled still notices that its peer left.
TEST_F(TcpTransportTest, APeerThatLeavesWhileAFrameIsHandledIsReportedClosed) {
    std::function<void()> release;
    transport->onMessage = [&](TcpMessage message, QString id) -> QCoro::Task<> {
        if (!release) {
            auto wait =
                platformCall<void>([&](PlatformCallback<void> done) { release = [done] { done({}); }; });
            co_await wait;
        }
        received.emplace_back(std::move(message), std::move(id));
    };
    auto peer = connectFrom("127.0.0.2");
    const QString id = newestConnection(1);
    QByteArray frames;
    for (int i = 0; i < 200; ++i)
        frames += "{\"type\":\"filler\",\"payload\":{\"d\":\"" + QByteArray(500, 'd') + "\"}}\n";
    peer->write(frames);
    ASSERT_TRUE(waitUntil([&] { return bool(release) && peer->bytesToWrite() == 0; }));
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    release();
    ASSERT_TRUE(waitUntil([&] { return !closed.isEmpty(); }));
    EXPECT_EQ(closed, QStringList{id});
    EXPECT_GE(received.size(), 1);
}

TEST_F(TcpTransportTest, AFloodFromOneAddressDoesNotLockOutAnother) {
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 5; ++i)
        flood.push_back(connectFrom("127.0.0.9"));
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::count_if(flood, [](auto &socket) {
                   return socket->state() == QAbstractSocket::UnconnectedState;
               }) == 2;
    }));
    EXPECT_EQ(transport->connectionIds().size(), 3);
    auto real = connectFrom("127.0.0.2");
    real->write("{\"type\":\"hello\"}\n");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_TRUE(closed.isEmpty()) << "refused connections were never registered";
}

TEST_F(TcpTransportTest, AFullTableMakesRoomFromTheBusiestAddressButNeverFromAnAdmittedConnection) {
    // Six slots, three per address: .2 holds three (its first admitted), .3 two, .4 one.
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (const char *address :
         {"127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3", "127.0.0.4"}) {
        peers.push_back(connectFrom(address));
        ASSERT_TRUE(waitUntil([&] { return transport->connectionIds().size() == qsizetype(peers.size()); }));
    }
    const QStringList ids = transport->connectionIds();
    transport->admit(ids[0]);

    auto newcomer = connectFrom("127.0.0.5");
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed.front(), ids[1]) << "the oldest of the busiest address that was not admitted";
    ASSERT_TRUE(waitUntil([&] { return peers[1]->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(isOpen(*newcomer));
    EXPECT_TRUE(isOpen(*peers[0]));

    // With every slot admitted, a newcomer is refused and nobody is closed for it.
    for (const QString &id : transport->connectionIds())
        transport->admit(id);
    auto refused = connectFrom("127.0.0.6");
    ASSERT_TRUE(waitUntil([&] { return refused->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(transport->connectionIds().size(), 6);
}

TEST_F(TcpTransportTest, ReportsAClosedConnectionOnceAndRemovalNever) {
    auto peer = connectFrom("127.0.0.2");
    auto other = connectFrom("127.0.0.3");
    ASSERT_TRUE(waitUntil([&] { return transport->connectionIds().size() == 2; }));
    const QString otherId = transport->connectionIds().back();
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 1; }));
    transport->removePeer(otherId);
    ASSERT_TRUE(waitUntil([&] { return other->state() == QAbstractSocket::UnconnectedState; }));
    test_support::processPendingEvents();
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(TcpTransportTest, ConnectsSendsAndFailsCleanly) {
    TcpTransportService client(limits());
    std::optional<std::optional<QString>> id;
    auto running = dialInto(client, port, id);
    ASSERT_TRUE(waitUntil([&] { return id.has_value(); }));
    ASSERT_TRUE(id->has_value());
    EXPECT_EQ(**id, QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_TRUE(client.sendMessage(**id, TcpMessage{.type = QStringLiteral("ping")}));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_FALSE(client.sendMessage(QStringLiteral("10.0.0.1:1"), TcpMessage{.type = QStringLiteral("x")}));

    transport->stop();
    id.reset();
    auto failing = dialInto(client, port, id);
    ASSERT_TRUE(waitUntil([&] { return id.has_value(); }));
    EXPECT_FALSE(id->has_value());
}

// A link that dies while it carries nothing closes by itself: the kernel probes every connection,
// dialled or accepted, once it has been quiet for a while.
TEST_F(TcpTransportTest, EveryConnectionIsProbedOnceItIsQuiet) {
    TcpTransportService client(limits());
    std::optional<std::optional<QString>> dialled;
    auto dialling = dialInto(client, port, dialled);
    ASSERT_TRUE(waitUntil([&] { return dialled && transport->connectionIds().size() == 1; }));
    ASSERT_TRUE(dialled->has_value());
    const auto sockets = client.findChildren<QTcpSocket *>() + transport->findChildren<QTcpSocket *>();
    ASSERT_EQ(sockets.size(), 2);
    for (QTcpSocket *socket : sockets) {
        SCOPED_TRACE(socket == sockets.front() ? "dialled" : "accepted");
        const auto option = [&](int level, int name) {
            int value = -1;
            socklen_t size = sizeof value;
            EXPECT_EQ(::getsockopt(int(socket->socketDescriptor()), level, name, &value, &size), 0);
            return value;
        };
        EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 10) << "seconds quiet before the first probe";
        EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 5) << "seconds between probes";
        EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 3) << "probes unanswered before it closes";
    }
    // A live peer's stack has answered lately; the transport reads that for the sync service.
    const auto signs = client.linkSigns(**dialled);
    ASSERT_TRUE(signs && signs->sincePeerStackAnswered);
    EXPECT_LT(*signs->sincePeerStackAnswered, std::chrono::seconds(10));
}

// A dial that nobody answers, as across a link that is down, gives up after the connect timeout
// rather than the minutes the kernel would keep trying, so that the next try can find the link back.
TEST_F(TcpTransportTest, ADialNobodyAnswersGivesUpAfterTheConnectTimeout) {
    // A listener whose queue is full lets further dials go unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
    const quint16 silentPort = ntohs(address.sin_port);
    QTcpSocket filler;
    filler.connectToHost(QHostAddress::LocalHost, silentPort);
    ASSERT_TRUE(waitUntil([&] { return filler.state() == QAbstractSocket::ConnectedState; }));

    TcpTransportLimits quick = limits();
    quick.connectTimeout = std::chrono::milliseconds(300);
    TcpTransportService client(quick);
    std::optional<std::optional<QString>> dialled;
    auto dialling = dialInto(client, silentPort, dialled);
    // The kernel alone would try for two minutes; this waits a fraction of that, as a hang guard.
    EXPECT_TRUE(waitUntil([&] { return dialled.has_value(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(dialled && !dialled->has_value());
    EXPECT_TRUE(client.findChildren<QTcpSocket *>().isEmpty());
    ::close(listener);
}

TEST_F(TcpTransportTest, FailsWhenNoPortOfTheRangeIsFree) {
    TcpTransportService taken(TcpTransportLimits{
        .firstPort = port, .lastPort = port, .listenAddress = QHostAddress(QHostAddress::LocalHost)});
    auto started = taken.start();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), QStringLiteral("Could not bind TCP server to ports %1-%1").arg(port));
}

// A device keeps whichever of its addresses its networks leave it: the transport takes a peer
// over either family, on the one port that discovery advertises.
TEST(TcpTransportFamiliesTest, AcceptsBothFamiliesOnOnePort) {
    if (!lan_test::hasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback";
    TcpTransportService listening(TcpTransportLimits{.firstPort = 0, .lastPort = 0});
    QStringList accepted;
    listening.onAccepted = [&](const QString &id) { accepted.append(id); };
    const auto port = listening.start();
    ASSERT_TRUE(port) << port.error().toStdString();

    TcpTransportService dialling(TcpTransportLimits{.firstPort = 0, .lastPort = 0});
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("::1")}) {
        SCOPED_TRACE(host.toStdString());
        std::optional<std::optional<QString>> id;
        auto running = dialInto(dialling, *port, id, host);
        ASSERT_TRUE(waitUntil([&] { return id.has_value(); }));
        ASSERT_TRUE(id->has_value());
        EXPECT_EQ(**id, QStringLiteral("%1:%2").arg(host).arg(*port));
    }
    ASSERT_TRUE(waitUntil([&] { return accepted.size() == 2; }));
    EXPECT_TRUE(accepted[0].startsWith(QStringLiteral("127.0.0.1:"))) << accepted[0].toStdString();
    EXPECT_TRUE(accepted[1].startsWith(QStringLiteral("::1:"))) << accepted[1].toStdString();
}

// Two neighbouring ports that a probe finds free on both families.
std::optional<quint16> freePortPair() {
    for (int tries = 0; tries < 50; ++tries) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::AnyIPv6)) return std::nullopt;
        const quint16 port = probe.serverPort();
        probe.close();
        if (port == 65535) continue;
        QTcpServer ipv4, ipv6, nextIpv4, nextIpv6;
        if (ipv4.listen(QHostAddress::AnyIPv4, port) && ipv6.listen(QHostAddress::AnyIPv6, port) &&
            nextIpv4.listen(QHostAddress::AnyIPv4, port + 1) &&
            nextIpv6.listen(QHostAddress::AnyIPv6, port + 1))
            return port;
    }
    return std::nullopt;
}

// A port another program holds on one family is passed over for one free on both; when no port
// of the range is, the transport listens on the family it can have, and says which it went without.
TEST(TcpTransportFamiliesTest, APortFreeOnBothFamiliesWinsAndOneFamilyServesWhenNoneIs) {
    if (!lan_test::hasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback";
    struct Case {
        const char *name;
        // Held by another program: (family's wildcard, offset from the first port of the range).
        std::vector<std::pair<QHostAddress::SpecialAddress, int>> held;
        int ports;
        int chosen;
        QStringList reached;
        const char *without;
    };
    const Case kCases[] = {
        {"ipv6_held_on_the_first_port",
         {{QHostAddress::AnyIPv6, 0}},
         2,
         1,
         {QStringLiteral("127.0.0.1"), QStringLiteral("::1")},
         nullptr},
        {"ipv6_held_on_every_port", {{QHostAddress::AnyIPv6, 0}}, 1, 0, {QStringLiteral("127.0.0.1")}, "::"},
        {"ipv4_held_on_every_port", {{QHostAddress::AnyIPv4, 0}}, 1, 0, {QStringLiteral("::1")}, "0.0.0.0"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto first = freePortPair();
        ASSERT_TRUE(first) << "no two free ports";
        std::vector<std::unique_ptr<QTcpServer>> held;
        for (const auto &[family, offset] : c.held) {
            held.push_back(std::make_unique<QTcpServer>());
            ASSERT_TRUE(held.back()->listen(family, quint16(*first + offset)));
        }
        QStringList logs;
        const Logger::Sink previousSink =
            Logger::installSink([&](const QString &line) { logs.append(line); });
        TcpTransportService transport(
            TcpTransportLimits{.firstPort = *first, .lastPort = quint16(*first + c.ports - 1)});
        QStringList accepted;
        transport.onAccepted = [&](const QString &id) { accepted.append(id.section(u':', 0, -2)); };
        const auto port = transport.start();
        Logger::installSink(previousSink);
        ASSERT_TRUE(port) << port.error().toStdString();
        EXPECT_EQ(*port, *first + c.chosen);

        std::vector<std::unique_ptr<QTcpSocket>> dials;
        for (const char *host : {"127.0.0.1", "::1"}) {
            dials.push_back(std::make_unique<QTcpSocket>());
            dials.back()->connectToHost(QHostAddress(QString::fromLatin1(host)), *port);
        }
        // Held ports answer for their family: only the transport's own sockets count.
        EXPECT_TRUE(waitUntil([&] { return accepted.size() >= c.reached.size(); }));
        test_support::processPendingEvents();
        accepted.sort();
        EXPECT_EQ(accepted, c.reached);
        const auto without = std::ranges::count_if(
            logs, [](const QString &line) { return line.contains(QStringLiteral("Not listening on")); });
        if (c.without) {
            EXPECT_EQ(without, 1) << logs.join(u'\n').toStdString();
            EXPECT_TRUE(logs.join(u'\n').contains(
                QStringLiteral("Not listening on %1 port").arg(QLatin1String(c.without))))
                << logs.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(without, 0) << logs.join(u'\n').toStdString();
        }
    }
}

} // namespace
