// A paired device seen over two networks, as the daemon reports it: once per network, each
// resolving to the device's address there. When the network that carried the link goes, the
// device stays listed at its other address, and the link is dialled again there.
#include "core/clock/manual_clock.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "daemon_fed_mdns.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/fake_secure_store.h"
#include "support/linked_lan_device.h"

#include <gtest/gtest.h>

#include <avahi-common/address.h>

using lan_test::run;
using lan_test::waitUntil;

namespace {

using Json = nlohmann::ordered_json;
using Record = MdnsRecordTable::Record;

class NoData final : public LanSnapshotSource {
public:
    QCoro::Task<Json> collectAllLocalData() override { co_return Json::object(); }
    QCoro::Task<Result<LanApplied>> applyPeerData(Json) override { co_return LanApplied{}; }
};

struct Device {
    Device(QString id, QString name, ManualClock &clock)
        : id(std::move(id)), name(std::move(name)), clock(clock) {}

    QString publicKey() {
        return run([](LanIdentityService &identity) -> QCoro::Task<QString> {
            auto loading = identity.keyPair();
            auto pair = co_await loading;
            co_return pair ? QString::fromLatin1(pair->publicKey.toBase64()) : QString();
        }(identity));
    }
    // As a pairing in the past would have left it.
    bool trusts(Device &other) {
        return bool(run(trusted.add(
            TrustedDevice{.deviceId = other.id, .name = other.name, .publicKey = other.publicKey()})));
    }

    QString id;
    QString name;
    ManualClock &clock;
    FakeSecureStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    DaemonFedMdns mdns;
    PeerDiscoveryService discovery{mdns};
    TcpTransportService transport{TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)}};
    NoData data;
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};
};

class LanPeerNetworksTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
        run(a.service.start(a.id, a.name, SyncMode::lan));
        run(b.service.start(b.id, b.name, SyncMode::lan));
        ASSERT_TRUE(a.trusts(b) && b.trusts(a));
        clock.advance(LanSyncService::kBrowseDelay);
    }
    void TearDown() override {
        run(a.service.stop());
        run(b.service.stop());
        Logger::installSink(previousSink);
    }

    ManualClock clock;
    Device a{QStringLiteral("a"), QStringLiteral("Laptop"), clock};
    Device b{QStringLiteral("b"), QStringLiteral("Desk"), clock};
    QStringList logs;
    Logger::Sink previousSink;
};

TEST_F(LanPeerNetworksTest, ALinkLostWithItsNetworkIsDialledAgainOverTheNetworkThatRemains) {
    // B listens at 127.0.0.1; its address on the wired network is 127.0.0.2, through a link.
    const quint16 port = *b.transport.port();
    StallingLink wired(port, QHostAddress(QStringLiteral("127.0.0.2")), port);
    ASSERT_EQ(wired.port(), port);
    const auto deskOn = [](int interface) {
        return Record{.interface = interface,
                      .protocol = AVAHI_PROTO_INET,
                      .name = QStringLiteral("Desk"),
                      .type = QStringLiteral("_tarnel._tcp"),
                      .domain = QStringLiteral("local")};
    };
    const Record overWire = deskOn(2), overAir = deskOn(3);

    // A, whose id sorts first, dials B as soon as it has it, at the address it has then.
    a.mdns.browserNew(overWire);
    ASSERT_EQ(a.mdns.asked.size(), 1u);
    a.mdns.resolverFound(overWire, QStringLiteral("127.0.0.2"), port, b.id);
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    a.mdns.browserNew(overAir);
    ASSERT_EQ(a.mdns.asked.size(), 2u);
    a.mdns.resolverFound(overAir, QStringLiteral("127.0.0.1"), port, b.id);
    ASSERT_EQ(wired.dials(), 1);

    // The wired network goes: the link over it is cut, and the daemon drops B's record there.
    wired.cut();
    a.mdns.browserRemove(overWire);
    ASSERT_EQ(a.service.discoveredPeers().size(), 1) << "B is still reachable over the air";
    EXPECT_EQ(a.service.discoveredPeers().front().host, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 0 && b.service.peerCount() == 0; }));

    clock.advance(LanSyncService::kRedialInterval);
    EXPECT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    EXPECT_EQ(a.transport.connectionIds().join(u',').toStdString(), "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(wired.dials(), 1) << "the address that went is not dialled again";
}

// The daemon keeps a record while the address it resolved to expires: after its network went, B is
// still listed at its wired address, where nothing answers now. The link is dialled again at once
// at the address that answers, not held up there.
TEST_F(LanPeerNetworksTest, AnAddressStillListedAfterItsNetworkWentIsPassedOverForOneThatAnswers) {
    const quint16 port = *b.transport.port();
    auto wired = std::make_unique<StallingLink>(port, QHostAddress(QStringLiteral("127.0.0.2")), port);
    ASSERT_EQ(wired->port(), port);
    const auto deskOn = [](int interface) {
        return Record{.interface = interface,
                      .protocol = AVAHI_PROTO_INET,
                      .name = QStringLiteral("Desk"),
                      .type = QStringLiteral("_tarnel._tcp"),
                      .domain = QStringLiteral("local")};
    };
    const Record overWire = deskOn(2), overAir = deskOn(3);
    a.mdns.browserNew(overWire);
    a.mdns.browserNew(overAir);
    a.mdns.resolverFound(overWire, QStringLiteral("127.0.0.2"), port, b.id);
    a.mdns.resolverFound(overAir, QStringLiteral("127.0.0.1"), port, b.id);
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    ASSERT_EQ(wired->dials(), 1);

    // The wired network goes; its link is cut, and nothing answers at its address any more.
    wired->cut();
    wired.reset();
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 0 && b.service.peerCount() == 0; }));
    EXPECT_EQ(a.service.discoveredPeers().front().host, QStringLiteral("127.0.0.2"));

    clock.advance(LanSyncService::kRedialInterval);
    EXPECT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    EXPECT_EQ(a.transport.connectionIds().join(u',').toStdString(), "127.0.0.1:" + std::to_string(port));
}

} // namespace
