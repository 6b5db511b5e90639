// Both sides of a pairing agree: in every order of the two users' answers both end trusting each
// other or neither does, the one who confirmed learns of a refusal, and an unpairing on either
// side, at once or when the other comes back, reaches the other. Two services over real SQLite
// stores and loopback sockets, each side's snapshot larger than a session not yet trusted takes.
#include "core/database/daos/activities_dao.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/stored_lan_device.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace std::chrono_literals;
using lan_test::run;
using lan_test::waitUntil;

namespace {

// About 170 KB of snapshot each: more than the 64 KiB a session takes before it is trusted.
constexpr int kActivities = 200;

struct Device : StoredLanDevice {
    using StoredLanDevice::StoredLanDevice;

    void fill() { ASSERT_TRUE(run(database.activitiesDao().putAllActivities(madeActivities(kActivities)))); }
    void start() {
        run(service.start(id, name, SyncMode::lan));
        ASSERT_TRUE(service.isRunning());
        countSealedFrames();
        clock.advance(LanSyncService::kBrowseDelay);
    }
    QStringList trustedIds() {
        QStringList ids;
        for (const TrustedDevice &device : run(trusted.all()))
            ids.append(device.deviceId);
        return ids;
    }
    bool isAlone() { return service.peerCount() == 0 && transport.connectionIds().isEmpty(); }
};

enum class Act { match, refuse };
struct Answer {
    char device;
    Act act;
};
struct Order {
    const char *name;
    std::vector<Answer> answers;
    // The answers are given together rather than one after the other.
    bool atOnce = false;
};

void PrintTo(const Order &order, std::ostream *out) {
    *out << order.name;
}

// "Don't match", closing the code dialog and cancelling the wait after "Match" all refuse.
const Order kOrders[] = {
    {"AMatchThenBMatch", {{'a', Act::match}, {'b', Act::match}}},
    {"BMatchThenAMatch", {{'b', Act::match}, {'a', Act::match}}},
    {"BothMatchAtOnce", {{'a', Act::match}, {'b', Act::match}}, true},
    {"AMatchThenBRefuses", {{'a', Act::match}, {'b', Act::refuse}}},
    {"BMatchThenARefuses", {{'b', Act::match}, {'a', Act::refuse}}},
    {"BRefusesThenAMatch", {{'b', Act::refuse}, {'a', Act::match}}},
    {"ARefusesThenBMatch", {{'a', Act::refuse}, {'b', Act::match}}},
    {"AMatchAndBRefuseAtOnce", {{'a', Act::match}, {'b', Act::refuse}}, true},
    {"AMatchThenCancelsThenBMatch", {{'a', Act::match}, {'a', Act::refuse}, {'b', Act::match}}},
    {"BothRefuse", {{'a', Act::refuse}, {'b', Act::refuse}}},
};

class LanPairingAgreementTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
        a.fill();
        b.fill();
        a.start();
        b.start();
        a.sees(b);
        b.sees(a);
    }
    void TearDown() override {
        lan_test::stopAndSettle(60s, a, b);
        Logger::installSink(previousSink);
    }

    Device &device(char name) { return name == 'a' ? a : b; }
    LanPairing &pairing(char name) { return name == 'a' ? onA : onB; }
    // B's user starts, then A's opens the same session; both see the same code.
    void showCodes() {
        auto fromB = run(b.service.startPairing(a.id));
        auto fromA = run(a.service.startPairing(b.id));
        ASSERT_TRUE(fromA && fromB);
        ASSERT_EQ(fromA->sas, fromB->sas);
        onA = *fromA;
        onB = *fromB;
    }
    // Both users match the code, A's first.
    void pairByCode() {
        showCodes();
        run(a.service.confirmPairing(onA));
        run(b.service.confirmPairing(onB));
        expectPaired();
    }
    QCoro::Task<> answer(Answer given) {
        Device &on = device(given.device);
        if (given.act == Act::match) {
            auto confirming = on.service.confirmPairing(pairing(given.device));
            co_await confirming;
        } else {
            auto refusing = on.service.refusePairing(pairing(given.device));
            co_await refusing;
        }
    }
    // Paired as the users see it: each lists the other, online, and holds the other's rows.
    void expectPaired() {
        ASSERT_TRUE(waitUntil([&] {
            return a.service.peerCount() == 1 && b.service.peerCount() == 1 && a.holdsAllOf(b) &&
                   b.holdsAllOf(a);
        })) << logs.join(u'\n').toStdString();
        EXPECT_EQ(a.trustedIds(), QStringList{b.id});
        EXPECT_EQ(b.trustedIds(), QStringList{a.id});
        EXPECT_EQ(a.service.peerCount(), 1);
        EXPECT_EQ(b.service.peerCount(), 1);
    }
    // Neither trusts the other, shows it as paired or online, or holds a row of the other's.
    void expectNeither() {
        ASSERT_TRUE(waitUntil([&] { return a.isAlone() && b.isAlone(); })) << logs.join(u'\n').toStdString();
        // As stored, not only as cached.
        a.trusted.forget();
        b.trusted.forget();
        EXPECT_TRUE(a.trustedIds().isEmpty());
        EXPECT_TRUE(b.trustedIds().isEmpty());
        EXPECT_TRUE(a.service.connectedPeerNames().isEmpty());
        EXPECT_TRUE(b.service.connectedPeerNames().isEmpty());
        EXPECT_TRUE(a.data.written.isEmpty());
        EXPECT_TRUE(b.data.written.isEmpty());
        // Still offered for pairing.
        EXPECT_EQ(a.service.discoveredPeers().size(), 1);
        EXPECT_EQ(b.service.discoveredPeers().size(), 1);
    }

    QTemporaryDir dir;
    ManualClock clock;
    Device a{QStringLiteral("a"), QStringLiteral("Laptop"), clock, dir};
    Device b{QStringLiteral("b"), QStringLiteral("Desk"), clock, dir};
    LanPairing onA, onB;
    QStringList logs;
    Logger::Sink previousSink;
};

