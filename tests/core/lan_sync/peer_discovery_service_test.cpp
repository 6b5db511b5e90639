/*
 * Drives peer discovery with events played through a fake mDNS facility and checks what it lists,
 * reports and asks for. The fixture starts discovery under the device id "me" and collects the ids
 * from the found and lost callbacks, so each test plays events and then compares these lists, the
 * peer table or the requests the fake recorded. A last test needs no facility: it checks the order
 * in which a peer's addresses are dialled.
 */
#include "core/lan_sync/peer_discovery_service.h"
#include "support/fake_mdns_facility.h"

#include <gtest/gtest.h>

namespace {

using Kind = MdnsFacility::EventKind;

// Builds the service an event carries. A did of nullopt leaves the attribute out altogether, which
// is how a service that names no device is played.
MdnsService service(const char *name, std::optional<const char *> did,
                    QStringList addresses = {"192.168.1.5"}, quint16 port = 47808) {
    MdnsService out{
        .name = QString::fromLatin1(name), .type = "_tarnel._tcp", .port = port, .addresses = addresses};
    if (did) out.attributes.insert(QStringLiteral("did"), QString::fromLatin1(*did));
    return out;
}

class PeerDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callbacks are set before discovery starts, so that no event can come before there is
        // someone to hear it.
        discovery.onPeerFound = [this](const DiscoveredPeer &peer) { found.append(peer.deviceId); };
        discovery.onPeerLost = [this](const DiscoveredPeer &peer) { lost.append(peer.deviceId); };
        discovery.start(QStringLiteral("me"), QStringLiteral("My laptop"), 47809);
        discovery.startDiscovery();
    }
    // Declared before the discovery that is built on it: members are destroyed in reverse order,
    // so the facility outlives its user.
    FakeMdnsFacility mdns;
    PeerDiscoveryService discovery{mdns};
    QStringList found;
    QStringList lost;
};

TEST_F(PeerDiscoveryTest, AdvertisesTheDeviceAndResolvesWhatItFinds) {
    ASSERT_TRUE(mdns.advertised);
    EXPECT_EQ(mdns.advertised->type, QStringLiteral("_tarnel._tcp"));
    EXPECT_EQ(mdns.advertised->name, QStringLiteral("My laptop"));
    EXPECT_EQ(mdns.advertised->port, 47809);
    EXPECT_EQ(mdns.advertised->attributes.value(QStringLiteral("did")), QStringLiteral("me"));
    EXPECT_EQ(mdns.browsedType, QStringLiteral("_tarnel._tcp"));
    // A found event carries no peer yet; it only makes discovery ask for the service to be
    // resolved.
    mdns.play(Kind::found, service("Desk", "b"));
    EXPECT_EQ(mdns.resolveRequests, std::vector<QString>{QStringLiteral("Desk")});
}

