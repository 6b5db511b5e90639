/*
 * Stores queue entries as key and entry rows and hands them back without the row type. Reads
 * unwrap each row through entry(), and writes build one with SyncQueueRow::of(). A failed read is
 * passed on as an error, never as an empty result.
 */
#include "core/database/daos/sync_queue_dao.h"

#include "core/database/app_database.h"

QCoro::Task<DbResult<qint64>> SyncQueueDao::count() {
    const auto &table = m_database.syncQueue();
    auto job = [&table](DbSession &session) { return table.count(session.sql()); };
    co_return co_await m_database.run(std::move(job));
}

QCoro::Task<DbResult<QList<std::pair<QString, SyncQueueEntry>>>> SyncQueueDao::getAll() {
    auto rows = co_await m_database.selectAll(m_database.syncQueue());
    if (!rows) co_return std::unexpected(rows.error());
    QList<std::pair<QString, SyncQueueEntry>> entries;
    entries.reserve(rows->size());
    for (const SyncQueueRow &row : *rows)
        entries.append({row.key, row.entry()});
    co_return entries;
}

QCoro::Task<DbResult<std::optional<SyncQueueEntry>>> SyncQueueDao::get(QString key) {
    auto row = co_await m_database.selectByKey(m_database.syncQueue(), std::move(key));
    if (!row) co_return std::unexpected(row.error());
    // Two levels: the outer result tells whether the read worked, the inner one whether the key is
    // stored. A missing key is therefore a success holding nothing.
    if (!*row) co_return std::nullopt;
    co_return (*row)->entry();
}

QCoro::Task<DbResult<void>> SyncQueueDao::put(QString key, SyncQueueEntry entry) {
    co_return co_await m_database.upsert(m_database.syncQueue(), SyncQueueRow::of(key, entry));
}

QCoro::Task<DbResult<void>> SyncQueueDao::deleteByKey(QString key) {
    co_return co_await m_database.deleteByKey(m_database.syncQueue(), std::move(key));
}
