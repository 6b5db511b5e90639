#include "core/api/sync_coordinator.h"

#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/conflict_resolver.h"
#include "core/api/secure_store_read.h"
#include "core/api/web_socket_service.h"
#include "core/clock/clock.h"
#include "core/database/app_database.h"
#include "core/lan_sync/lan_sync_controller.h"
#include "core/platform/connectivity.h"
#include "core/platform/platform_call.h"
#include "core/platform/secure_store.h"
#include "shared/utils/logger.h"

namespace {

const Logger &coordinatorLog() {
    static const Logger logger(QStringLiteral("SyncCoordinator"));
    return logger;
}

const QString kLastSyncAt = QStringLiteral("last_sync_at");
const QString kSyncMode = QStringLiteral("sync_mode");
const QString kSyncEnabled = QStringLiteral("sync_enabled");
const QString kLanDeviceName = QStringLiteral("lan_device_name");

// A conflict record's kind as the queue's type word; plural forms are taken too.
QString queueTypeOf(const QString &type) {
    if (type == u"tags") return QStringLiteral("tag");
    if (type == u"activities") return QStringLiteral("activity");
    if (type == u"activity_exceptions") return QStringLiteral("activity_exception");
    return type;
}

} // namespace

SyncCoordinator::SyncCoordinator(AuthService &auth, AppDatabase &database, ApiHttpClient &http,
                                 LanSyncController &lan, SecureStore &store, WebSocketService &webSocket,
                                 ServerWriteRegistry &registry, Connectivity &connectivity, Clock &clock)
    : m_auth(auth), m_http(http), m_lan(lan), m_store(store), m_webSocket(webSocket),
      m_connectivity(connectivity), m_clock(clock),
      m_queue(database.activitiesDao(), database.knowledgeDao(), database.syncQueueDao(), database.tagsDao(),
              database.writeNotifier(), registry, clock),
      m_applier(database, registry, clock) {
    // A logout wipes the store; nothing may keep using what it held.
    std::weak_ptr<bool> alive = m_alive;
    m_auth.whenLoggedOut([this, alive] {
        if (alive.expired()) return;
        m_webSocket.disconnect();
        m_debounce.cancel();
        m_lastSyncAt.reset();
        m_lan.stop();
        m_lan.forgetCachedSecrets();
    });
}

SyncCoordinator::~SyncCoordinator() {
    *m_alive = false;
}

QCoro::Task<std::optional<QString>> SyncCoordinator::readKey(QString key) {
    return readSecureStoreKey(m_store, std::move(key), coordinatorLog());
}

QCoro::Task<bool> SyncCoordinator::writeKey(QString key, QString value) {
    auto start = [this, key, value](PlatformCallback<void> done) {
        m_store.write(key, value, std::move(done));
    };
    auto writing = platformCall<void>(std::move(start));
    auto written = co_await writing;
    if (!written) coordinatorLog().warning(QStringLiteral("Failed to write ") + key, written.error());
    co_return written.has_value();
}

QCoro::Task<> SyncCoordinator::init() {
    std::weak_ptr<bool> alive = m_alive;
    m_queue.onQueueItemAdded = [this] { onQueueItemAdded(); };
    const auto lastSyncAt = co_await readKey(kLastSyncAt);
    const auto mode = co_await readKey(kSyncMode);
    const auto enabled = co_await readKey(kSyncEnabled);
    if (alive.expired()) co_return;
    if (lastSyncAt) {
        const WireJson text = lastSyncAt->toStdString();
        if (auto parsed = DataTransformer::parseDate(&text)) {
            m_lastSyncAt = parsed;
        } else {
            coordinatorLog().warning(QStringLiteral("Failed to parse lastSyncAt: ") +
                                     QStringLiteral("invalid date format"));
        }
    }
    if (mode)
        m_mode = *mode == u"lan" ? SyncMode::lan : *mode == u"hybrid" ? SyncMode::hybrid : SyncMode::cloud;
    m_enabled = enabled != QStringLiteral("false");

    if (m_mode != SyncMode::cloud) {
        auto prewarm = [](SyncCoordinator *self, std::weak_ptr<bool> alive) -> QCoro::Task<> {
            co_await self->m_auth.getDeviceId();
            if (alive.expired()) co_return;
            co_await self->m_lan.prewarmIdentity();
        };
        prewarm(this, alive);
    }
    const bool signedIn = co_await m_auth.hasAccount();
    if (alive.expired()) co_return;
    if (signedIn && m_enabled && m_mode != SyncMode::lan) {
        wirePushChannel();
        m_webSocket.connect();
        syncAll();
    }
    m_lanStartTimer = m_clock.singleShot(kLanStartDelay, &m_context, [this] {
        // LAN sync runs only while sync is switched on.
        if (m_mode != SyncMode::cloud && m_enabled && !m_lan.isRunning()) startLan();
    });
}

