#include "core/clock/manual_clock.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/fake_mdns_facility.h"
#include "support/fake_secure_store.h"
#include "support/sealed_frame_count.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>

using namespace std::chrono_literals;
using lan_test::run;
using lan_test::waitUntil;

namespace {

using Json = nlohmann::ordered_json;

class FakeSnapshotSource final : public LanSnapshotSource {
public:
    QCoro::Task<Json> collectAllLocalData() override {
        ++collected;
        co_return Json(snapshot);
    }
    QCoro::Task<Result<LanApplied>> applyPeerData(Json data) override {
        LanApplied outcome;
        if (keepsOwnTags && data.contains("tags"))
            for (const Json &row : data["tags"])
                outcome.keptHere[size_t(LanRowKind::tag)].append(QString::fromStdString(row.value("id", "")));
        applied.push_back(std::move(data));
        co_return outcome;
    }
    Json snapshot = Json::object();
    std::vector<Json> applied;
    int collected = 0;
    // Every tag that arrives loses to the one held here, as with a peer whose rule disagrees.
    bool keepsOwnTags = false;
};

TcpTransportLimits loopbackLimits() {
    return TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)};
}

// One device: its own secure store, discovery table, transport and data.
struct Device {
    Device(QString id, QString name, ManualClock &clock, TcpTransportLimits limits = loopbackLimits())
        : id(std::move(id)), name(std::move(name)), clock(clock), transport(std::move(limits)) {}

    void start() {
        run(service.start(id, name, SyncMode::lan));
        ASSERT_TRUE(service.isRunning());
        m_sealedHandled = countHandledSealedFrames(transport);
        clock.advance(LanSyncService::kBrowseDelay);
    }
    int sealedHandled() const { return *m_sealedHandled; }
    quint16 port() const { return *transport.port(); }
    // A fixed discovery table: the other device as the network would announce it.
    void sees(const Device &other, const QString &host = QStringLiteral("127.0.0.1")) {
        MdnsService found{
            .name = other.name, .type = "_tarnel._tcp", .port = other.port(), .addresses = {host}};
        found.attributes.insert(QStringLiteral("did"), other.id);
        mdns.play(MdnsFacility::EventKind::resolved, found);
    }

    QString id;
    QString name;
    ManualClock &clock;
    FakeSecureStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    FakeMdnsFacility mdns;
    PeerDiscoveryService discovery{mdns};
    TcpTransportService transport;
    FakeSnapshotSource data;
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};

private:
    std::shared_ptr<int> m_sealedHandled = std::make_shared<int>(0);
};

class LanSyncServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
        a.start();
        b.start();
        a.sees(b);
        b.sees(a);
    }
    void TearDown() override { Logger::installSink(previousSink); }

    // B asks, A answers with the session it already holds; both show the same code.
    std::pair<LanPairing, LanPairing> pairUp() {
        auto fromB = run(b.service.startPairing(a.id));
        EXPECT_TRUE(fromB);
        auto fromA = run(a.service.startPairing(b.id));
        EXPECT_TRUE(fromA);
        if (!fromA || !fromB) return {};
        return {*fromA, *fromB};
    }
    // Both users confirm, A first; the pairing completes on each side once the other's
    // confirmation has arrived.
    std::pair<LanPairing, LanPairing> pairBoth() {
        auto [onA, onB] = pairUp();
        EXPECT_TRUE(run(a.service.confirmPairing(onA)));
        EXPECT_TRUE(run(b.service.confirmPairing(onB)));
        EXPECT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }));
        return {onA, onB};
    }
    // Linked, over one connection on each side.
    bool linkedOnce() const {
        return a.service.peerCount() == 1 && b.service.peerCount() == 1 &&
               a.transport.connectionIds().size() == 1 && b.transport.connectionIds().size() == 1;
    }
    int logsContaining(const QString &text) const {
        return int(std::ranges::count_if(logs, [&](const QString &line) { return line.contains(text); }));
    }

    ManualClock clock;
    Device a{QStringLiteral("a"), QStringLiteral("Laptop"), clock};
    Device b{QStringLiteral("b"), QStringLiteral("Desk"), clock};
    QStringList logs;
    Logger::Sink previousSink;
};

