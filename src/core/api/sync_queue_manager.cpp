/*
 * Gathers announced database writes in memory, stores them as queue rows once the writes go quiet,
 * and later turns those rows into the JSON of a sync run. An announcement passes from the notifier
 * through the batch timer to storeBatch, which ends by calling onQueueItemAdded. A run calls
 * prepareLocalChanges first and hands the keys and readAt it got to clearProcessedEntries; the
 * generation counter shared with storeBatch tells which keys were stored again in between. The
 * coroutines check a lifetime watch after waiting on a DAO, since the manager may be gone by then.
 */
#include "core/api/sync_queue_manager.h"

#include "core/api/server_write_registry.h"
#include "core/clock/clock.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/db_write_notifier.h"
#include "shared/utils/logger.h"

#include <QUuid>

namespace {
const Logger &queueLog() {
    static const Logger logger(QStringLiteral("SyncQueueManager"));
    return logger;
}

// The comparison is strict: 64 ids still mean 64 single reads, 65 mean one read of the whole
// table.
constexpr qsizetype kBulkReadThreshold = 64;
} // namespace

SyncQueueManager::SyncQueueManager(ActivitiesDao &activities, KnowledgeDao &knowledge, SyncQueueDao &queue,
                                   TagsDao &tags, DbWriteNotifier &notifier, ServerWriteRegistry &registry,
                                   Clock &clock)
    : m_activities(activities), m_knowledge(knowledge), m_queue(queue), m_tags(tags), m_registry(registry),
      m_clock(clock) {
    m_writes = notifier.events().listen(&m_context,
                                        [this](const DbWriteEvent &event) { enqueueIfLocalEdit(event); });
}

SyncQueueManager::~SyncQueueManager() {
    m_lifetime.end();
}

void SyncQueueManager::enqueueIfLocalEdit(const DbWriteEvent &event) {
    // The signature holds the update time besides type and id, so a local edit of a row the server
    // also wrote does not match unless both carry the same time.
    if (m_registry.consume(ServerWriteRegistry::signature(event.entityType, event.id, event.updatedAt)))
        return;
    // Has to come before the lookup below, which inserts an empty list for a new type and would
    // make it look known already.
    if (!m_pending.contains(event.entityType)) m_pendingTypes.append(event.entityType);
    QStringList &ids = m_pending[event.entityType];
    const QString key = event.entityType + u':' + event.id;
    if (!m_pendingKeys.contains(key)) {
        m_pendingKeys.insert(key);
        ids.append(event.id);
    }
    restartBatchTimer();
}

// Only notes the time when a timer is armed already; the timer itself works out on firing how much
// of the quiet spell is left.
void SyncQueueManager::restartBatchTimer() {
    m_lastAnnouncement = m_clock.now();
    if (!m_batchArmed) armBatchTimer(kBatchDelay);
}

// With announcements at 0 and 200 ms the timer fires at 300 ms, finds 100 ms of quiet and arms
// itself for the other 200; at 500 ms the quiet has reached 300 ms and the batch is stored.
void SyncQueueManager::armBatchTimer(std::chrono::milliseconds delay) {
    m_batchArmed = true;
    m_batchTimer = m_clock.singleShot(delay, &m_context, [this] {
        m_batchArmed = false;
        const std::chrono::milliseconds quiet{m_lastAnnouncement.msecsTo(m_clock.now())};
        if (quiet < kBatchDelay)
            armBatchTimer(kBatchDelay - quiet);
        else
            storeBatch();
    });
}

QCoro::Task<> SyncQueueManager::flushPending() {
    m_batchTimer.cancel();
    m_batchArmed = false;
    if (!m_pending.isEmpty()) co_await storeBatch();
}

