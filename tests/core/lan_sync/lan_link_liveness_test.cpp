// Two paired devices over real SQLite stores, with a link between them that can stop passing
// bytes without closing, as a network does when a cable or a switch goes: the link must be found
// dead, the devices must find each other again when it is back, and a link that is merely quiet
// or busy with a long frame must stay.
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/linked_lan_device.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <iostream>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

using namespace std::chrono_literals;
using lan_test::run;
using lan_test::waitUntil;

namespace {

// The fixture's device: a LinkedLanDevice that answers in the test's own terms.
struct LinkedDevice : LinkedLanDevice {
    using LinkedLanDevice::LinkedLanDevice;

    // Looked up again only after a snapshot was applied: a wait asks this many times a second.
    bool holdsTitle(const QString &activityId, const QString &title) {
        if (data.applies != m_appliesLooked) {
            m_appliesLooked = data.applies;
            m_heldTitle = run(titleOf(activityId));
        }
        return m_heldTitle == title;
    }
    // Edits as its user would; answers the new title.
    QString edited(const QString &activityId, const QString &title,
                   std::optional<QString> description = std::nullopt) {
        EXPECT_TRUE(run(edit(activityId, title, std::move(description))));
        return title;
    }

private:
    int m_appliesLooked = -1;
    QString m_heldTitle;
};

class LanLinkLivenessTest : public ::testing::Test {
protected:
    static constexpr int kActivities = 200;

    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
        ASSERT_TRUE(run(a.database.activitiesDao().putAllActivities(a.madeActivities(kActivities))));
        ASSERT_TRUE(run(b.database.activitiesDao().putAllActivities(b.madeActivities(kActivities))));
        run(a.start());
        run(b.start());
        // Paired before: each trusts the other's key.
        ASSERT_TRUE(run(a.trusts(b)));
        ASSERT_TRUE(run(b.trusts(a)));
        link = std::make_unique<StallingLink>(*b.transport.port());
        ASSERT_NE(link->port(), 0);
        clock.advance(LanSyncService::kBrowseDelay);
        // A, whose id sorts first, dials B as soon as it sees it: across the link.
        a.sees(b, link->port());
        ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1 && b.service.peerCount() == 1; }))
            << logs.join(u'\n').toStdString();
        ASSERT_TRUE(waitUntil([&] { return a.holdsAllOf(b) && b.holdsAllOf(a); }));
    }
    void TearDown() override {
        a.data.releaseHeldApplies();
        b.data.releaseHeldApplies();
        lan_test::stopAndSettle(60s, a, b);
        Logger::installSink(previousSink);
    }

    // One keep-alive interval on a link that passes everything: each side's keep-alive reaches the
    // other before the clock moves on.
    bool keepAliveRound() {
        const int onA = a.sealedHandled(), onB = b.sealedHandled();
        clock.advance(LanSyncService::kKeepAliveInterval);
        const bool crossed = waitUntil([&] { return a.sealedHandled() > onA && b.sealedHandled() > onB; });
        EXPECT_TRUE(crossed) << "no keep-alive crossed\n" << logs.join(u'\n').toStdString();
        return crossed;
    }
    int logsContaining(const QString &text) const {
        return int(std::ranges::count_if(logs, [&](const QString &line) { return line.contains(text); }));
    }

    QTemporaryDir dir;
    ManualClock clock;
    LinkedDevice a{QStringLiteral("a"), QStringLiteral("Laptop"), clock, dir};
    LinkedDevice b{QStringLiteral("b"), QStringLiteral("Desk"), clock, dir};
    std::unique_ptr<StallingLink> link;
    QStringList logs;
    Logger::Sink previousSink;
};