TEST_F(PeerDiscoveryTest, ListsOnlyUsablePeersWithTheirBestAddress) {
    // The first three are left out: one names no device, one carries this device's own id, and one
    // has no address to dial.
    mdns.play(Kind::resolved, service("No did", std::nullopt));
    mdns.play(Kind::resolved, service("Myself", "me"));
    mdns.play(Kind::resolved, service("No address", "x", {}));
    mdns.play(Kind::resolved, service("Both", "a", {"fe80::1", "10.0.0.7", "10.0.0.8"}));
    mdns.play(Kind::resolved, service("Six", "b", {"fe80::2", "fe80::3"}));
    mdns.play(Kind::resolved, service("Both", "c", {"10.0.0.9"}));
    auto peers = discovery.peers();
    ASSERT_EQ(peers.size(), 3);
    EXPECT_EQ(peers[0].host, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(peers[0].addresses, (QStringList{"10.0.0.7", "10.0.0.8", "fe80::1"}));
    EXPECT_EQ(peers[1].host, QStringLiteral("fe80::2"));
    EXPECT_EQ(peers[2].deviceId, QStringLiteral("c")) << "same name, other did: two entries";
    EXPECT_EQ(found, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(peers[0].text(), QStringLiteral("Peer(Both @ 10.0.0.7:47808)"));
}

TEST_F(PeerDiscoveryTest, ReResolvingReplacesSilentlyAndLossIsReportedOnce) {
    mdns.play(Kind::resolved, service("Desk", "b"));
    mdns.play(Kind::resolved, service("Tablet", "c"));
    // The same name and did again update the entry in place: it keeps its position and takes the
    // new address and port, and "b" is not reported as found a second time.
    mdns.play(Kind::resolved, service("Desk", "b", {"192.168.1.9"}, 47810));
    EXPECT_EQ(found, (QStringList{"b", "c"}));
    EXPECT_EQ(discovery.peers()[0].host, QStringLiteral("192.168.1.9"));
    EXPECT_EQ(discovery.peers()[0].port, 47810);

    mdns.play(Kind::lost, service("Desk", "b"));
    // The entry went with the first loss, so a repeated one finds nothing to report, and neither
    // does a name that was never listed.
    mdns.play(Kind::lost, service("Desk", "b"));
    mdns.play(Kind::lost, service("Unknown", "z"));
    // A loss may come without attributes; the entry is still found, and the id reported is the one
    // learnt when it was resolved.
    mdns.play(Kind::lost, service("Tablet", std::nullopt));
    EXPECT_EQ(lost, (QStringList{"b", "c"}));
    EXPECT_TRUE(discovery.peers().isEmpty());
}

// Only the service that gave an address takes it back; another naming the same device (a second
// program, or someone else) does not.
TEST_F(PeerDiscoveryTest, AnAddressWithdrawnByItsOwnServiceIsTold) {
    QStringList withdrawn;
    discovery.onAddressesWithdrawn = [&](const DiscoveredPeer &peer, const QStringList &addresses) {
        withdrawn.append(peer.deviceId + u' ' + addresses.join(u','));
    };
    mdns.play(Kind::resolved, service("Desk", "b", {"192.168.1.5"}));
    // Addresses that are only added withdraw nothing, so this step makes no report.
    mdns.play(Kind::resolved, service("Desk", "b", {"192.168.1.5", "10.0.0.5", "fd00::5"}));
    mdns.play(Kind::resolved, service("Desk (2)", "b", {"172.16.0.9"}));
    // Both services name "b", which stays one peer, and the host comes from the service that
    // answered last.
    EXPECT_EQ(discovery.peers()[0].host, QStringLiteral("172.16.0.9"));
    mdns.play(Kind::resolved, service("Desk", "b", {"10.0.0.5"}));
    EXPECT_EQ(withdrawn, QStringList{"b 192.168.1.5,fd00::5"});
    EXPECT_EQ(discovery.peers()[0].host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(found, QStringList{"b"});
}

// Only the devices it is told to follow are followed (their every service, one found later
// too); the others are listed at what they answered once.
TEST_F(PeerDiscoveryTest, OnlyTheDevicesItIsToldToFollowAreFollowed) {
    mdns.play(Kind::resolved, service("Desk", "b"));
    mdns.play(Kind::resolved, service("Tablet", "c"));
    EXPECT_EQ(mdns.followed, QStringList{});
    discovery.follow(QStringLiteral("b"));
    EXPECT_EQ(mdns.followed, QStringList{"Desk"});
    // No service names "d" yet; the wish is remembered and takes effect when Phone resolves below.
    discovery.follow(QStringLiteral("d"));
    mdns.play(Kind::resolved, service("Desk (2)", "b", {"10.0.0.5"}));
    mdns.play(Kind::resolved, service("Phone", "d"));
    EXPECT_EQ(mdns.followed, (QStringList{"Desk", "Desk (2)", "Phone"}));
    EXPECT_TRUE(discovery.gives(QStringLiteral("b"), QStringLiteral("10.0.0.5")));
    // Desk's address still counts after Desk (2) answered with another: a device is given the
    // addresses of all its services.
    EXPECT_TRUE(discovery.gives(QStringLiteral("b"), QStringLiteral("192.168.1.5")));
    EXPECT_FALSE(discovery.gives(QStringLiteral("c"), QStringLiteral("10.0.0.5")));

    discovery.unfollow(QStringLiteral("b"));
    // Unfollowing a device lets go of both services that name it and leaves the other device's
    // alone.
    EXPECT_EQ(mdns.followed, QStringList{"Phone"});
    mdns.play(Kind::lost, service("Phone", "d"));
    EXPECT_FALSE(discovery.gives(QStringLiteral("d"), QStringLiteral("192.168.1.5"))) << "lost with it";
    // Found again, it is followed again at once.
    mdns.followed.clear();
    // Losing the service did not end the wish to follow "d", so no new call to follow() is needed.
    mdns.play(Kind::resolved, service("Phone", "d"));
    EXPECT_EQ(mdns.followed, QStringList{"Phone"});
}

TEST_F(PeerDiscoveryTest, RestartEmptiesTheTableAndFindsPeersAgain) {
    mdns.play(Kind::resolved, service("Desk", "b"));
    discovery.restart();
    EXPECT_TRUE(discovery.peers().isEmpty());
    EXPECT_TRUE(mdns.advertised && mdns.isBrowsing());
    mdns.play(Kind::resolved, service("Desk", "b"));
    // The restart emptied the table, so the same service counts as new and is reported again.
    EXPECT_EQ(found, (QStringList{"b", "b"}));
    discovery.stop();
    EXPECT_FALSE(mdns.advertised || mdns.isBrowsing());
    EXPECT_TRUE(discovery.peers().isEmpty());
}

} // namespace

// The sort is by family only and keeps the given order within each, so a list of one family comes
// back unchanged.
TEST(PeerDiscoveryAddressTest, ThePeerIsDialledAtItsIpv4AddressesFirst) {
    struct Case {
        const char *name;
        QStringList addresses;
        QStringList dialled;
    };
    const Case cases[] = {
        {"IPv6 listed first", {"fd00::2", "192.168.1.5"}, {"192.168.1.5", "fd00::2"}},
        {"several IPv4", {"10.0.0.7", "10.0.0.8"}, {"10.0.0.7", "10.0.0.8"}},
        {"an IPv4-mapped IPv6 address is IPv6",
         {"::ffff:10.0.0.1", "fe80::1%eth0", "10.0.0.2"},
         {"10.0.0.2", "::ffff:10.0.0.1", "fe80::1%eth0"}},
        {"only IPv6", {"fe80::2", "fd00::3"}, {"fe80::2", "fd00::3"}},
        {"none", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PeerDiscoveryService::dialOrder(c.addresses), c.dialled);
        // Despite its name, pickIpv4 answers the first address in dial order: with only IPv6
        // addresses it gives fe80::2, and nullopt only for an empty list.
        EXPECT_EQ(PeerDiscoveryService::pickIpv4(c.addresses),
                  c.dialled.isEmpty() ? std::nullopt : std::optional(c.dialled.front()));
    }
}
