// Runs only under tests/support/mdns/with_private_avahi.sh: two programs on two network namespaces,
// each finding the other through a daemon of its own, as two machines on a home network do. One of
// them is left with its link-local address alone, which the other's daemon announces, while its
// own daemon announces the other only at the addresses it can no longer reach (a daemon announces
// no link-local address beside a global one). Whichever of the two sorts first, the link comes
// back over link-local, a pairing started on the device that cannot reach the other completes, and
// edits cross.
#include "lan_peer_process.h"
#include "lan_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <iostream>

using lan_test::waitUntil;
using namespace std::chrono_literals;

namespace {

// Waits, serving the event loop, until `done` holds; the seconds that took, or none after `limit`.
std::optional<qint64> secondsUntil(const std::function<bool()> &done, std::chrono::seconds limit) {
    QElapsedTimer elapsed;
    elapsed.start();
    if (!waitUntil(done, limit)) return std::nullopt;
    return elapsed.elapsed() / 1000;
}

bool onTheFarSide(const QString &netns, const QStringList &arguments) {
    return QProcess::execute(QStringLiteral("ip"), QStringList{"netns", "exec", netns, "ip"} + arguments) ==
           0;
}

// An edit on each side reaches the other.
testing::AssertionResult editsCross(PeerProcess &near, PeerProcess &far, const QString &label) {
    near.send(QStringLiteral("data {\"tags\":[{\"id\":\"near %1\"}]}").arg(label));
    if (far.next(QStringLiteral("^APPLIED .*near %1").arg(label), 60s).isEmpty())
        return testing::AssertionFailure() << "the near edit did not cross " << label.toStdString();
    far.send(QStringLiteral("data {\"tags\":[{\"id\":\"far %1\"}]}").arg(label));
    if (near.next(QStringLiteral("^APPLIED .*far %1").arg(label), 60s).isEmpty())
        return testing::AssertionFailure() << "the far edit did not cross " << label.toStdString();
    return testing::AssertionSuccess();
}

// Both users pair, `first` picking the other device first, the second user once the first
// device shows the code, or, when it `cannotReach` the second, once it has dialled and found
// nothing answer; false with what went wrong.
testing::AssertionResult pair(PeerProcess &first, const QString &firstId, PeerProcess &second,
                              const QString &secondId, bool cannotReach) {
    first.send(QStringLiteral("pair ") + secondId);
    QString onFirst;
    if (cannotReach) {
        if (first.next(QStringLiteral("Failed to connect to"), 20s).isEmpty())
            return testing::AssertionFailure() << "the first device did not dial";
    } else {
        onFirst = first.next(QStringLiteral("^CODE ")).section(u' ', -1);
    }
    second.send(QStringLiteral("pair ") + firstId);
    const QString onSecond = second.next(QStringLiteral("^CODE ")).section(u' ', -1);
    if (cannotReach) onFirst = first.next(QStringLiteral("^CODE ")).section(u' ', -1);
    if (onFirst.size() != 6 || onFirst != onSecond)
        return testing::AssertionFailure()
               << "codes " << onFirst.toStdString() << " and " << onSecond.toStdString();
    first.send(QStringLiteral("confirm"));
    second.send(QStringLiteral("confirm"));
    if (first.next(QStringLiteral("^CONFIRMED")) != u"CONFIRMED true" ||
        second.next(QStringLiteral("^CONFIRMED")) != u"CONFIRMED true")
        return testing::AssertionFailure() << "not confirmed";
    if (!waitUntil([&] { return first.peers() == 1 && second.peers() == 1; }, 30s))
        return testing::AssertionFailure() << "not linked once paired";
    return testing::AssertionSuccess();
}

// `farSortsFirst`: whether the device left with its link-local address sorts first.
void linkLocalRound(bool farSortsFirst) {
    const QString netns = qEnvironmentVariable("TARNEL_PEER_NETNS");
    const QString farAddress = qEnvironmentVariable("TARNEL_PEER_ADDRESS");
    const QString farAddress6 = qEnvironmentVariable("TARNEL_PEER_ADDRESS6");
    if (netns.isEmpty() || farAddress6.isEmpty()) GTEST_SKIP() << "needs the private avahi wrapper";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("services")));
    QProcess farDaemon;
    farDaemon.setProcessChannelMode(QProcess::ForwardedChannels);
    farDaemon.start(QStringLiteral(TARNEL_FAR_AVAHI),
                    {netns, QStringLiteral("tarnel1"), dir.path(), QStringLiteral("--bus")});
    ASSERT_TRUE(farDaemon.waitForStarted());
    const auto restore = qScopeGuard([&] {
        onTheFarSide(netns, {"link", "set", "tarnel1", "up"});
        onTheFarSide(netns, {"addr", "replace", farAddress + "/24", "dev", "tarnel1"});
        onTheFarSide(netns, {"addr", "replace", farAddress6 + "/64", "dev", "tarnel1", "nodad"});
        farDaemon.terminate();
        if (!farDaemon.waitForFinished(5000)) farDaemon.kill();
    });
    const QString busPath = dir.filePath(QStringLiteral("bus"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath(QStringLiteral("ready"))); }, 30s));

    const QString nearId = QStringLiteral("b-near");
    const QString farId = farSortsFirst ? QStringLiteral("a-far") : QStringLiteral("c-far");
    PeerProcess near(nearId, QStringLiteral("Near"), {}, {QStringLiteral("--avahi")});
    PeerProcess far(farId, QStringLiteral("Far ") + farId,
                    {QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), netns,
                     QStringLiteral("env"), QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=unix:path=") + busPath},
                    {QStringLiteral("--avahi")});
    const auto logs = [&] { return ("near:\n" + near.log() + "\nfar:\n" + far.log()).toStdString(); };
    ASSERT_FALSE(near.next(QStringLiteral("^PORT "), 30s).isEmpty()) << logs();
    ASSERT_FALSE(far.next(QStringLiteral("^PORT "), 30s).isEmpty()) << logs();
    near.send(QStringLiteral("see ") + farId);
    far.send(QStringLiteral("see ") + nearId);
    ASSERT_FALSE(near.next(QStringLiteral("^SEEN"), 60s).isEmpty()) << logs();
    ASSERT_FALSE(far.next(QStringLiteral("^SEEN"), 60s).isEmpty()) << logs();

    // Paired while both have every address.
    ASSERT_TRUE(pair(near, nearId, far, farId, false)) << logs();
    ASSERT_TRUE(editsCross(near, far, QStringLiteral("everywhere"))) << logs();

    // The far device is left with its link-local address: the link over IPv4 dies, and comes back.
    ASSERT_TRUE(onTheFarSide(netns, {"-4", "addr", "flush", "dev", "tarnel1"}));
    ASSERT_TRUE(onTheFarSide(netns, {"addr", "del", farAddress6 + "/64", "dev", "tarnel1"}));
    QElapsedTimer sinceAddressesWent;
    sinceAddressesWent.start();
    ASSERT_TRUE(waitUntil([&] { return near.peers() == 0 && far.peers() == 0; }, 90s)) << logs();
    const qint64 foundDead = sinceAddressesWent.elapsed() / 1000;
    ASSERT_TRUE(secondsUntil([&] { return near.peers() == 1 && far.peers() == 1; }, 120s))
        << "not linked again over link-local\n"
        << logs();
    const qint64 backOverLinkLocal = sinceAddressesWent.elapsed() / 1000;
    const QString links = near.ask(QStringLiteral("links"), QStringLiteral("LINKS"));
    EXPECT_TRUE(links.contains(u"fe80:")) << links.toStdString();
    ASSERT_TRUE(editsCross(near, far, QStringLiteral("over-link-local"))) << logs();
    std::cout << "[ figures  ] far device sorting " << (farSortsFirst ? "first" : "last")
              << ", left on link-local: linked again over link-local " << backOverLinkLocal
              << " s after its addresses went (the old link found dead after " << foundDead << " s)\n";

    if (farSortsFirst) {
        // The far device's link drops for as long as both take to find it dead, and is up again:
        // the link comes back from the side that can reach the other.
        ASSERT_TRUE(onTheFarSide(netns, {"link", "set", "tarnel1", "down"}));
        ASSERT_TRUE(waitUntil([&] { return near.peers() == 0 && far.peers() == 0; }, 60s)) << logs();
        ASSERT_TRUE(onTheFarSide(netns, {"link", "set", "tarnel1", "up"}));
        const auto backAfterDrop = secondsUntil([&] { return near.peers() == 1 && far.peers() == 1; }, 120s);
        ASSERT_TRUE(backAfterDrop) << "not linked again after the drop\n" << logs();
        ASSERT_TRUE(editsCross(near, far, QStringLiteral("after-the-drop"))) << logs();
        std::cout << "[ figures  ] after a link drop: linked again " << *backAfterDrop
                  << " s after it was up\n";
    }

    // Unpaired, then paired again, the far device's user picking first: it cannot reach the near
    // device, whose dial, once its user picks, answers both.
    far.send(QStringLiteral("revoke ") + nearId);
    ASSERT_FALSE(far.next(QStringLiteral("^REVOKED")).isEmpty()) << logs();
    ASSERT_TRUE(waitUntil([&] { return near.peers() == 0 && far.peers() == 0; }, 30s)) << logs();
    ASSERT_TRUE(pair(far, farId, near, nearId, true)) << logs();
    ASSERT_TRUE(editsCross(near, far, QStringLiteral("paired-over-link-local"))) << logs();
}

TEST(RealBusMdnsLinkLocal, ADeviceSortingFirstLeftWithItsLinkLocalAddressIsReachedAndPairs) {
    linkLocalRound(true);
}

TEST(RealBusMdnsLinkLocal, ADeviceSortingLastLeftWithItsLinkLocalAddressIsReachedAndPairs) {
    linkLocalRound(false);
}

} // namespace