TEST_F(LanLinkLivenessTest, AStalledLinkIsFoundDeadAndTheDevicesFindEachOtherWhenItIsBack) {
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(keepAliveRound());

    link->stall();
    const QDateTime stalled = clock.now();
    // An edit made as the link goes: it leaves A, but never reaches B on that connection.
    const QString onA =
        a.edited(a.activityId(7), QStringLiteral("Edited on the laptop while the link was down"));
    std::optional<qint64> aNoticed, bNoticed;
    while ((!aNoticed || !bNoticed) && stalled.secsTo(clock.now()) < 60) {
        passSecond(clock);
        if (!aNoticed && a.service.peerCount() == 0) aNoticed = stalled.secsTo(clock.now());
        if (!bNoticed && b.service.peerCount() == 0) bNoticed = stalled.secsTo(clock.now());
    }
    ASSERT_TRUE(aNoticed && bNoticed) << "a dead link still shows as connected\n"
                                      << logs.join(u'\n').toStdString();
    EXPECT_LE(*aNoticed, 30);
    EXPECT_LE(*bNoticed, 30);
    // What the sync page lists as online.
    EXPECT_TRUE(a.service.connectedPeerNames().isEmpty());
    EXPECT_TRUE(b.service.connectedPeerNames().isEmpty());
    EXPECT_EQ(logsContaining(QStringLiteral("no sign of life")), 2);
    // An edit made once the link was found dead.
    const QString onB =
        b.edited(b.activityId(11), QStringLiteral("Edited on the desk while the link was down"));
    // A minute without the link, as in the field; A keeps dialling and failing meanwhile.
    const int dialsBefore = link->dials();
    while (stalled.secsTo(clock.now()) < 60)
        passSecond(clock);
    EXPECT_GE(link->dials() - dialsBefore, 3) << "a lost device is dialled again sooner than the sweep";
    EXPECT_EQ(a.service.peerCount(), 0);

    link->resume();
    const QDateTime resumed = clock.now();
    QElapsedTimer real;
    real.start();
    bool crossed = false;
    while (!crossed && resumed.secsTo(clock.now()) < 30) {
        const int dials = link->dials();
        passSecond(clock);
        // A dial across the link that is back: the two exchange their snapshots on the new session.
        if (link->dials() > dials)
            crossed = waitUntil(
                [&] { return a.holdsTitle(b.activityId(11), onB) && b.holdsTitle(a.activityId(7), onA); });
    }
    ASSERT_TRUE(crossed) << logs.join(u'\n').toStdString();
    const qint64 back = resumed.secsTo(clock.now());
    EXPECT_LE(back, 10);
    EXPECT_EQ(a.service.peerCount(), 1);
    EXPECT_EQ(b.service.peerCount(), 1);
    std::cout << "[ figures  ] dead link noticed after " << *aNoticed << " s (dialling side) and "
              << *bNoticed << " s (other side) of the clock; both edits crossed " << back
              << " s of the clock and " << real.elapsed() << " ms of real time after the link was back\n";
}

TEST_F(LanLinkLivenessTest, ALinkThatIsQuietOrBusyWithALongFrameStaysConnected) {
    // Quiet: two minutes without a change, only keep-alives.
    for (int round = 0; round < 24; ++round)
        ASSERT_TRUE(keepAliveRound());
    EXPECT_EQ(a.service.peerCount(), 1);
    EXPECT_EQ(b.service.peerCount(), 1);

    // Busy: B takes a minute over a frame of A's, reading nothing else from A meanwhile.
    b.data.holdApplies();
    const QString edited = a.edited(a.activityId(3), QStringLiteral("Applied after a long wait"));
    clock.advance(LanSyncService::kBroadcastDelay);
    ASSERT_TRUE(waitUntil([&] { return b.data.heldApplies() == 1; }));
    for (int second = 0; second < 60; ++second)
        passSecond(clock);
    // A dropped link would be back by now, dialled again: what shows it is the log.
    EXPECT_EQ(logsContaining(QStringLiteral("no sign of life")), 0) << "a frame in hand is no silence";
    EXPECT_EQ(b.service.peerCount(), 1);
    b.data.releaseHeldApplies();
    ASSERT_TRUE(waitUntil([&] { return b.holdsTitle(a.activityId(3), edited) && b.data.busy == 0; }));

    // Crawling: a long frame from A takes over a minute to cross, 8 KiB a second, and A's
    // keep-alives wait behind it.
    link->meter(0);
    const QString crawled =
        a.edited(a.activityId(5), QStringLiteral("Crossed slowly"), QString(256 * 1024, u'x'));
    clock.advance(LanSyncService::kBroadcastDelay);
    const QString fromA = b.transport.connectionIds().value(0);
    int seconds = 0;
    // Until B starts to apply it: nothing else of A's reaches B meanwhile.
    for (; seconds < 300 && b.data.busy == 0 && !b.holdsTitle(a.activityId(5), crawled); ++seconds) {
        link->allow(8 * 1024);
        passSecond(clock);
        ASSERT_EQ(logsContaining(QStringLiteral("no sign of life")), 0)
            << "bytes that arrive are a sign of life, a whole frame or not";
    }
    EXPECT_GT(seconds, 30) << "the frame crossed too fast to show anything";
    link->meter(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return b.holdsTitle(a.activityId(5), crawled); }));
    EXPECT_EQ(a.service.peerCount(), 1);
    EXPECT_EQ(b.service.peerCount(), 1);
}

