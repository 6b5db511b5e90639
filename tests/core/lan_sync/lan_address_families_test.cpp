// Two devices whose networks give them IPv4, IPv6 or both: a device is reached at whichever of its
// addresses its networks leave it, an IPv6 link-local one on the interface it was seen on, and
// pairing and every edit cross there as over IPv4.
#include "core/api/server_data_applier.h"
#include "core/api/server_write_registry.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/lan_sync/database_lan_snapshot.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "daemon_fed_mdns.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/fake_secure_store.h"
#include "support/observed_lan_store.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTemporaryDir>

#include <avahi-common/address.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <unistd.h>

using lan_test::run;
using lan_test::waitUntil;

namespace {

// A device over a SQLite file of its own, found by the other through the daemon's records and
// listening as the program does: on every interface of both families.
struct DualStackDevice {
    DualStackDevice(QString id, QString name, ManualClock &clock, const QTemporaryDir &dir)
        : id(std::move(id)), name(std::move(name)), clock(clock),
          database(dir.filePath(this->id + QStringLiteral(".sqlite"))) {}

    void start() {
        run(service.start(id, name, SyncMode::lan));
        ASSERT_TRUE(service.isRunning());
    }
    QString publicKey() {
        return run([](LanIdentityService &identity) -> QCoro::Task<QString> {
            auto loading = identity.keyPair();
            auto pair = co_await loading;
            co_return pair ? QString::fromLatin1(pair->publicKey.toBase64()) : QString();
        }(identity));
    }
    // As a pairing in the past would have left it.
    void trusts(DualStackDevice &other) {
        ASSERT_TRUE(run(trusted.add(
            TrustedDevice{.deviceId = other.id, .name = other.name, .publicKey = other.publicKey()})));
    }
    // The other device's service as the daemon reports it over one interface and protocol.
    MdnsRecordTable::Record recordOf(const DualStackDevice &other, int interface, int protocol) const {
        return {.interface = interface,
                .protocol = protocol,
                .name = other.name,
                .type = QStringLiteral("_tarnel._tcp"),
                .domain = QStringLiteral("local")};
    }
    void sees(const DualStackDevice &other, const MdnsRecordTable::Record &record, const QString &address) {
        mdns.browserNew(record);
        mdns.resolverFound(record, address, *other.transport.port(), other.id);
    }
    // An activity made here, told to LAN sync as the sync queue tells it.
    QString edits(const QString &title) {
        ActivityModel made = plannerActivitiesOf(id, 1).front();
        made.id = id + u'-' + title;
        made.title = title;
        EXPECT_TRUE(run(database.activitiesDao().putAllActivities({made})));
        service.onLocalChangeQueued();
        clock.advance(LanSyncService::kBroadcastDelay);
        return made.id;
    }

    QString id;
    QString name;
    ManualClock &clock;
    AppDatabase database;
    ServerWriteRegistry registry{clock};
    ServerDataApplier applier{database, registry, clock};
    DatabaseLanSnapshot snapshot{database, applier};
    ObservedLanStore data{snapshot};
    FakeSecureStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    DaemonFedMdns mdns;
    PeerDiscoveryService discovery{mdns};
    TcpTransportService transport{TcpTransportLimits{.firstPort = 0, .lastPort = 0}};
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};
};

class LanAddressFamiliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
    }
    void TearDown() override {
        lan_test::stopAndSettle(std::chrono::seconds(60), a, b);
        Logger::installSink(previousSink);
    }
    void startBoth() {
        a.start();
        b.start();
        clock.advance(LanSyncService::kBrowseDelay);
    }
    // A's user pairs with B, which A dials at the address it has for it; B's user answers.
    void pair() {
        int peersChangedOnB = 0;
        b.service.onPeersChanged = [&] { ++peersChangedOnB; };
        const auto onA = run(a.service.startPairing(b.id));
        ASSERT_TRUE(onA) << logs.join(u'\n').toStdString();
        ASSERT_TRUE(waitUntil([&] { return peersChangedOnB > 0; })) << logs.join(u'\n').toStdString();
        b.service.onPeersChanged = nullptr;
        const auto onB = run(b.service.startPairing(a.id));
        ASSERT_TRUE(onB);
        ASSERT_EQ(onA->sas, onB->sas);
        std::optional<bool> confirmedOnA, confirmedOnB;
        auto confirmingOnA = test_support::awaitInto(a.service.confirmPairing(*onA), confirmedOnA);
        auto confirmingOnB = test_support::awaitInto(b.service.confirmPairing(*onB), confirmedOnB);
        ASSERT_TRUE(waitUntil([&] { return confirmedOnA && confirmedOnB; }));
        ASSERT_TRUE(*confirmedOnA && *confirmedOnB);
        ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
            << logs.join(u'\n').toStdString();
    }
    // An edit made on each side reaches the other.
    void expectEditsCross(const QString &title) {
        const QString onA = a.edits(title);
        EXPECT_TRUE(waitUntil([&] { return b.data.written.contains(onA); }))
            << logs.join(u'\n').toStdString();
        const QString onB = b.edits(title);
        EXPECT_TRUE(waitUntil([&] { return a.data.written.contains(onB); }))
            << logs.join(u'\n').toStdString();
    }

    QTemporaryDir dir;
    ManualClock clock;
    DualStackDevice a{QStringLiteral("a"), QStringLiteral("Laptop"), clock, dir};
    DualStackDevice b{QStringLiteral("b"), QStringLiteral("Desk"), clock, dir};
    QStringList logs;
    Logger::Sink previousSink;
};