TEST_F(LanSyncServiceTest, PairsByCodeOnBothSidesThenKeepsInStep) {
    a.data.snapshot = {{"tags", Json::array({{{"id", "from a"}}})}};
    b.data.snapshot = {{"tags", Json::array({{{"id", "from b"}}})}};
    auto [onA, onB] = pairUp();
    EXPECT_EQ(onA.sas, onB.sas);
    EXPECT_EQ(onA.sas.size(), 6);
    EXPECT_EQ(onA.deviceName, QStringLiteral("Desk"));
    EXPECT_EQ(a.service.peerCount(), 0) << "nothing is trusted before the users confirm";

    ASSERT_TRUE(run(a.service.confirmPairing(onA)));
    // A's request, handled by B before B's user confirms; A's snapshot waits for B's user.
    ASSERT_TRUE(waitUntil([&] { return b.sealedHandled() == 1; }));
    EXPECT_TRUE(b.data.applied.empty()) << "B has not confirmed: it ignores A's request";
    EXPECT_TRUE(a.data.applied.empty()) << "A gets nothing from an untrusted session";

    ASSERT_TRUE(run(b.service.confirmPairing(onB)));
    ASSERT_TRUE(waitUntil([&] { return !a.data.applied.empty() && !b.data.applied.empty(); }));
    EXPECT_EQ(a.data.applied.front(), b.data.snapshot);
    EXPECT_EQ(b.data.applied.back(), a.data.snapshot);
    EXPECT_EQ(a.service.peerCount(), 1);
    EXPECT_EQ(b.service.connectedPeerNames(), (QList<std::pair<QString, QString>>{{"a", "Laptop"}}));
    EXPECT_EQ(run(a.service.trustedDevices()).front().publicKey,
              QString::fromLatin1(onA.peerStaticPublicKey.toBase64()));

    const size_t before = b.data.applied.size();
    a.data.snapshot = {{"tags", Json::array({{{"id", "changed on a"}}})}};
    a.service.onLocalChangeQueued();
    clock.advance(LanSyncService::kBroadcastDelay);
    ASSERT_TRUE(waitUntil([&] { return b.data.applied.size() > before; }));
    EXPECT_EQ(b.data.applied.back(), a.data.snapshot);

    run(a.service.revokeDevice(b.id));
    EXPECT_EQ(a.service.peerCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return b.service.peerCount() == 0; }));
    EXPECT_TRUE(run(a.service.trustedDevices()).isEmpty());
}

// A row kept here goes back to the peer whose copy lost. Two devices that each keep their own
// copy by their reckoning answer each other once, not for ever.
TEST_F(LanSyncServiceTest, DevicesThatEachKeepTheirOwnCopyAnswerOnceAndStop) {
    a.data.snapshot = {
        {"tags", Json::array({{{"id", "shared"}, {"updated_at", "2026-03-01T10:00:00.000Z"}}})}};
    b.data.snapshot = {
        {"tags", Json::array({{{"id", "shared"}, {"updated_at", "2026-03-01T10:30:00.000"}}})}};
    a.data.keepsOwnTags = b.data.keepsOwnTags = true;
    pairBoth();
    // Each side's snapshot, its answer to the other's request, and one answer to each kept row.
    ASSERT_TRUE(waitUntil([&] { return a.data.applied.size() >= 2 && b.data.applied.size() >= 2; }));
    size_t seen = 0;
    for (int quiet = 0; quiet < 50; ++quiet) {
        waitUntil([] { return false; }, 5ms);
        const size_t now = a.data.applied.size() + b.data.applied.size();
        if (now != seen) quiet = 0;
        seen = now;
        ASSERT_LE(seen, 8u) << "the two devices keep answering each other";
    }
    // On a busy machine the last answer may still be on its way after the quiet stretch.
    EXPECT_TRUE(waitUntil([&] {
        return a.data.applied.back() == b.data.snapshot && b.data.applied.back() == a.data.snapshot;
    }));
    EXPECT_LE(a.data.applied.size() + b.data.applied.size(), 8u)
        << "the two devices keep answering each other";
    EXPECT_EQ(a.data.applied.back(), b.data.snapshot);
    EXPECT_EQ(b.data.applied.back(), a.data.snapshot);
}

TEST_F(LanSyncServiceTest, ConfirmTrustsOnlyTheSessionTheUserSaw) {
    auto [onA, onB] = pairUp();
    LanPairing forged = onA;
    forged.peerStaticPublicKey[0] = char(forged.peerStaticPublicKey[0] ^ 1);
    EXPECT_FALSE(run(a.service.confirmPairing(forged)));
    LanPairing otherConnection = onA;
    otherConnection.connectionId = QStringLiteral("127.0.0.1:1");
    EXPECT_FALSE(run(a.service.confirmPairing(otherConnection)));
    EXPECT_TRUE(run(a.service.trustedDevices()).isEmpty());
    EXPECT_EQ(a.service.peerCount(), 0);
}

TEST_F(LanSyncServiceTest, PairingAnUnknownDeviceAnswersNoneAtOnce) {
    EXPECT_EQ(run(a.service.startPairing(QStringLiteral("nobody"))), std::nullopt);
}

TEST_F(LanSyncServiceTest, PairingTimesOutWhenNoSessionComes) {
    // A silent listener that accepts and never answers the handshake.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    MdnsService ghost{
        .name = "Ghost", .type = "_tarnel._tcp", .port = silent.serverPort(), .addresses = {"127.0.0.1"}};
    ghost.attributes.insert(QStringLiteral("did"), QStringLiteral("ghost"));
    a.mdns.play(MdnsFacility::EventKind::resolved, ghost);
    std::optional<std::optional<LanPairing>> answer;
    auto waiter = test_support::awaitInto(a.service.startPairing(QStringLiteral("ghost")), answer);
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    EXPECT_FALSE(answer);
    clock.advance(LanSyncService::kPairingWait);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_EQ(logsContaining(QStringLiteral("Pairing handshake with ghost timed out")), 1);
}

