// Of two paired devices the one whose id sorts first dials, but it may be unable to reach the
// other (left with a link-local address, which the daemon does not announce beside a global one):
// then the other dials. Whoever dials, and even when both do at once, the two end with one link.
#include "lan_test_support.h"
#include "record_fed_lan_device.h"
#include "shared/utils/logger.h"
#include "support/linked_lan_device.h"

#include <gtest/gtest.h>

#include <algorithm>

using lan_test::run;
using lan_test::waitUntil;
using namespace std::chrono_literals;

namespace {

using Device = RecordFedDevice;

class LanWhoDialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
        run(a.service.start(a.id, a.name, SyncMode::lan));
        run(b.service.start(b.id, b.name, SyncMode::lan));
        clock.advance(LanSyncService::kBrowseDelay);
    }
    void TearDown() override {
        run(a.service.stop());
        run(b.service.stop());
        Logger::installSink(previousSink);
    }
    void pairedBefore() { ASSERT_TRUE(a.trusts(b) && b.trusts(a)); }
    bool linked() const { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }
    int failedDialsTo(const QString &host) const {
        const QString text = QStringLiteral("Failed to connect to %1:").arg(host);
        return int(std::ranges::count_if(logs, [&](const QString &line) { return line.contains(text); }));
    }
    std::string trace() const { return logs.join(u'\n').toStdString(); }

    ManualClock clock;
    // A's id sorts first.
    Device a{QStringLiteral("a"), QStringLiteral("Laptop"), clock};
    Device b{QStringLiteral("b"), QStringLiteral("Desk"), clock};
    QStringList logs;
    Logger::Sink previousSink;
};

// A cannot reach B (it does not even see it): B, which has found A, waits a while for A's link,
// then dials A itself.
TEST_F(LanWhoDialsTest, TheDeviceWhoseIdSortsLastDialsAPairedDeviceThatDoesNotCome) {
    pairedBefore();
    b.sees(a, 2, QStringLiteral("127.0.0.1"));
    test_support::processPendingEvents();
    clock.advance(LanSyncService::kOtherSideDialWait - 1s);
    test_support::processPendingEvents();
    EXPECT_TRUE(b.transport.connectionIds().isEmpty()) << "B dialled before A had a while to";

    clock.advance(LanSyncService::kRedialInterval);
    ASSERT_TRUE(waitUntil([&] { return linked(); })) << trace();
    EXPECT_EQ(b.transport.connectionIds(),
              QStringList{QStringLiteral("127.0.0.1:%1").arg(*a.transport.port())});
}

// A device seen at link-local addresses only has no other address, so the device whose id sorts
// first cannot reach this one at the addresses its daemon announces: it is dialled at once.
TEST_F(LanWhoDialsTest, ADeviceSeenAtLinkLocalAddressesOnlyIsDialledAtOnce) {
    pairedBefore();
    b.sees(a, 1, QStringLiteral("fe80::1%lo"));
    EXPECT_TRUE(waitUntil([&] { return failedDialsTo(QStringLiteral("fe80::1%lo")) == 1; })) << trace();
}

// Both devices dial at once, each link proving the other's key. Each side trusts the two links in
// an order of its own, the same as the other's or not: both keep the one A dialled.
struct CrossedCase {
    const char *name;
    // A trusts the link B dialled before the one it dialled itself, while B trusts them the other
    // way round.
    bool oppositeOrders;
};

// By name: gtest would print the name's address, and ctest's test names would change each build.
void PrintTo(const CrossedCase &c, std::ostream *out) {
    *out << c.name;
}

class LanCrossedDialsTest : public LanWhoDialsTest, public ::testing::WithParamInterface<CrossedCase> {};

