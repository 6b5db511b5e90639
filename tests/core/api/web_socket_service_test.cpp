/*
 * Runs the push client against a WebSocket server on the loopback address, so messages cross real
 * sockets while the client's ping and reconnect timers follow a manual clock. The server side
 * keeps what the client sends in received, and the client's callbacks fill the counters, updates
 * and order; log lines are caught by a sink. A test first calls connectService, which sets peer,
 * and then sends through peer. Socket events need waitUntil to pump the event loop, whereas timers
 * need clock.advance. The last test has no server at all and covers an attempt that fails to open.
 */
#include "core/api/auth_service.h"
#include "core/api/web_socket_service.h"
#include "core/clock/manual_clock.h"
#include "core/database/database_test_support.h"
#include "shared/utils/logger.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

// A guard against hangs, not a timing check.
bool waitUntil(const std::function<bool()> &done) {
    return database_test::pumpUntil(done, 60'000);
}

// A raw push server that records what it receives and sends what the test says.
class PushServerTest : public ::testing::Test {
protected:
    PushServerTest() : server(QStringLiteral("test"), QWebSocketServer::NonSecureMode) {
        EXPECT_TRUE(listening);
        QObject::connect(&server, &QWebSocketServer::newConnection, &context, [this] {
            QWebSocket *socket = server.nextPendingConnection();
            // A socket from nextPendingConnection belongs to the server by default. Under context,
            // which is declared first and so destroyed last, it stays until the end of the test
            // even after it has closed.
            socket->setParent(&context);
            ++connections;
            // The newest connection replaces the earlier one, so after a reconnect the test talks
            // to the new socket.
            peer = socket;
            QObject::connect(socket, &QWebSocket::textMessageReceived, &context,
                             [this](const QString &text) { received.append(text); });
        });
        store.entries.insert("access_token", "token-1");
        store.entries.insert("device_id", "me");
        // The sink is shared by the whole process, so the earlier one is kept and put back in the
        // destructor.
        previousSink = Logger::installSink([this](const QString &line) { logged.append(line); });
        service.onSyncRequired = [this] {
            ++syncRequired;
            order.append(QStringLiteral("sync_required"));
        };
        service.onDataUpdate = [this](const WireJson &data) {
            // Probes are only counted. Keeping them out of updates and order lets tests compare
            // those lists exactly, however many round trips they made.
            if (data.contains("probe")) {
                ++probesSeen;
            } else {
                updates.append(data);
                order.append(QStringLiteral("data_update"));
            }
        };
        service.onConnected = [this] { ++connected; };
    }
    ~PushServerTest() override {
        // Runs while the members used by the callbacks still exist. The sink captures this too, so
        // leaving it installed would let later log lines write into a destroyed fixture.
        service.disconnect();
        Logger::installSink(previousSink);
    }

    void connectService() { connectService(service); }
    void connectService(WebSocketService &target) {
        // After an earlier connection peer may already be set and received filled, so only growth
        // beyond this size shows that the new connection's first message has reached the server.
        const qsizetype before = received.size();
        // The coroutine uses the captures of this temporary closure, which lasts until runTask
        // returns, so the task must not run on beyond the call.
        test_support::runTask([&target]() -> QCoro::Task<bool> {
            co_await target.connect();
            co_return true;
        }());
        ASSERT_TRUE(waitUntil([&] { return target.isConnected() && peer && received.size() > before; }));
    }
    // Sends a message and waits until the service has handled it: messages on one connection are
    // handled in order, so a probe sent after it arriving proves the message was handled.
    void send(const QString &text) {
        peer->sendTextMessage(text);
        ASSERT_TRUE(roundTrip());
    }
    // Sends a numbered probe and waits until that many have come back; the second probe, for
    // example, needs probesSeen to reach 2. Its deviceId must differ from the stored "me", or the
    // service would drop it as its own message. Returns false if the wait runs out, so a test can
    // assert on it directly.
    [[nodiscard]] bool roundTrip() {
        const int probe = ++probesSent;
        peer->sendTextMessage(
            QStringLiteral(R"({"type":"data_update","deviceId":"server","data":{"probe":%1}})").arg(probe));
        return waitUntil([&] { return probesSeen >= probe; });
    }
    bool loggedContains(const QString &text) const {
        return std::any_of(logged.begin(), logged.end(),
                           [&](const QString &line) { return line.contains(text); });
    }

    QObject context;
    QWebSocketServer server;
    // Listening starts in the initializer because no port is given and the system picks one:
    // service, declared below, needs that port for its URL.
    bool listening = server.listen(QHostAddress::LocalHost);
    FakeSecureStore store;
    AuthService auth{store};
    ManualClock clock;
    WebSocketService service{auth, QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())), clock};
    QPointer<QWebSocket> peer;
    QStringList received;
    QStringList logged;
    QList<WireJson> updates;
    // What reached the callbacks, probes aside, in order.
    QStringList order;
    int syncRequired = 0;
    int probesSent = 0;
    int probesSeen = 0;
    int connected = 0;
    int connections = 0;
    Logger::Sink previousSink;
};