// A third process that claims B's id with its own key, bound to its own address. It speaks only
// the handshake, as a peer of today that sends nothing else would; it keeps the text of every
// sealed frame that it can open.
class HostilePeer {
public:
    HostilePeer(const char *address, QString deviceId, quint16 port,
                X25519KeyPair staticKey = *LanCrypto::generateKeyPair())
        : m_session(QStringLiteral("hostile"), LanRole::initiator,
                    LanIdentity{.staticKey = std::move(staticKey), .deviceId = std::move(deviceId)},
                    *LanCrypto::generateKeyPair()) {
        socket.bind(QHostAddress(QString::fromLatin1(address)));
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            m_buffer += socket.readAll();
            for (qsizetype end; (end = m_buffer.indexOf('\n')) >= 0;) {
                auto json = Json::parse(m_buffer.left(end).toStdString());
                m_buffer.remove(0, end + 1);
                auto frame = *TcpMessage::fromJson(json);
                if (frame.type == u"enc") {
                    if (auto text = m_session.open(frame.payload)) opened.append(*text);
                    continue;
                }
                auto step = m_session.handle(frame);
                for (const auto &reply : step.send)
                    send(reply);
            }
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    }
    void handshake() { send(m_session.hello()); }
    bool established() const { return m_session.isEstablished(); }
    void send(const TcpMessage &frame) { socket.write(frame.encode() + '\n'); }
    bool closed() { return socket.state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket socket;
    QStringList opened;

private:
    LanSession m_session;
    QByteArray m_buffer;
};

TEST_F(LanSyncServiceTest, AnImpostorOfATrustedDeviceNeitherGetsTrustNorDisplacesIt) {
    a.data.snapshot = {{"tags", Json::array({{{"id", "secret"}}})}};
    auto [onA, onB] = pairUp();
    ASSERT_TRUE(run(a.service.confirmPairing(onA)));
    ASSERT_TRUE(run(b.service.confirmPairing(onB)));
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1; }));

    HostilePeer impostor("127.0.0.7", b.id, a.port());
    impostor.handshake();
    ASSERT_TRUE(waitUntil([&] { return impostor.closed(); }));
    EXPECT_EQ(logsContaining(QStringLiteral("Key mismatch for known device b")), 1);
    EXPECT_EQ(a.service.peerCount(), 1);
    EXPECT_EQ(a.service.connectedPeerNames().front().first, b.id);

    // The real device still gets A's changes over its session.
    const size_t before = b.data.applied.size();
    a.service.onLocalChangeQueued();
    clock.advance(LanSyncService::kBroadcastDelay);
    EXPECT_TRUE(waitUntil([&] { return b.data.applied.size() > before; }));
}

// A peer of today sends no keep-alives and never looks at one: it may be quiet for as long as it
// likes, and what it is sent meanwhile it can ignore as an unknown sealed message.
TEST_F(LanSyncServiceTest, AQuietPeerOfTodayStaysConnectedAndIsSentKeepAlivesItMayIgnore) {
    const X25519KeyPair key = *LanCrypto::generateKeyPair();
    ASSERT_TRUE(
        run(a.trusted.add(TrustedDevice{.deviceId = QStringLiteral("today"),
                                        .name = QStringLiteral("Old laptop"),
                                        .publicKey = QString::fromLatin1(key.publicKey.toBase64())})));
    HostilePeer today("127.0.0.5", QStringLiteral("today"), a.port(), key);
    today.handshake();
    ASSERT_TRUE(waitUntil([&] { return today.established() && a.service.peerCount() == 1; }));
    // Two minutes without a word from it.
    for (int round = 0; round < 24; ++round) {
        const qsizetype before = today.opened.size();
        clock.advance(LanSyncService::kKeepAliveInterval);
        ASSERT_TRUE(waitUntil([&] { return today.opened.size() > before || today.closed(); }));
    }
    EXPECT_FALSE(today.closed());
    EXPECT_EQ(a.service.peerCount(), 1);
    EXPECT_EQ(today.opened, QStringList(24, QStringLiteral(R"({"t":"keep_alive"})")));
    EXPECT_EQ(logsContaining(QStringLiteral("Dropping connection")), 0);
}

