#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Answers every request with one fixed answer, announced by length or sent in chunks, and
// compressed or cut short when asked.
class FixedAnswerServer {
public:
    FixedAnswerServer() {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n") || request->isEmpty()) return;
                request->clear();
                socket->write(answer());
                socket->disconnectFromHost();
            });
        });
    }
    QByteArray answer() const {
        const QByteArray whole = wholeAnswer();
        return cutShort ? whole.left(whole.size() / 2) : whole;
    }
    QByteArray wholeAnswer() const {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
        // "deflate" is the zlib stream, which is qCompress without its length prefix.
        const QByteArray sent = compressed ? qCompress(body).mid(4) : body;
        if (compressed) head += "Content-Encoding: deflate\r\n";
        if (!chunked) return head + "Content-Length: " + QByteArray::number(sent.size()) + "\r\n\r\n" + sent;
        QByteArray out = head + "Transfer-Encoding: chunked\r\n\r\n";
        for (qsizetype at = 0; at < sent.size(); at += 64) {
            const QByteArray chunk = sent.mid(at, 64);
            out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        return out + "0\r\n\r\n";
    }
    QUrl apiBase() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_server.serverPort()));
    }

    QByteArray body;
    bool chunked = false;
    bool compressed = false;
    // The connection closes halfway through the answer.
    bool cutShort = false;

private:
    QTcpServer m_server;
};

// A JSON object of exactly `size` bytes.
QByteArray jsonOfSize(qsizetype size) {
    return "{\"p\":\"" + QByteArray(size - 8, 'x') + "\"}";
}

TEST(ApiHttpClientTest, RefusesAnswersOverTheirLimitWithNothingDecoded) {
    FakeSecureStore store;
    AuthService auth{store};
    FixedAnswerServer server;
    ApiHttpClient client(auth, server.apiBase(), ApiHttpClient::AnswerLimits{.sync = 1000, .auth = 100});
    struct Case {
        const char *path;
        qsizetype size;
        bool chunked;
        bool taken;
        bool compressed = false;
    };
    const Case cases[] = {
        {"/sync/all", 1000, false, true},
        {"/sync/all", 1001, false, false},
        {"/sync/all", 1000, true, true},
        {"/sync/all", 1001, true, false},
        {"/auth/profile", 100, false, true},
        {"/auth/profile", 101, true, false},
        {"/auth/login", 5000, false, false},
        // Small on the wire, over the limit once inflated.
        {"/sync/all", 1000, false, true, true},
        {"/sync/all", 50000, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.path << " " << c.size << (c.chunked ? " chunked" : "")
                                          << (c.compressed ? " compressed" : ""));
        server.body = jsonOfSize(c.size);
        server.chunked = c.chunked;
        server.compressed = c.compressed;
        std::optional<HttpResult> result;
        auto waiter = test_support::awaitInto(
            client.post(QString::fromLatin1(c.path), WireJson::object(), ApiHttpClient::Retry::never),
            result);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60'000));
        if (c.taken) {
            ASSERT_TRUE(*result) << result->error().message.toStdString();
            EXPECT_EQ((*result)->body["p"].get<std::string>().size(), size_t(c.size - 8));
        } else {
            ASSERT_FALSE(*result);
            EXPECT_TRUE(result->error().message.startsWith(u"Response too large"))
                << result->error().message.toStdString();
            EXPECT_TRUE(result->error().body.isEmpty());
        }
    }
}

// A new device's first sync brings every page in one answer: a dozen pictures are far more than
// the 16 MiB that was once the bound. Sent chunked and compressed, as a server may.
TEST(ApiHttpClientTest, TakesAFirstSyncAnswerOfTensOfMegabytes) {
    FakeSecureStore store;
    AuthService auth{store};
    FixedAnswerServer server;
    ApiHttpClient client(auth, server.apiBase());
    const qsizetype size = 40 * 1024 * 1024;
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        server.body = jsonOfSize(size);
        server.chunked = compressed;
        server.compressed = compressed;
        std::optional<HttpResult> result;
        auto waiter = test_support::awaitInto(
            client.post(QStringLiteral("/sync/all"), WireJson::object(), ApiHttpClient::Retry::never),
            result);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 120'000));
        ASSERT_TRUE(*result) << result->error().message.toStdString();
        EXPECT_EQ((*result)->body["p"].get_ref<const std::string &>().size(), size_t(size - 8));
    }
}

// A dropped connection after a 200 must not pass for an empty answer: a first sync would apply
// nothing and move its last sync time past the whole account.
TEST(ApiHttpClientTest, AnAnswerCutShortIsAFailure) {
    FakeSecureStore store;
    AuthService auth{store};
    FixedAnswerServer server;
    ApiHttpClient client(auth, server.apiBase());
    server.body = jsonOfSize(600 * 1024);
    server.cutShort = true;
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "by length");
        server.chunked = chunked;
        std::optional<HttpResult> result;
        auto waiter = test_support::awaitInto(
            client.post(QStringLiteral("/sync/all"), WireJson::object(), ApiHttpClient::Retry::never),
            result);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60'000));
        ASSERT_FALSE(*result);
        EXPECT_TRUE(result->error().message.startsWith(u"Connection error"))
            << result->error().message.toStdString();
        EXPECT_FALSE(result->error().status.has_value());
    }
}

// The address space this process has set aside, in bytes: what a reservation takes at once,
// before a byte of it is written.
qint64 reservedBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// A server may announce far more than it sends, by fault or on purpose: the client takes room
// for what arrives, not for what was announced.
TEST(ApiHttpClientTest, AnAnnouncedLengthIsNotSetAsideBeforeTheBytesArrive) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> answering;
    constexpr qint64 kAnnounced = qint64(1536) * 1024 * 1024;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        answering = server.nextPendingConnection();
        QObject::connect(answering, &QTcpSocket::readyRead, answering, [&] {
            if (!answering->readAll().contains("\r\n\r\n")) return;
            answering->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             QByteArray::number(kAnnounced) + "\r\n\r\n");
        });
    });
    FakeSecureStore store;
    AuthService auth{store};
    ApiHttpClient client(auth, QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(server.serverPort())));
    const qint64 before = reservedBytes();
    ASSERT_GT(before, 0);

    std::optional<HttpResult> result;
    auto waiter = test_support::awaitInto(
        client.post(QStringLiteral("/sync/all"), WireJson::object(), ApiHttpClient::Retry::never), result);
    QNetworkReply *reply = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            reply = client.network().findChild<QNetworkReply *>();
            return reply && reply->header(QNetworkRequest::ContentLengthHeader).isValid();
        },
        60'000));
    // Then the first bytes come, and are taken.
    bool arrived = false;
    QObject::connect(reply, &QIODevice::readyRead, reply, [&] { arrived = true; });
    answering->write("{\"p\":\"" + QByteArray(100'000, 'x'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived && reply->bytesAvailable() == 0; }, 60'000));
    ASSERT_FALSE(result.has_value());
    EXPECT_LT(reservedBytes() - before, qint64(256) * 1024 * 1024)
        << "room was set aside for the " << kAnnounced << " bytes announced";

    answering->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60'000));
    ASSERT_FALSE(*result);
    EXPECT_TRUE(result->error().message.startsWith(u"Connection error"))
        << result->error().message.toStdString();
}

} // namespace
