/*
 * Steers cloud and LAN sync from local edits, push-channel signals and lifecycle calls. Most
 * triggers pass the debounce in scheduleAutoSync to syncAll, which admits one run at a time
 * through m_syncing; runSync then gathers, posts, applies, clears the queue and stores the sync
 * time, in that order. Pushes arriving meanwhile are held until the run ends. Coroutines that
 * touch members after a wait take a lifetime watch first and test it on resuming, since the
 * coordinator may be gone. init has to run first: it installs the queue callback and loads the
 * stored settings.
 */
#include "core/api/sync_coordinator.h"

#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/conflict_resolver.h"
#include "core/api/secure_store_read.h"
#include "core/api/web_socket_service.h"
#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/database/app_database.h"
#include "core/lan_sync/lan_sync_controller.h"
#include "core/platform/connectivity.h"
#include "core/platform/platform_call.h"
#include "core/platform/secure_store.h"
#include "shared/utils/logger.h"

#include <QScopeGuard>

namespace {

const Logger &coordinatorLog() {
    static const Logger logger(QStringLiteral("SyncCoordinator"));
    return logger;
}

// Names under which the settings live in the secure store. Changing one leaves the value already
// stored unread, so that setting falls back to its default.
const QString kLastSyncAt = QStringLiteral("last_sync_at");
const QString kSyncMode = QStringLiteral("sync_mode");
const QString kSyncEnabled = QStringLiteral("sync_enabled");
const QString kLanDeviceName = QStringLiteral("lan_device_name");

// A conflict record's kind as the queue's type word; plural forms are taken too.
QString queueTypeOf(const QString &type) {
    // Together with the id this makes the keys of entries to keep: a conflict of kind "tags" with
    // id 7 becomes "tag:7". Words not listed, singular ones included, pass through unchanged.
    if (type == u"tags") return QStringLiteral("tag");
    if (type == u"activities") return QStringLiteral("activity");
    if (type == u"activity_exceptions") return QStringLiteral("activity_exception");
    return type;
}

} // namespace

// The queue and the applier are given the same registry, which is how the writes of remote rows
// are told apart from local edits and not sent back.
SyncCoordinator::SyncCoordinator(AuthService &auth, AppDatabase &database, ApiHttpClient &http,
                                 LanSyncController &lan, SecureStore &store, WebSocketService &webSocket,
                                 ServerWriteRegistry &registry, Connectivity &connectivity, Clock &clock)
    : m_auth(auth), m_http(http), m_lan(lan), m_store(store), m_webSocket(webSocket),
      m_connectivity(connectivity), m_clock(clock),
      m_queue(database.activitiesDao(), database.knowledgeDao(), database.syncQueueDao(), database.tagsDao(),
              database.writeNotifier(), registry, clock),
      m_applier(database, registry, clock) {
    // A logout wipes the store; nothing may keep using what it held.
    m_auth.whenLoggedOut([this, self = m_lifetime.watch()] {
        // The account service may call this after the coordinator is gone, hence the watch. With
        // the last sync time reset, the next run sends null for it, as a first sync does.
        if (!self) return;
        m_webSocket.disconnect();
        m_debounce.cancel();
        m_lastSyncAt.reset();
        m_lastError.reset();
        startDetached(stopLan(), coordinatorLog());
        m_lan.forgetCachedSecrets();
    });
}

SyncCoordinator::~SyncCoordinator() {
    // Ended before the members are destroyed, so a coroutine that resumes from here on sees a dead
    // watch and leaves them alone.
    m_lifetime.end();
}

QCoro::Task<std::optional<QString>> SyncCoordinator::readKey(QString key) {
    return readSecureStoreKey(m_store, std::move(key), coordinatorLog());
}

QCoro::Task<bool> SyncCoordinator::writeKey(QString key, QString value) {
    // A failed write is logged and answered with false, not thrown. No member is touched after the
    // wait, so no lifetime watch is needed.
    auto start = [this, key, value](PlatformCallback<void> done) {
        m_store.write(key, value, std::move(done));
    };
    auto writing = platformCall<void>(std::move(start));
    auto written = co_await writing;
    if (!written) coordinatorLog().warning(QStringLiteral("Failed to write ") + key, written.error());
    co_return written.has_value();
}