// While the two users compare codes, strangers fill every other slot of the device that was
// dialled: the pairing keeps its connection, and a newcomer takes a stranger's.
TEST_F(LanSyncServiceTest, APairingWaitingForItsUsersKeepsItsSlot) {
    TcpTransportLimits few = loopbackLimits();
    few.maxConnections = 4;
    Device host{QStringLiteral("c"), QStringLiteral("Tablet"), clock, few};
    Device guest{QStringLiteral("d"), QStringLiteral("Phone"), clock};
    host.start();
    guest.start();
    host.sees(guest);
    guest.sees(host);
    auto onGuest = run(guest.service.startPairing(host.id));
    auto onHost = run(host.service.startPairing(guest.id));
    ASSERT_TRUE(onGuest && onHost);

    // Three strangers take the other slots, each from an address of its own, then a fourth comes.
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    const auto stranger = [&](const char *address) {
        strangers.push_back(std::make_unique<QTcpSocket>());
        strangers.back()->bind(QHostAddress(QString::fromLatin1(address)));
        strangers.back()->connectToHost(QHostAddress::LocalHost, host.port());
    };
    for (const char *address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
        stranger(address);
    ASSERT_TRUE(waitUntil([&] { return host.transport.connectionIds().size() == 4; }));
    stranger("127.0.0.5");
    ASSERT_TRUE(
        waitUntil([&] { return logsContaining(QStringLiteral("Connection cap reached, closing")) == 1; }));
    EXPECT_EQ(host.transport.connectionIds().value(0).section(u':', 0, 0), QStringLiteral("127.0.0.1"))
        << "the pairing lost its slot";

    EXPECT_TRUE(run(host.service.confirmPairing(*onHost)));
    EXPECT_TRUE(run(guest.service.confirmPairing(*onGuest)));
    EXPECT_TRUE(waitUntil([&] { return host.service.peerCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return guest.service.peerCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return strangers.front()->state() == QAbstractSocket::UnconnectedState; }))
        << "the oldest stranger gives way";
    run(host.service.stop());
    run(guest.service.stop());
}

TEST_F(LanSyncServiceTest, ANewerConnectionReplacesTheOlderOnlyOnceItProvedTheKey) {
    auto [onA, onB] = pairUp();
    ASSERT_TRUE(run(a.service.confirmPairing(onA)));
    ASSERT_TRUE(run(b.service.confirmPairing(onB)));
    ASSERT_TRUE(waitUntil([&] { return b.service.peerCount() == 1; }));
    // B again, on a second connection with its own key (a restart whose old socket lingers).
    auto bKey = run([](LanIdentityService &identity) -> QCoro::Task<X25519KeyPair> {
        auto pair = co_await identity.keyPair();
        co_return pair.value();
    }(b.identity));
    HostilePeer again("127.0.0.6", b.id, a.port(), bKey);
    again.handshake();
    ASSERT_TRUE(waitUntil([&] { return again.established(); }));
    ASSERT_TRUE(waitUntil([&] { return b.service.peerCount() == 0; })) << "the older connection was closed";
    EXPECT_EQ(a.service.peerCount(), 1);
    EXPECT_FALSE(again.closed());
}

TEST_F(LanSyncServiceTest, AnUntrustedSessionWaitsForPairingThenCloses) {
    auto [onA, onB] = pairUp();
    ASSERT_EQ(a.transport.connectionIds().size(), 1);
    clock.advance(LanSyncService::kHandshakeDeadline);
    EXPECT_EQ(a.transport.connectionIds().size(), 1)
        << "an established session outlives the handshake deadline";
    clock.advance(LanSyncService::kUntrustedLifetime);
    ASSERT_TRUE(waitUntil([&] { return a.transport.connectionIds().isEmpty(); }));
    EXPECT_FALSE(run(a.service.confirmPairing(onA)));
}

TEST_F(LanSyncServiceTest, ANetworkChangeRestartsDiscoveryThenSweeps) {
    pairBoth();
    a.service.onConnectivityChanged(false);
    clock.advance(LanSyncService::kConnectivitySettle);
    EXPECT_EQ(a.service.discoveredPeers().size(), 1) << "no network: nothing restarts";

    a.service.onConnectivityChanged(true);
    clock.advance(LanSyncService::kConnectivitySettle / 2);
    a.service.onConnectivityChanged(true);
    clock.advance(LanSyncService::kConnectivitySettle / 2);
    EXPECT_EQ(a.service.discoveredPeers().size(), 1) << "the wait starts again at each change";
    clock.advance(LanSyncService::kConnectivitySettle / 2);
    EXPECT_TRUE(a.service.discoveredPeers().isEmpty()) << "discovery restarted";
    EXPECT_TRUE(a.mdns.advertised && a.mdns.isBrowsing());

    // The sweep 2 s later connects to the trusted peer again once it is found.
    a.service.disconnectFromDevice(b.id);
    ASSERT_TRUE(waitUntil([&] { return b.service.peerCount() == 0; }));
    a.sees(b);
    clock.advance(LanSyncService::kConnectivitySettle);
    EXPECT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }));
}

TEST_F(LanSyncServiceTest, AnAdvertisementDoesNotMoveARecentlyGoodPeer) {
    pairBoth();
    // A, whose id sorts first, dials B itself once, which makes B's address a good one. B, which
    // A has not come back to for longer than it waits, dials too: the two end with one link.
    a.service.disconnectFromDevice(b.id);
    ASSERT_TRUE(waitUntil([&] { return b.service.peerCount() == 0; }));
    clock.advance(LanSyncService::kSweepInterval);
    ASSERT_TRUE(waitUntil([&] { return linkedOnce(); }));

    // Someone announces B's id at another address; A keeps to the address that worked.
    QTcpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    MdnsService moved{
        .name = "Desk", .type = "_tarnel._tcp", .port = elsewhere.serverPort(), .addresses = {"127.0.0.1"}};
    moved.attributes.insert(QStringLiteral("did"), b.id);
    a.mdns.play(MdnsFacility::EventKind::resolved, moved);
    a.service.disconnectFromDevice(b.id);
    ASSERT_TRUE(waitUntil([&] { return b.service.peerCount() == 0; }));
    clock.advance(LanSyncService::kSweepInterval);
    EXPECT_TRUE(waitUntil([&] { return linkedOnce(); }));
    EXPECT_FALSE(elsewhere.hasPendingConnections());
}

TEST_F(LanSyncServiceTest, StoppingDuringPairingAnswersNoneAtOnce) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    MdnsService ghost{
        .name = "Ghost", .type = "_tarnel._tcp", .port = silent.serverPort(), .addresses = {"127.0.0.1"}};
    ghost.attributes.insert(QStringLiteral("did"), QStringLiteral("ghost"));
    a.mdns.play(MdnsFacility::EventKind::resolved, ghost);
    std::optional<std::optional<LanPairing>> answer;
    auto waiter = test_support::awaitInto(a.service.startPairing(QStringLiteral("ghost")), answer);
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    run(a.service.stop());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::nullopt);
}

