// One app core for the end-to-end sync scenarios: its own database file and the real secure
// store on the private session bus it was started on, driven line by line over stdin. Each
// command answers one line on stdout: "ok", "ok VALUE" or "error TEXT". Time is a manual clock
// that the driver advances, so no scenario waits on wall-clock timers.
#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/lan_sync/lan_sync_controller.h"
#include "core/platform/connectivity.h"
#include "core/platform/platform_call.h"
#include "platform/keychain_secure_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

// Reports a connection at all times and drops the callback, so a core learns of a lost server only
// from its own requests and socket.
class AlwaysOnline final : public Connectivity {
public:
    bool isOnline() const override { return true; }
    void setOnChanged(std::function<void(bool)>) override {}
};

// Stands in for sync over the local network: it never runs, and its tasks finish at once with
// success, so data can pass between two cores only through the server.
class NoLan final : public LanSyncController {
public:
    bool isRunning() const override { return false; }
    QCoro::Task<> start(QString, QString, SyncMode) override { co_return; }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<Result<void>> prewarmIdentity() override { co_return Result<void>(); }
    void onLocalChangeQueued() override {}
    void forgetCachedSecrets() override {}
};

// A page whose one block is a picture of `bytes` random bytes, as the editor stores it.
QString pageWithPicture(const QString &id, qsizetype bytes) {
    QByteArray picture(bytes, Qt::Uninitialized);
    // The seed comes from the id, so pages with different ids get different pictures, and random
    // bytes cannot be made much smaller by compression.
    QRandomGenerator random(quint32(qHash(id)));
    // The count is in 32-bit words, not bytes: 5,242,880 bytes are 1,310,720 words. The size
    // should therefore be a multiple of four.
    random.fillRange(reinterpret_cast<quint32 *>(picture.data()), bytes / 4);
    return QStringLiteral(R"({"version":1,"blocks":[{"type":"image","id":"%1-picture","data":"%2"}]})")
        .arg(id, QString::fromLatin1(picture.toBase64()));
}

// The most memory this process has held since it started or since the last reset, in KiB.
qint64 peakMemoryKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // A line such as "VmHWM:    20480 kB" loses its first six characters and the padding, and the
    // part before the next space gives 20480. Without the file or the line the result is -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The flush in Qt::endl matters: stdout is a pipe to the driver, which sends its next command only