void SyncCoordinator::wirePushChannel() {
    m_webSocket.onConnected = [this] { scheduleAutoSync(); };
    m_webSocket.onSyncRequired = [this] { scheduleAutoSync(); };
    m_webSocket.onDataUpdate = [this](const WireJson &data) { handleIncomingWsData(data); };
}

QCoro::Task<> SyncCoordinator::startLan() {
    std::weak_ptr<bool> alive = m_alive;
    const QString deviceId = co_await m_auth.getDeviceId();
    const auto name = co_await readKey(kLanDeviceName);
    if (alive.expired()) co_return;
    co_await m_lan.start(deviceId, name.value_or(QStringLiteral("Tarnel-") + deviceId.left(6)), m_mode);
}

void SyncCoordinator::onQueueItemAdded() {
    if (m_mode != SyncMode::lan) scheduleAutoSync();
    if (m_mode != SyncMode::cloud) m_lan.onLocalChangeQueued();
}

void SyncCoordinator::scheduleAutoSync() {
    if (!m_enabled || m_syncing) return;
    m_debounce = m_clock.singleShot(kDebounce, &m_context, [this] { syncAll(); });
}

void SyncCoordinator::flushSync() {
    if (!m_enabled) return;
    m_debounce.cancel();
    auto flush = [](SyncCoordinator *self, std::weak_ptr<bool> alive) -> QCoro::Task<> {
        co_await self->m_queue.flushPending();
        if (alive.expired() || self->m_syncing) co_return;
        co_await self->syncAll();
    };
    flush(this, m_alive);
}

QCoro::Task<> SyncCoordinator::flushPendingChanges() {
    co_await m_queue.flushPending();
}

bool SyncCoordinator::isOnline() const {
    return m_connectivity.isOnline();
}

void SyncCoordinator::reportError(const QString &message) {
    if (onSyncError) onSyncError(message);
}

QCoro::Task<> SyncCoordinator::syncAll(bool force) {
    if (m_syncing) {
        coordinatorLog().warning(QStringLiteral("Sync already in progress"));
        co_return;
    }
    if (m_mode == SyncMode::lan) co_return;
    // Taken before the first wait, so a second call can never start a second run.
    m_syncing = true;
    std::weak_ptr<bool> alive = m_alive;
    const bool followUp = co_await runSync(force);
    if (alive.expired()) co_return;

    m_debounce.cancel();
    m_syncing = false;
    const QList<WireJson> held = std::exchange(m_heldPushes, {});
    for (const WireJson &data : held) {
        co_await applyPush(data, QStringLiteral("Failed to apply buffered WS data after sync"));
        if (alive.expired()) co_return;
    }
    if (followUp && !m_syncing) co_await syncAll();
}