TEST_P(LanCrossedDialsTest, BothSidesKeepTheLinkTheDeviceWhoseIdSortsFirstDialled) {
    pairedBefore();
    // B reaches A through a link that holds B's bytes until it is let go.
    StallingLink toA(*a.transport.port());
    ASSERT_NE(toA.port(), 0);
    toA.meter(0);
    b.sees(a, 2, QStringLiteral("127.0.0.1"), toA.port());
    clock.advance(LanSyncService::kOtherSideDialWait + LanSyncService::kRedialInterval);
    ASSERT_TRUE(waitUntil([&] { return toA.dials() == 1; })) << trace();

    // A dials B meanwhile; each side's trust in a link waits on its keychain, held here.
    a.sees(b, 2, QStringLiteral("127.0.0.1"));
    for (Device *device : {&a, &b}) {
        device->trusted.forget();
        device->store.holdingReads = true;
    }
    ASSERT_TRUE(waitUntil([&] { return a.store.held.size() == 1 && b.store.held.size() == 1; })) << trace();
    toA.meter(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return a.store.held.size() == 2 && b.store.held.size() == 2; })) << trace();

    // Each side held A's link first; A's order is turned round when the case says so. Both
    // decide before either learns what the other closed.
    b.store.releaseHeld();
    if (GetParam().oppositeOrders) std::ranges::reverse(a.store.held);
    a.store.releaseHeld();

    const QString dialledByA = QStringLiteral("127.0.0.1:%1").arg(*b.transport.port());
    const auto settled = [&] {
        const QStringList onB = b.transport.connectionIds();
        return linked() && a.transport.connectionIds() == QStringList{dialledByA} && onB.size() == 1 &&
               !onB.front().endsWith(u':' + QString::number(toA.port()));
    };
    EXPECT_TRUE(waitUntil(settled)) << "A has " << a.transport.connectionIds().join(u',').toStdString()
                                    << ", B has " << b.transport.connectionIds().join(u',').toStdString()
                                    << '\n'
                                    << trace();
    test_support::processPendingEvents();
    EXPECT_TRUE(settled()) << trace();
}

const CrossedCase kCrossedCases[] = {
    {"same_orders", false},
    {"opposite_orders", true},
};

INSTANTIATE_TEST_SUITE_P(Orders, LanCrossedDialsTest, ::testing::ValuesIn(kCrossedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The user who picks the other device first may be on the device that cannot reach it. Its
// pairing waits, and the other device's dial, once its user picks this one, answers both: the two
// screens show the code of the same session.
struct PairingCase {
    const char *name;
    // Which device's user picks first; that device sees the other only where nothing answers.
    bool firstPicksA;
};

void PrintTo(const PairingCase &c, std::ostream *out) {
    *out << c.name;
}

class LanPairingReachTest : public LanWhoDialsTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(LanPairingReachTest, APairingThatReachesNothingIsAnsweredByTheOtherDevicesDial) {
    Device &first = GetParam().firstPicksA ? a : b;
    Device &second = GetParam().firstPicksA ? b : a;
    first.sees(second, 2, QStringLiteral("127.0.0.3"));
    second.sees(first, 2, QStringLiteral("127.0.0.1"));

    std::optional<std::optional<LanPairing>> onFirst;
    auto picking = test_support::awaitInto(first.service.startPairing(second.id), onFirst);
    ASSERT_TRUE(waitUntil([&] { return failedDialsTo(QStringLiteral("127.0.0.3")) == 1; })) << trace();
    const auto onSecond = run(second.service.startPairing(first.id));
    ASSERT_TRUE(onSecond) << trace();
    ASSERT_TRUE(waitUntil([&] { return onFirst.has_value(); })) << trace();
    ASSERT_TRUE(*onFirst) << trace();
    EXPECT_EQ((*onFirst)->sas, onSecond->sas);
    EXPECT_EQ(first.transport.connectionIds().size(), 1);

    EXPECT_TRUE(run(first.service.confirmPairing(**onFirst)));
    EXPECT_TRUE(run(second.service.confirmPairing(*onSecond)));
    EXPECT_TRUE(waitUntil([&] { return linked(); })) << trace();
    // The first device's dialling stopped once the other's answered it.
    clock.advance(LanSyncService::kRetryPause * 2);
    test_support::processPendingEvents();
    EXPECT_EQ(failedDialsTo(QStringLiteral("127.0.0.3")), 1);
}

const PairingCase kPairingCases[] = {
    {"first_sorting_device_picks_first", true},
    {"last_sorting_device_picks_first", false},
};

INSTANTIATE_TEST_SUITE_P(Picks, LanPairingReachTest, ::testing::ValuesIn(kPairingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
