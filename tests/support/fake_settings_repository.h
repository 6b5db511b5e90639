/*
 * Serves settings from an optional record and falls back to a default one until something is
 * stored. `getSettings` and `updateSettings` store through `replace`, which also feeds the watch,
 * and the watch replays its latest value to new listeners.
 */
#pragma once

#include "core/async/stream_controller.h"
#include "core/settings/domain/repositories/settings_repository.h"
#include "support/fake_repository_base.h"

// In-memory settings store; updates are stamped with `stampTime`.
class FakeSettingsRepository final : public SettingsRepository, public FakeRepositoryBase {
public:
    explicit FakeSettingsRepository(std::optional<Settings> stored = std::nullopt);

    ResultTask<Settings> getSettings() override;
    Stream<Settings> watchSettings() override;
    ResultTask<Settings> updateSettings(Settings::Changes changes) override;

    // Empty until a first read, an update or `replace` stores something, unless the constructor
    // was given a record.
    const std::optional<Settings> &stored() const { return m_stored; }
    // Stores as another writer would, announcing it to watchers.
    void replace(Settings settings);
    void emitWatchError(Failure failure) { m_watch.addError(std::move(failure)); }
    int watchListenerCount() const { return m_watch.listenerCount(); }

    // A test can move this between updates to tell their stamps apart.
    QDateTime stampTime{QDate(2026, 3, 4), QTime(10, 0)};
    static const QDateTime kDefaultCreatedAt;

private:
    // Builds the default without storing it.
    Settings current() const { return m_stored.value_or(Settings::defaultRecord(kDefaultCreatedAt)); }

    std::optional<Settings> m_stored;
    StreamController<Settings> m_watch{StreamController<Settings>::Replay::latest};
};
