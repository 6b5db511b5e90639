#include "core/settings/data/repositories/settings_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/settings_dao.h"
#include "core/database/sql/mapped_stream.h"
#include "core/database/store_failure.h"
#include "core/settings/data/models/settings_model.h"

ResultTask<Settings> SettingsRepositoryImpl::getSettings() {
    // The default record goes in only while none is stored, in the job that looked: stored after
    // another read, it would undo a change written in between.
    auto storeDefaultsIfNone = [now = m_clock.now()](const std::optional<SettingsModel> &row) {
        std::optional<SettingsModel> defaults;
        if (!row) defaults = SettingsModel::fromEntity(Settings::defaultRecord(now));
        return defaults;
    };
    auto stored = co_await m_dao.change(std::move(storeDefaultsIfNone));
    if (!stored)
        co_return fail(CacheFailure(QStringLiteral("Failed to get settings: ") + stored.error().message));
    Q_ASSERT(*stored);
    co_return (*stored)->toEntity();
}

Stream<Settings> SettingsRepositoryImpl::watchSettings() {
    Clock *clock = &m_clock;
    return mapStream(m_dao.watch(), [clock](const std::optional<SettingsModel> &row) -> Result<Settings> {
        return row ? row->toEntity() : Settings::defaultRecord(clock->now());
    });
}

ResultTask<Settings> SettingsRepositoryImpl::updateSettings(Settings::Changes changes) {
    const QDateTime now = m_clock.now();
    changes.updatedAt = now;
    // Onto the row as the job finds it: the look and the other settings have writers of their
    // own, and a copy read before would bring back what one of them stored meanwhile.
    auto applyChanges = [changes = std::move(changes), now](const std::optional<SettingsModel> &row) {
        const Settings stored = row ? row->toEntity() : Settings::defaultRecord(now);
        return std::optional(SettingsModel::fromEntity(stored.copyWith(changes)));
    };
    auto written = co_await m_dao.change(std::move(applyChanges));
    if (!written)
        co_return fail(unlessRefused(
            CacheFailure(QStringLiteral("Failed to update settings: ") + written.error().message),
            written.error()));
    co_return (*written)->toEntity();
}
