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
#include "platform/avahi_mdns_facility.h"
#include "shared/utils/logger.h"
#include "support/fake_secure_store.h"
#include "support/observed_lan_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

#include <avahi-common/address.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

using lan_test::run;
using lan_test::waitUntil;
using namespace std::chrono_literals;

namespace {

// A device over a SQLite file of its own, finding the other through `Mdns` and listening as the
// program does: on every interface of both families.
template <typename Mdns>
struct DualStackDeviceOf {
    DualStackDeviceOf(QString id, QString name, ManualClock &clock, const QTemporaryDir &dir)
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
    template <typename Other>
    void trusts(Other &other) {
        ASSERT_TRUE(run(trusted.add(
            TrustedDevice{.deviceId = other.id, .name = other.name, .publicKey = other.publicKey()})));
    }
    // The other device's service as the daemon reports it over one interface and protocol.
    MdnsRecordTable::Record recordOf(const DualStackDeviceOf &other, int interface, int protocol) const {
        return {.interface = interface,
                .protocol = protocol,
                .name = other.name,
                .type = QStringLiteral("_tarnel._tcp"),
                .domain = QStringLiteral("local")};
    }
    void sees(const DualStackDeviceOf &other, const MdnsRecordTable::Record &record, const QString &address) {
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
    Mdns mdns;
    PeerDiscoveryService discovery{mdns};
    TcpTransportService transport{TcpTransportLimits{.firstPort = 0, .lastPort = 0}};
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};
};
using DualStackDevice = DualStackDeviceOf<DaemonFedMdns>;

// An edit made on each side reaches the other.
template <typename A, typename B>
void expectEditsCross(A &a, B &b, const QString &title, const QStringList &logs) {
    const QString onA = a.edits(title);
    EXPECT_TRUE(waitUntil([&] { return b.data.written.contains(onA); })) << logs.join(u'\n').toStdString();
    const QString onB = b.edits(title);
    EXPECT_TRUE(waitUntil([&] { return a.data.written.contains(onB); })) << logs.join(u'\n').toStdString();
}

// The device's listener is made in another network namespace: only this thread goes there, and
// back.
template <typename Device>
std::expected<quint16, QString> listenIn(const QByteArray &networkNamespace, Device &device) {
    const int here = ::open("/proc/self/ns/net", O_RDONLY);
    const int there = ::open(networkNamespace.constData(), O_RDONLY);
    std::expected<quint16, QString> listening = std::unexpected(QStringLiteral("no such namespace"));
    if (here >= 0 && there >= 0 && ::setns(there, CLONE_NEWNET) == 0) {
        listening = device.transport.start();
        if (::setns(here, CLONE_NEWNET) != 0) std::abort();
    }
    if (here >= 0) ::close(here);
    if (there >= 0) ::close(there);
    return listening;
}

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
    void expectEditsCross(const QString &title) { ::expectEditsCross(a, b, title, logs); }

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