QCoro::Task<> SyncCoordinator::init() {
    const auto self = m_lifetime.watch();
    // Installed before the first wait, so an edit queued while the keyring answers is not missed.
    m_queue.onQueueItemAdded = [this] { onQueueItemAdded(); };
    // Asked together: each answer is a round trip to the keyring, and start-up waits for all three.
    auto readingLastSyncAt = readKey(kLastSyncAt);
    auto readingMode = readKey(kSyncMode);
    auto readingEnabled = readKey(kSyncEnabled);
    const auto lastSyncAt = co_await readingLastSyncAt;
    const auto mode = co_await readingMode;
    const auto enabled = co_await readingEnabled;
    if (!self) co_return;
    if (lastSyncAt) {
        // The parser takes a JSON value, so the text is wrapped in one. Unreadable text leaves the
        // time unset, and the next run then asks as a first sync would.
        const WireJson text = lastSyncAt->toStdString();
        if (auto parsed = DataTransformer::parseDate(&text)) {
            m_lastSyncAt = parsed;
        } else {
            coordinatorLog().warning(QStringLiteral("Failed to parse lastSyncAt: ") +
                                     QStringLiteral("invalid date format"));
        }
    }
    // A missing or unknown word means cloud.
    if (mode)
        m_mode = *mode == u"lan" ? SyncMode::lan : *mode == u"hybrid" ? SyncMode::hybrid : SyncMode::cloud;
    // Only the exact text "false" switches sync off; a missing key or any other text leaves it on.
    m_enabled = enabled != QStringLiteral("false");

    if (m_mode != SyncMode::cloud) startDetached(prewarmLan(), coordinatorLog());
    const bool signedIn = co_await m_auth.hasAccount();
    if (!self) co_return;
    if (signedIn && m_enabled && m_mode != SyncMode::lan) {
        // The handlers go in before connecting, so the channel's greeting finds them in place.
        wirePushChannel();
        startDetached(m_webSocket.connect(), coordinatorLog());
        startDetached(syncAll(), coordinatorLog());
    }
    // Mode, switch and running state are read when the timer fires, 2.5 s later, so a change made
    // in between counts and a LAN sync already started is not started twice.
    m_lanStartTimer = m_clock.singleShot(kLanStartDelay, &m_context, [this] {
        // LAN sync runs only while sync is switched on.
        if (m_mode != SyncMode::cloud && m_enabled && !m_lan.isRunning())
            startDetached(startLan(), coordinatorLog());
    });
}

QCoro::Task<> SyncCoordinator::prewarmLan() {
    const auto self = m_lifetime.watch();
    // Both together: neither needs the other.
    auto identifying = m_auth.getDeviceId();
    auto warming = m_lan.prewarmIdentity();
    // The device id is awaited but not used here; startLan asks for it again. A failed warm-up is
    // only logged and does not stop a later start.
    co_await identifying;
    auto warmed = co_await warming;
    if (!self) co_return;
    if (!warmed) coordinatorLog().warning(QStringLiteral("LAN pre-warm failed: ") + warmed.error().message());
}

void SyncCoordinator::wirePushChannel() {
    // Plain assignment replaces earlier handlers, so init and setSyncMode may both call this
    // without doubling any reaction.
    m_webSocket.onConnected = [this] { scheduleAutoSync(); };
    m_webSocket.onSyncRequired = [this] { scheduleAutoSync(); };
    m_webSocket.onDataUpdate = [this](WireJson data) { handleIncomingWsData(std::move(data)); };
}

QCoro::Task<> SyncCoordinator::startLan() {
    const auto self = m_lifetime.watch();
    // Each start takes a number and gives up after a wait if it is no longer the latest. If this
    // one took 4 and stopLan raised the counter to 5 meanwhile, 4 != 5 ends it. A second start
    // outdates the first in the same way.
    const quint64 run = ++m_lanRun;
    const QString deviceId = co_await m_auth.getDeviceId();
    if (!self || run != m_lanRun) co_return;
    auto reading =
        platformCall<std::optional<QString>>([this](PlatformCallback<std::optional<QString>> done) {
            m_store.read(kLanDeviceName, std::move(done));
        });
    const auto name = co_await reading;
    // Switched off, set to cloud or logged out while the keyring answered: this start is stale.
    if (!self || run != m_lanRun) co_return;
    // The start goes ahead under the default name, so this is no failure to start.
    if (!name) coordinatorLog().warning(QStringLiteral("Failed to read the LAN device name"), name.error());
    const QString fallback = QStringLiteral("Tarnel-") + deviceId.left(6);
    // The fallback, ending in the first six characters of the device id, serves both a failed read
    // and a name never stored.
    const QString deviceName = name && *name ? **name : fallback;
    auto starting = m_lan.start(deviceId, deviceName, m_mode);
    co_await starting;
}