QCoro::Task<> SyncQueueManager::storeBatch() {
    m_batchTimer.cancel();
    m_batchArmed = false;
    QList<std::pair<QString, QString>> batch;
    for (const QString &type : std::as_const(m_pendingTypes)) {
        for (const QString &id : m_pending.value(type))
            batch.append({type, id});
    }
    // Emptied before the first wait, so that an announcement arriving during the writes starts a
    // batch of its own, even for a row in this one.
    m_pendingTypes.clear();
    m_pending.clear();
    m_pendingKeys.clear();
    if (batch.isEmpty()) co_return;

    const auto self = m_lifetime.watch();
    for (qsizetype i = 0; i < batch.size(); ++i) {
        const auto &[type, id] = batch[i];
        const QString key = type + u':' + id;
        auto existing = co_await m_queue.get(key);
        if (!self) co_return;
        DbResult<void> stored = existing ? DbResult<void>() : std::unexpected(existing.error());
        if (stored) {
            // An entry already queued keeps its id and gets a new time, so a row edited many times
            // still has one entry.
            const SyncQueueEntry entry{
                .id = *existing ? (*existing)->id : QUuid::createUuid().toString(QUuid::WithoutBraces),
                .type = type,
                .entityId = id,
                .addedAt = m_clock.now(),
            };
            // Marked before the write, not after: a clearing with readAt 5 that comes by during
            // the write finds generation 6 and leaves the key alone.
            m_storedAt.insert(key, ++m_generation);
            stored = co_await m_queue.put(key, entry);
            if (!self) co_return;
        }
        if (!stored) {
            // The ids not stored go back to wait for the next batch, so no change is lost.
            queueLog().error(QStringLiteral("Failed to store queued changes"), stored.error().message);
            // Goes backwards because each id is prepended: if b fails in a, b, c, then c and b go
            // back in turn and stand as b, c ahead of newer ids. An id announced again meanwhile
            // keeps its place.
            for (qsizetype j = batch.size() - 1; j >= i; --j) {
                const auto &[backType, backId] = batch[j];
                if (!m_pending.contains(backType)) m_pendingTypes.prepend(backType);
                QStringList &ids = m_pending[backType];
                if (!m_pendingKeys.contains(backType + u':' + backId)) {
                    m_pendingKeys.insert(backType + u':' + backId);
                    ids.prepend(backId);
                }
            }
            // The retry waits for a full quiet spell, which keeps a database that goes on failing
            // from being tried in a tight loop.
            restartBatchTimer();
            co_return;
        }
    }
    if (onQueueItemAdded) onQueueItemAdded();
}

