#include "core/settings/data/repositories/settings_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/settings_dao.h"
#include "core/database/sql/mapped_stream.h"
#include "core/settings/data/models/settings_model.h"

ResultTask<Settings> SettingsRepositoryImpl::getSettings() {
    const QString failed = QStringLiteral("Failed to get settings: ");
    auto stored = co_await m_dao.get();
    if (!stored) co_return fail(CacheFailure(failed + stored.error().message));
    if (*stored) co_return (*stored)->toEntity();
    Settings defaults = Settings::defaultRecord(m_clock.now());
    auto written = co_await m_dao.put(SettingsModel::fromEntity(defaults));
    if (!written) co_return fail(CacheFailure(failed + written.error().message));
    co_return defaults;
}

Stream<Settings> SettingsRepositoryImpl::watchSettings() {
    Clock *clock = &m_clock;
    return mapStream(m_dao.watch(), [clock](const std::optional<SettingsModel> &row) -> Result<Settings> {
        return row ? row->toEntity() : Settings::defaultRecord(clock->now());
    });
}

ResultTask<Settings> SettingsRepositoryImpl::updateSettings(Settings settings) {
    Settings stamped = settings.copyWith({.updatedAt = m_clock.now()});
    auto written = co_await m_dao.put(SettingsModel::fromEntity(stamped));
    if (!written)
        co_return fail(CacheFailure(QStringLiteral("Failed to update settings: ") + written.error().message));
    co_return stamped;
}
