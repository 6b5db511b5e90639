// Runs only under tests/support/mdns/with_private_avahi.sh, which gives it a private
// avahi-daemon and an independent peer in a namespace of its own.
#include "core/lan_sync/peer_discovery_service.h"
#include "lan_test_support.h"
#include "platform/avahi_mdns_facility.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>

using lan_test::waitUntil;
using namespace std::chrono_literals;

namespace {

// The daemon's facility, counting the resolutions it reports.
class CountingMdns final : public MdnsFacility {
public:
    PlatformResult<void> advertise(const MdnsService &service) override { return inner.advertise(service); }
    void stopAdvertising() override { inner.stopAdvertising(); }
    PlatformResult<void> browse(const QString &type, std::function<void(const Event &)> onEvent) override {
        return inner.browse(type, [this, onEvent = std::move(onEvent)](const Event &event) {
            if (event.kind == EventKind::resolved) ++resolved;
            onEvent(event);
        });
    }
    PlatformResult<void> resolve(const MdnsService &service) override { return inner.resolve(service); }
    void stopBrowsing() override { inner.stopBrowsing(); }

    AvahiMdnsFacility inner;
    int resolved = 0;
};

TEST(RealBusMdns, FindsAnIndependentPeerAndIsFoundByIt) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    if (netns.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    const QString peerAddress = qEnvironmentVariable("TARNEL_PEER_ADDRESS");
    // The peer answers over IPv6 as well and lists its IPv6 address first; our listener takes
    // IPv4, so its IPv4 address is the one to reach it at.
    const QString peerAddress6 = qEnvironmentVariable("TARNEL_PEER_ADDRESS6");

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("netns"),
                          QStringLiteral("exec"),
                          netns,
                          QStringLiteral("/usr/bin/python3"),
                          QStringLiteral(TARNEL_ZEROCONF_PEER),
                          peerAddress,
                          QStringLiteral("zc-device"),
                          QStringLiteral("47999")};
    if (!peerAddress6.isEmpty()) arguments.append(peerAddress6);
    peer.start(QStringLiteral("ip"), arguments);
    QByteArray printed;
    QObject::connect(&peer, &QProcess::readyReadStandardOutput, &peer,
                     [&] { printed += peer.readAllStandardOutput(); });
    ASSERT_TRUE(waitUntil([&] { return printed.contains("READY"); }, 20s)) << printed.toStdString();

    AvahiMdnsFacility mdns;
    PeerDiscoveryService discovery(mdns);
    QList<DiscoveredPeer> found;
    discovery.onPeerFound = [&](const DiscoveredPeer &p) { found.append(p); };
    discovery.start(QStringLiteral("our-device"), QStringLiteral("Our Device"), 47808);
    discovery.startDiscovery();

    ASSERT_TRUE(waitUntil([&] { return !found.isEmpty(); }, 30s));
    EXPECT_EQ(found.front().deviceId, QStringLiteral("zc-device"));
    EXPECT_EQ(found.front().name, QStringLiteral("Zeroconf Peer"));
    EXPECT_EQ(found.front().host, peerAddress);
    EXPECT_EQ(found.front().port, 47999);

    ASSERT_TRUE(waitUntil([&] { return printed.contains("our-device"); }, 30s)) << printed.toStdString();
    const QString line = QString::fromUtf8(printed).split(u'\n').filter(QStringLiteral("our-device")).front();
    EXPECT_TRUE(line.startsWith(QStringLiteral("FOUND Our Device._tarnel._tcp.local. 47808 our-device ")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(qEnvironmentVariable("TARNEL_OWN_ADDRESS"))) << line.toStdString();

    discovery.stop();
    peer.closeWriteChannel();
    if (!peer.waitForFinished(5000)) peer.kill();
}

// Two devices on one machine, as two users' sessions or a second instance run them: each is
// published by the same daemon, over IPv4 and IPv6, and the daemon answers an IPv6 query with the
// IPv6 address only. The other device must still be listed with its IPv4 address, where its
// transport listens.
TEST(RealBusMdns, ADeviceOnTheSameDaemonIsListedWithItsIpv4Address) {
    if (qEnvironmentVariable("TARNEL_PEER_NETNS").isEmpty())
        GTEST_SKIP() << "needs the private avahi wrapper";
    AvahiMdnsFacility otherMdns;
    PeerDiscoveryService other(otherMdns);
    other.start(QStringLiteral("other-device"), QStringLiteral("Other Device"), 47810);

    CountingMdns mdns;
    PeerDiscoveryService discovery(mdns);
    QList<DiscoveredPeer> found;
    discovery.onPeerFound = [&](const DiscoveredPeer &p) { found.append(p); };
    discovery.start(QStringLiteral("our-device"), QStringLiteral("Our Device"), 47808);
    discovery.startDiscovery();

    // The independent peer of the test before may still be announced; only this one counts.
    const auto otherIn = [](const QList<DiscoveredPeer> &peers) {
        return std::ranges::find(peers, QStringLiteral("other-device"), &DiscoveredPeer::deviceId);
    };
    ASSERT_TRUE(waitUntil([&] { return otherIn(found) != found.end(); }, 30s));
    EXPECT_EQ(otherIn(found)->host, qEnvironmentVariable("TARNEL_OWN_ADDRESS"));
    EXPECT_EQ(otherIn(found)->port, 47810);
    // Found over each family, it is resolved once for each (our own service too); the later
    // resolution keeps the IPv4 address.
    ASSERT_TRUE(waitUntil([&] { return mdns.resolved >= 4; }, 30s));
    const QList<DiscoveredPeer> listed = discovery.peers();
    ASSERT_NE(otherIn(listed), listed.end());
    EXPECT_EQ(otherIn(listed)->host, qEnvironmentVariable("TARNEL_OWN_ADDRESS"));
    discovery.stop();
    other.stop();
}

} // namespace
