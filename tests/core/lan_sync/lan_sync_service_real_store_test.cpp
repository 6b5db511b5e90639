// Pairing and reconnecting two devices whose stores hold a planner's worth of data: 10,000
// activities each in SQLite files, exchanged as snapshots of several megabytes over loopback.
#include "core/database/daos/activities_dao.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/stored_lan_device.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using lan_test::run;
using lan_test::waitUntil;

namespace {

using Json = nlohmann::ordered_json;

constexpr int kActivities = 10'000;
// Building, sealing, decoding and applying a snapshot of 10,000 rows twice over, under a
// sanitizer on a loaded machine: a guard against a hang, not a timing check.
constexpr auto kDataTimeout = 10min;

// One device with its own SQLite file, secure store, discovery table and transport.
struct StoredDevice : StoredLanDevice {
    using StoredLanDevice::StoredLanDevice;

    void fill() {
        ASSERT_TRUE(
            run(database.activitiesDao().putAllActivities(madeActivities(kActivities)), kDataTimeout));
    }
    void start() {
        run(service.start(id, name, SyncMode::lan));
        ASSERT_TRUE(service.isRunning());
        countSealedFrames();
        clock.advance(LanSyncService::kBrowseDelay);
    }
    QSet<QString> storedIds() {
        const auto rows = run(database.activitiesDao().getAllActivities(), kDataTimeout);
        QSet<QString> ids;
        if (rows)
            for (const ActivityModel &row : *rows)
                ids.insert(row.id);
        return ids;
    }
};

class LanSyncRealStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
        a.fill();
        b.fill();
        a.start();
        b.start();
    }
    void TearDown() override {
        lan_test::stopAndSettle(kDataTimeout, a, b);
        Logger::installSink(previousSink);
    }

    // Both sides end with every row of both, in their SQLite files.
    void expectBothHoldEverything() {
        ASSERT_TRUE(waitUntil([&] { return a.holdsAllOf(b) && b.holdsAllOf(a); }, kDataTimeout))
            << "a holds " << a.data.written.size() << " of b's rows, b holds " << b.data.written.size()
            << " of a's\n"
            << logs.join(u'\n').toStdString();
        const QSet<QString> everything = a.own + b.own;
        EXPECT_EQ(a.storedIds(), everything);
        EXPECT_EQ(b.storedIds(), everything);
        EXPECT_EQ(logsContaining(QStringLiteral("Frame too large")), 0);
        EXPECT_EQ(logsContaining(QStringLiteral("Dropping connection")), 0);
    }
    int logsContaining(const QString &text) const {
        return int(std::ranges::count_if(logs, [&](const QString &line) { return line.contains(text); }));
    }

    QTemporaryDir dir;
    ManualClock clock;
    StoredDevice a{QStringLiteral("a"), QStringLiteral("Laptop"), clock, dir};
    StoredDevice b{QStringLiteral("b"), QStringLiteral("Desk"), clock, dir};
    QStringList logs;
    Logger::Sink previousSink;
};

enum class Confirming { aFirst, bFirst, atOnce };
const char *nameOf(Confirming confirming) {
    switch (confirming) {
    case Confirming::aFirst:
        return "AConfirmsFirst";
    case Confirming::bFirst:
        return "BConfirmsFirst";
    case Confirming::atOnce:
        return "BothAtOnce";
    }
    return "";
}
void PrintTo(Confirming confirming, std::ostream *out) {
    *out << nameOf(confirming);
}

class LanPairingRealStoreTest : public LanSyncRealStoreTest,
                                public ::testing::WithParamInterface<Confirming> {};