TEST_F(PushServerTest, AuthenticatesFirstAndCountsAsConnectedOnlyAfterTheHandshake) {
    connectService();
    // Compared as exact text, so key order and the absence of spaces count as well.
    EXPECT_EQ(received.first(), QStringLiteral("{\"type\":\"auth\",\"token\":\"token-1\"}"));
    EXPECT_EQ(connected, 1);
    test_support::runTask([this]() -> QCoro::Task<bool> {
        co_await service.connect();
        co_return true;
    }());
    EXPECT_TRUE(loggedContains("Already connected or connecting"));
    EXPECT_EQ(connections, 1);
}

TEST_F(PushServerTest, WithoutATokenStaysDisconnected) {
    store.entries.remove("access_token");
    test_support::runTask([this]() -> QCoro::Task<bool> {
        co_await service.connect();
        co_return true;
    }());
    EXPECT_TRUE(loggedContains("No access token, cannot connect to WebSocket"));
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(service.isConnecting());
    // The same service connects once a token is stored, so the failed attempt must neither
    // remember the missing token nor leave the service in a connecting state.
    store.entries.insert("access_token", "token-2");
    connectService();
}

TEST_F(PushServerTest, DispatchesMessagesOfOtherDevicesOnly) {
    connectService();
    send(R"({"type":"sync_required","deviceId":"me"})");
    send(R"({"type":"sync_required","deviceId":"other"})");
    send(R"({"type":"sync_required"})");
    send(R"({"type":"data_update","deviceId":"other"})");
    send(R"({"type":"data_update","deviceId":"me","data":{"tags":[]}})");
    send(R"({"type":"data_update","deviceId":"other","data":{"tags":[]}})");
    send(R"([1,2])");
    send(R"({"type":"error","message":"slow down"})");
    // A field of another type makes the message unreadable: nothing of it is acted on.
    send(R"({"type":"sync_required","deviceId":7})");
    send(R"({"type":"data_update","deviceId":"other","data":[{"tags":[]}]})");
    send(R"({"type":"auth_error","message":{"text":"expired"}})");
    send(R"({"type":"sync_required","deviceId":null})");
    // The three come from "other", from the message without a deviceId and from the one with null.
    // The one from "me" is dropped, and the numeric 7 makes its message unreadable.
    EXPECT_EQ(syncRequired, 3);
    // Of the four data_update messages, one has no data, one is this device's own and one carries
    // an array; the object from "other" is left.
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0], (WireJson{{"tags", WireJson::array()}}));
    EXPECT_EQ(
        std::ranges::count_if(
            logged, [](const QString &line) { return line.contains(u"Error handling WebSocket message"); }),
        4)
        << logged.join(u'\n').toStdString();
    EXPECT_TRUE(loggedContains("slow down"));
    // The auth_error had an object as its message, so it was unreadable and must not end the
    // connection as a proper auth_error does.
    EXPECT_FALSE(loggedContains("WebSocket authentication failed"));
    EXPECT_TRUE(service.isConnected());
}

// Builds an update whose whole text is exactly size characters, all ASCII and so the same number
// of bytes on the wire. Head and tail take 59, so dataUpdate(65537) carries 65478 x's; size must
// be at least 59.
QString dataUpdate(qsizetype size) {
    const QString head = QStringLiteral(R"({"type":"data_update","deviceId":"other","data":{"pad":")");
    const QString tail = QStringLiteral(R"("}})");
    return head + QString(size - head.size() - tail.size(), u'x') + tail;
}

TEST_F(PushServerTest, AMessageOverItsLimitClosesTheConnectionUnread) {
    constexpr qint64 kLimit = 64 * 1024;
    WebSocketService bounded{auth, QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())), clock,
                             kLimit};
    QList<WireJson> seen;
    bounded.onDataUpdate = [&](const WireJson &data) { seen.append(data); };
    connectService(bounded);
    // 1024 bytes below the limit still arrives, which shows that the next message is refused for
    // its size alone.
    peer->sendTextMessage(dataUpdate(kLimit - 1024));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    peer->sendTextMessage(dataUpdate(kLimit + 1));
    ASSERT_TRUE(waitUntil([&] { return !bounded.isConnected(); }));
    EXPECT_EQ(seen.size(), 1);
    // The callback holds a reference to seen, which is declared after bounded and so destroyed
    // before it; the service is shut down while seen still exists.
    bounded.disconnect();
}