    const auto listening = listenIn(farNamespace, b);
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

// Runs only under tests/support/mdns/with_private_avahi.sh: two paired devices on two network
// namespaces, each with an IPv4 and an IPv6 address, as a home network gives them. Ours finds the
// other through the private daemon, which sees it over both families (an independent responder
// announces it, at its transport's port). Our IPv4 address goes: the daemon drops the record seen
// over IPv4, the link over it dies, and the device is dialled again at the IPv6 address it still
// has, where the edits go on crossing.
TEST(RealBusMdnsLanAddressFamilies, APairedDeviceWhoseIpv4GoesIsReachedOverIpv6AndKeepsSyncing) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    const QString peerAddress = qEnvironmentVariable("TARNEL_PEER_ADDRESS");
    const QString peerAddress6 = qEnvironmentVariable("TARNEL_PEER_ADDRESS6");
    if (netns.isEmpty() || peerAddress6.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    QStringList logs;
    const Logger::Sink previousSink = Logger::installSink([&](const QString &line) { logs.append(line); });
    QTemporaryDir dir;
    ManualClock clock;
    DualStackDeviceOf<AvahiMdnsFacility> a{QStringLiteral("a-laptop"), QStringLiteral("Laptop"), clock, dir};
    DualStackDevice b{QStringLiteral("b-desk"), QStringLiteral("Desk"), clock, dir};
    const auto listening = listenIn("/run/netns/" + netns.toLatin1(), b);
    ASSERT_TRUE(listening) << listening.error().toStdString();
    const QString port = QString::number(*listening);

    QProcess responder;
    responder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    responder.start(QStringLiteral("ip"),
                    {QStringLiteral("netns"), QStringLiteral("exec"), netns,
                     QStringLiteral("/usr/bin/python3"), QStringLiteral(TARNEL_ZEROCONF_PEER), peerAddress,
                     b.id, port, peerAddress6});
    QByteArray printed;
    QObject::connect(&responder, &QProcess::readyReadStandardOutput, &responder,
                     [&] { printed += responder.readAllStandardOutput(); });
    ASSERT_TRUE(waitUntil([&] { return printed.contains("READY"); })) << printed.toStdString();

    // Followed from the start, as a paired device is, so that it is listed at each of its addresses.
    a.discovery.follow(b.id);
    a.start();
    b.start();
    clock.advance(LanSyncService::kBrowseDelay);
    const auto listedAt = [&] {
        const QList<DiscoveredPeer> listed = a.service.discoveredPeers();
        const auto found = std::ranges::find(listed, b.id, &DiscoveredPeer::deviceId);
        return found != listed.end() ? found->host : QString();
    };
    // Paired once it is listed at its IPv4 address, so that the link starts out over IPv4.
    ASSERT_TRUE(waitUntil([&] { return listedAt() == peerAddress; })) << listedAt().toStdString();
    a.trusts(b);
    b.trusts(a);
    clock.advance(LanSyncService::kSweepInterval);
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    EXPECT_EQ(a.transport.connectionIds(), QStringList{peerAddress + u':' + port});
    expectEditsCross(a, b, QStringLiteral("over-ipv4"), logs);

    const auto onOurSide = [](QStringList arguments) {
        return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
    };
    ASSERT_TRUE(onOurSide({"-4", "addr", "flush", "dev", "tarnel0"}));
    // The clock keeps pace with real time here: the kernel's and the daemon's times are real.
    const QDateTime went = clock.now();
    const auto backOverIpv6 = [&] {
        return a.transport.connectionIds() == QStringList{peerAddress6 + u':' + port} &&
               a.service.peerCount() == 1 && b.service.peerCount() == 1;
    };
    while (!backOverIpv6() && went.secsTo(clock.now()) < 90) {
        waitUntil(backOverIpv6, 1s);
        clock.advance(1s);
    }
    EXPECT_TRUE(backOverIpv6()) << "connected at " << a.transport.connectionIds().join(u',').toStdString()
                                << ", listed at " << listedAt().toStdString() << '\n'
                                << logs.join(u'\n').toStdString();
    EXPECT_EQ(listedAt(), peerAddress6);
    expectEditsCross(a, b, QStringLiteral("over-ipv6"), logs);
    std::cout << "[ figures  ] IPv4 gone: connected again over IPv6 after " << went.secsTo(clock.now())
              << " s\n";

    EXPECT_TRUE(
        onOurSide({"addr", "add", qEnvironmentVariable("TARNEL_OWN_ADDRESS") + "/24", "dev", "tarnel0"}));
    lan_test::stopAndSettle(60s, a, b);
    Logger::installSink(previousSink);
    responder.closeWriteChannel();
    if (!responder.waitForFinished(5000)) responder.kill();
}

// Serves the event loop, the clock keeping pace with real time (the kernel's and the daemons'
// times are real), until `done` holds; the seconds that took, or none after `limit`.
std::optional<qint64> keepPaceUntil(ManualClock &clock, const std::function<bool()> &done,
                                    std::chrono::seconds limit) {
    const QDateTime from = clock.now();
    while (!done()) {
        if (from.secsTo(clock.now()) >= limit.count()) return std::nullopt;
        waitUntil(done, 1s);
        clock.advance(1s);
    }
    return from.secsTo(clock.now());
}

// Runs only under tests/support/mdns/with_private_avahi.sh: the other device has a daemon of its
// own in its namespace, which announces its service at the addresses it has as they come and go.
// Its IPv4 address goes, then its unique local IPv6 one, and it is left with its link-local
// address: each time the link comes back at an address it still has, and the edits cross.
TEST(RealBusMdnsLanAddressFamilies, APairedDeviceLeftWithItsLinkLocalAddressIsReachedThereAndKeepsSyncing) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    const QString peerAddress = qEnvironmentVariable("TARNEL_PEER_ADDRESS");
    const QString peerAddress6 = qEnvironmentVariable("TARNEL_PEER_ADDRESS6");
    if (netns.isEmpty() || peerAddress6.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    QStringList logs;
    const Logger::Sink previousSink = Logger::installSink([&](const QString &line) { logs.append(line); });
    QTemporaryDir dir;
    ManualClock clock;
    DualStackDeviceOf<AvahiMdnsFacility> a{QStringLiteral("a-laptop"), QStringLiteral("Laptop"), clock, dir};
    DualStackDevice b{QStringLiteral("b-desk"), QStringLiteral("Desk"), clock, dir};
    const auto listening = listenIn("/run/netns/" + netns.toLatin1(), b);
    ASSERT_TRUE(listening) << listening.error().toStdString();
    const QString port = QString::number(*listening);

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("services")));
    QFile service(dir.filePath(QStringLiteral("services/tarnel.service")));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write(QStringLiteral("<?xml version=\"1.0\" standalone='no'?>\n"
                                 "<service-group><name>Desk</name><service><type>_tarnel._tcp</type>"
                                 "<port>%1</port><txt-record>did=%2</txt-record></service></service-group>\n")
                      .arg(port, b.id)
                      .toUtf8());
    service.close();
    QProcess farDaemon;
    farDaemon.setProcessChannelMode(QProcess::ForwardedChannels);
    farDaemon.start(QStringLiteral(TARNEL_FAR_AVAHI), {netns, QStringLiteral("tarnel1"), dir.path()});
    ASSERT_TRUE(farDaemon.waitForStarted());
    const auto onTheFarSide = [&](QStringList arguments) {
        return QProcess::execute(QStringLiteral("ip"),
                                 QStringList{"netns", "exec", netns, "ip"} + arguments) == 0;
    };
    const auto restore = qScopeGuard([&] {
        lan_test::stopAndSettle(60s, a, b);
        onTheFarSide({"addr", "add", peerAddress + "/24", "dev", "tarnel1"});
        onTheFarSide({"addr", "add", peerAddress6 + "/64", "dev", "tarnel1", "nodad"});
        farDaemon.terminate();
        if (!farDaemon.waitForFinished(5000)) farDaemon.kill();
        Logger::installSink(previousSink);
    });

    // Followed from the start, as a paired device is, so that it is listed at each of its addresses.
    a.discovery.follow(b.id);
    a.start();
    b.start();
    clock.advance(LanSyncService::kBrowseDelay);
    const auto connectedAt = [&] {
        const QStringList links = a.transport.connectionIds();
        return a.service.peerCount() == 1 && b.service.peerCount() == 1 && links.size() == 1
                   ? links.front().chopped(port.size() + 1)
                   : QString();
    };
    const auto trace = [&] {
        QStringList listed;
        for (const DiscoveredPeer &peer : a.service.discoveredPeers())
            listed.append(peer.text() + u' ' + peer.addresses.join(u','));
        return ("connected at " + a.transport.connectionIds().join(u',') + ", listed " + listed.join(u';') +
                u'\n' + logs.join(u'\n'))
            .toStdString();
    };
    // Paired once it is listed at both its addresses, so that the link starts out over IPv4.
    const auto listedAtBoth = [&] {
        const QList<DiscoveredPeer> listed = a.service.discoveredPeers();
        return listed.size() == 1 && listed.front().addresses == QStringList{peerAddress, peerAddress6};
    };
    ASSERT_TRUE(keepPaceUntil(clock, listedAtBoth, 30s)) << trace();
    a.trusts(b);
    b.trusts(a);
    clock.advance(LanSyncService::kSweepInterval);
    ASSERT_TRUE(waitUntil([&] { return connectedAt() == peerAddress; })) << trace();
    expectEditsCross(a, b, QStringLiteral("over-ipv4"), logs);

    ASSERT_TRUE(onTheFarSide({"-4", "addr", "flush", "dev", "tarnel1"}));
    const auto overUla = keepPaceUntil(
        clock, [&] { return connectedAt() == peerAddress6; }, 120s);
    ASSERT_TRUE(overUla) << trace();
    expectEditsCross(a, b, QStringLiteral("over-the-unique-local-address"), logs);

    ASSERT_TRUE(onTheFarSide({"addr", "del", peerAddress6 + "/64", "dev", "tarnel1"}));
    const auto overLinkLocal = keepPaceUntil(
        clock,
        [&] {
            const QString at = connectedAt();
            return at.startsWith(u"fe80:") && at.endsWith(u"%tarnel0");
        },
        120s);
    ASSERT_TRUE(overLinkLocal) << trace();
    expectEditsCross(a, b, QStringLiteral("over-the-link-local-address"), logs);
    std::cout << "[ figures  ] IPv4 gone: connected again over the unique local address after " << *overUla
              << " s; that gone too: over the link-local address after " << *overLinkLocal << " s\n";
}