QCoro::Task<> SyncCoordinator::stopLan() {
    // Raised before the stop is awaited, so a start still waiting for the keyring cannot bring LAN
    // sync up again afterwards.
    ++m_lanRun;
    auto stopping = m_lan.stop();
    co_await stopping;
}

void SyncCoordinator::onQueueItemAdded() {
    // In hybrid mode both lines act: the edit goes to the cloud after the debounce and LAN sync is
    // told at once.
    if (m_mode != SyncMode::lan) scheduleAutoSync();
    if (m_mode != SyncMode::cloud) m_lan.onLocalChangeQueued();
}

void SyncCoordinator::scheduleAutoSync() {
    // Nothing is scheduled during a run, because runSync checks at its end for edits queued since
    // it read the queue. Otherwise each call restarts the wait: edits at 0 and 300 ms lead to one
    // run at 800 ms.
    if (!m_enabled || m_syncing) return;
    m_debounce =
        m_clock.singleShot(kDebounce, &m_context, [this] { startDetached(syncAll(), coordinatorLog()); });
}

void SyncCoordinator::flushSync() {
    if (!m_enabled) return;
    m_debounce.cancel();
    startDetached(flushThenSync(), coordinatorLog());
}

QCoro::Task<> SyncCoordinator::flushThenSync() {
    const auto self = m_lifetime.watch();
    auto flushing = m_queue.flushPending();
    co_await flushing;
    // Tested again because a run may have begun, or sync been switched off, while the batch was
    // being stored.
    if (!self || m_syncing || !m_enabled) co_return;
    auto syncing = syncAll();
    co_await syncing;
}

QCoro::Task<> SyncCoordinator::flushPendingChanges() {
    auto flushing = m_queue.flushPending();
    co_await flushing;
}

void SyncCoordinator::endRun() {
    // The flag falls before the waiters are told, and their list is emptied first, so a waiter
    // that registers another does not change the list being walked.
    m_syncing = false;
    for (auto &tell : std::exchange(m_runEnded, {}))
        tell();
}

QCoro::Task<> SyncCoordinator::prepareForQuit(std::chrono::milliseconds grace) {
    const auto self = m_lifetime.watch();
    m_debounce.cancel();
    Subscription deadline;
    // The timer and the work share one callback, and whichever comes first ends the wait. The
    // deadline ends only the waiting; the detached work itself is not cancelled.
    auto waiting = platformCall<void>([&](PlatformCallback<void> done) {
        deadline = m_clock.singleShot(grace, &m_context, [done] { done({}); });
        startDetached(quitWork([done] { done({}); }), coordinatorLog());
    });
    co_await waiting;
    if (!self) co_return;
}

QCoro::Task<> SyncCoordinator::quitWork(std::function<void()> finished) {
    const auto self = m_lifetime.watch();
    auto flushing = m_queue.flushPending();
    co_await flushing;
    if (!self) co_return finished();
    // No second run is started beside the one under way; endRun calls the waiter when that one is
    // over.
    if (m_syncing) {
        m_runEnded.push_back(std::move(finished));
        co_return;
    }
    if (m_enabled && m_mode != SyncMode::lan) {
        auto syncing = syncAll();
        co_await syncing;
    }
    // Also when the coordinator went meanwhile: the waiter checks that itself.
    finished();
}

bool SyncCoordinator::isOnline() const {
    return m_connectivity.isOnline();
}

void SyncCoordinator::reportError(const QString &message) {
    m_lastError = message;
    if (onSyncError) onSyncError(message);
}