QCoro::Task<bool> SyncCoordinator::runSync(bool force) {
    std::weak_ptr<bool> alive = m_alive;
    if (!isOnline()) {
        coordinatorLog().warning(QStringLiteral("No internet connection"));
        reportError(QStringLiteral("No internet connection"));
        co_return false;
    }
    const bool signedIn = co_await m_auth.hasAccount();
    if (alive.expired()) co_return false;
    if (!signedIn) {
        coordinatorLog().warning(QStringLiteral("No account (guest or signed out); skipping cloud sync"));
        co_return false;
    }
    if (!m_enabled && !force) co_return false;

    if (force) m_lastSyncAt.reset();
    if (onSyncStart) onSyncStart();
    const QDateTime startedAt = m_clock.now();

    // The log gets the failure without any answer body; only the user is shown the body.
    const auto fail = [this](const QString &message, std::optional<QString> logged = std::nullopt) {
        coordinatorLog().error(QStringLiteral("Cloud sync failed"), logged.value_or(message));
        reportError(message);
    };
    const QString deviceId = co_await m_auth.getDeviceId();
    auto gathered = co_await m_queue.prepareLocalChanges();
    if (alive.expired()) co_return false;
    if (!gathered) {
        fail(QStringLiteral("Sync error: ") + gathered.error().message);
        co_return false;
    }
    WireJson body = WireJson::object();
    body["lastSyncAt"] =
        m_lastSyncAt ? WireJson(DataTransformer::dateToText(*m_lastSyncAt).toStdString()) : WireJson();
    body["deviceId"] = deviceId.toStdString();
    body["changes"] = gathered->changes;
    auto answer = co_await m_http.post(QStringLiteral("/sync/all"), std::move(body));
    if (alive.expired()) co_return false;
    if (!answer) {
        const HttpError &error = answer.error();
        fail(error.status && !error.body.isEmpty()
                 ? QStringLiteral("Sync error [%1]: %2").arg(*error.status).arg(error.bodyText())
                 : QStringLiteral("Sync error: ") + error.message,
             error.message);
        co_return false;
    }
    if (answer->status != 200) co_return false;

    const WireJson response = answer->body.is_object() ? answer->body : WireJson::object();
    auto conflicts = ConflictResolver::detectConflicts(response);
    if (!conflicts) {
        fail(QStringLiteral("Sync error: ") + conflicts.error());
        co_return false;
    }
    // Conflicting local changes stay queued and go with the next regular run.
    QStringList keep;
    if (!conflicts->isEmpty()) {
        coordinatorLog().warning(QStringLiteral("Auto-resolving %1 conflict(s) — local changes stay in queue")
                                     .arg(conflicts->size()));
        for (const SyncConflict &conflict : std::as_const(*conflicts))
            keep.append(queueTypeOf(conflict.type) + u':' + conflict.id);
    }
    const auto dataAt = response.find("data");
    const WireJson data = dataAt == response.end() ? WireJson() : *dataAt;
    if (!data.is_null() && !data.is_object()) {
        fail(QStringLiteral("Sync error: \"data\" must be an object"));
        co_return false;
    }
    auto applied = co_await m_applier.applyServerData(data);
    if (alive.expired()) co_return false;
    if (!applied) {
        fail(QStringLiteral("Sync error: ") + applied.error());
        co_return false;
    }
    auto cleared =
        co_await m_queue.clearProcessedEntries(gathered->processedQueueIds, gathered->readAt, keep);
    if (alive.expired()) co_return false;
    if (!cleared) {
        fail(QStringLiteral("Sync error: ") + cleared.error().message);
        co_return false;
    }
    QDateTime lastSyncAt = startedAt;
    const auto serverTime = response.find("serverTime");
    if (serverTime != response.end() && !serverTime->is_null()) {
        auto parsed = DataTransformer::parseStrictDate(&*serverTime);
        if (!parsed) {
            fail(QStringLiteral("Sync error: ") + parsed.error());
            co_return false;
        }
        lastSyncAt = *parsed;
    } else {
        coordinatorLog().warning(QStringLiteral("serverTime not in response, using client time: ") +
                                 DataTransformer::dateToText(startedAt));
    }
    const bool stored = co_await writeKey(kLastSyncAt, DataTransformer::dateToText(lastSyncAt));
    if (alive.expired()) co_return false;
    if (!stored) {
        fail(QStringLiteral("Sync error: cannot store the last sync time"));
        co_return false;
    }
    m_lastSyncAt = lastSyncAt;
    m_dataApplied.add({});
    if (onSyncComplete) onSyncComplete();
    // Only keys queued during this run call for a follow-up; conflicting ones wait.
    co_return m_queue.queuedSince(gathered->readAt);
}

void SyncCoordinator::handleIncomingWsData(const WireJson &data) {
    if (!m_enabled) return;
    if (m_syncing) {
        m_heldPushes.append(data);
        return;
    }
    applyPush(data, QStringLiteral("Failed to apply WS data_update"));
}

QCoro::Task<> SyncCoordinator::applyPush(WireJson data, QString failureText) {
    std::weak_ptr<bool> alive = m_alive;
    auto applied = co_await m_applier.applyServerData(std::move(data));
    if (alive.expired()) co_return;
    if (!applied) {
        coordinatorLog().error(failureText, applied.error());
        co_return;
    }
    m_dataApplied.add({});
}

QCoro::Task<> SyncCoordinator::setSyncMode(SyncMode mode) {
    std::weak_ptr<bool> alive = m_alive;
    m_mode = mode;
    co_await writeKey(kSyncMode, enumName(mode));
    if (alive.expired()) co_return;
    if (mode != SyncMode::cloud && m_enabled && !m_lan.isRunning()) {
        co_await startLan();
    } else if (mode == SyncMode::cloud) {
        co_await m_lan.stop();
    }
    if (alive.expired()) co_return;
    if (mode == SyncMode::lan) {
        m_webSocket.disconnect();
    } else if (co_await m_auth.hasAccount()) {
        if (alive.expired()) co_return;
        wirePushChannel();
        m_webSocket.connect();
    }
}

QCoro::Task<> SyncCoordinator::setSyncEnabled(bool on) {
    std::weak_ptr<bool> alive = m_alive;
    m_enabled = on;
    co_await writeKey(kSyncEnabled, on ? QStringLiteral("true") : QStringLiteral("false"));
    if (alive.expired() || on) co_return;
    co_await m_lan.stop();
    if (alive.expired()) co_return;
    m_webSocket.disconnect();
}
