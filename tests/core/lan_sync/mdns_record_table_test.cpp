// The daemon reports a service once for each interface and protocol it is seen on, and a network
// can go while the device stays reachable over another: the facility must report the service as
// one, at the addresses its records still hold, and lost only with its last record.
#include "core/lan_sync/peer_discovery_service.h"
#include "daemon_fed_mdns.h"

#include <gtest/gtest.h>

#include <avahi-common/address.h>

#include <QSet>

#include <deque>

// Readable failures.
void PrintTo(const MdnsRecordTable::Record &record, std::ostream *out) {
    *out << record.name.toStdString() << " on " << record.interface << '/' << record.protocol;
}

namespace {

using Kind = MdnsFacility::EventKind;
using Record = MdnsRecordTable::Record;

Record deskOn(int interface, int protocol) {
    return Record{.interface = interface,
                  .protocol = protocol,
                  .name = QStringLiteral("Desk"),
                  .type = QStringLiteral("_tarnel._tcp"),
                  .domain = QStringLiteral("local")};
}

const Record kWired = deskOn(2, AVAHI_PROTO_INET);
const Record kWiredIpv6 = deskOn(2, AVAHI_PROTO_INET6);
const Record kWifi = deskOn(3, AVAHI_PROTO_INET);

const QMap<QString, QString> kDesk{{QStringLiteral("did"), QStringLiteral("b")}};

// What a listener learns from one event.
struct Heard {
    Kind kind;
    QString name;
    QStringList addresses;
    QString did;

    bool operator==(const Heard &) const = default;
};

void PrintTo(const Heard &heard, std::ostream *out) {
    static const char *const kinds[] = {"found", "resolved", "lost", "resolveFailed"};
    *out << kinds[int(heard.kind)] << ' ' << heard.name.toStdString() << " ["
         << heard.addresses.join(u',').toStdString() << "] did=" << heard.did.toStdString();
}

class MdnsRecordTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        records.browse([this](const MdnsFacility::Event &event) {
            heard.push_back(Heard{event.kind, event.service.name, event.service.addresses,
                                  event.service.attributes.value(QStringLiteral("did"))});
        });
    }
    // Everything heard since the last look.
    std::vector<Heard> news() { return std::exchange(heard, {}); }
    // The service found with its first record, as discovery asks for a device it follows.
    void findDesk() {
        records.added(kWired);
        ASSERT_EQ(news(), (std::vector<Heard>{{Kind::found, "Desk", {}, {}}}));
        ASSERT_TRUE(records.resolve(kDeskService));
        ASSERT_TRUE(records.follow(kDeskService));
    }

    static inline const MdnsService kDeskService{.name = "Desk", .type = "_tarnel._tcp", .domain = "local"};
    std::vector<Record> asked;
    std::vector<Record> released;
    MdnsRecordTable records{[this](const Record &record) -> PlatformResult<void> {
                                asked.push_back(record);
                                return {};
                            },
                            [this](const Record &record) { released.push_back(record); }};
    std::vector<Heard> heard;
};

TEST_F(MdnsRecordTableTest, AServiceIsFoundWithItsFirstRecordAndLostWithItsLast) {
    findDesk();
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    // The same network over IPv6: the same service, resolved on its own to the same address.
    records.added(kWiredIpv6);
    records.resolved(kWiredIpv6, "192.168.1.5", 47808, kDesk);
    EXPECT_EQ(asked, (std::vector<Record>{kWired, kWiredIpv6}));
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"192.168.1.5"}, "b"},
                                          {Kind::resolved, "Desk", {"192.168.1.5"}, "b"}}));

    records.removed(kWired);
    EXPECT_EQ(news(), std::vector<Heard>{}) << "still there over IPv6, at the same address";
    records.removed(kWiredIpv6);
    records.removed(kWiredIpv6);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::lost, "Desk", {}, "b"}}));

    // Back again: found anew, and resolved when asked.
    asked.clear();
    findDesk();
    EXPECT_EQ(asked, std::vector<Record>{kWired});
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"192.168.1.5"}, "b"}}));
}

