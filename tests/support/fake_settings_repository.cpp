/*
 * Holds at most one settings record and announces it to watchers whenever it is replaced. Reads
 * and updates first go through the base's counting, failing and holding.
 */
#include "support/fake_settings_repository.h"

const QDateTime FakeSettingsRepository::kDefaultCreatedAt{QDate(2026, 3, 1), QTime(8, 0)};

FakeSettingsRepository::FakeSettingsRepository(std::optional<Settings> stored) : m_stored(std::move(stored)) {
    // Watchers get the default record from the start, although `m_stored` may still be empty.
    m_watch.add(current());
}

void FakeSettingsRepository::replace(Settings settings) {
    m_stored = std::move(settings);
    m_watch.add(*m_stored);
}

ResultTask<Settings> FakeSettingsRepository::getSettings() {
    auto failure = beginCall("getSettings");
    co_await waitIfHeld("getSettings");
    if (failure) co_return fail(*failure);
    // The first read stores the default record and so also announces it.
    if (!m_stored) replace(current());
    co_return Settings(*m_stored);
}

Stream<Settings> FakeSettingsRepository::watchSettings() {
    beginCall("watchSettings");
    return m_watch.stream();
}

ResultTask<Settings> FakeSettingsRepository::updateSettings(Settings::Changes changes) {
    auto failure = beginCall("updateSettings");
    co_await waitIfHeld("updateSettings");
    if (failure) co_return fail(*failure);
    // Overrides any update time the caller passed.
    changes.updatedAt = stampTime;
    replace(current().copyWith(changes));
    co_return Settings(*m_stored);
}
