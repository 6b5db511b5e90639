#pragma once

#include "core/api/server_data_applier.h"
#include "core/api/sync_queue_manager.h"
#include "core/async/lifetime.h"
#include "core/async/stream_controller.h"
#include "core/lan_sync/sync_mode.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ApiHttpClient;
class AppDatabase;
class AuthService;
class Clock;
class Connectivity;
class LanSyncController;
class SecureStore;
class ServerWriteRegistry;
class WebSocketService;

// The event of applied server data; it carries nothing.
struct SyncDataApplied {
    bool operator==(const SyncDataApplied &) const = default;
};

// Steers synchronisation: the mode and the switch, a debounced cloud run after local changes
// (one "/sync/all" call that pushes the queue and applies the server's changes), data pushed
// over the WebSocket, and starting and stopping LAN sync and the push channel. Two runs never
// overlap, no edit made during a run is dropped, and every push that arrives during a run is
// applied after it. UI thread only.
class SyncCoordinator {
public:
    static constexpr std::chrono::milliseconds kDebounce{500};
    static constexpr std::chrono::milliseconds kLanStartDelay{2'500};
    static constexpr std::chrono::milliseconds kQuitGrace{2'000};

    SyncCoordinator(AuthService &auth, AppDatabase &database, ApiHttpClient &http, LanSyncController &lan,
                    SecureStore &store, WebSocketService &webSocket, ServerWriteRegistry &registry,
                    Connectivity &connectivity, Clock &clock);
    ~SyncCoordinator();

    QCoro::Task<> init();
    // Never fails: failures go to the log and `onSyncError`.
    QCoro::Task<> syncAll(bool force = false);
    void scheduleAutoSync();
    void flushSync();
    void handleIncomingWsData(WireJson data);
    void wirePushChannel();
    QCoro::Task<> setSyncMode(SyncMode mode);
    QCoro::Task<> setSyncEnabled(bool on);
    bool isSyncEnabled() const { return m_enabled; }
    bool isOnline() const;
    bool isSyncing() const { return m_syncing; }

    // Application lifecycle, from the shell.
    void applicationPaused() { flushSync(); }
    void applicationResumed() { scheduleAutoSync(); }
    // Stores the changes still waiting for their queue batch.
    QCoro::Task<> flushPendingChanges();
    // On quit: stores the changes still in their queue batch, then lets the last run (the one
    // under way, or a new one when sync is on) go out. Ends when that is done or after `grace`,
    // so a dead server never holds the quit; what did not go out stays queued for next time.
    QCoro::Task<> prepareForQuit(std::chrono::milliseconds grace = kQuitGrace);

    const std::optional<QDateTime> &lastSyncAt() const { return m_lastSyncAt; }
    // The failure of the last cloud run until a run succeeds, so that the sync settings page shows
    // one that happened while it was closed (a first sync at login, say).
    const std::optional<QString> &lastError() const { return m_lastError; }
    SyncMode syncMode() const { return m_mode; }
    Stream<SyncDataApplied> dataApplied() const { return m_dataApplied.stream(); }
    SyncQueueManager &queue() { return m_queue; }

    std::function<void()> onSyncStart;
    std::function<void()> onSyncComplete;
    std::function<void(const QString &)> onSyncError;

private:
    void onQueueItemAdded();
    // Whether a follow-up run is due.
    QCoro::Task<bool> runSync(bool force);
    QCoro::Task<> applyPush(WireJson data, QString failureText);
    QCoro::Task<> flushThenSync();
    QCoro::Task<> prewarmLan();
    QCoro::Task<> startLan();
    QCoro::Task<> stopLan();
    QCoro::Task<std::optional<QString>> readKey(QString key);
    QCoro::Task<bool> writeKey(QString key, QString value);
    void reportError(const QString &message);
    void endRun();
    QCoro::Task<> quitWork(std::function<void()> finished);

    AuthService &m_auth;
    ApiHttpClient &m_http;
    LanSyncController &m_lan;
    SecureStore &m_store;
    WebSocketService &m_webSocket;
    Connectivity &m_connectivity;
    Clock &m_clock;
    SyncQueueManager m_queue;
    ServerDataApplier m_applier;
    QObject m_context;

    bool m_syncing = false;
    std::optional<QDateTime> m_lastSyncAt;
    std::optional<QString> m_lastError;
    Subscription m_debounce;
    Subscription m_lanStartTimer;
    // Every push received during a run, in order of arrival.
    QList<WireJson> m_heldPushes;
    // Told once when the run under way ends.
    std::vector<std::function<void()>> m_runEnded;
    SyncMode m_mode = SyncMode::cloud;
    bool m_enabled = true;
    StreamController<SyncDataApplied> m_dataApplied;
    // Counts LAN starts and stops, so that a start resuming after a stop knows it is stale.
    quint64 m_lanRun = 0;
    Lifetime m_lifetime;
};
