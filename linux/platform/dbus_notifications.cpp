/*
 * Shows notifications over D-Bus, at once or at their set time. Timed requests wait in m_pending
 * under their id, and one timer serves them all: arm sets it for the earliest, deliverDue sends
 * what has come due and arms it again. Code that changes m_pending must therefore call arm
 * afterwards. The server's replies supply the ids that clearDelivered later uses to close what was
 * shown.
 */
#include "platform/dbus_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

#include <algorithm>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kLauncherPath = QStringLiteral("/app/tarnel/Tarnel");
const QString kLauncherInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString kDesktopEntry = QStringLiteral("tarnel");
// Waits are re-checked at least hourly, so a clock change or a suspend is caught up on.
constexpr qint64 kMaxWaitMs = 60 * 60 * 1000;

} // namespace

DbusNotifications::DbusNotifications(QDBusConnection bus, QString service, std::function<QDateTime()> now)
    : m_bus(std::move(bus)), m_service(std::move(service)), m_now(std::move(now)) {
    m_timer.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which is three minutes in a wait of an
    // hour.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { deliverDue(); });
}

void DbusNotifications::initialize(PlatformCallback<void> done) {
    if (!m_bus.isConnected())
        return done(std::unexpected(QStringLiteral("No session bus: ") + m_bus.lastError().message()));
    done({});
}

void DbusNotifications::requestPermission(PlatformCallback<std::optional<bool>> done) {
    done(true);
}

void DbusNotifications::checkPermission(PlatformCallback<std::optional<bool>> done) {
    done(true);
}

// done tells that the request was accepted, not that it was shown: the server's reply comes later
// and a refusal is only logged.
void DbusNotifications::schedule(NotificationRequest request, PlatformCallback<void> done) {
    if (!request.fireAt) {
        // An immediate request takes the place of a waiting one with the same id, which would
        // otherwise still fire.
        m_pending.remove(request.id);
        deliver(request);
        arm();
        return done({});
    }
    if (*request.fireAt < m_now())
        return done(std::unexpected(QStringLiteral("The fire time is not in the future")));
    // Only requests with a fire time get here, so arm and deliverDue can dereference fireAt
    // unchecked. An earlier request with the same id is replaced.
    m_pending.insert(request.id, std::move(request));
    arm();
    done({});
}

// An unknown id is no error, and a notification already shown stays on screen.
void DbusNotifications::cancel(int id, PlatformCallback<void> done) {
    m_pending.remove(id);
    arm();
    done({});
}

void DbusNotifications::pending(PlatformCallback<QList<PendingNotification>> done) {
    QList<PendingNotification> list;
    list.reserve(m_pending.size());
    for (const NotificationRequest &request : m_pending)
        list.append({request.id, request.title, request.body, request.payload});
    done(list);
}

// Due requests are moved out of m_pending before the first one is sent, so none can be delivered
// twice.
void DbusNotifications::deliverDue() {
    const QDateTime now = m_now();
    QList<NotificationRequest> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (*it->fireAt <= now) {
            due.append(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // The map yields requests by id, but after a suspend several may be due. With id 1 set for
    // 10:05 and id 2 for 10:00, waking at 10:10 shows 2 and then 1. Equal times keep their id
    // order.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto &a, const auto &b) { return *a.fireAt < *b.fireAt; });
    for (const NotificationRequest &request : due)
        deliver(request);
    // Needed even when nothing was due, as after a wait cut short by kMaxWaitMs.
    arm();
}

void DbusNotifications::arm() {
    m_timer.stop();
    if (m_pending.isEmpty()) return;
    QDateTime next = *m_pending.first().fireAt;
    for (const NotificationRequest &request : m_pending)
        next = std::min(next, *request.fireAt);
    // A request 150 minutes away is reached in waits of 60, 60 and 30 minutes. One already overdue
    // gives 0 and fires on the next pass of the event loop.
    const qint64 wait = std::clamp<qint64>(m_now().msecsTo(next), 0, kMaxWaitMs);
    m_timer.start(int(wait));
}

void DbusNotifications::deliver(const NotificationRequest &request) {
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    if (request.sound) hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("Notify"));
    // The argument types must match Notify's signature, hence the explicit uint and int. The 0
    // asks for a new notification rather than replacing one, and -1 leaves the display time to the
    // server.
    call << QStringLiteral("Tarnel") << uint(0) << QString() << request.title << request.body << QStringList()
         << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // Copied, because the request may no longer exist when the reply arrives.
    const int badge = request.badgeNumber;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, badge](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    qWarning().noquote() << "Tarnel: notification not shown:" << reply.error().message();
                    return;
                }
                m_delivered.append(reply.value());
                // The badge changes only once the notification is accepted. A request with a badge
                // of 0 leaves the present count alone.
                if (badge > 0) setBadge(badge);
            });
}

void DbusNotifications::clearDelivered() {
    // The list is emptied as the loop takes it over, so a second call does not close the same ids
    // again.
    for (const uint id : std::exchange(m_delivered, {})) {
        QDBusMessage close =
            QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("CloseNotification"));
        close << id;
        // Sent without waiting for a reply, so an id the server has already closed does no harm
        // here.
        m_bus.call(close, QDBus::NoBlock);
    }
    setBadge(0);
}

// A count of 0 also clears count-visible, so docks hide the badge instead of showing a zero.
void DbusNotifications::setBadge(int count) {
    m_badgeCount = count;
    QDBusMessage signal =
        QDBusMessage::createSignal(kLauncherPath, kLauncherInterface, QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), qint64(count));
    properties.insert(QStringLiteral("count-visible"), count > 0);
    signal << QStringLiteral("application://%1.desktop").arg(kDesktopEntry) << properties;
    m_bus.send(signal);
}