// With `force` the run goes ahead even when sync is switched off and asks for everything again,
// but LAN mode still rules it out.
QCoro::Task<> SyncCoordinator::syncAll(bool force) {
    if (m_syncing) {
        coordinatorLog().warning(QStringLiteral("Sync already in progress"));
        co_return;
    }
    if (m_mode == SyncMode::lan) co_return;
    // Taken before the first wait, so a second call can never start a second run.
    m_syncing = true;
    const auto self = m_lifetime.watch();
    // Cleared on every way out, a throw included: a flag left set would end cloud sync for good.
    auto running = qScopeGuard([this, self] {
        if (self) endRun();
    });
    auto syncing = runSync(force);
    const bool followUp = co_await syncing;
    if (!self) co_return;

    m_debounce.cancel();
    // The guard is dismissed so that endRun happens once. Left armed, it would fire when this
    // coroutine finishes and could clear the flag of a run begun while the held pushes were
    // applied.
    running.dismiss();
    endRun();
    QList<WireJson> held = std::exchange(m_heldPushes, {});
    for (WireJson &data : held) {
        // As a push arriving now would be: ignored once sync was switched off during the run,
        // held again behind a run that began meanwhile.
        if (!m_enabled) break;
        // Say A, B and C were held and a new run begins while A is applied: B and C go back to the
        // list for that run to apply at its end.
        if (m_syncing) {
            m_heldPushes.append(std::exchange(data, WireJson()));
            continue;
        }
        auto applying = applyPush(std::exchange(data, WireJson()),
                                  QStringLiteral("Failed to apply buffered WS data after sync"));
        co_await applying;
        if (!self) co_return;
    }
    // Another run may have begun during the loop above; it gathers the queue itself, so no
    // follow-up is needed then.
    if (followUp && !m_syncing) {
        auto following = syncAll();
        co_await following;
    }
}

// True comes only from a successful run with newer entries waiting. Each failure gives false, so a
// broken connection does not make syncAll repeat itself without pause.
QCoro::Task<bool> SyncCoordinator::runSync(bool force) {
    const auto self = m_lifetime.watch();
    if (!isOnline()) {
        coordinatorLog().warning(QStringLiteral("No internet connection"));
        reportError(QStringLiteral("No internet connection"));
        co_return false;
    }
    const bool signedIn = co_await m_auth.hasAccount();
    if (!self) co_return false;
    if (!signedIn) {
        coordinatorLog().warning(QStringLiteral("No account (guest or signed out); skipping cloud sync"));
        co_return false;
    }
    if (!m_enabled && !force) co_return false;

    if (force) m_lastSyncAt.reset();
    if (onSyncStart) onSyncStart();
    // Taken before the queue is read and the request sent. If it has to stand in for the server's
    // time, changes made during the run are asked for again instead of being skipped.
    const QDateTime startedAt = m_clock.now();

    // The log gets the failure without any answer body; only the user is shown the body.
    const auto fail = [this](const QString &message, std::optional<QString> logged = std::nullopt) {
        coordinatorLog().error(QStringLiteral("Cloud sync failed"), logged.value_or(message));
        reportError(message);
    };
    const QString deviceId = co_await m_auth.getDeviceId();
    if (!self) co_return false;
    auto gathered = co_await m_queue.prepareLocalChanges();
    if (!self) co_return false;
    if (!gathered) {
        fail(QStringLiteral("Sync error: ") + gathered.error().message);
        co_return false;
    }
    WireJson body = WireJson::object();
    body["lastSyncAt"] =
        m_lastSyncAt ? WireJson(DataTransformer::dateToText(*m_lastSyncAt).toStdString()) : WireJson();
    body["deviceId"] = deviceId.toStdString();
    body["changes"] = std::move(gathered->changes);
    auto posting = m_http.post(QStringLiteral("/sync/all"), std::move(body));
    auto answer = co_await posting;
    if (!self) co_return false;
    if (!answer) {
        const HttpError &error = answer.error();
        // With status 503 and the body "busy" the user sees "Sync error [503]: busy", while the
        // log gets only the plain message.
        fail(error.status && !error.body.isEmpty()
                 ? QStringLiteral("Sync error [%1]: %2").arg(*error.status).arg(error.bodyText())
                 : QStringLiteral("Sync error: ") + error.message,
             error.message);
        co_return false;
    }
    if (answer->status != 200) co_return false;

    // A first sync's answer holds the whole account: it is moved along, never copied.
    WireJson response = answer->body.is_object() ? std::move(answer->body) : WireJson::object();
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
    // Only this element is moved out; "serverTime" is still read from the response further down. A
    // missing "data" becomes null and is accepted.
    WireJson data = dataAt == response.end() ? WireJson() : std::move(*dataAt);
    if (!data.is_null() && !data.is_object()) {
        fail(QStringLiteral("Sync error: \"data\" must be an object"));
        co_return false;
    }
    auto applying = m_applier.applyServerData(std::move(data));
    auto applied = co_await applying;
    if (!self) co_return false;
    if (!applied) {
        fail(QStringLiteral("Sync error: ") + applied.error());
        co_return false;
    }
    // Cleared only after the server's changes are in the local tables. If applying fails, the
    // entries stay queued and the old sync time stands, so the next run covers the same ground.
    auto cleared =
        co_await m_queue.clearProcessedEntries(gathered->processedQueueIds, gathered->readAt, keep);
    if (!self) co_return false;
    if (!cleared) {
        fail(QStringLiteral("Sync error: ") + cleared.error().message);
        co_return false;
    }
    QDateTime lastSyncAt = startedAt;
    const auto serverTime = response.find("serverTime");
    if (serverTime != response.end() && !serverTime->is_null()) {
        auto parsed = DataTransformer::parseStrictDate(&*serverTime);
        // A missing or null time falls back to the local one, but a time that is present and
        // unreadable fails the run, so no wrong time is stored.
        if (!parsed) {
            fail(QStringLiteral("Sync error: ") + parsed.error());
            co_return false;
        }
        lastSyncAt = *parsed;
    } else {
        coordinatorLog().warning(QStringLiteral("serverTime not in response, using client time: ") +
                                 DataTransformer::dateToText(startedAt));
    }
    // Stored first and taken into memory only on success, so a restart does not find an older time
    // than the one in use.
    const bool stored = co_await writeKey(kLastSyncAt, DataTransformer::dateToText(lastSyncAt));
    if (!self) co_return false;
    if (!stored) {
        fail(QStringLiteral("Sync error: cannot store the last sync time"));
        co_return false;
    }
    // The state is updated before listeners are told, so those reading lastSyncAt or lastError see
    // this run's result.
    m_lastSyncAt = lastSyncAt;
    m_lastError.reset();
    m_dataApplied.add({});
    if (onSyncComplete) onSyncComplete();
    // Only keys queued during this run call for a follow-up; conflicting ones wait.
    co_return m_queue.queuedSince(gathered->readAt);
}