TEST_F(MdnsRecordTableTest, TheAddressesAreThoseOfTheRecordsStillThereInTheOrderTheyCame) {
    findDesk();
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    records.added(kWifi);
    records.resolved(kWifi, "10.0.0.5", 47808, kDesk);
    records.removed(kWired);
    records.added(kWired);
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"192.168.1.5"}, "b"},
                                          {Kind::resolved, "Desk", {"192.168.1.5", "10.0.0.5"}, "b"},
                                          {Kind::resolved, "Desk", {"10.0.0.5"}, "b"},
                                          {Kind::resolved, "Desk", {"10.0.0.5", "192.168.1.5"}, "b"}}));
    EXPECT_EQ(asked, (std::vector<Record>{kWired, kWifi, kWired}));
}

TEST_F(MdnsRecordTableTest, ARecordGoneBeforeItsAnswerLeavesNothingBehind) {
    findDesk();
    records.added(kWifi);
    records.resolved(kWifi, "10.0.0.5", 47808, kDesk);
    records.removed(kWired);
    // The answer for a record that went is not the service's any more.
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    // A failure is told only when no record is left to answer.
    records.added(kWiredIpv6);
    records.failed(kWiredIpv6);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"10.0.0.5"}, "b"}}));

    // The only address went; what failed before is asked again.
    records.removed(kWifi);
    EXPECT_EQ(asked, (std::vector<Record>{kWired, kWifi, kWiredIpv6, kWiredIpv6}));
    records.removed(kWiredIpv6);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::lost, "Desk", {}, "b"}}));
    findDesk();
    records.failed(kWired);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolveFailed, "Desk", {}, {}}}));

    records.clear();
    records.removed(kWired);
    EXPECT_EQ(news(), std::vector<Heard>{}) << "a browse that stopped reports nothing";
    EXPECT_FALSE(records.resolve(MdnsService{.name = "Desk", .type = "_tarnel._tcp", .domain = "local"}));
}

// The daemon keeps a record while the address it resolved to expires, and gives it another when
// the device's addresses change: the service is at what its records resolve to now, and one left
// with no address is lost until a record answers again. The records' resolutions go on watching,
// so none is asked for again.
TEST_F(MdnsRecordTableTest, AServiceFollowsWhatItsRecordsResolveToNow) {
    const Record onLoopbackIpv6 = deskOn(1, AVAHI_PROTO_INET6);
    findDesk();
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    records.added(onLoopbackIpv6);
    records.resolved(onLoopbackIpv6, "fd00::5", 47808, kDesk);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"192.168.1.5"}, "b"},
                                          {Kind::resolved, "Desk", {"192.168.1.5", "fd00::5"}, "b"}}));

    // The unique local address went: the record resolves to the link-local one now.
    records.resolved(onLoopbackIpv6, "fe80::5", 47808, kDesk);
    // The IPv4 address went: it expired under a record the daemon still lists.
    records.failed(kWired);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"192.168.1.5", "fe80::5%lo"}, "b"},
                                          {Kind::resolved, "Desk", {"fe80::5%lo"}, "b"}}));
    records.failed(onLoopbackIpv6);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::lost, "Desk", {}, "b"}})) << "no address left";
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"192.168.1.5"}, "b"}})) << "back";

    records.removed(kWired);
    records.removed(onLoopbackIpv6);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::lost, "Desk", {}, "b"}})) << "lost once";
    EXPECT_EQ(asked, (std::vector<Record>{kWired, onLoopbackIpv6}));
}