class LanPairingOrderTest : public LanPairingAgreementTest, public ::testing::WithParamInterface<Order> {};

TEST_P(LanPairingOrderTest, BothSidesEndAlike) {
    const Order &order = GetParam();
    showCodes();
    std::optional<PairingOutcome> settledOnA, settledOnB;
    auto settlingOnA = test_support::awaitInto(a.service.pairingSettled(onA), settledOnA);
    auto settlingOnB = test_support::awaitInto(b.service.pairingSettled(onB), settledOnB);

    if (order.atOnce) {
        bool firstDone = false, secondDone = false;
        auto first = test_support::awaitInto(answer(order.answers[0]), firstDone);
        auto second = test_support::awaitInto(answer(order.answers[1]), secondDone);
        ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }));
    } else {
        for (const Answer &given : order.answers) {
            run(answer(given));
            // The other device has read what this answer sent before its own user answers.
            Device &other = device(given.device == 'a' ? 'b' : 'a');
            const auto &settled = given.device == 'a' ? settledOnA : settledOnB;
            if (given.act == Act::match)
                ASSERT_TRUE(waitUntil([&] { return other.sealedHandled() >= 1 || settled.has_value(); }));
            else
                ASSERT_TRUE(waitUntil([&] { return other.transport.connectionIds().isEmpty(); }));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return settledOnA && settledOnB; })) << logs.join(u'\n').toStdString();

    if (std::ranges::none_of(order.answers, [](const Answer &given) { return given.act == Act::refuse; })) {
        EXPECT_EQ(*settledOnA, PairingOutcome::paired);
        EXPECT_EQ(*settledOnB, PairingOutcome::paired);
        expectPaired();
        return;
    }
    expectNeither();
    // The first to refuse knows; the other, whatever it answered, is told.
    const char refuser = std::ranges::find(order.answers, Act::refuse, &Answer::act)->device;
    EXPECT_EQ(*settledOnA, refuser == 'a' ? PairingOutcome::ended : PairingOutcome::refused);
    EXPECT_EQ(*settledOnB, refuser == 'b' ? PairingOutcome::ended : PairingOutcome::refused);
    // Neither dials the other later: neither knows it.
    clock.advance(LanSyncService::kSweepInterval);
    test_support::processPendingEvents();
    EXPECT_TRUE(a.isAlone() && b.isAlone());
}

