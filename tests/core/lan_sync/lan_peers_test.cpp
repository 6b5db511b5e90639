// Two real processes, each with its own home, private bus and unlocked keyring, on loopback.
#include "lan_peer_process.h"
#include "lan_test_support.h"

#include <gtest/gtest.h>

using lan_test::waitUntil;
using namespace std::chrono_literals;

namespace {

QString lastWord(const QString &line) {
    return line.section(u' ', -1);
}

TEST(RealBusLanPeers, PairSyncUnpairAndNoticeAWipedIdentity) {
    PeerProcess a(QStringLiteral("a"), QStringLiteral("Laptop"));
    PeerProcess b(QStringLiteral("b"), QStringLiteral("Desk"));
    const QString aPort = lastWord(a.next(QStringLiteral("^PORT ")));
    const QString bPort = lastWord(b.next(QStringLiteral("^PORT ")));
    ASSERT_FALSE(aPort.isEmpty() || bPort.isEmpty()) << a.log().toStdString() << b.log().toStdString();
    a.send(QStringLiteral("data {\"tags\":[{\"id\":\"from a\"}]}"));
    b.send(QStringLiteral("data {\"tags\":[{\"id\":\"from b\"}]}"));
    a.send(QStringLiteral("see b Desk ") + bPort);
    b.send(QStringLiteral("see a Laptop ") + aPort);
    ASSERT_FALSE(a.next(QStringLiteral("^SEEN")).isEmpty());
    ASSERT_FALSE(b.next(QStringLiteral("^SEEN")).isEmpty());

    // Pairing by code: both screens show the same six digits.
    b.send(QStringLiteral("pair a"));
    const QString codeOnB = lastWord(b.next(QStringLiteral("^CODE ")));
    a.send(QStringLiteral("pair b"));
    const QString codeOnA = lastWord(a.next(QStringLiteral("^CODE ")));
    ASSERT_EQ(codeOnB.size(), 6) << b.log().toStdString();
    EXPECT_EQ(codeOnA, codeOnB);

    a.send(QStringLiteral("confirm"));
    EXPECT_EQ(a.next(QStringLiteral("^CONFIRMED")), QStringLiteral("CONFIRMED true"));
    b.send(QStringLiteral("confirm"));
    EXPECT_EQ(b.next(QStringLiteral("^CONFIRMED")), QStringLiteral("CONFIRMED true"));
    EXPECT_FALSE(a.next(QStringLiteral("^APPLIED .*from b")).isEmpty()) << a.log().toStdString();
    EXPECT_FALSE(b.next(QStringLiteral("^APPLIED .*from a")).isEmpty()) << b.log().toStdString();

    // A change on one arrives at the other.
    a.send(QStringLiteral("data {\"tags\":[{\"id\":\"changed on a\"}]}"));
    EXPECT_FALSE(b.next(QStringLiteral("^APPLIED .*changed on a")).isEmpty()) << b.log().toStdString();

    // Unpairing on one side: the other is told, closes its session and forgets this one too.
    b.send(QStringLiteral("revoke a"));
    EXPECT_FALSE(b.next(QStringLiteral("^REVOKED")).isEmpty());
    EXPECT_FALSE(a.next(QStringLiteral("^PEERS 0")).isEmpty()) << a.log().toStdString();
    a.send(QStringLiteral("trusted"));
    EXPECT_EQ(a.next(QStringLiteral("^TRUSTED")), QStringLiteral("TRUSTED []")) << a.log().toStdString();

    // Paired again, as from the start.
    b.send(QStringLiteral("pair a"));
    const QString againOnB = lastWord(b.next(QStringLiteral("^CODE ")));
    a.send(QStringLiteral("pair b"));
    EXPECT_EQ(lastWord(a.next(QStringLiteral("^CODE "))), againOnB);
    a.send(QStringLiteral("confirm"));
    EXPECT_EQ(a.next(QStringLiteral("^CONFIRMED")), QStringLiteral("CONFIRMED true"));
    b.send(QStringLiteral("confirm"));
    EXPECT_EQ(b.next(QStringLiteral("^CONFIRMED")), QStringLiteral("CONFIRMED true"));
    EXPECT_FALSE(a.next(QStringLiteral("^PEERS 1")).isEmpty()) << a.log().toStdString();

    // B gets a new identity; A, which still trusts B's old key, notices at its next sweep.
    b.send(QStringLiteral("wipe"));
    const QString newPort = lastWord(b.next(QStringLiteral("^WIPED ")));
    ASSERT_FALSE(newPort.isEmpty()) << b.log().toStdString();
    a.send(QStringLiteral("see b Desk ") + newPort);
    EXPECT_FALSE(a.next(QStringLiteral("Key mismatch for known device b"), 45s).isEmpty())
        << a.log().toStdString();
}

} // namespace