// A service that no one follows is resolved once, on one record, to learn what it says of itself;
// nothing of the daemon's stays held for it. Followed, every record is watched; no longer
// followed, what answered is released.
TEST_F(MdnsRecordTableTest, AServiceNotFollowedIsResolvedOnceAndHoldsNothing) {
    records.added(kWired);
    records.added(kWiredIpv6);
    ASSERT_EQ(news(), (std::vector<Heard>{{Kind::found, "Desk", {}, {}}}));
    ASSERT_TRUE(records.resolve(kDeskService));
    EXPECT_EQ(asked, std::vector<Record>{kWired});
    // It fails: another record is asked, and nothing is told meanwhile.
    records.failed(kWired);
    EXPECT_EQ(asked, (std::vector<Record>{kWired, kWiredIpv6}));
    EXPECT_EQ(news(), std::vector<Heard>{});
    records.resolved(kWiredIpv6, "fd00::5", 47808, kDesk);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"fd00::5"}, "b"}}));
    EXPECT_EQ(released, std::vector<Record>{kWiredIpv6});
    EXPECT_EQ(records.openResolutions(), 0);
    records.added(kWifi);
    EXPECT_EQ(asked.size(), 2u) << "it has answered already";

    // The record that answered goes while others remain: another is asked, and the service stays.
    records.removed(kWiredIpv6);
    EXPECT_EQ(asked.back(), kWifi);
    EXPECT_EQ(news(), std::vector<Heard>{});
    records.resolved(kWifi, "10.0.0.5", 47808, kDesk);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"10.0.0.5"}, "b"}}));

    asked.clear();
    released.clear();
    ASSERT_TRUE(records.follow(kDeskService));
    EXPECT_EQ(asked, (std::vector<Record>{kWired, kWifi}));
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    records.resolved(kWifi, "10.0.0.5", 47808, kDesk);
    EXPECT_EQ(records.openResolutions(), 2);
    EXPECT_EQ(released, std::vector<Record>{});
    records.unfollow(kDeskService);
    EXPECT_EQ(released, (std::vector<Record>{kWired, kWifi}));
    EXPECT_EQ(records.openResolutions(), 0);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"192.168.1.5", "10.0.0.5"}, "b"},
                                          {Kind::resolved, "Desk", {"192.168.1.5", "10.0.0.5"}, "b"}}));
}

// A host may announce a service over any number of networks: only so many of its records are
// looked at, and the device is at no more addresses than that.
TEST_F(MdnsRecordTableTest, AServiceKeepsABoundedNumberOfRecords) {
    findDesk();
    for (int interface = 3; interface < 23; ++interface)
        records.added(deskOn(interface, AVAHI_PROTO_INET));
    ASSERT_EQ(asked.size(), size_t(MdnsRecordTable::kMaxRecordsPerService));
    for (const Record &record : std::vector(asked))
        records.resolved(record, QStringLiteral("10.0.0.%1").arg(record.interface), 47808, kDesk);
    EXPECT_EQ(news().back().addresses.size(), MdnsRecordTable::kMaxRecordsPerService);
}

// The daemon's side for many services: it holds what it was asked to resolve until released, and
// answers in the order it was asked; each service names the device of its own name.
class ManyServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        records.browse([this](const MdnsFacility::Event &event) {
            if (event.kind == Kind::found) {
                ASSERT_TRUE(records.resolve(event.service));
            } else if (event.kind == Kind::resolved) {
                ++resolvedTimes[event.service.name];
                // As discovery does for a device it follows.
                if (followedNames.contains(event.service.name)) {
                    ASSERT_TRUE(records.follow(event.service));
                }
            }
        });
    }
    static Record recordOf(const QString &name, int protocol) {
        return Record{.interface = 2,
                      .protocol = protocol,
                      .name = name,
                      .type = QStringLiteral("_tarnel._tcp"),
                      .domain = QStringLiteral("local")};
    }
    // Announced over both families.
    void announce(const QString &name) {
        records.added(recordOf(name, AVAHI_PROTO_INET));
        records.added(recordOf(name, AVAHI_PROTO_INET6));
    }
    // Answers every resolution asked and not yet answered, as the daemon would, in order.
    void answerAll() {
        while (!unanswered.empty()) {
            const Record record = unanswered.front();
            unanswered.pop_front();
            if (std::ranges::find(open, record) == open.end()) continue;
            records.resolved(record, record.protocol == AVAHI_PROTO_INET ? "10.0.0.9" : "fd00::9", 47808,
                             {{QStringLiteral("did"), record.name}});
        }
    }
    int openOf(const QString &name) const { return int(std::ranges::count(open, name, &Record::name)); }

    std::vector<Record> open;
    std::deque<Record> unanswered;
    size_t mostOpen = 0;
    QSet<QString> followedNames;
    QMap<QString, int> resolvedTimes;
    MdnsRecordTable records{[this](const Record &record) -> PlatformResult<void> {
                                open.push_back(record);
                                unanswered.push_back(record);
                                mostOpen = std::max(mostOpen, open.size());
                                return {};
                            },
                            [this](const Record &record) { std::erase(open, record); }};
};

