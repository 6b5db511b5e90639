#pragma once

#include "core/api/data_transformer.h"
#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/database/db_write_event.h"
#include "core/database/sql/db_error.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class ActivitiesDao;
class Clock;
class DbWriteNotifier;
class KnowledgeDao;
class ServerWriteRegistry;
class SyncQueueDao;
class TagsDao;

// The queued rows of one sync run. `readAt` marks the moment the queue was read, so that keys
// queued again afterwards survive the run's clearing.
struct ChangeGathering {
    WireJson changes = WireJson::object();
    QStringList processedQueueIds;
    quint64 readAt = 0;
};

// Turns every local write of a synchronised row into a lasting queue entry, one per row, and
// builds the change set of the queued rows at sync time. Writes that came from remote data
// (found in the registry) are not queued. UI thread only.
class SyncQueueManager {
public:
    static constexpr std::chrono::milliseconds kBatchDelay{300};

    SyncQueueManager(ActivitiesDao &activities, KnowledgeDao &knowledge, SyncQueueDao &queue, TagsDao &tags,
                     DbWriteNotifier &notifier, ServerWriteRegistry &registry, Clock &clock);
    ~SyncQueueManager();

    // Called after each stored batch.
    std::function<void()> onQueueItemAdded;

    QCoro::Task<DbResult<ChangeGathering>> prepareLocalChanges();
    // Deletes the given keys, except those queued again after `readAt` (an edit made during the
    // run, even within the same second) and those in `keep`.
    QCoro::Task<DbResult<void>> clearProcessedEntries(QStringList keys, quint64 readAt,
                                                      QStringList keep = {});
    QCoro::Task<DbResult<qint64>> queueSize();
    // Whether a key was stored after `readAt`: such a change is due for a follow-up run.
    bool queuedSince(quint64 readAt) const { return m_generation > readAt; }
    bool hasPending() const { return !m_pending.isEmpty(); }
    // Stores the announcements still waiting for their batch at once (on quit).
    QCoro::Task<> flushPending();

private:
    void enqueueIfLocalEdit(const DbWriteEvent &event);
    void restartBatchTimer();
    void armBatchTimer(std::chrono::milliseconds delay);
    QCoro::Task<> storeBatch();

    ActivitiesDao &m_activities;
    KnowledgeDao &m_knowledge;
    SyncQueueDao &m_queue;
    TagsDao &m_tags;
    ServerWriteRegistry &m_registry;
    Clock &m_clock;
    QObject m_context;
    Subscription m_writes;
    Subscription m_batchTimer;
    bool m_batchArmed = false;
    // The batch waits for a quiet spell after the last announcement. A restore announces thousands
    // of rows in a burst, so the timer is armed once per burst, not once per row.
    QDateTime m_lastAnnouncement;
    // Entity type word to ids, both in the order first seen.
    QStringList m_pendingTypes;
    QHash<QString, QStringList> m_pending;
    // "type:id" of every pending id: a restore announces thousands of rows, and a list search per
    // announcement made that quadratic on the UI thread.
    QSet<QString> m_pendingKeys;
    // Every store takes the next generation; a key remembers the last one it took.
    quint64 m_generation = 0;
    QHash<QString, quint64> m_storedAt;
    Lifetime m_lifetime;
};
