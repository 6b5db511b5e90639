// Runs only under tests/support/mdns/with_private_avahi.sh, which gives it a private
// avahi-daemon and an independent peer in a namespace of its own.
#include "core/lan_sync/peer_discovery_service.h"
#include "lan_test_support.h"
#include "platform/avahi_mdns_facility.h"

#include <gtest/gtest.h>

#include <QProcess>

using lan_test::waitUntil;
using namespace std::chrono_literals;

namespace {

TEST(RealBusMdns, FindsAnIndependentPeerAndIsFoundByIt) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    if (netns.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    const QString peerAddress = qEnvironmentVariable("TARNEL_PEER_ADDRESS");

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral("ip"),
               {QStringLiteral("netns"), QStringLiteral("exec"), netns, QStringLiteral("/usr/bin/python3"),
                QStringLiteral(TARNEL_ZEROCONF_PEER), peerAddress, QStringLiteral("zc-device"),
                QStringLiteral("47999")});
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

} // namespace
