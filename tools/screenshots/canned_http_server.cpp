/*
 * Accepts loopback connections and matches the path of each one's first request line against the
 * registered endings. A match is written back as a complete HTTP response and the connection is
 * closed; without one the socket stays open and silent. Replies are looked up when the request
 * arrives, so they must be registered before it.
 */
#include "canned_http_server.h"

#include <QTcpSocket>

CannedHttpServer::CannedHttpServer(QObject *parent) : QObject(parent) {
    // No port is given, so the system picks a free one, which `address` reads back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl CannedHttpServer::address(const char *scheme) const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(m_server.serverPort()));
}

void CannedHttpServer::serve(QTcpSocket *socket) {
    // The request line is enough: the gallery's requests are small and come in one piece.
    if (socket->property("seen").toBool()) {
        socket->readAll();
        return;
    }
    // A partial line stays buffered until the next readyRead.
    if (!socket->canReadLine()) return;
    socket->setProperty("seen", true);
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    socket->readAll();
    if (requestLine.size() < 2) return;
    // Taking the path drops the query, so "/a/b?x=1" is matched as "/a/b".
    const QString path = QUrl(QString::fromLatin1(requestLine[1])).path();
    for (auto it = m_replies.cbegin(); it != m_replies.cend(); ++it) {
        if (!path.endsWith(it.key())) continue;
        const Reply &reply = it.value();
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\nContent-Type: " + reply.contentType +
            "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + reply.body);
        socket->disconnectFromHost();
        return;
    }
}
