// The stand-in sync server as a program of its own, for the end-to-end tests and for trying sync
// between two instances on one machine:
//   tarnel_sync_server DATABASE [HTTP_PORT WS_PORT [TOKEN_LIFETIME_MS [CERT KEY]]]
// It prints "HTTP_PORT WS_PORT" once listening (on loopback only). Switches, one per stdin line:
// "expire", "ttl MS", "fail COUNT STATUS BODY...", "delay MS", "drop", "down", "up", "stats".
#include "stand_in_sync_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so fewer than two means that no
    // database was named.
    if (args.size() < 2) {
        QTextStream(stderr)
            << "usage: tarnel_sync_server DATABASE [HTTP_PORT WS_PORT [TOKEN_LIFETIME_MS [CERT KEY]]]\n";
        return 2;
    }
    StandInSyncServer::Options options;
    options.databasePath = args.value(1);
    // Port 0, which text that is no number also gives, lets the system choose a free port.
    options.httpPort = quint16(args.value(2, QStringLiteral("3000")).toUInt());
    options.wsPort = quint16(args.value(3, QStringLiteral("3001")).toUInt());
    if (args.size() > 4) options.accessTokenLifetimeMs = args.value(4).toLongLong();
    // Certificate and key come as a pair: seven arguments with the program name. An unreadable or
    // unparsable file ends the program with 2 before anything listens.
    if (args.size() > 6) {
        QFile cert(args.value(5)), key(args.value(6));
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return 2;
        options.certificate = QSslCertificate(cert.readAll());
        options.privateKey = QSslKey(key.readAll(), QSsl::Rsa);
        if (options.certificate.isNull() || options.privateKey.isNull()) return 2;
    }
    StandInSyncServer server(options);
    if (!server.start()) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    QTextStream out(stdout);
    // Printed from the server, not from the options, since a port of 0 is only known after
    // listening. Qt::endl flushes, so a parent reading a pipe gets the line at once.
    out << server.httpPort() << ' ' << server.wsPort() << Qt::endl;

    // Reading through the event loop lets switches arrive while the server keeps answering.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[1024];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // A closed stdin stays readable, so the notifier would fire without end if left on. The
        // server itself goes on running.
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        buffer.append(chunk, count);
        qsizetype end;
        // A read may end inside a line or bring several: "dr" followed by "op\ndown\n" runs drop
        // and then down, and an unfinished rest waits in the buffer.
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QStringList words = QString::fromUtf8(buffer.left(end)).trimmed().split(u' ');
            buffer.remove(0, end + 1);
            const QString command = words.value(0);
            if (command == u"expire")
                server.expireAccessTokens();
            else if (command == u"ttl")
                server.setAccessTokenLifetimeMs(words.value(1).toLongLong());
            else if (command == u"fail")
                server.failNextRequests(words.value(1).toInt(), words.value(2).toInt(),
                                        words.mid(3).join(u' ').toUtf8());
            else if (command == u"delay")
                server.setDelayMs(words.value(1).toInt());
            else if (command == u"drop")
                server.dropSockets();
            else if (command == u"down")
                server.setPushChannelUp(false);
            else if (command == u"up")
                server.setPushChannelUp(true);
            // Reached for "stats", which has no branch of its own, and after the other switches
            // too, so the answer tells the caller that its switch has been applied.
            out << "ok syncCalls=" << server.syncCalls() << " refreshCalls=" << server.refreshCalls()
                << Qt::endl;
        }
    });
    return app.exec();
}