TEST_F(LanSyncServiceTest, IdleConnectionsAndFloodsAreDroppedWithoutLockingOutThePeer) {
    std::vector<std::unique_ptr<HostilePeer>> flood;
    for (int i = 0; i < 6; ++i)
        flood.push_back(std::make_unique<HostilePeer>("127.0.0.9", QStringLiteral("x"), a.port()));
    // Four are let in from one address; the rest are closed at once.
    ASSERT_TRUE(waitUntil([&] {
        return a.transport.connectionIds().size() == 4 &&
               std::ranges::count_if(flood, [](auto &peer) { return peer->closed(); }) == 2;
    }));
    clock.advance(LanSyncService::kHandshakeDeadline);
    ASSERT_TRUE(
        waitUntil([&] { return std::ranges::all_of(flood, [](auto &peer) { return peer->closed(); }); }));
    EXPECT_TRUE(a.transport.connectionIds().isEmpty());
    auto [onA, onB] = pairUp();
    EXPECT_EQ(onA.sas, onB.sas);

    // An oversized frame before the handshake ends the connection.
    HostilePeer big("127.0.0.8", QStringLiteral("y"), a.port());
    big.socket.write(QByteArray(100 * 1024, 'x'));
    EXPECT_TRUE(waitUntil([&] { return big.closed(); }));
}

TEST_F(LanSyncServiceTest, StrangersHoldingEverySlotDoNotLockOutATrustedDevice) {
    // Their own clocks, so that the dialer's sweep does not expire the strangers' handshakes.
    ManualClock dialerClock, targetClock;
    Device dialer{QStringLiteral("c"), QStringLiteral("Tablet"), dialerClock};
    Device target{QStringLiteral("d"), QStringLiteral("Phone"), targetClock};
    dialer.start();
    target.start();
    dialer.sees(target);
    target.sees(dialer);
    auto onTarget = run(target.service.startPairing(dialer.id));
    auto onDialer = run(dialer.service.startPairing(target.id));
    ASSERT_TRUE(onTarget && onDialer);
    ASSERT_TRUE(run(dialer.service.confirmPairing(*onDialer)));
    ASSERT_TRUE(run(target.service.confirmPairing(*onTarget)));
    // The dialer stores the target only once the target's confirmation reached it, which may be
    // after the target stored the dialer: a connection dropped before then leaves it unpaired.
    ASSERT_EQ(run(target.service.pairingSettled(*onTarget)), PairingOutcome::paired);
    ASSERT_EQ(run(dialer.service.pairingSettled(*onDialer)), PairingOutcome::paired);
    dialer.service.disconnectFromDevice(target.id);
    ASSERT_TRUE(waitUntil([&] { return target.transport.connectionIds().isEmpty(); }));

    // Four addresses each finish a handshake as strangers: only the two newest sessions stay.
    const std::array<const char *, 4> addresses{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    std::vector<std::unique_ptr<HostilePeer>> strangers;
    for (const char *address : addresses) {
        strangers.push_back(
            std::make_unique<HostilePeer>(address, QStringLiteral("stranger-") + address, target.port()));
        strangers.back()->handshake();
        ASSERT_TRUE(waitUntil([&] { return strangers.back()->established(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return strangers[0]->closed() && strangers[1]->closed(); }));
    EXPECT_FALSE(strangers[2]->closed() || strangers[3]->closed());
    EXPECT_EQ(logsContaining(QStringLiteral("too many sessions waiting to be paired")), 2);

    // Then they fill every other slot with connections that never speak.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (const char *address : addresses) {
        const int open = address == addresses[2] || address == addresses[3] ? 1 : 0;
        for (int i = open; i < 4; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->bind(QHostAddress(QString::fromLatin1(address)));
            idle.back()->connectToHost(QHostAddress::LocalHost, target.port());
        }
    }
    ASSERT_TRUE(waitUntil([&] { return target.transport.connectionIds().size() == 16; }));

    // The trusted device dials on its sweep, takes a stranger's slot, and the two sync.
    target.data.snapshot = {{"tags", Json::array({{{"id", "from target"}}})}};
    dialerClock.advance(LanSyncService::kSweepInterval);
    ASSERT_TRUE(waitUntil([&] { return !dialer.data.applied.empty(); }));
    EXPECT_EQ(dialer.data.applied.back(), target.data.snapshot);
    EXPECT_EQ(target.service.peerCount(), 1);
    EXPECT_EQ(dialer.service.peerCount(), 1);
    EXPECT_EQ(target.transport.connectionIds().size(), 16);
    EXPECT_EQ(logsContaining(QStringLiteral("Connection cap reached, closing")), 1);
}

// After a restart the keychain may answer slowly. A trusted device and strangers finish their
// handshakes meanwhile; until it answers, none of them is known to be a stranger, so none counts
// against the sessions waiting to be paired, whichever answer comes first.
TEST_F(LanSyncServiceTest, ATrustedDeviceWhoseKeyIsStillBeingLookedUpIsNotDroppedAsAStranger) {
    const X25519KeyPair key = *LanCrypto::generateKeyPair();
    ASSERT_TRUE(
        run(a.trusted.add(TrustedDevice{.deviceId = QStringLiteral("today"),
                                        .name = QStringLiteral("Old laptop"),
                                        .publicKey = QString::fromLatin1(key.publicKey.toBase64())})));
    a.trusted.forget();
    a.store.holdingReads = true;

    // The trusted device connects first, so its session is the oldest; it speaks last, so its
    // lookup is the last to be answered.
    HostilePeer trusted("127.0.0.5", QStringLiteral("today"), a.port(), key);
    ASSERT_TRUE(waitUntil([&] { return a.transport.connectionIds().size() == 1; }));
    std::vector<std::unique_ptr<HostilePeer>> strangers;
    for (const char *address : {"127.0.0.2", "127.0.0.3"}) {
        strangers.push_back(
            std::make_unique<HostilePeer>(address, QStringLiteral("stranger-") + address, a.port()));
        ASSERT_TRUE(
            waitUntil([&] { return a.transport.connectionIds().size() == qsizetype(strangers.size()) + 1; }));
    }
    for (auto &stranger : strangers) {
        stranger->handshake();
        ASSERT_TRUE(waitUntil([&] { return stranger->established(); }));
    }
    trusted.handshake();
    ASSERT_TRUE(waitUntil([&] { return trusted.established() && a.store.held.size() == 3; }));

    a.store.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 || trusted.closed(); }));
    EXPECT_FALSE(trusted.closed());
    EXPECT_EQ(logsContaining(QStringLiteral("too many sessions waiting to be paired")), 0);
    EXPECT_FALSE(strangers[0]->closed() || strangers[1]->closed());

    // A third stranger makes the oldest stranger give way, not the trusted device.
    HostilePeer third("127.0.0.4", QStringLiteral("stranger-127.0.0.4"), a.port());
    third.handshake();
    ASSERT_TRUE(waitUntil([&] { return strangers[0]->closed(); }));
    EXPECT_FALSE(trusted.closed() || strangers[1]->closed() || third.closed());
    EXPECT_EQ(logsContaining(QStringLiteral("too many sessions waiting to be paired")), 1);
    EXPECT_EQ(a.service.peerCount(), 1);
}