// Three hundred services announced by one host, a paired device's among the last: the daemon
// never holds more than a bounded number of resolutions; each service is resolved once, and the
// paired device is found and watched on each of its records.
TEST_F(ManyServicesTest, HundredsOfAnnouncedServicesHoldABoundedNumberOfResolutions) {
    followedNames.insert(QStringLiteral("Desk"));
    for (int i = 0; i < 300; ++i)
        announce(QStringLiteral("Printer %1").arg(i));
    announce(QStringLiteral("Desk"));
    answerAll();

    EXPECT_LE(mostOpen, size_t(MdnsRecordTable::kMaxResolutions));
    EXPECT_EQ(resolvedTimes.size(), 301);
    int resolvedMoreThanOnce = 0;
    for (auto it = resolvedTimes.cbegin(); it != resolvedTimes.cend(); ++it)
        if (it.key() != u"Desk" && it.value() != 1) ++resolvedMoreThanOnce;
    EXPECT_EQ(resolvedMoreThanOnce, 0);
    EXPECT_EQ(openOf(QStringLiteral("Desk")), 2) << "followed over both families";
    EXPECT_EQ(open.size(), 2u) << "nothing else is held";
    EXPECT_EQ(records.openResolutions(), 2);
}

// Followed services can take only part of the resolutions: a service found later is still
// resolved at once, and a followed one that waits is watched once a place is free.
TEST_F(ManyServicesTest, FollowedServicesLeaveRoomToIdentifyNewOnes) {
    for (int i = 0; i < 20; ++i) {
        followedNames.insert(QStringLiteral("Paired %1").arg(i));
        announce(QStringLiteral("Paired %1").arg(i));
    }
    answerAll();
    EXPECT_EQ(open.size(), size_t(MdnsRecordTable::kMaxWatching)) << "the others wait";

    announce(QStringLiteral("Stranger"));
    EXPECT_EQ(openOf(QStringLiteral("Stranger")), 1) << "resolved at once, on one record";
    answerAll();
    EXPECT_EQ(resolvedTimes.value(QStringLiteral("Stranger")), 1);
    EXPECT_EQ(openOf(QStringLiteral("Stranger")), 0);

    // A followed service goes: one that waited takes its places.
    const int watchingBefore = int(open.size());
    const QString gone = open.front().name;
    records.removed(recordOf(gone, AVAHI_PROTO_INET));
    records.removed(recordOf(gone, AVAHI_PROTO_INET6));
    EXPECT_EQ(int(open.size()), watchingBefore);
    EXPECT_EQ(openOf(gone), 0);
}

