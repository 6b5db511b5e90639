/*
 * Passes reads, writes and watches of the template table straight to AppDatabase and returns the
 * results unchanged. Only reordering does more: it runs its own UPDATE for each id inside one
 * transaction, then reports the ids as changed.
 */
#include "core/database/daos/activity_templates_dao.h"

#include "core/database/app_database.h"

QCoro::Task<DbResult<QList<ActivityTemplateModel>>> ActivityTemplatesDao::getAll() {
    co_return co_await m_database.selectAll(m_database.activityTemplates());
}

Stream<QList<ActivityTemplateModel>> ActivityTemplatesDao::watchAll() {
    return m_database.watch(m_database.activityTemplates());
}

QCoro::Task<DbResult<void>> ActivityTemplatesDao::put(ActivityTemplateModel model) {
    co_return co_await m_database.upsert(m_database.activityTemplates(), std::move(model));
}

QCoro::Task<DbResult<void>> ActivityTemplatesDao::deleteById(QString id) {
    co_return co_await m_database.deleteByKey(m_database.activityTemplates(), std::move(id));
}

QCoro::Task<DbResult<void>> ActivityTemplatesDao::reorder(QStringList ids, QDateTime updatedAt) {
    const auto &table = m_database.activityTemplates();
    auto job = [&table, ids, updatedAt](DbSession &session) -> DbResult<void> {
        // Nothing to reorder counts as success, without opening a transaction or reporting a
        // change.
        if (ids.isEmpty()) return {};
        auto reordered = session.sql().transaction([&]() -> DbResult<void> {
            const QByteArray update = "UPDATE " + SqlTable<ActivityTemplateModel>::quoted(table.name()) +
                                      " SET \"sort_order\" = ?, \"updated_at\" = ? WHERE \"id\" = ?";
            // The position in the list becomes the sort order: for ids b, a, c, row b gets 0, a
            // gets 1 and c gets 2. An id listed twice ends with its later position. All rows get
            // the same update time.
            for (qsizetype i = 0; i < ids.size(); ++i) {
                auto statement = session.sql().prepare(update);
                if (!statement) return std::unexpected(statement.error());
                statement->bindInt(1, i);
                SqlField<QDateTime>::bind(*statement, 2, updatedAt);
                statement->bindText(3, ids[i]);
                if (auto done = statement->run(); !done) return done;
            }
            return {};
        });
        // Reported only after the transaction succeeded, and with the full list, including ids
        // that matched no row.
        if (reordered) session.changed(table.name(), ids);
        return reordered;
    };
    co_return co_await m_database.run(std::move(job));
}

QCoro::Task<DbResult<void>> ActivityTemplatesDao::clearAll() {
    co_return co_await m_database.deleteAll(m_database.activityTemplates());
}
