#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QUrl>

// A loopback HTTP server for gallery scenes that need an answer: each known path gets its canned
// reply, every other request is taken and never answered, so whatever asked it stays busy.
class CannedHttpServer final : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    explicit CannedHttpServer(QObject *parent = nullptr);

    // Requests whose path ends with `path` get `reply`.
    void answer(const QString &path, Reply reply) { m_replies.insert(path, std::move(reply)); }
    QUrl address(const char *scheme = "http") const;

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
};