TEST_F(LanAddressFamiliesTest, ADeviceReachableOnlyOverIpv6PairsAndSyncs) {
    if (!lan_test::hasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback";
    startBoth();
    a.sees(b, a.recordOf(b, 1, AVAHI_PROTO_INET6), QStringLiteral("::1"));
    ASSERT_EQ(a.service.discoveredPeers().size(), 1);
    EXPECT_EQ(a.service.discoveredPeers().front().host, QStringLiteral("::1"));

    pair();
    EXPECT_EQ(a.transport.connectionIds(), QStringList{QStringLiteral("::1:%1").arg(*b.transport.port())});
    expectEditsCross(QStringLiteral("over-ipv6"));
}

// A paired device seen over both families, as the daemon reports it: once over IPv4 and once over
// IPv6. Its IPv4 network goes (the daemon drops that record, and the link over it breaks): it is
// dialled again at the IPv6 address it still has, and the edits go on crossing.
TEST_F(LanAddressFamiliesTest, ADeviceWhoseIpv4GoesIsDialledAgainOverIpv6AndKeepsSyncing) {
    if (!lan_test::hasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback";
    a.trusts(b);
    b.trusts(a);
    startBoth();
    const auto overIpv4 = a.recordOf(b, 2, AVAHI_PROTO_INET), overIpv6 = a.recordOf(b, 2, AVAHI_PROTO_INET6);
    // A, whose id sorts first, dials B at the first address it has.
    a.sees(b, overIpv4, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    a.sees(b, overIpv6, QStringLiteral("::1"));
    const QString port = QString::number(*b.transport.port());
    ASSERT_EQ(a.transport.connectionIds(), QStringList{QStringLiteral("127.0.0.1:") + port});
    expectEditsCross(QStringLiteral("over-ipv4"));

    a.mdns.browserRemove(overIpv4);
    ASSERT_EQ(a.service.discoveredPeers().size(), 1) << "B is still there over IPv6";
    EXPECT_EQ(a.service.discoveredPeers().front().host, QStringLiteral("::1"));
    for (QTcpSocket *link : a.transport.findChildren<QTcpSocket *>())
        link->abort();
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 0 && b.service.peerCount() == 0; }))
        << logs.join(u'\n').toStdString();

    clock.advance(LanSyncService::kRedialInterval);
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    EXPECT_EQ(a.transport.connectionIds(), QStringList{QStringLiteral("::1:") + port});
    expectEditsCross(QStringLiteral("over-ipv6"));
}

// Runs only under tests/support/net/with_private_link.sh: B sits across a link whose ends have
// link-local IPv6 addresses, and A finds it at its link-local address through the daemon.
class RealNetLanAddressFamilies : public LanAddressFamiliesTest {};

TEST_F(RealNetLanAddressFamilies, ADeviceAtALinkLocalAddressIsDialledOnItsInterfaceAndSyncs) {
    const QByteArray farNamespace = qgetenv("TARNEL_FAR_NETNS");
    if (farNamespace.isEmpty()) GTEST_SKIP() << "needs the private link wrapper";
    const QString farAddress6 = qEnvironmentVariable("TARNEL_FAR_ADDRESS6");
    if (farAddress6.isEmpty()) GTEST_SKIP() << "the private link has no IPv6 on this machine";
    const QString link = qEnvironmentVariable("TARNEL_LINK");
    const int interface = int(::if_nametoindex(link.toLatin1().constData()));
    ASSERT_GT(interface, 0) << link.toStdString();

    // B listens on the far side of the link: only this thread goes there, and back.
    const int here = ::open("/proc/self/ns/net", O_RDONLY);
    const int far = ::open(farNamespace.constData(), O_RDONLY);
    ASSERT_TRUE(here >= 0 && far >= 0);
    ASSERT_EQ(::setns(far, CLONE_NEWNET), 0);
    const auto listening = b.transport.start();
    ASSERT_EQ(::setns(here, CLONE_NEWNET), 0);
    ::close(far);
    ::close(here);
    ASSERT_TRUE(listening) << listening.error().toStdString();

    startBoth();
    a.sees(b, a.recordOf(b, interface, AVAHI_PROTO_INET6), farAddress6);
    ASSERT_EQ(a.service.discoveredPeers().size(), 1);
    const QString scoped = farAddress6 + u'%' + link;
    EXPECT_EQ(a.service.discoveredPeers().front().host, scoped);

    pair();
    EXPECT_EQ(a.transport.connectionIds(), QStringList{scoped + u':' + QString::number(*listening)});
    expectEditsCross(QStringLiteral("over-the-link"));
}

} // namespace