INSTANTIATE_TEST_SUITE_P(Orders, LanPairingOrderTest, ::testing::ValuesIn(kOrders),
                         [](const auto &info) { return std::string(info.param.name); });

// Which user confirms first, and which device, if any, pairs as the previous release did: it sends
// its store and a request as its user confirms, and answers a request only once it trusts the
// session.
struct StoreCase {
    const char *name;
    char first;
    char previous = 0;
};

void PrintTo(const StoreCase &given, std::ostream *out) {
    *out << given.name;
}

const StoreCase kStoreCases[] = {
    {"AFirst", 'a'},
    {"BFirst", 'b'},
    {"AFirstThenBOfThePreviousRelease", 'a', 'b'},
    {"BFirstThenAOfThePreviousRelease", 'b', 'a'},
    {"AOfThePreviousReleaseFirst", 'a', 'a'},
    {"BOfThePreviousReleaseFirst", 'b', 'b'},
};

class LanPairingStoreTest : public LanPairingAgreementTest, public ::testing::WithParamInterface<StoreCase> {
protected:
    quint64 receivedOn(char name) {
        auto signs = device(name).transport.linkSigns(pairing(name).connectionId);
        return signs ? signs->bytesReceived : 0;
    }
};

// A store goes only to a device whose user has confirmed; once both have, both go at once, each
// while the other is still being taken in.
TEST_P(LanPairingStoreTest, EachStoreCrossesOnceBothUsersConfirmedAndBothAtOnce) {
    const StoreCase &given = GetParam();
    if (given.previous) device(given.previous).service.pairAsPreviousReleaseForTests();
    showCodes();
    const char second = given.first == 'a' ? 'b' : 'a';
    Device &first = device(given.first), &other = device(second);

    const quint64 before = receivedOn(second);
    ASSERT_TRUE(run(first.service.confirmPairing(pairing(given.first))));
    ASSERT_TRUE(waitUntil([&] { return other.sealedHandled() >= 1; })) << logs.join(u'\n').toStdString();
    if (given.previous != given.first) {
        EXPECT_LT(receivedOn(second) - before, 1024u)
            << "only the confirmation reaches a device whose user has not confirmed";
    }
    EXPECT_TRUE(other.data.written.isEmpty());
    EXPECT_EQ(first.service.peerCount(), 0);

    // The first device takes in nothing of the other's store until the test lets it: its own
    // goes all the same.
    first.data.holdApplies();
    ASSERT_TRUE(run(other.service.confirmPairing(pairing(second))));
    ASSERT_TRUE(waitUntil([&] { return other.holdsAllOf(first); })) << logs.join(u'\n').toStdString();
    EXPECT_TRUE(first.data.written.isEmpty());
    first.data.releaseHeldApplies();
    expectPaired();
}