void SyncCoordinator::handleIncomingWsData(WireJson data) {
    if (!m_enabled) return;
    // Held during a run and applied by syncAll afterwards; a push that arrives while sync is off
    // is dropped.
    if (m_syncing) {
        m_heldPushes.append(std::move(data));
        return;
    }
    startDetached(applyPush(std::move(data), QStringLiteral("Failed to apply WS data_update")),
                  coordinatorLog());
}

QCoro::Task<> SyncCoordinator::applyPush(WireJson data, QString failureText) {
    const auto self = m_lifetime.watch();
    auto applying = m_applier.applyServerData(std::move(data));
    auto applied = co_await applying;
    if (!self) co_return;
    if (!applied) {
        // Only logged: a failed push does not set lastError or call onSyncError, which speak for
        // cloud runs.
        coordinatorLog().error(failureText, applied.error());
        co_return;
    }
    m_dataApplied.add({});
}

QCoro::Task<> SyncCoordinator::setSyncMode(SyncMode mode) {
    const auto self = m_lifetime.watch();
    // Set before the key is written, so whatever happens during that wait already follows the new
    // mode.
    m_mode = mode;
    // A LAN start still waiting for the keyring must not outlive a switch to cloud.
    if (mode == SyncMode::cloud) ++m_lanRun;
    auto writing = writeKey(kSyncMode, enumName(mode));
    co_await writing;
    if (!self) co_return;
    if (mode != SyncMode::cloud && m_enabled && !m_lan.isRunning()) {
        auto starting = startLan();
        co_await starting;
    } else if (mode == SyncMode::cloud) {
        auto stopping = stopLan();
        co_await stopping;
    }
    if (!self) co_return;
    if (mode == SyncMode::lan) {
        m_webSocket.disconnect();
        co_return;
    }
    auto asking = m_auth.hasAccount();
    const bool signedIn = co_await asking;
    if (!self || !signedIn) co_return;
    wirePushChannel();
    // A channel already up (a login brings it up in any mode) greets no more: leaving the local
    // network must still bring the server's changes, so schedule the sync its greeting would.
    if (m_webSocket.isConnected()) {
        scheduleAutoSync();
    } else {
        startDetached(m_webSocket.connect(), coordinatorLog());
    }
}

QCoro::Task<> SyncCoordinator::setSyncEnabled(bool on) {
    const auto self = m_lifetime.watch();
    m_enabled = on;
    // stopLan raises the counter too, but only after the write below; raising it here also stops a
    // LAN start that resumes during that write.
    if (!on) ++m_lanRun;
    auto writing = writeKey(kSyncEnabled, on ? QStringLiteral("true") : QStringLiteral("false"));
    co_await writing;
    // Switching on ends here: the flag is set and stored, and this method starts nothing itself.
    if (!self || on) co_return;
    auto stopping = stopLan();
    co_await stopping;
    if (!self) co_return;
    m_webSocket.disconnect();
}
