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
            if (event.kind == EventKind::resolved) {
                ++resolved;
                resolvedDids.append(event.service.attributes.value(QStringLiteral("did")));
            }
            onEvent(event);
        });
    }
    int resolvedOf(QStringView did) const { return int(resolvedDids.count(did.toString())); }
    PlatformResult<void> resolve(const MdnsService &service) override { return inner.resolve(service); }
    PlatformResult<void> follow(const MdnsService &service) override { return inner.follow(service); }
    void unfollow(const MdnsService &service) override { inner.unfollow(service); }
    void stopBrowsing() override { inner.stopBrowsing(); }

    AvahiMdnsFacility inner;
    int resolved = 0;
    QStringList resolvedDids;
};

// The independent peer, in its namespace, published over IPv4 and over IPv6; its output gathers
// in `printed`. False, with what it printed, unless it came up.
testing::AssertionResult startPeerOnBothFamilies(QProcess &peer, QByteArray &printed, const QString &deviceId,
                                                 const QString &port) {
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral("ip"),
               {QStringLiteral("netns"), QStringLiteral("exec"), qEnvironmentVariable("TARNEL_PEER_NETNS"),
                QStringLiteral("/usr/bin/python3"), QStringLiteral(TARNEL_ZEROCONF_PEER),
                qEnvironmentVariable("TARNEL_PEER_ADDRESS"), deviceId, port,
                qEnvironmentVariable("TARNEL_PEER_ADDRESS6")});
    QObject::connect(&peer, &QProcess::readyReadStandardOutput, &peer,
                     [&] { printed += peer.readAllStandardOutput(); });
    if (waitUntil([&] { return printed.contains("READY"); })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << printed.toStdString();
}