// This device knows a connection is a paired device's only once its handshake and the lookup of
// its key are done. Strangers from a few addresses that fill every slot and go on dialling
// meanwhile take the slots of the busiest address, never that of the one proving its key.
TEST_F(LanSyncServiceTest, StrangersDiallingWhileATrustedDeviceProvesItsKeyDoNotCloseIt) {
    enum class Flood { beforeItSpeaks, whileItsKeyIsLookedUp };
    for (const Flood flood : {Flood::beforeItSpeaks, Flood::whileItsKeyIsLookedUp}) {
        SCOPED_TRACE(flood == Flood::beforeItSpeaks ? "before it speaks" : "while its key is looked up");
        logs.clear();
        Device target{QStringLiteral("t"), QStringLiteral("Phone"), clock};
        target.start();
        const X25519KeyPair key = *LanCrypto::generateKeyPair();
        ASSERT_TRUE(run(
            target.trusted.add(TrustedDevice{.deviceId = QStringLiteral("today"),
                                             .name = QStringLiteral("Old laptop"),
                                             .publicKey = QString::fromLatin1(key.publicKey.toBase64())})));
        HostilePeer trusted("127.0.0.6", QStringLiteral("today"), target.port(), key);
        ASSERT_TRUE(waitUntil([&] { return target.transport.connectionIds().size() == 1; }));
        if (flood == Flood::whileItsKeyIsLookedUp) {
            target.trusted.forget();
            target.store.holdingReads = true;
            trusted.handshake();
            ASSERT_TRUE(waitUntil([&] { return trusted.established() && target.store.held.size() == 1; }));
        }

        const std::array<const char *, 4> addresses{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 15 + 16; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->bind(QHostAddress(QString::fromLatin1(addresses[size_t(i) % addresses.size()])));
            idle.back()->connectToHost(QHostAddress::LocalHost, target.port());
            if (i == 14) {
                ASSERT_TRUE(waitUntil([&] { return target.transport.connectionIds().size() == 16; }));
            }
        }
        // Each of the sixteen after the table filled was refused or closed a stranger's slot.
        ASSERT_TRUE(
            waitUntil([&] { return logsContaining(QStringLiteral("Connection cap reached")) == 16; }));
        EXPECT_GT(logsContaining(QStringLiteral("Connection cap reached, closing")), 0);

        if (flood == Flood::beforeItSpeaks) trusted.handshake();
        target.store.releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return target.service.peerCount() == 1 || trusted.closed(); }));
        EXPECT_FALSE(trusted.closed());
        EXPECT_EQ(target.transport.connectionIds().size(), 16);
        run(target.service.stop());
    }
}