// Each side's snapshot is several megabytes, far over what a session that is not yet trusted
// takes; each goes once both users confirmed, whoever confirms first.
TEST_P(LanPairingRealStoreTest, BothStoresCrossWhoeverConfirmsFirst) {
    a.sees(b);
    b.sees(a);
    auto onB = run(b.service.startPairing(a.id));
    auto onA = run(a.service.startPairing(b.id));
    ASSERT_TRUE(onA && onB);
    ASSERT_EQ(onA->sas, onB->sas);

    if (GetParam() == Confirming::atOnce) {
        std::optional<bool> confirmedOnA, confirmedOnB;
        auto confirmingOnA = test_support::awaitInto(a.service.confirmPairing(*onA), confirmedOnA);
        auto confirmingOnB = test_support::awaitInto(b.service.confirmPairing(*onB), confirmedOnB);
        ASSERT_TRUE(waitUntil([&] { return confirmedOnA && confirmedOnB; }, kDataTimeout));
        EXPECT_TRUE(*confirmedOnA);
        EXPECT_TRUE(*confirmedOnB);
    } else {
        auto &first = GetParam() == Confirming::aFirst ? a : b;
        auto &second = GetParam() == Confirming::aFirst ? b : a;
        const LanPairing &onFirst = GetParam() == Confirming::aFirst ? *onA : *onB;
        const LanPairing &onSecond = GetParam() == Confirming::aFirst ? *onB : *onA;
        ASSERT_TRUE(run(first.service.confirmPairing(onFirst), kDataTimeout));
        // The second side has not confirmed: it ignores the first side's request, but keeps the
        // session for its own user's confirmation.
        ASSERT_TRUE(waitUntil(
            [&] { return second.sealedHandled() == 1 || second.transport.connectionIds().isEmpty(); },
            kDataTimeout));
        ASSERT_EQ(second.transport.connectionIds().size(), 1) << logs.join(u'\n').toStdString();
        EXPECT_TRUE(second.data.written.isEmpty());
        EXPECT_TRUE(run(second.service.confirmPairing(onSecond), kDataTimeout));
    }
    expectBothHoldEverything();
    EXPECT_EQ(a.service.peerCount(), 1);
    EXPECT_EQ(b.service.peerCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, LanPairingRealStoreTest,
                         ::testing::Values(Confirming::aFirst, Confirming::bFirst, Confirming::atOnce),
                         [](const auto &info) { return std::string(nameOf(info.param)); });

// Two paired devices meet again: each sends its snapshot as soon as the session is established,
// while the other may still be asking its keychain whether it trusts the peer.
TEST_F(LanSyncRealStoreTest, ATrustedReconnectionCarriesBothSnapshotsWhileTheKeychainIsSlow) {
    const auto keyOf = [](StoredDevice &device) {
        return run([](LanIdentityService &identity) -> QCoro::Task<QString> {
            auto pair = co_await identity.keyPair();
            co_return QString::fromLatin1(pair.value().publicKey.toBase64());
        }(device.identity));
    };
    ASSERT_TRUE(run(a.trusted.add(TrustedDevice{.deviceId = b.id, .name = b.name, .publicKey = keyOf(b)})));
    ASSERT_TRUE(run(b.trusted.add(TrustedDevice{.deviceId = a.id, .name = a.name, .publicKey = keyOf(a)})));
    // B starts cold, as after a restart, and its keychain answers only when the test says so.
    b.trusted.forget();
    b.store.holdingReads = true;

    // A, whose id sorts first, dials B as soon as it sees it.
    b.sees(a);
    a.sees(b);
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1; }, kDataTimeout));
    ASSERT_TRUE(waitUntil([&] { return !b.store.held.isEmpty(); }));
    // A's snapshot is on its way; B reads no further than its read-ahead until it has decided.
    QPointer<QTcpSocket> socket = b.transport.findChild<QTcpSocket *>();
    ASSERT_TRUE(socket);
    const qsizetype readAhead = TcpTransportLimits().readAheadBytes;
    ASSERT_TRUE(waitUntil(
        [&] {
            return !socket || b.transport.connectionIds().isEmpty() || socket->bytesAvailable() >= readAhead;
        },
        kDataTimeout));
    ASSERT_EQ(b.transport.connectionIds().size(), 1) << logs.join(u'\n').toStdString();
    EXPECT_EQ(socket->bytesAvailable(), readAhead) << "all B holds of A's snapshot while it decides";

    b.store.releaseHeld();
    expectBothHoldEverything();
    EXPECT_EQ(b.service.peerCount(), 1);
}

} // namespace