// Runs only under tests/support/mdns/with_private_avahi.sh: a host on the other device's network
// announces three hundred services of the type, and then the paired device's own is announced
// there too. Ours is found and linked all the same, while the daemon holds only a bounded number
// of resolutions for this program; each of the others is resolved once and listed for pairing.
TEST(RealBusMdnsManyServices, APairedDeviceAnnouncedAfterHundredsOfServicesIsFoundAndLinked) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    if (netns.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    constexpr int kAnnounced = 300;
    QStringList logs;
    const Logger::Sink previousSink = Logger::installSink([&](const QString &line) { logs.append(line); });
    QTemporaryDir dir;
    ManualClock clock;
    DualStackDeviceOf<AvahiMdnsFacility> a{QStringLiteral("a-laptop"), QStringLiteral("Laptop"), clock, dir};
    DualStackDevice b{QStringLiteral("b-desk"), QStringLiteral("Desk"), clock, dir};
    const auto listening = listenIn("/run/netns/" + netns.toLatin1(), b);
    ASSERT_TRUE(listening) << listening.error().toStdString();

    const auto serviceFile = [&](const QString &file, const QString &name, quint16 port, const QString &did) {
        QFile service(dir.filePath(QStringLiteral("services/") + file));
        if (!service.open(QIODevice::WriteOnly)) return false;
        service.write(
            QStringLiteral("<?xml version=\"1.0\" standalone='no'?>\n"
                           "<service-group><name>%1</name><service><type>_tarnel._tcp</type>"
                           "<port>%2</port><txt-record>did=%3</txt-record></service></service-group>\n")
                .arg(name)
                .arg(port)
                .arg(did)
                .toUtf8());
        return true;
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("services")));
    for (int i = 0; i < kAnnounced; ++i)
        ASSERT_TRUE(serviceFile(QStringLiteral("printer-%1.service").arg(i),
                                QStringLiteral("Printer %1").arg(i), 9100,
                                QStringLiteral("printer-%1").arg(i)));
    QProcess farDaemon;
    farDaemon.setProcessChannelMode(QProcess::ForwardedChannels);
    farDaemon.start(QStringLiteral(TARNEL_FAR_AVAHI), {netns, QStringLiteral("tarnel1"), dir.path()});
    ASSERT_TRUE(farDaemon.waitForStarted());
    const auto restore = qScopeGuard([&] {
        lan_test::stopAndSettle(60s, a, b);
        farDaemon.terminate();
        if (!farDaemon.waitForFinished(5000)) farDaemon.kill();
        Logger::installSink(previousSink);
    });

    a.trusts(b);
    b.trusts(a);
    a.start();
    b.start();
    clock.advance(LanSyncService::kBrowseDelay);
    const auto listedPrinters = [&] {
        const QList<DiscoveredPeer> listed = a.service.discoveredPeers();
        return std::ranges::count_if(
            listed, [](const DiscoveredPeer &peer) { return peer.deviceId.startsWith(u"printer-"); });
    };
    int mostOpen = 0;
    const auto watching = [&](const std::function<bool()> &done) {
        return [&, done] {
            mostOpen = std::max(mostOpen, a.mdns.openResolvers());
            return done();
        };
    };
    ASSERT_TRUE(keepPaceUntil(clock, watching([&] { return listedPrinters() == kAnnounced; }), 120s))
        << listedPrinters() << " listed\n"
        << logs.join(u'\n').toStdString();

    // The paired device's service is announced beside them.
    ASSERT_TRUE(serviceFile(QStringLiteral("tarnel.service"), QStringLiteral("Desk"), *listening, b.id));
    ASSERT_EQ(::kill(pid_t(farDaemon.processId()), SIGHUP), 0);
    const auto linked = keepPaceUntil(
        clock, watching([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }), 120s);
    EXPECT_TRUE(linked) << logs.join(u'\n').toStdString();
    EXPECT_LE(mostOpen, MdnsRecordTable::kMaxResolutions);
    EXPECT_LE(a.mdns.openResolvers(), 2) << "only the paired device's records are followed";
    EXPECT_EQ(listedPrinters(), kAnnounced);
    if (linked) std::cout << "[ figures  ] linked " << *linked << " s after its service was announced\n";
}

} // namespace
