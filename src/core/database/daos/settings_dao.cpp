#include "core/database/daos/settings_dao.h"

#include "core/database/app_database.h"
#include "core/database/sql/mapped_stream.h"

QCoro::Task<DbResult<std::optional<SettingsModel>>> SettingsDao::get() {
    co_return co_await m_database.selectByKey(m_database.settingsTable(), kSettingsId);
}

Stream<std::optional<SettingsModel>> SettingsDao::watch() {
    return mapStream(m_database.watch(m_database.settingsTable()),
                     [](const QList<SettingsModel> &rows) -> Result<std::optional<SettingsModel>> {
                         for (const SettingsModel &row : rows) {
                             if (row.id == kSettingsId) return row;
                         }
                         return std::nullopt;
                     });
}

QCoro::Task<DbResult<void>> SettingsDao::put(SettingsModel model) {
    co_return co_await m_database.upsert(m_database.settingsTable(), std::move(model));
}