QCoro::Task<DbResult<ChangeGathering>> SyncQueueManager::prepareLocalChanges() {
    ChangeGathering gathering;
    // Taken before the read: a key stored while the read is under way gets a higher generation and
    // stays queued, so it may be sent twice but is not lost.
    gathering.readAt = m_generation;
    // Room for the four kinds, so that adding one never copies the lists before it.
    gathering.changes.get_ptr<WireJson::object_t *>()->reserve(4);
    const auto self = m_lifetime.watch();
    const auto closed = [] { return dbFail(QStringLiteral("sync queue closed")); };
    auto entries = co_await m_queue.getAll();
    if (!self) co_return closed();
    if (!entries) co_return std::unexpected(entries.error());

    QStringList tagIds, activityIds, knowledgeIds, exceptionIds;
    for (const auto &[key, entry] : *entries) {
        // Listed before the type is looked at, so an entry of an unknown type, or one whose row no
        // longer exists, is also among the keys to clear and need not stay queued.
        gathering.processedQueueIds.append(key);
        if (entry.type == u"tag")
            tagIds.append(entry.entityId);
        else if (entry.type == u"activity")
            activityIds.append(entry.entityId);
        else if (entry.type == u"knowledge")
            knowledgeIds.append(entry.entityId);
        else if (entry.type == u"activity_exception")
            exceptionIds.append(entry.entityId);
    }

    WireJson tags = WireJson::array(), activities = WireJson::array(), knowledge = WireJson::array(),
             exceptions = WireJson::array();
    // Rows are read one by one for a few ids, and as one table read for many: each read is a
    // round trip to the database thread.
    const auto gather = [&](const QStringList &ids, auto getOne, auto getAll, auto toJson,
                            WireJson &out) -> QCoro::Task<DbResult<void>> {
        if (ids.size() > kBulkReadThreshold) {
            auto rows = co_await getAll();
            if (!self) co_return closed();
            if (!rows) co_return std::unexpected(rows.error());
            QHash<QString, qsizetype> byId;
            byId.reserve(rows->size());
            for (qsizetype i = 0; i < rows->size(); ++i)
                byId.insert(rows->at(i).id, i);
            for (const QString &id : ids) {
                if (const auto found = byId.constFind(id); found != byId.constEnd())
                    out.push_back(toJson(rows->at(*found)));
            }
            co_return {};
        }
        for (const QString &id : ids) {
            auto row = co_await getOne(id);
            if (!self) co_return closed();
            if (!row) co_return std::unexpected(row.error());
            if (*row) out.push_back(toJson(**row));
        }
        co_return {};
    };
    // Closures are named before they are awaited on: g++ 12 mishandles one made inside co_await.
    auto tagById = [this](QString id) { return m_tags.getById(std::move(id)); };
    auto allTags = [this] { return m_tags.getAll(); };
    auto activityById = [this](QString id) { return m_activities.getActivity(std::move(id)); };
    auto allActivities = [this] { return m_activities.getAllActivities(); };
    auto knowledgeById = [this](QString id) { return m_knowledge.getById(std::move(id)); };
    auto allKnowledge = [this] { return m_knowledge.getAll(); };
    auto exceptionById = [this](QString id) { return m_activities.getException(std::move(id)); };
    auto allExceptions = [this] { return m_activities.getAllExceptions(); };
    // The tasks hold references to the id lists and output arrays in this frame, so each is
    // awaited to its end before the function can return.
    auto gatheringTags = gather(tagIds, tagById, allTags, DataTransformer::tagToJson, tags);
    if (auto gathered = co_await gatheringTags; !gathered) co_return std::unexpected(gathered.error());
    auto gatheringActivities =
        gather(activityIds, activityById, allActivities, DataTransformer::activityToJson, activities);
    if (auto gathered = co_await gatheringActivities; !gathered) co_return std::unexpected(gathered.error());
    auto gatheringKnowledge =
        gather(knowledgeIds, knowledgeById, allKnowledge, DataTransformer::knowledgeToJson, knowledge);
    if (auto gathered = co_await gatheringKnowledge; !gathered) co_return std::unexpected(gathered.error());
    auto gatheringExceptions = gather(exceptionIds, exceptionById, allExceptions,
                                      DataTransformer::activityExceptionToJson, exceptions);
    if (auto gathered = co_await gatheringExceptions; !gathered) co_return std::unexpected(gathered.error());
    if (!tags.empty()) gathering.changes["tags"] = std::move(tags);
    if (!activities.empty()) gathering.changes["activities"] = std::move(activities);
    if (!knowledge.empty()) gathering.changes["knowledge"] = std::move(knowledge);
    if (!exceptions.empty()) gathering.changes["activity_exceptions"] = std::move(exceptions);
    co_return gathering;
}

QCoro::Task<DbResult<void>> SyncQueueManager::clearProcessedEntries(QStringList keys, quint64 readAt,
                                                                    QStringList keep) {
    const auto self = m_lifetime.watch();
    for (const QString &key : keys) {
        // A key without a mark, such as one left from an earlier start of the program, counts as
        // generation 0 and is thus never newer than readAt.
        if (keep.contains(key) || m_storedAt.value(key, 0) > readAt) continue;
        auto removed = co_await m_queue.deleteByKey(key);
        // Stops at the first failure: keys removed so far stay removed, the rest stay queued.
        if (!removed) co_return removed;
        if (!self) co_return {};
        // A store that began meanwhile wrote the entry again after this removal: keep its mark.
        if (m_storedAt.value(key, 0) <= readAt) m_storedAt.remove(key);
    }
    co_return {};
}

QCoro::Task<DbResult<qint64>> SyncQueueManager::queueSize() {
    co_return co_await m_queue.count();
}