TEST_F(LanSyncServiceTest, AnOversizedSnapshotGivesOneErrorAndNoReconnectLoop) {
    // A small limit stands for the real 32 MiB, so that the test does not depend on how fast
    // this machine seals a snapshot of that size.
    TcpTransportLimits small = loopbackLimits();
    small.largeFrameLimit = 256 * 1024;
    Device sender{QStringLiteral("c"), QStringLiteral("Tablet"), clock, small};
    Device receiver{QStringLiteral("d"), QStringLiteral("Phone"), clock};
    sender.start();
    receiver.start();
    sender.sees(receiver);
    receiver.sees(sender);
    sender.data.snapshot = {
        {"tags", Json::array({{{"id", std::string(size_t(small.largeFrameLimit), 'x')}}})}};
    auto fromReceiver = run(receiver.service.startPairing(sender.id));
    auto fromSender = run(sender.service.startPairing(receiver.id));
    ASSERT_TRUE(fromReceiver && fromSender);
    ASSERT_TRUE(run(sender.service.confirmPairing(*fromSender)));
    ASSERT_TRUE(run(receiver.service.confirmPairing(*fromReceiver)));
    // The snapshot was built once, as the pairing completed on the receiver's request.
    ASSERT_TRUE(waitUntil([&] { return sender.sealedHandled() == 1; }));
    EXPECT_EQ(sender.data.collected, 1);
    for (int sweep = 0; sweep < 3; ++sweep)
        clock.advance(LanSyncService::kSweepInterval);
    EXPECT_EQ(logsContaining(QStringLiteral("too large to send")), 1);
    ASSERT_EQ(sender.service.unsentRows().size(), 1);
    EXPECT_EQ(sender.service.unsentRows().front().kind, LanRowKind::tag);

    // A change that fits goes out on the same connection, after anything sent before it.
    sender.data.snapshot = {{"tags", Json::array({{{"id", "small"}}})}};
    sender.service.onLocalChangeQueued();
    clock.advance(LanSyncService::kBroadcastDelay);
    ASSERT_TRUE(waitUntil([&] { return !receiver.data.applied.empty(); }));
    EXPECT_EQ(receiver.data.applied, std::vector<Json>{sender.data.snapshot})
        << "nothing oversized went on the wire";
    EXPECT_EQ(sender.service.peerCount(), 1);
    EXPECT_EQ(receiver.service.peerCount(), 1);
    EXPECT_EQ(logsContaining(QStringLiteral("too large to send")), 1);
    EXPECT_EQ(logsContaining(QStringLiteral("Frame too large")), 0);
    EXPECT_EQ(logsContaining(QStringLiteral("Dropping connection")), 0);
}

TEST_F(LanSyncServiceTest, AWipedIdentityIsNoticedByThePairedDevice) {
    pairBoth();
    b.store.entries.clear();
    run(b.service.forgetIdentity());
    ASSERT_TRUE(b.service.isRunning());
    EXPECT_TRUE(run(b.service.trustedDevices()).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 0; }));
    clock.advance(LanSyncService::kBrowseDelay);
    a.sees(b);
    // A, whose id sorts first, reconnects on its sweep and meets another key under B's id.
    clock.advance(LanSyncService::kSweepInterval);
    ASSERT_TRUE(waitUntil([&] { return logsContaining(QStringLiteral("static key mismatch")) >= 1; }))
        << logs.join(u'\n').toStdString();
    EXPECT_EQ(logsContaining(QStringLiteral("Key mismatch for known device b")), 1);
    EXPECT_EQ(a.service.peerCount(), 0);
}

TEST_F(LanSyncServiceTest, StoppingWhileWaitingToRedialEndsTheWaitAndLeavesNoTimer) {
    auto [onA, onB] = pairUp();
    ASSERT_TRUE(run(a.service.confirmPairing(onA)));
    ASSERT_TRUE(run(b.service.confirmPairing(onB)));
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1; }));
    run(b.service.stop());
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 0; }));
    // A, whose id sorts first, dials B's closed port on its sweep and waits to try again.
    clock.advance(LanSyncService::kSweepInterval);
    ASSERT_TRUE(waitUntil([&] { return logsContaining(QStringLiteral("Failed to connect")) >= 1; }))
        << logs.join(u'\n').toStdString();
    ASSERT_GT(clock.pendingTimers(), 0);

    run(a.service.stop());
    EXPECT_EQ(clock.pendingTimers(), 0) << "the redial wait outlived the stop";
    clock.advance(3 * LanSyncService::kRetryPause);
    EXPECT_EQ(logsContaining(QStringLiteral("Gave up connecting")), 0);
    EXPECT_EQ(logsContaining(QStringLiteral("Failed to connect")), 1);
}

TEST_F(LanSyncServiceTest, APairingStillWaitingEndsWhenItsServiceIsDestroyed) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    auto c = std::make_unique<Device>(QStringLiteral("c"), QStringLiteral("Tablet"), clock);
    c->start();
    MdnsService gone{.name = "Gone", .type = "_tarnel._tcp", .port = deadPort, .addresses = {"127.0.0.1"}};
    gone.attributes.insert(QStringLiteral("did"), QStringLiteral("z"));
    c->mdns.play(MdnsFacility::EventKind::resolved, gone);
    std::optional<std::optional<LanPairing>> pairing;
    auto waiter = test_support::awaitInto(c->service.startPairing(QStringLiteral("z")), pairing);
    // The dial fails and the pairing waits for its answer while a redial is pending.
    ASSERT_TRUE(waitUntil([&] { return logsContaining(QStringLiteral("Failed to connect")) >= 1; }));
    ASSERT_FALSE(pairing.has_value());

    c.reset();
    ASSERT_TRUE(pairing.has_value()) << "the pairing was left waiting on a dead service";
    EXPECT_FALSE(*pairing);
}

} // namespace

