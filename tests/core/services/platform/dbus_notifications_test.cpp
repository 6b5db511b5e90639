/*
 * Runs DbusNotifications against a small notification server on a private session bus, so real
 * D-Bus messages pass in both directions. The fake server records what it is asked to show and
 * close, and the launcher badge updates it hears. Tests schedule through callbacks turned into
 * plain results by waitFor, then use serveUntil to wait for the server's side. Server and client
 * share one process, so events must keep running while a test waits.
 */
#include "platform/dbus_notifications.h"
#include "platform/notifications_channel.h"
#include "real_bus.h"
#include "support/platform_wait.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QVariantMap>

using test_support::waitFor;

namespace {

// A notification server on its own connection to the private bus, as a desktop would run.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The parts of a Notify call kept for checks; the other arguments are dropped.
    struct Shown {
        QString summary;
        QString body;
        QVariantMap hints;
    };

    QList<Shown> shown;
    QList<uint> closed;
    QList<QVariantMap> launcherUpdates;

public slots:
    // The parameter types and their order must match the Notify method of the desktop notification
    // interface, as D-Bus finds the slot by its signature. The unnamed arguments are there for
    // that reason.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &hints, int) {
        shown.append({summary, body, hints});
        // The entry is appended first, so ids start at 101. They differ from the ids the tests
        // schedule with, which shows which of the two is sent back on closing.
        return uint(100 + shown.size());
    }
    void CloseNotification(uint id) { closed.append(id); }
    // Receives a signal, not a method call; the fixture connects it by its signature in SetUp.
    void onLauncherUpdate(const QString &, const QVariantMap &properties) {
        launcherUpdates.append(properties);
    }
};

class RealBusNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TARNEL_REQUIRE_PRIVATE_BUS("bus");
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(
            server.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots));
        // The name is taken after the object is registered, so a client that finds the name also
        // finds something to call.
        ASSERT_TRUE(server.registerService("org.freedesktop.Notifications"));
        // The empty service and path accept the signal from any sender and any object path.
        ASSERT_TRUE(server.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &fake,
                                   SLOT(onLauncherUpdate(QString, QVariantMap))));
    }
    void TearDown() override {
        server.unregisterService("org.freedesktop.Notifications");
        // Qt keeps a named connection until it is closed, so without this the next test would get
        // the same one back instead of a new one.
        QDBusConnection::disconnectFromBus("tarnel-test-server");
    }

    // Schedules and waits for the answer. Success means the request was accepted; a notification
    // shown at once may still be on its way to the server.
    PlatformResult<void> schedule(DbusNotifications &notifications, NotificationRequest request) {
        return waitFor<void>([&](auto done) { notifications.schedule(request, std::move(done)); });
    }

    QDBusConnection server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "tarnel-test-server");
    FakeNotificationServer fake;
};

TEST_F(RealBusNotificationsTest, ShowsAtOnceOrAtTheFireTimeAndKeepsThePendingList) {
    DbusNotifications notifications;
    ASSERT_TRUE(waitFor<void>([&](auto done) { notifications.initialize(std::move(done)); }));
    const auto permission =
        waitFor<std::optional<bool>>([&](auto done) { notifications.checkPermission(std::move(done)); });
    ASSERT_TRUE(permission);
    EXPECT_EQ(*permission, std::optional<bool>(true));

    // No fire time, so it goes to the server at once and never joins the pending list.
    ASSERT_TRUE(schedule(notifications, {.id = 1, .title = "Now", .body = "At once"}));
    ASSERT_TRUE(serveUntil([&] { return fake.shown.size() == 1; }));
    EXPECT_EQ(fake.shown[0].summary, "Now");
    EXPECT_EQ(fake.shown[0].body, "At once");

    // Long enough for the pending list to be read before number 2 fires, and short enough to wait
    // for.
    const QDateTime soon = QDateTime::currentDateTime().addMSecs(300);
    ASSERT_TRUE(schedule(notifications,
                         {.id = 2, .title = "Soon", .fireAt = soon, .payload = "a1", .badgeNumber = 3}));
    ASSERT_TRUE(
        schedule(notifications, {.id = 3, .title = "Later", .fireAt = soon.addSecs(3600), .payload = "a2"}));
    ASSERT_TRUE(
        schedule(notifications, {.id = 4, .title = "Dropped", .fireAt = soon.addSecs(60), .payload = "a3"}));
    ASSERT_TRUE(waitFor<void>([&](auto done) { notifications.cancel(4, std::move(done)); }));
    // A fire time in the past is an error; it is not shown late or at once.
    EXPECT_FALSE(schedule(notifications, {.id = 5, .fireAt = QDateTime::currentDateTime().addSecs(-5)}));

    auto pending =
        waitFor<QList<PendingNotification>>([&](auto done) { notifications.pending(std::move(done)); });
    ASSERT_TRUE(pending);
    // Of five requests, 1 was shown, 4 was cancelled and 5 was refused, which leaves 2 and 3,
    // soonest first.
    ASSERT_EQ(pending->size(), 2);
    EXPECT_EQ((*pending)[0].id, 2);
    EXPECT_EQ((*pending)[1].payload, "a2");

    // The badge takes the number of a reminder when that reminder fires, not when it is scheduled,
    // so both conditions become true together.
    ASSERT_TRUE(serveUntil([&] { return fake.shown.size() == 2 && notifications.badgeCount() == 3; }));
    EXPECT_EQ(fake.shown[1].summary, "Soon");
    pending = waitFor<QList<PendingNotification>>([&](auto done) { notifications.pending(std::move(done)); });
    // Number 2 left the list by firing; number 3, an hour later, remains.
    ASSERT_EQ(pending->size(), 1);
}

TEST_F(RealBusNotificationsTest, ClearBadgeClosesWhatWasShownAndAnnouncesACountOfZero) {
    DbusNotifications notifications;
    NotificationsChannel channel(notifications);
    ASSERT_TRUE(schedule(notifications, {.id = 1, .title = "One", .badgeNumber = 1}));
    ASSERT_TRUE(schedule(notifications, {.id = 2, .title = "Two", .badgeNumber = 2}));
    // Both must have been shown and announced before the badge is cleared, so that there are two
    // server ids to close and the next update is the third.
    ASSERT_TRUE(
        serveUntil([&] { return notifications.badgeCount() == 2 && fake.launcherUpdates.size() == 2; }));

    auto reply = waitFor<MethodChannel::Reply>(
        [&](auto done) { channel.invokeMethod("clearBadge", std::move(done)); });
    EXPECT_EQ(reply, MethodChannel::Reply::done);
    ASSERT_TRUE(serveUntil([&] { return fake.closed.size() == 2 && fake.launcherUpdates.size() == 3; }));
    // These are the ids the server gave out, not the 1 and 2 used for scheduling.
    EXPECT_EQ(fake.closed, (QList<uint>{101, 102}));
    EXPECT_EQ(notifications.badgeCount(), 0);
    EXPECT_EQ(fake.launcherUpdates.last().value("count").toLongLong(), 0);
    // A count of zero is also marked as not visible, so a launcher hides the badge and does not
    // show a 0.
    EXPECT_EQ(fake.launcherUpdates.last().value("count-visible").toBool(), false);

    reply =
        waitFor<MethodChannel::Reply>([&](auto done) { channel.invokeMethod("setBadge", std::move(done)); });
    // A method the channel does not know gets an answer of its own, so the caller is not left
    // waiting.
    EXPECT_EQ(reply, MethodChannel::Reply::notImplemented);
}

} // namespace

#include "dbus_notifications_test.moc"
