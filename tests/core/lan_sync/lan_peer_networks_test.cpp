// A paired device seen over two networks, as the daemon reports it: once per network, each
// resolving to the device's address there. When the network that carried the link goes, the
// device stays listed at its other address, and the link is dialled again there.
#include "lan_test_support.h"
#include "record_fed_lan_device.h"
#include "shared/utils/logger.h"
#include "support/linked_lan_device.h"

#include <gtest/gtest.h>

#include <avahi-common/address.h>

#include <QTcpSocket>

using lan_test::run;
using lan_test::waitUntil;

namespace {

using Record = MdnsRecordTable::Record;
using Device = RecordFedDevice;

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

// B's last record goes, so B is lost; it is found again on another network only. The address
// that carried the link is dialled neither first nor at all: no service gives it any more.
TEST_F(LanPeerNetworksTest, AnAddressThatCarriedTheLinkIsForgottenOnceNoServiceGivesIt) {
    const quint16 port = *b.transport.port();
    StallingLink wired(port, QHostAddress(QStringLiteral("127.0.0.2")), port);
    ASSERT_EQ(wired.port(), port);
    a.sees(b, 2, QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    ASSERT_EQ(wired.dials(), 1);

    wired.cut();
    a.mdns.browserRemove(a.recordOf(b, 2));
    ASSERT_TRUE(a.service.discoveredPeers().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 0 && b.service.peerCount() == 0; }));

    a.sees(b, 3, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    EXPECT_EQ(a.transport.connectionIds().join(u',').toStdString(), "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(wired.dials(), 1) << "the address no service gives was dialled";
}

class LanPeerDialsTest : public LanPeerNetworksTest {
protected:
    int failedDialsTo(const QString &host) const {
        return logsWith(QStringLiteral("Failed to connect to %1:").arg(host));
    }
    int failedDials() const { return logsWith(QStringLiteral("Failed to connect to 127.0.0.")); }
    int logsWith(const QString &text) const {
        return int(std::ranges::count_if(logs, [&](const QString &line) { return line.contains(text); }));
    }
};

// B is announced over eight networks: at seven addresses where nothing answers and, last, at one
// that does. Each attempt dials a few of them and the next attempt the next few, so that an
// attempt takes a bounded time however many addresses a device has, and each has its turn.
TEST_F(LanPeerDialsTest, EachAttemptDialsAFewAddressesAndTheNextAttemptTheNext) {
    const quint16 port = *b.transport.port();
    for (int interface = 1; interface <= 8; ++interface)
        a.mdns.browserNew(a.recordOf(b, interface));
    // Found with its first answer, B is dialled there at once; the other answers follow.
    for (int interface = 1; interface <= 8; ++interface)
        a.mdns.resolverFound(a.recordOf(b, interface),
                             interface < 8 ? QStringLiteral("127.0.0.%1").arg(interface + 1)
                                           : QStringLiteral("127.0.0.1"),
                             port, b.id);
    ASSERT_EQ(a.service.discoveredPeers().value(0).addresses.size(), 8);
    ASSERT_TRUE(waitUntil([&] { return failedDials() == 1; })) << logs.join(u'\n').toStdString();

    clock.advance(LanSyncService::kRetryPause);
    ASSERT_TRUE(waitUntil([&] { return failedDials() >= 1 + LanSyncService::kAddressesPerAttempt; }))
        << logs.join(u'\n').toStdString();
    test_support::processPendingEvents();
    EXPECT_EQ(failedDials(), 1 + LanSyncService::kAddressesPerAttempt);
    EXPECT_EQ(a.service.peerCount(), 0) << "the second attempt dialled every address";

    clock.advance(LanSyncService::kRetryPause);
    EXPECT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();
    EXPECT_EQ(failedDials(), 8);
    for (int host = 2; host <= 8; ++host)
        EXPECT_GE(failedDialsTo(QStringLiteral("127.0.0.%1").arg(host)), 1) << host;
}

// While A dials B again, B's address changes twice: the dialling goes on in the one loop the
// device has, whatever address it starts at, not in one more for each new first address.
TEST_F(LanPeerDialsTest, ADeviceIsDialledByOneLoopWhateverItsFirstAddress) {
    // Past the first sweep, which would dial B once more on its own.
    clock.advance(LanSyncService::kFirstSweepDelay);
    const quint16 port = *b.transport.port();
    const Record overWire = a.recordOf(b, 2);
    a.sees(b, 2, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
        << logs.join(u'\n').toStdString();

    a.mdns.resolverFound(overWire, QStringLiteral("127.0.0.3"), port, b.id);
    for (QTcpSocket *link : a.transport.findChildren<QTcpSocket *>())
        link->abort();
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 0 && b.service.peerCount() == 0; }));
    clock.advance(LanSyncService::kRedialInterval);
    ASSERT_TRUE(waitUntil([&] { return failedDialsTo(QStringLiteral("127.0.0.3")) == 1; }))
        << logs.join(u'\n').toStdString();

    a.mdns.resolverFound(overWire, QStringLiteral("127.0.0.4"), port, b.id);
    clock.advance(LanSyncService::kRedialInterval);
    ASSERT_TRUE(waitUntil([&] { return failedDialsTo(QStringLiteral("127.0.0.4")) >= 1; }))
        << logs.join(u'\n').toStdString();
    test_support::processPendingEvents();
    EXPECT_EQ(failedDialsTo(QStringLiteral("127.0.0.4")), 1) << "dialled by two loops at once";
    EXPECT_EQ(failedDials(), 2);
}

} // namespace