INSTANTIATE_TEST_SUITE_P(Orders, LanPairingStoreTest, ::testing::ValuesIn(kStoreCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Both confirmed, and the connection closes while the device is being stored: the pairing stands,
// and the user is told so rather than that it failed.
TEST_F(LanPairingAgreementTest, APairingStoredAsItsConnectionClosesIsToldAsPaired) {
    showCodes();
    std::optional<PairingOutcome> settledOnA;
    auto settling = test_support::awaitInto(a.service.pairingSettled(onA), settledOnA);
    run(b.service.confirmPairing(onB));
    ASSERT_TRUE(waitUntil([&] { return a.sealedHandled() >= 1; }));
    a.store.holdingWrites = true;
    std::optional<bool> confirmedOnA;
    auto confirming = test_support::awaitInto(a.service.confirmPairing(onA), confirmedOnA);
    ASSERT_TRUE(waitUntil([&] { return !a.store.held.isEmpty(); }));
    run(b.service.stop());
    ASSERT_TRUE(waitUntil([&] { return a.transport.connectionIds().isEmpty(); }));
    EXPECT_FALSE(settledOnA);

    a.store.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return settledOnA && confirmedOnA; }));
    EXPECT_EQ(*settledOnA, PairingOutcome::paired);
    EXPECT_TRUE(*confirmedOnA);
    EXPECT_EQ(a.trustedIds(), QStringList{b.id});
}

// Unpairing on one device while both are online: the other is told at once.
TEST_F(LanPairingAgreementTest, AnUnpairingOnEitherSideReachesTheOther) {
    for (const char unpairing : {'a', 'b'}) {
        SCOPED_TRACE(unpairing);
        pairByCode();

        Device &here = device(unpairing);
        Device &there = device(unpairing == 'a' ? 'b' : 'a');
        run(here.service.revokeDevice(there.id));
        // The other no longer lists it as paired or online, and has no connection to send on.
        ASSERT_TRUE(waitUntil([&] { return there.trustedIds().isEmpty() && a.isAlone() && b.isAlone(); }))
            << logs.join(u'\n').toStdString();
        EXPECT_TRUE(here.trustedIds().isEmpty());
        EXPECT_TRUE(there.service.connectedPeerNames().isEmpty());
        // Offered for pairing again, on both sides; neither has anyone left to tell.
        EXPECT_EQ(there.service.discoveredPeers().front().deviceId, here.id);
        EXPECT_FALSE(run(here.trusted.unpaired(there.id)));
        clock.advance(LanSyncService::kSweepInterval);
        test_support::processPendingEvents();
        EXPECT_TRUE(a.isAlone() && b.isAlone());
        a.data.written.clear();
        b.data.written.clear();
    }
}

// Unpaired while the other device was away, and this one restarted meanwhile: when they meet
// again, whichever dials, the other is told.
TEST_F(LanPairingAgreementTest, ADeviceUnpairedWhileAwayIsToldWhenItComesBack) {
    for (const char unpairing : {'a', 'b'}) {
        SCOPED_TRACE(unpairing);
        pairByCode();

        Device &here = device(unpairing);
        Device &away = device(unpairing == 'a' ? 'b' : 'a');
        run(away.service.stop());
        ASSERT_TRUE(waitUntil([&] { return here.isAlone(); }));
        run(here.service.revokeDevice(away.id));
        EXPECT_TRUE(here.trustedIds().isEmpty());
        // Kept in the keychain, not only in memory.
        run(here.service.stop());
        here.trusted.forget();
        here.start();
        ASSERT_TRUE(run(here.trusted.unpaired(away.id)));
        EXPECT_EQ(away.trustedIds(), QStringList{here.id}) << "it could not be told yet";

        away.start();
        a.sees(b);
        b.sees(a);
        // A, whose id sorts first, dials: B because it is to be told, or A because it trusts B.
        clock.advance(LanSyncService::kSweepInterval);
        ASSERT_TRUE(waitUntil([&] { return away.trustedIds().isEmpty() && a.isAlone() && b.isAlone(); }))
            << logs.join(u'\n').toStdString();
        EXPECT_FALSE(run(here.trusted.unpaired(away.id))) << "told once, it is not dialled again";
        EXPECT_TRUE(away.service.connectedPeerNames().isEmpty());
        clock.advance(LanSyncService::kSweepInterval);
        test_support::processPendingEvents();
        EXPECT_TRUE(a.isAlone() && b.isAlone());
        a.data.written.clear();
        b.data.written.clear();
    }
}

} // namespace
