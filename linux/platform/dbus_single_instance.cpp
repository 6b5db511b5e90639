#include "platform/dbus_single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString kObjectPath = QStringLiteral("/tarnel/Instance");
const QString kInterface = QStringLiteral("tarnel.Instance");
const QString kTokenKey = QStringLiteral("activation-token");
// Between two looks at a holder that is not on the bus yet (just started) or any more (quitting).
constexpr std::chrono::milliseconds kRetry{50};

} // namespace

DbusSingleInstance::DbusSingleInstance(BringToFront bringToFront, QDBusConnection bus,
                                       std::chrono::milliseconds patience)
    : m_bringToFront(std::move(bringToFront)), m_bus(std::move(bus)), m_patience(patience) {
    // A quitting holder leaves the bus at once, so that a start meanwhile waits for its lock
    // rather than handing over to a window about to close.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &DbusSingleInstance::stopServing);
}

DbusSingleInstance::~DbusSingleInstance() {
    stopServing();
}

QString DbusSingleInstance::lockFileFor(const QString &dataFile) {
    const QFileInfo file(dataFile);
    // The same folder reached through a link is the same data.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? file.absolutePath() : folder) + u'/' + file.fileName() +
           QStringLiteral(".lock");
}

QString DbusSingleInstance::serviceNameFor(const QString &lockFile) {
    const QByteArray digest = QCryptographicHash::hash(lockFile.toUtf8(), QCryptographicHash::Sha1).toHex();
    // A bus name's elements may not begin with a digit.
    return QStringLiteral("tarnel.DataFile.f") + QString::fromLatin1(digest);
}

void DbusSingleInstance::claim(const QString &dataFile, PlatformCallback<Claim> done) {
    const QString lockFile = lockFileFor(dataFile);
    m_lock = std::make_unique<QLockFile>(lockFile);
    // A holder is stale only when its process is gone, never for its age: a program may run for weeks.
    m_lock->setStaleLockTime(0);
    m_service = serviceNameFor(lockFile);
    m_done = std::move(done);
    m_deadline = QDeadlineTimer(m_patience);
    attempt();
}

void DbusSingleInstance::attempt() {
    if (m_lock->tryLock(0)) {
        serve();
        finish(Claim::held);
        return;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // Nothing guards this start; opening the file tells the user what is wrong with the folder.
        qWarning().noquote() << "Tarnel: cannot take the lock" << m_lock->fileName();
        finish(Claim::held);
        return;
    }
    if (m_deadline.hasExpired()) {
        finish(std::unexpected(holderText()));
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_service, kObjectPath, kInterface, QStringLiteral("Activate"));
    QVariantMap platformData;
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        platformData.insert(kTokenKey, token);
    call << platformData;
    const int timeout = int(std::max<qint64>(1, m_deadline.remainingTime()));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<> reply = *answered;
        if (!reply.isError()) {
            finish(Claim::handedOver);
            return;
        }
        // Whatever the refusal (no holder on the bus yet, one that left it or died mid-call, one that
        // let the call time out), the lock decides on the next look.
        m_lastRefusal = reply.error().name();
        QTimer::singleShot(kRetry, this, &DbusSingleInstance::attempt);
    });
}

void DbusSingleInstance::serve() {
    if (!m_bus.isConnected() || !m_bus.registerObject(kObjectPath, this, QDBusConnection::ExportAllSlots) ||
        !m_bus.registerService(m_service)) {
        qWarning().noquote() << "Tarnel: a second start cannot hand over to this one:"
                             << m_bus.lastError().message();
        return;
    }
    m_serving = true;
}

void DbusSingleInstance::stopServing() {
    if (!m_serving) return;
    m_serving = false;
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(kObjectPath);
}

void DbusSingleInstance::finish(PlatformResult<Claim> result) {
    if (auto done = std::exchange(m_done, {})) done(std::move(result));
}

QString DbusSingleInstance::holderText() const {
    qint64 pid = 0;
    QString host;
    QString program;
    const QString holder = m_lock->getLockInfo(&pid, &host, &program)
                               ? QStringLiteral("%1 (process %2 on %3)").arg(program).arg(pid).arg(host)
                               : QStringLiteral("another program");
    return QStringLiteral("%1 holds %2 and did not answer within %3 s%4")
        .arg(holder, m_lock->fileName())
        .arg(m_patience.count() / 1000.0)
        .arg(m_lastRefusal.isEmpty() ? QString() : QStringLiteral(" (") + m_lastRefusal + u')');
}

void DbusSingleInstance::Activate(const QVariantMap &platformData) {
    if (m_bringToFront) m_bringToFront(platformData.value(kTokenKey).toString());
}