// An address is told as a dial takes it: a link-local IPv6 address names no host without the
// interface it was seen on, and an IPv4 address written as IPv6 is the same address as the IPv4
// one, so the two are one address of the service.
TEST_F(MdnsRecordTableTest, AddressesAreToldAsTheyAreDialled) {
    findDesk();
    const Record onLoopback = deskOn(1, AVAHI_PROTO_INET6);
    records.resolved(kWired, "192.168.1.5", 47808, kDesk);
    records.added(kWiredIpv6);
    records.resolved(kWiredIpv6, "::ffff:192.168.1.5", 47808, kDesk);
    records.added(onLoopback);
    records.resolved(onLoopback, "fe80::2", 47808, kDesk);
    EXPECT_EQ(news(), (std::vector<Heard>{{Kind::resolved, "Desk", {"192.168.1.5"}, "b"},
                                          {Kind::resolved, "Desk", {"192.168.1.5"}, "b"},
                                          {Kind::resolved, "Desk", {"192.168.1.5", "fe80::2%lo"}, "b"}}));

    struct Case {
        const char *name;
        const char *address;
        int interface;
        const char *told;
    };
    const Case kCases[] = {
        {"ipv4", "192.168.1.5", 2, "192.168.1.5"},
        {"ipv4_written_as_ipv6", "::ffff:10.0.0.5", 2, "10.0.0.5"},
        {"global_ipv6", "fd00::2", 1, "fd00::2"},
        {"link_local_on_a_named_interface", "fe80::2", 1, "fe80::2%lo"},
        {"link_local_on_an_interface_gone", "fe80::2", 999999, "fe80::2%999999"},
        {"link_local_already_scoped", "fe80::2%lo", 2, "fe80::2%lo"},
        {"link_local_on_no_interface", "fe80::2", -1, "fe80::2"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MdnsRecordTable::reachableAt(QString::fromLatin1(c.address), c.interface).toStdString(),
                  c.told);
    }
}

// What the user notices: discovery over the facility lists the device once, at an address it
// still has, for as long as any network carries it.
TEST(PeerDiscoveryOverRecordsTest, APeerStaysListedWhileAnyOfItsRecordsRemains) {
    DaemonFedMdns mdns;
    PeerDiscoveryService discovery(mdns);
    QStringList found, lost;
    discovery.onPeerFound = [&](const DiscoveredPeer &peer) { found.append(peer.text()); };
    discovery.onPeerLost = [&](const DiscoveredPeer &peer) { lost.append(peer.deviceId); };
    discovery.start(QStringLiteral("a"), QStringLiteral("Laptop"), 47808);
    discovery.startDiscovery();
    // A device this one follows, as it does the devices it trusts.
    discovery.follow(QStringLiteral("b"));
    const auto listed = [&] {
        QStringList out;
        for (const DiscoveredPeer &peer : discovery.peers())
            out.append(peer.text());
        return out.join(u';').toStdString();
    };

    for (const Record &record : {kWired, kWiredIpv6, kWifi})
        mdns.browserNew(record);
    // Which device it names is learnt from one record; the others are followed once it is known.
    ASSERT_EQ(mdns.asked, std::vector<Record>{kWired});
    mdns.resolverFound(kWired, "192.168.1.5", 47809, "b");
    ASSERT_EQ(mdns.asked, (std::vector<Record>{kWired, kWiredIpv6, kWifi}));
    mdns.resolverFound(kWiredIpv6, "192.168.1.5", 47809, "b");
    mdns.resolverFound(kWifi, "10.0.0.5", 47809, "b");
    EXPECT_EQ(found, QStringList{"Peer(Desk @ 192.168.1.5:47809)"});

    mdns.browserRemove(kWiredIpv6);
    EXPECT_EQ(listed(), "Peer(Desk @ 192.168.1.5:47809)") << "one protocol of a network went";
    mdns.browserRemove(kWired);
    EXPECT_EQ(listed(), "Peer(Desk @ 10.0.0.5:47809)") << "a network went; the other carries it";
    EXPECT_TRUE(lost.isEmpty());

    mdns.browserRemove(kWifi);
    EXPECT_EQ(lost, QStringList{"b"});
    EXPECT_EQ(listed(), "");

    mdns.asked.clear();
    mdns.browserNew(kWired);
    ASSERT_EQ(mdns.asked, std::vector<Record>{kWired});
    mdns.resolverFound(kWired, "192.168.1.5", 47809, "b");
    EXPECT_EQ(found, (QStringList{"Peer(Desk @ 192.168.1.5:47809)", "Peer(Desk @ 192.168.1.5:47809)"}));
    EXPECT_EQ(lost, QStringList{"b"});
}

} // namespace