TEST_F(LanSyncServiceTest, ChangesMadeWhileOneIsSentArriveInOrderAndTheLastWins) {
    a.data.snapshot = {{"tags", Json::array({{{"id", "n"}, {"n", -1}}})}};
    auto [onA, onB] = pairUp();
    ASSERT_TRUE(run(a.service.confirmPairing(onA)));
    ASSERT_TRUE(run(b.service.confirmPairing(onB)));
    // A's request at its confirmation, and its snapshot once B's user confirmed too.
    ASSERT_TRUE(waitUntil([&] { return b.sealedHandled() == 2; }));
    const size_t before = b.data.applied.size();
    // Every change is made while earlier ones are still being sealed; the earliest are the
    // largest, so their seals would finish last.
    constexpr int kChanges = 24;
    const auto nOf = [](const Json &snapshot) { return snapshot["tags"][0].value("n", -1); };
    for (int i = 0; i < kChanges; ++i) {
        a.data.snapshot = {
            {"tags",
             Json::array(
                 {{{"id", "n"}, {"n", i}, {"pad", std::string(size_t(kChanges - i) * 40000, 'x')}}})}};
        a.service.onLocalChangeQueued();
        clock.advance(LanSyncService::kBroadcastDelay);
    }
    ASSERT_TRUE(waitUntil(
        [&] { return b.data.applied.size() > before && nOf(b.data.applied.back()) == kChanges - 1; }));
    std::vector<int> order;
    for (size_t i = before; i < b.data.applied.size(); ++i)
        order.push_back(nOf(b.data.applied[i]));
    EXPECT_TRUE(std::ranges::is_sorted(order) && std::ranges::adjacent_find(order) == order.end())
        << testing::PrintToString(order);
    EXPECT_EQ(logsContaining(QStringLiteral("Failed to open")), 0);
}

TEST_F(LanSyncServiceTest, ASessionClosedWhileASealIsInFlightDropsItsResult) {
    enum class Closing { disconnect, stop };
    for (Closing closing : {Closing::disconnect, Closing::stop}) {
        SCOPED_TRACE(int(closing));
        Device sender{QStringLiteral("a") + QString::number(int(closing)), QStringLiteral("Laptop"), clock};
        Device receiver{QStringLiteral("b") + QString::number(int(closing)), QStringLiteral("Desk"), clock};
        sender.start();
        receiver.start();
        sender.sees(receiver);
        receiver.sees(sender);
        auto fromReceiver = run(receiver.service.startPairing(sender.id));
        auto fromSender = run(sender.service.startPairing(receiver.id));
        ASSERT_TRUE(fromReceiver && fromSender);
        ASSERT_TRUE(run(sender.service.confirmPairing(*fromSender)));
        ASSERT_TRUE(run(receiver.service.confirmPairing(*fromReceiver)));
        ASSERT_TRUE(waitUntil([&] { return sender.service.peerCount() == 1; }));
        // Each side's request, handled by the other (neither has data to send).
        ASSERT_TRUE(waitUntil([&] { return sender.sealedHandled() == 1 && receiver.sealedHandled() == 1; }));
        const size_t before = receiver.data.applied.size();

        sender.data.snapshot = {
            {"tags", Json::array({{{"id", "pad"}, {"name", std::string(8 * 1024 * 1024, 'x')}}})}};
        sender.service.onLocalChangeQueued();
        clock.advance(LanSyncService::kBroadcastDelay);
        ASSERT_TRUE(waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() > 0; }))
            << "the seal runs in a worker";
        if (closing == Closing::disconnect)
            sender.service.disconnectFromDevice(receiver.id);
        else
            run(sender.service.stop());
        ASSERT_TRUE(waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
        // The seal's result is delivered to this thread as a posted event.
        test_support::processPendingEvents();
        EXPECT_EQ(receiver.data.applied.size(), before) << "nothing sealed for the closed session is sent";
        EXPECT_EQ(logsContaining(QStringLiteral("no connection")), 0);
        EXPECT_EQ(sender.service.peerCount(), 0);
        run(sender.service.stop());
        run(receiver.service.stop());
    }
}

namespace {

// Sync switched off (or a logout) while the start waits for the keyring to hand out the
// identity: that start must not open a port or announce the device afterwards.
TEST(LanSyncServiceStartTest, AStartThatStraddlesAStopOpensNoPortAndAdvertisesNothing) {
    ManualClock clock;
    Device device(QStringLiteral("a"), QStringLiteral("Laptop"), clock);
    device.store.holdingReads = true;
    bool started = false;
    auto starting =
        test_support::awaitInto(device.service.start(device.id, device.name, SyncMode::lan), started);
    ASSERT_FALSE(device.store.held.isEmpty());
    run(device.service.stop());
    device.store.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return started; }));
    EXPECT_FALSE(device.service.isRunning());
    EXPECT_FALSE(device.transport.port().has_value());
    EXPECT_FALSE(device.mdns.advertised.has_value());

    device.start();
    EXPECT_TRUE(device.transport.port().has_value());
    EXPECT_TRUE(device.mdns.advertised.has_value());
    run(device.service.stop());
}

} // namespace