TEST(RealBusMdns, FindsAnIndependentPeerAndIsFoundByIt) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    if (netns.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    const QString peerAddress = qEnvironmentVariable("TARNEL_PEER_ADDRESS");
    // The peer answers over IPv6 as well and lists its IPv6 address first. It is found at the
    // address of whichever family answers first, and listed at its IPv4 address once both have.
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
    ASSERT_TRUE(waitUntil([&] { return printed.contains("READY"); })) << printed.toStdString();

    AvahiMdnsFacility mdns;
    PeerDiscoveryService discovery(mdns);
    // Followed, as a paired device is, so that it is at the address of each family it answers on.
    discovery.follow(QStringLiteral("zc-device"));
    QList<DiscoveredPeer> found;
    discovery.onPeerFound = [&](const DiscoveredPeer &p) { found.append(p); };
    discovery.start(QStringLiteral("our-device"), QStringLiteral("Our Device"), 47808);
    discovery.startDiscovery();

    ASSERT_TRUE(waitUntil([&] { return !found.isEmpty(); }));
    EXPECT_EQ(found.front().deviceId, QStringLiteral("zc-device"));
    EXPECT_EQ(found.front().name, QStringLiteral("Zeroconf Peer"));
    EXPECT_TRUE(found.front().host == peerAddress || found.front().host == peerAddress6)
        << found.front().host.toStdString();
    EXPECT_EQ(found.front().port, 47999);
    EXPECT_TRUE(waitUntil([&] { return discovery.peers().value(0).host == peerAddress; }))
        << discovery.peers().value(0).host.toStdString();

    ASSERT_TRUE(waitUntil([&] { return printed.contains("our-device"); })) << printed.toStdString();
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
// IPv6 address only. The other device is found at the address of whichever family answers first,
// and listed at its IPv4 address once both have.
TEST(RealBusMdns, ADeviceOnTheSameDaemonIsListedWithItsIpv4Address) {
    if (qEnvironmentVariable("TARNEL_PEER_NETNS").isEmpty())
        GTEST_SKIP() << "needs the private avahi wrapper";
    AvahiMdnsFacility otherMdns;
    PeerDiscoveryService other(otherMdns);
    other.start(QStringLiteral("other-device"), QStringLiteral("Other Device"), 47810);

    CountingMdns mdns;
    PeerDiscoveryService discovery(mdns);
    discovery.follow(QStringLiteral("other-device"));
    QList<DiscoveredPeer> found;
    discovery.onPeerFound = [&](const DiscoveredPeer &p) { found.append(p); };
    discovery.start(QStringLiteral("our-device"), QStringLiteral("Our Device"), 47808);
    discovery.startDiscovery();

    // The independent peer of the test before may still be announced; only this one counts.
    const auto otherIn = [](const QList<DiscoveredPeer> &peers) {
        return std::ranges::find(peers, QStringLiteral("other-device"), &DiscoveredPeer::deviceId);
    };
    ASSERT_TRUE(waitUntil([&] { return otherIn(found) != found.end(); }));
    const QStringList ownAddresses{qEnvironmentVariable("TARNEL_OWN_ADDRESS"),
                                   qEnvironmentVariable("TARNEL_OWN_ADDRESS6")};
    EXPECT_TRUE(ownAddresses.contains(otherIn(found)->host)) << otherIn(found)->host.toStdString();
    EXPECT_EQ(otherIn(found)->port, 47810);
    // Found over each family, it is resolved once for each.
    ASSERT_TRUE(waitUntil([&] { return mdns.resolvedOf(u"other-device") >= 2; }));
    const QList<DiscoveredPeer> listed = discovery.peers();
    ASSERT_NE(otherIn(listed), listed.end());
    EXPECT_EQ(otherIn(listed)->host, qEnvironmentVariable("TARNEL_OWN_ADDRESS"));
    discovery.stop();
    other.stop();
}

// The daemon reports the independent peer once over IPv4 and once over IPv6. When IPv6 goes from
// our interface, the record seen over it goes and comes back with it: the peer stays listed
// throughout, found once, and is lost only when the network goes.
TEST(RealBusMdns, APeerStaysListedWhileOneFamilyGoesAndComesBack) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    const QString peerAddress6 = qEnvironmentVariable("TARNEL_PEER_ADDRESS6");
    if (netns.isEmpty() || peerAddress6.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    const QString peerAddress = qEnvironmentVariable("TARNEL_PEER_ADDRESS");
    QProcess peer;
    QByteArray printed;
    ASSERT_TRUE(startPeerOnBothFamilies(peer, printed, QStringLiteral("zc-twice"), QStringLiteral("47998")));

    CountingMdns mdns;
    PeerDiscoveryService discovery(mdns);
    discovery.follow(QStringLiteral("zc-twice"));
    QStringList found, lost;
    discovery.onPeerFound = [&](const DiscoveredPeer &p) {
        if (p.deviceId == u"zc-twice") found.append(p.host);
    };
    discovery.onPeerLost = [&](const DiscoveredPeer &p) {
        if (p.deviceId == u"zc-twice") lost.append(p.host);
    };
    discovery.start(QStringLiteral("our-device"), QStringLiteral("Our Device"), 47808);
    discovery.startDiscovery();
    ASSERT_TRUE(waitUntil([&] { return mdns.resolvedOf(u"zc-twice") >= 2; }))
        << "seen over both families: " << mdns.resolvedOf(u"zc-twice");
    ASSERT_EQ(found.size(), 1);
    const QString foundAt = found.front();

    const auto onOurSide = [](QStringList arguments) {
        return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
    };
    ASSERT_TRUE(onOurSide({"-6", "addr", "flush", "dev", "tarnel0"}));
    ASSERT_TRUE(onOurSide({"addr", "add", "fd00::1/64", "dev", "tarnel0", "nodad"}));
    // Back over IPv6: its record there is resolved again by itself.
    EXPECT_TRUE(waitUntil([&] { return mdns.resolvedOf(u"zc-twice") >= 3; }))
        << "resolved " << mdns.resolvedOf(u"zc-twice") << " times";
    EXPECT_EQ(found, QStringList{foundAt}) << "found once";
    EXPECT_EQ(lost.join(u',').toStdString(), "");
    const QList<DiscoveredPeer> listed = discovery.peers();
    const auto twice = std::ranges::find(listed, QStringLiteral("zc-twice"), &DiscoveredPeer::deviceId);
    ASSERT_NE(twice, listed.end());
    EXPECT_EQ(twice->host, peerAddress);

    // Our side of the network goes: lost once, with the last of its records.
    ASSERT_TRUE(onOurSide({"link", "set", "tarnel0", "down"}));
    EXPECT_TRUE(waitUntil([&] { return !lost.isEmpty(); }));
    EXPECT_EQ(lost.join(u',').toStdString(), peerAddress.toStdString());
    discovery.stop();
    // A link taken down loses its IPv6 addresses.
    EXPECT_TRUE(onOurSide({"link", "set", "tarnel0", "up"}));
    EXPECT_TRUE(onOurSide({"addr", "replace", "fd00::1/64", "dev", "tarnel0", "nodad"}));
    peer.closeWriteChannel();
    if (!peer.waitForFinished(5000)) peer.kill();
}

// The independent peer is seen over IPv4 and over IPv6, each resolved to its address of that
// family. When IPv4 goes from our interface, the record seen over it goes: the peer stays listed,
// now at the IPv6 address it still has (where our transport takes it), and at its IPv4 address
// again once IPv4 is back.
TEST(RealBusMdns, APeerWhoseIpv4GoesIsListedAtItsIpv6Address) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    const QString peerAddress6 = qEnvironmentVariable("TARNEL_PEER_ADDRESS6");
    if (netns.isEmpty() || peerAddress6.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    const QString peerAddress = qEnvironmentVariable("TARNEL_PEER_ADDRESS");
    QProcess peer;
    QByteArray printed;
    ASSERT_TRUE(
        startPeerOnBothFamilies(peer, printed, QStringLiteral("zc-families"), QStringLiteral("47997")));

    CountingMdns mdns;
    PeerDiscoveryService discovery(mdns);
    discovery.follow(QStringLiteral("zc-families"));
    QStringList lost, withdrawn;
    discovery.onPeerLost = [&](const DiscoveredPeer &p) {
        if (p.deviceId == u"zc-families") lost.append(p.host);
    };
    discovery.onAddressesWithdrawn = [&](const DiscoveredPeer &p, const QStringList &addresses) {
        if (p.deviceId == u"zc-families") withdrawn += addresses;
    };
    discovery.start(QStringLiteral("our-device"), QStringLiteral("Our Device"), 47808);
    discovery.startDiscovery();
    const auto listedAt = [&] {
        const QList<DiscoveredPeer> listed = discovery.peers();
        const auto found =
            std::ranges::find(listed, QStringLiteral("zc-families"), &DiscoveredPeer::deviceId);
        return found != listed.end() ? found->host : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return mdns.resolvedOf(u"zc-families") >= 2; }))
        << "seen over both families: " << mdns.resolvedOf(u"zc-families");
    EXPECT_EQ(listedAt(), peerAddress) << "its IPv4 address first";

    const auto onOurSide = [](QStringList arguments) {
        return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
    };
    ASSERT_TRUE(onOurSide({"-4", "addr", "flush", "dev", "tarnel0"}));
    EXPECT_TRUE(waitUntil([&] { return listedAt() == peerAddress6; }))
        << "listed at " << listedAt().toStdString();
    EXPECT_EQ(withdrawn, QStringList{peerAddress});
    EXPECT_EQ(lost, QStringList{});

    ASSERT_TRUE(
        onOurSide({"addr", "add", qEnvironmentVariable("TARNEL_OWN_ADDRESS") + "/24", "dev", "tarnel0"}));
    EXPECT_TRUE(waitUntil([&] { return listedAt() == peerAddress; }))
        << "listed at " << listedAt().toStdString();
    EXPECT_EQ(lost, QStringList{});
    discovery.stop();
    peer.closeWriteChannel();
    if (!peer.waitForFinished(5000)) peer.kill();
}

} // namespace