// A push carries what another device sent: a page with its picture is megabytes. Large messages
// are read on a worker, and what comes after one waits for it.
TEST_F(PushServerTest, APushCarryingAPictureArrivesWholeAndInOrder) {
    connectService();
    const QString picture = dataUpdate(8 * 1024 * 1024);
    peer->sendTextMessage(picture);
    peer->sendTextMessage(R"({"type":"data_update","deviceId":"other","data":{"small":true}})");
    peer->sendTextMessage(R"({"type":"sync_required","deviceId":"other"})");
    // The probe queues up behind the large message as well, so its return means all three messages
    // before it were handled.
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(order, (QStringList{"data_update", "data_update", "sync_required"}));
    ASSERT_EQ(updates.size(), 2);
    // Neither head nor tail contains an x, so counting them gives the length of the padding:
    // 8388608 - 59 = 8388549.
    EXPECT_EQ(qsizetype(updates[0]["pad"].get_ref<const std::string &>().size()), picture.count(u'x'));
    EXPECT_TRUE(updates[1].contains("small"));
    EXPECT_TRUE(service.isConnected());
}

TEST_F(PushServerTest, AuthErrorDisconnectsForGood) {
    connectService();
    // Sent through peer and not send(), whose probe could not come back once the service has
    // disconnected.
    peer->sendTextMessage(R"({"type":"auth_error","message":"bad token"})");
    ASSERT_TRUE(waitUntil([&] { return !service.isConnected(); }));
    clock.advance(std::chrono::minutes(10));
    // A reconnect would have begun inside the clock step.
    EXPECT_FALSE(service.isConnecting());
    // Neither a ping nor a reconnect timer may remain, or the service would act again later.
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_EQ(connections, 1);
}

TEST_F(PushServerTest, ReconnectsTwoSecondsAfterTheServerClosesWithOnePingTimer) {
    connectService();
    peer->close();
    ASSERT_TRUE(waitUntil([&] { return !service.isConnected(); }));
    EXPECT_EQ(service.reconnectAttempts(), 1);
    // The first back-off is 2000 ms, checked from both sides: nothing at 1999, an attempt at the
    // next millisecond.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_FALSE(service.isConnecting()) << "too early";
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return service.isConnected() && connections == 2; }));
    // A successful connection resets the count, so a later drop starts from the first back-off
    // again.
    EXPECT_EQ(service.reconnectAttempts(), 0);

    received.clear();
    waitUntil([&] { return !received.isEmpty(); });
    received.clear();
    EXPECT_EQ(clock.pendingTimers(), 1) << "only the ping timer";
    clock.advance(WebSocketService::kPingInterval);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    // A ping timer surviving from the first connection would show up here as a second ping.
    EXPECT_EQ(received, QStringList{"{\"type\":\"ping\"}"});
    EXPECT_EQ(clock.pendingTimers(), 1);
}

} // namespace

namespace {

// An attempt that never opens is a connection failure (not an error of an open stream), and
// it is tried again on the back-off.
TEST(WebSocketServiceTest, AnAttemptThatNeverOpensIsLoggedAsAConnectionErrorAndRetried) {
    // Listening for a moment obtains a free port from the system; after close() nothing accepts
    // connections there, so the attempt fails.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    FakeSecureStore store;
    store.entries.insert("access_token", "token-1");
    AuthService auth{store};
    ManualClock clock;
    WebSocketService service{auth, QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)), clock};
    QStringList logged;
    auto previous = Logger::installSink([&](const QString &line) { logged.append(line); });
    test_support::runTask([&]() -> QCoro::Task<bool> {
        co_await service.connect();
        co_return true;
    }());
    // The count rises when the failure is handled. The clock is not advanced, so the retry does
    // not run and the count stays at 1.
    ASSERT_TRUE(waitUntil([&] { return service.reconnectAttempts() == 1; }));
    // The sink refers to logged, which is destroyed before service; it has to be replaced before
    // the test ends.
    Logger::installSink(std::move(previous));
    // QStringList::contains compares whole lines, so the two similar messages cannot be mistaken
    // for each other.
    EXPECT_TRUE(logged.contains(QStringLiteral("❌ [WebSocketService] WebSocket connection error")))
        << logged.join(u'\n').toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("❌ [WebSocketService] WebSocket error")));
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(service.isConnecting());
}

} // namespace
