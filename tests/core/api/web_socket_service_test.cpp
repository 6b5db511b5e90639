#include "core/api/auth_service.h"
#include "core/api/web_socket_service.h"
#include "core/clock/manual_clock.h"
#include "core/database/database_test_support.h"
#include "shared/utils/logger.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QWebSocket>
#include <QWebSocketServer>

namespace {

bool waitUntil(const std::function<bool()> &done) {
    return database_test::pumpUntil(done, 5000);
}
// Lets whatever is on its way arrive.
void settle() {
    database_test::pumpUntil([] { return false; }, 100);
}

// A raw push server that records what it receives and sends what the test says.
class PushServerTest : public ::testing::Test {
protected:
    PushServerTest() : server(QStringLiteral("test"), QWebSocketServer::NonSecureMode) {
        EXPECT_TRUE(listening);
        QObject::connect(&server, &QWebSocketServer::newConnection, &context, [this] {
            QWebSocket *socket = server.nextPendingConnection();
            socket->setParent(&context);
            ++connections;
            peer = socket;
            QObject::connect(socket, &QWebSocket::textMessageReceived, &context,
                             [this](const QString &text) { received.append(text); });
        });
        store.entries.insert("access_token", "token-1");
        store.entries.insert("device_id", "me");
        previousSink = Logger::installSink([this](const QString &line) { logged.append(line); });
        service.onSyncRequired = [this] { ++syncRequired; };
        service.onDataUpdate = [this](const WireJson &data) { updates.append(data); };
        service.onConnected = [this] { ++connected; };
    }
    ~PushServerTest() override {
        service.disconnect();
        Logger::installSink(previousSink);
    }

    void connectService() {
        test_support::runTask([this]() -> QCoro::Task<bool> {
            co_await service.connect();
            co_return true;
        }());
        ASSERT_TRUE(waitUntil([&] { return service.isConnected() && peer && received.size() >= 1; }));
    }
    void send(const QString &text) {
        peer->sendTextMessage(text);
        settle();
    }
    bool loggedContains(const QString &text) const {
        return std::any_of(logged.begin(), logged.end(),
                           [&](const QString &line) { return line.contains(text); });
    }

    QObject context;
    QWebSocketServer server;
    bool listening = server.listen(QHostAddress::LocalHost);
    FakeSecureStore store;
    AuthService auth{store};
    ManualClock clock;
    WebSocketService service{auth, QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())), clock};
    QPointer<QWebSocket> peer;
    QStringList received;
    QStringList logged;
    QList<WireJson> updates;
    int syncRequired = 0;
    int connected = 0;
    int connections = 0;
    Logger::Sink previousSink;
};

TEST_F(PushServerTest, AuthenticatesFirstAndCountsAsConnectedOnlyAfterTheHandshake) {
    connectService();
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
    EXPECT_EQ(syncRequired, 2);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0], (WireJson{{"tags", WireJson::array()}}));
    EXPECT_TRUE(loggedContains("Error handling WebSocket message"));
    EXPECT_TRUE(loggedContains("slow down"));
    EXPECT_TRUE(service.isConnected());
}

TEST_F(PushServerTest, AMessageOverTheLimitClosesTheConnectionUnread) {
    connectService();
    const auto update = [](qsizetype size) {
        const QString head = QStringLiteral(R"({"type":"data_update","deviceId":"other","data":{"pad":")");
        const QString tail = QStringLiteral(R"("}})");
        return head + QString(size - head.size() - tail.size(), u'x') + tail;
    };
    send(update(WebSocketService::kMaxIncomingMessage - 1024));
    ASSERT_TRUE(waitUntil([&] { return updates.size() == 1; }));
    peer->sendTextMessage(update(WebSocketService::kMaxIncomingMessage + 1));
    ASSERT_TRUE(waitUntil([&] { return !service.isConnected(); }));
    EXPECT_EQ(updates.size(), 1);
}

TEST_F(PushServerTest, AuthErrorDisconnectsForGood) {
    connectService();
    send(R"({"type":"auth_error","message":"bad token"})");
    EXPECT_FALSE(service.isConnected());
    clock.advance(std::chrono::minutes(10));
    settle();
    EXPECT_EQ(connections, 1);
}

TEST_F(PushServerTest, ReconnectsTwoSecondsAfterTheServerClosesWithOnePingTimer) {
    connectService();
    peer->close();
    ASSERT_TRUE(waitUntil([&] { return !service.isConnected(); }));
    EXPECT_EQ(service.reconnectAttempts(), 1);
    clock.advance(std::chrono::milliseconds(1999));
    settle();
    EXPECT_EQ(connections, 1);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return service.isConnected() && connections == 2; }));
    EXPECT_EQ(service.reconnectAttempts(), 0);

    received.clear();
    waitUntil([&] { return !received.isEmpty(); });
    received.clear();
    clock.advance(WebSocketService::kPingInterval);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    settle();
    EXPECT_EQ(received, QStringList{"{\"type\":\"ping\"}"});
}

} // namespace
