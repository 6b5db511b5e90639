// The stand-in sync server as a program of its own, for trying sync between two instances on one
// machine: tarnel_sync_server DATABASE [HTTP_PORT WS_PORT [TOKEN_LIFETIME_MS [CERT KEY]]].
#include "stand_in_sync_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr)
            << "usage: tarnel_sync_server DATABASE [HTTP_PORT WS_PORT [TOKEN_LIFETIME_MS [CERT KEY]]]\n";
        return 2;
    }
    StandInSyncServer::Options options;
    options.databasePath = args.value(1);
    options.httpPort = quint16(args.value(2, QStringLiteral("3000")).toUInt());
    options.wsPort = quint16(args.value(3, QStringLiteral("3001")).toUInt());
    if (args.size() > 4) options.accessTokenLifetimeMs = args.value(4).toLongLong();
    if (args.size() > 6) {
        QFile cert(args.value(5)), key(args.value(6));
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return 2;
        options.certificate = QSslCertificate(cert.readAll());
        options.privateKey = QSslKey(key.readAll(), QSsl::Rsa);
    }
    StandInSyncServer server(options);
    if (!server.start()) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    QTextStream(stdout) << server.httpPort() << ' ' << server.wsPort() << Qt::endl;
    return app.exec();
}