// after this line has arrived.
void answer(const QString &line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

struct Node {
    // The HTTP client needs the auth service at construction and the auth service needs the client
    // for its calls, so one direction is closed afterwards by pointer. The two callbacks only
    // count runs for the "state" command; lastError keeps the latest message and is not cleared by
    // a later success.
    Node(const QString &databasePath, const QUrl &api, const QUrl &push)
        : database(databasePath), registry(clock), http(auth, api), webSocket(auth, push, clock),
          coordinator(auth, database, http, lan, store, webSocket, registry, connectivity, clock) {
        auth.setHttpClient(&http);
        coordinator.onSyncComplete = [this] { ++completed; };
        coordinator.onSyncError = [this](const QString &message) {
            lastError = message;
            ++failed;
        };
    }

    // Members are built in the order of declaration, whatever the initializer list says, and the
    // later ones hold on to the earlier. Clock, store, database and auth must therefore stay above
    // the services that take them, and the coordinator, which takes nearly all, stays last and is
    // destroyed first. The clock starts at the present and then moves only by "advance".
    ManualClock clock{QDateTime::currentDateTime()};
    KeychainSecureStore store;
    AlwaysOnline connectivity;
    NoLan lan;
    AppDatabase database;
    ServerWriteRegistry registry;
    AuthService auth{store};
    ApiHttpClient http;
    WebSocketService webSocket;
    SyncCoordinator coordinator;
    int completed = 0;
    int failed = 0;
    QString lastError;
};

// The words are taken by value because the coroutine goes on after its caller has returned, and
// they must live in its own frame; the node is a reference since it outlives the event loop.
// Missing words read as empty strings. Every branch answers exactly one line, on failure too, or
// the driver would wait in vain.
QCoro::Task<> handle(Node &node, QStringList words) {
    const QString command = words.value(0);
    if (command == u"register") {
        auto result = co_await node.auth.registerAccount(words.value(1), words.value(2), words.value(3));
        answer(result ? QStringLiteral("ok") : QStringLiteral("error ") + result.error());
    } else if (command == u"login") {
        auto result = co_await node.auth.login(words.value(1), words.value(2));
        answer(result ? QStringLiteral("ok") : QStringLiteral("error ") + result.error());
    } else if (command == u"init") {
        co_await node.coordinator.init();
        answer(QStringLiteral("ok"));
    } else if (command == u"put") {
        // put ID VERSION SECONDS_AFTER_BASE TITLE...
        ActivityModel model;
        model.id = words.value(1);
        model.version = words.value(2).toInt();
        // A fixed base makes the times of two devices comparable whenever the commands run: 60
        // gives 10:01:00 and 120 gives 10:02:00.
        const QDateTime base(QDate(2026, 3, 1), QTime(10, 0));
        model.createdAt = base;
        model.updatedAt = base.addSecs(words.value(3).toInt());
        model.title = words.mid(4).join(u' ');
        auto written = co_await node.database.activitiesDao().putActivity(model);
        answer(written ? QStringLiteral("ok") : QStringLiteral("error ") + written.error().message);
    } else if (command == u"put-page") {
        // put-page ID PICTURE_BYTES TITLE...
        KnowledgeItemModel model;
        model.id = words.value(1);
        model.title = words.mid(3).join(u' ');
        model.content = pageWithPicture(model.id, words.value(2).toLongLong());
        model.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        model.updatedAt = model.createdAt;
        model.version = 1;
        auto written = co_await node.database.knowledgeDao().put(std::move(model));
        answer(written ? QStringLiteral("ok") : QStringLiteral("error ") + written.error().message);
    } else if (command == u"retitle-page") {
        // retitle-page ID TITLE...: a new version of the page, its picture kept.
        auto row = co_await node.database.knowledgeDao().getById(words.value(1));
        // Two levels: the read itself may fail, or it succeeds and finds no such page. Both give
        // the same answer.
        if (!row || !*row) {
            answer(QStringLiteral("error no such page"));
            co_return;
        }
        KnowledgeItemModel model = **row;
        model.title = words.mid(2).join(u' ');
        // Version and update time both go up, 1 to 2 and a minute later, so the edit is newer than
        // the stored page by either measure. The time must be set already, as "put-page" does.
        model.version = model.version.value_or(0) + 1;
        model.updatedAt = model.updatedAt->addSecs(60);
        auto written = co_await node.database.knowledgeDao().put(std::move(model));
        answer(written ? QStringLiteral("ok") : QStringLiteral("error ") + written.error().message);
    } else if (command == u"page") {
        // The content's length and a digest of it, then the title, so that two devices can compare.
        auto row = co_await node.database.knowledgeDao().getById(words.value(1));
        if (!row || !*row) {
            answer(QStringLiteral("ok -"));
            co_return;
        }
        // The length counts UTF-8 bytes, not characters. Sending a digest keeps pages of several
        // megabytes out of the pipe.
        const QByteArray content = (*row)->content.toUtf8();
        answer(QStringLiteral("ok %1 %2 %3")
                   .arg(content.size())
                   .arg(QString::fromLatin1(
                            QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()),
                        (*row)->title));
    } else if (command == u"peak") {
        answer(QStringLiteral("ok %1").arg(peakMemoryKib()));
    } else if (command == u"reset-peak") {
        // Writing 5 here starts the peak over from what the process holds now.
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        answer(reset ? QStringLiteral("ok") : QStringLiteral("error cannot reset the peak"));
    } else if (command == u"get") {
        auto row = co_await node.database.activitiesDao().getActivity(words.value(1));
        answer(row && *row ? QStringLiteral("ok ") + (*row)->title : QStringLiteral("ok -"));
    } else if (command == u"queue") {
        auto count = co_await node.database.syncQueueDao().count();
        // A failed count answers -1, so it cannot be mistaken for an empty queue.
        answer(QStringLiteral("ok %1").arg(count ? *count : -1));
    } else if (command == u"advance") {
        // The answer does not wait for work that the new time sets off; the driver polls "state"
        // for that.
        node.clock.advance(std::chrono::milliseconds(words.value(1).toLongLong()));
        answer(QStringLiteral("ok"));
    } else if (command == u"sync") {
        // Awaits the whole run, so the driver may read the result straight after the answer.
        co_await node.coordinator.syncAll(words.value(1) == u"force");
        answer(QStringLiteral("ok"));
    } else if (command == u"state") {
        const bool account = co_await node.auth.hasAccount();
        // Flags are written as 0 or 1. The error text comes last, both in the line, as it may
        // contain spaces, and in the chain of replacements, so that a percent sign in it is not
        // taken for a placeholder.
        answer(QStringLiteral(
                   "ok syncing=%1 connected=%2 completed=%3 failed=%4 account=%5 attempts=%6 error=%7")
                   .arg(node.coordinator.isSyncing())
                   .arg(node.webSocket.isConnected())
                   .arg(node.completed)
                   .arg(node.failed)
                   .arg(account)
                   .arg(node.webSocket.reconnectAttempts())
                   .arg(node.lastError));
    } else if (command == u"sync-bg") {
        // Deliberately not awaited: the answer goes out while the run is under way, and further
        // commands can reach the node meanwhile.
        node.coordinator.syncAll();
        answer(QStringLiteral("ok"));
    } else if (command == u"stored") {
        // Wraps the store's callback into something that can be awaited. The answer tells only
        // whether a value is there, never the value itself, and keeps a failed read apart from an
        // absent key.
        auto start = [&node, key = words.value(1)](PlatformCallback<std::optional<QString>> done) {
            node.store.read(key, std::move(done));
        };
        auto reading = platformCall<std::optional<QString>>(std::move(start));
        auto value = co_await reading;
        answer(!value ? QStringLiteral("error ") + value.error()
                      : QStringLiteral("ok ") + (*value ? QStringLiteral("set") : QStringLiteral("-")));
    } else {
        answer(QStringLiteral("error unknown command"));
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's name counts as the first argument; the database, the API address and the push
    // address must follow.
    if (args.size() < 4) return 2;
    if (args.size() > 4) {
        // Trusts the test's own certificate authority besides the system's.
        QFile ca(args.value(4));
        if (!ca.open(QIODevice::ReadOnly)) return 2;
        // Done before the node is built, so that the connections it opens later start from this
        // default. The authority is added to the system's list and does not replace it.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromData(ca.readAll()));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    Node node(args.value(1), QUrl(args.value(2)), QUrl(args.value(3)));

    // Reading through a notifier keeps the event loop free, so network answers and running
    // coroutines go on between commands.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // Zero means that the driver has closed its end, which is the normal way to stop this
        // process.
        if (count <= 0) {
            QCoreApplication::quit();
            return;
        }
        buffer.append(chunk, count);
        qsizetype end;
        // A read may end in the middle of a line or hold several. From "state" with its line end
        // followed by "que", the first is handled and "que" stays in the buffer for the next read.
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer.left(end)).trimmed();
            buffer.remove(0, end + 1);
            // The task is not awaited, so a second line could start before the first has answered.
            // The answers keep their order because the driver sends one command at a time.
            if (!line.isEmpty()) handle(node, line.split(u' '));
        }
    });
    // Sent only after the notifier is connected, since the driver starts to write commands as soon
    // as it reads this.
    answer(QStringLiteral("ready"));
    return app.exec();
}