// A peer of today that was paired before: it speaks the handshake and nothing else, never a
// keep-alive, so only its network stack can tell whether the link to it lives.
class QuietPeer {
public:
    QuietPeer(QString deviceId, X25519KeyPair key)
        : m_identity{std::move(key), std::move(deviceId), QStringLiteral("Old desk")} {
        QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                auto session = std::make_shared<LanSession>(QStringLiteral("quiet"), LanRole::responder,
                                                            m_identity, *LanCrypto::generateKeyPair());
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, session, buffer] {
                    *buffer += socket->readAll();
                    for (qsizetype end; (end = buffer->indexOf('\n')) >= 0;) {
                        auto json =
                            nlohmann::ordered_json::parse(buffer->left(end).toStdString(), nullptr, false);
                        buffer->remove(0, end + 1);
                        auto frame = TcpMessage::fromJson(json);
                        if (!frame) continue;
                        for (const auto &reply : session->handle(*frame).send)
                            socket->write(reply.encode() + '\n');
                    }
                });
            }
        });
    }
    QTcpServer listener;

private:
    LanIdentity m_identity;
};

// Runs only under tests/support/net/with_private_link.sh: the peer sits across a link that the
// test takes down, so that packets are lost rather than held, as when a cable is pulled.
TEST(RealNetLanLink, ADeadLinkToAPeerOfTodayIsFoundAndTheDeviceDialledAgainWhenItIsBack) {
    const QByteArray farNamespace = qgetenv("TARNEL_FAR_NETNS");
    if (farNamespace.isEmpty()) GTEST_SKIP() << "needs the private link wrapper";
    const QString farAddress = qEnvironmentVariable("TARNEL_FAR_ADDRESS");
    const QString link = qEnvironmentVariable("TARNEL_LINK");
    QStringList logs;
    const Logger::Sink previousSink = Logger::installSink([&](const QString &line) { logs.append(line); });

    QTemporaryDir dir;
    ManualClock clock;
    LinkedDevice a{QStringLiteral("a"), QStringLiteral("Laptop"), clock, dir};
    const X25519KeyPair key = *LanCrypto::generateKeyPair();
    QuietPeer today(QStringLiteral("today"), key);
    // The peer's socket is made on the far side of the link: only this thread goes there, and back.
    const int here = ::open("/proc/self/ns/net", O_RDONLY);
    const int far = ::open(farNamespace.constData(), O_RDONLY);
    ASSERT_TRUE(here >= 0 && far >= 0);
    ASSERT_EQ(::setns(far, CLONE_NEWNET), 0);
    const bool listening = today.listener.listen(QHostAddress(farAddress));
    ASSERT_EQ(::setns(here, CLONE_NEWNET), 0);
    ::close(far);
    ::close(here);
    ASSERT_TRUE(listening);

    run(a.start());
    ASSERT_TRUE(
        run(a.trusted.add(TrustedDevice{.deviceId = QStringLiteral("today"),
                                        .name = QStringLiteral("Old desk"),
                                        .publicKey = QString::fromLatin1(key.publicKey.toBase64())})));
    clock.advance(LanSyncService::kBrowseDelay);
    MdnsService announced{.name = "Old desk",
                          .type = "_tarnel._tcp",
                          .port = today.listener.serverPort(),
                          .addresses = {farAddress}};
    announced.attributes.insert(QStringLiteral("did"), QStringLiteral("today"));
    a.mdns.play(MdnsFacility::EventKind::resolved, announced);
    ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 1; })) << logs.join(u'\n').toStdString();

    // The clock keeps pace with real time here: the kernel's own times are real.
    const auto second = [&] {
        waitUntil([] { return false; }, 1s);
        clock.advance(1s);
    };
    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), link,
                                                       QStringLiteral("down")}),
              0);
    const QDateTime down = clock.now();
    while (a.service.peerCount() == 1 && down.secsTo(clock.now()) < 60)
        second();
    const qint64 noticed = down.secsTo(clock.now());
    EXPECT_EQ(a.service.peerCount(), 0) << "a dead link still shows as connected\n"
                                        << logs.join(u'\n').toStdString();
    EXPECT_LE(noticed, 30);

    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"),
                                {QStringLiteral("link"), QStringLiteral("set"), link, QStringLiteral("up")}),
              0);
    const QDateTime up = clock.now();
    while (a.service.peerCount() == 0 && up.secsTo(clock.now()) < 30) {
        clock.advance(1s);
        waitUntil([&] { return a.service.peerCount() == 1; }, 1s);
    }
    const qint64 back = up.secsTo(clock.now());
    EXPECT_EQ(a.service.peerCount(), 1) << logs.join(u'\n').toStdString();
    EXPECT_LE(back, 10);
    std::cout << "[ figures  ] link down: noticed after " << noticed << " s; link up: connected again after "
              << back << " s\n";
    run(a.service.stop());
    QThreadPool::globalInstance()->waitForDone();
    test_support::processPendingEvents();
    Logger::installSink(previousSink);
}

} // namespace
