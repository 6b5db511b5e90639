/*
 * Loads avatars with AvatarLoader from a small HTTP server on loopback and checks which replies
 * become an image and what the request carried. CannedServer and the loader are driven by the same
 * event loop, which load() keeps turning until the task ends or the time limit passes.
 */
#include "features/settings/presentation/utils/avatar_loader.h"

#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// One canned HTTP answer for every request on loopback; it keeps what it was asked.
class CannedServer final : public QObject {
public:
    // No port is given, so the system picks a free one and url() reads it back.
    explicit CannedServer(QByteArray answer) : m_answer(std::move(answer)) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    requests += socket->readAll();
                    // readyRead may deliver part of a request; the answer waits for the blank line
                    // that ends the headers.
                    if (!requests.contains("\r\n\r\n")) return;
                    socket->write(m_answer);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const char *path) const {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path)));
    }
    int connections = 0;
    QByteArray requests;

private:
    QTcpServer m_server;
    QByteArray m_answer;
};

// 8 by 6, not square, so a swapped width and height would fail the size check.
QByteArray pngBytes() {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The blank line follows extraHeaders directly, so a header passed in must end with its own CRLF.
QByteArray answer(int status, const QByteArray &body, const QByteArray &extraHeaders = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) +
           " X\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

std::optional<QImage> load(AvatarLoader &loader, const QUrl &url) {
    // The outer optional is empty until the load finishes; the inner one is empty when it finished
    // without a picture.
    std::optional<std::optional<QImage>> result;
    auto waiter = test_support::awaitInto(loader.load(url), result);
    QElapsedTimer elapsed;
    elapsed.start();
    // The server needs this thread's events to accept and answer, so blocking here would stall the
    // load.
    while (!result && elapsed.elapsed() < test_support::kHangGuardMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    EXPECT_TRUE(result.has_value()) << "the load never finished";
    return result ? *result : std::nullopt;
}

TEST(AvatarLoaderTest, OnlyASmallPictureFromTheGivenAddressIsShown) {
    struct Case {
        const char *name;
        QByteArray reply;
        bool shown;
    };
    // "not found" carries a valid PNG, so its status alone decides. The oversized body is a PNG
    // followed by kMaxBytes of filler, over the limit by the PNG's own length.
    const Case kCases[] = {
        {"picture", answer(200, pngBytes()), true},
        {"not found", answer(404, pngBytes()), false},
        // A redirect could lead anywhere; it is not followed.
        {"redirect", answer(302, {}, "Location: http://127.0.0.1:1/a.png\r\n"), false},
        {"over 1 MiB", answer(200, pngBytes() + QByteArray(AvatarLoader::kMaxBytes, 'x')), false},
        {"not a picture", answer(200, "<html></html>"), false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        CannedServer server(c.reply);
        AvatarLoader loader;
        const std::optional<QImage> image = load(loader, server.url("/avatar.png"));
        EXPECT_EQ(image.has_value(), c.shown);
        if (image) {
            EXPECT_EQ(image->size(), QSize(8, 6));
        }
        // HTTP header names ignore case, so the request is lowered before the search.
        EXPECT_FALSE(server.requests.toLower().contains("authorization")) << "no credentials travel with it";
        EXPECT_FALSE(server.requests.toLower().contains("cookie"));
    }
}

TEST(AvatarLoaderTest, PlainHttpBeyondThisMachineIsNeverAsked) {
    AvatarLoader loader;
    EXPECT_EQ(load(loader, QUrl(QStringLiteral("http://example.org/avatar.png"))), std::nullopt);
    EXPECT_EQ(load(loader, QUrl(QStringLiteral("file:///etc/passwd"))), std::nullopt);
}

} // namespace
