/*
 * Gives access to a single settings row, addressed by one fixed id. Plain reads and writes pass
 * straight to the database, while change() runs its read, decision and write as one job on a
 * session. watch() narrows a stream of the whole table down to that row.
 */
#include "core/database/daos/settings_dao.h"

#include "core/database/app_database.h"
#include "core/database/sql/mapped_stream.h"

QCoro::Task<DbResult<std::optional<SettingsModel>>> SettingsDao::get() {
    co_return co_await m_database.selectByKey(m_database.settingsTable(), kSettingsId);
}

Stream<std::optional<SettingsModel>> SettingsDao::watch() {
    return mapStream(m_database.watch(m_database.settingsTable()),
                     [](const QList<SettingsModel> &rows) -> Result<std::optional<SettingsModel>> {
                         // Rows under another id are skipped, so they never stand in for the
                         // settings.
                         for (const SettingsModel &row : rows) {
                             if (row.id == kSettingsId) return row;
                         }
                         return std::nullopt;
                     });
}

// model.id must be kSettingsId, or get() and watch() will not find the row.
QCoro::Task<DbResult<void>> SettingsDao::put(SettingsModel model) {
    co_return co_await m_database.upsert(m_database.settingsTable(), std::move(model));
}

QCoro::Task<DbResult<std::optional<SettingsModel>>> SettingsDao::change(
    std::function<std::optional<SettingsModel>(const std::optional<SettingsModel> &)> change) {
    const SqlTable<SettingsModel> &table = m_database.settingsTable();
    auto job = [&table,
                change = std::move(change)](DbSession &session) -> DbResult<std::optional<SettingsModel>> {
        auto stored = table.selectByKey(session.sql(), kSettingsId);
        if (!stored) return std::unexpected(stored.error());
        std::optional<SettingsModel> next = change(*stored);
        // Ends before the write and the change report, so an unchanged row wakes no watcher.
        if (!next) return *stored;
        Q_ASSERT(next->id == kSettingsId);
        if (auto written = table.upsert(session.sql(), *next); !written)
            return std::unexpected(written.error());
        // table.upsert() sees only the connection, so the session is told of the written row here.
        session.changed(table.name(), {kSettingsId}, QList<SettingsModel>{*next});
        return next;
    };
    co_return co_await m_database.run(std::move(job));
}
