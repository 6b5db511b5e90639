#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <expected>

class PreferencesStore;
class SecureStore;

// Starts a fresh installation signed out: on the first start, before anything reads the secure
// store, wipes every entry of it and only then remembers that the program has run.
class FirstRunService {
public:
    static constexpr char kHasRunBefore[] = "has_run_before";

    FirstRunService(SecureStore &secureStore, PreferencesStore &preferences)
        : m_secureStore(secureStore), m_preferences(preferences) {}

    // Fails when the wipe or the flag cannot be written; the next start then tries again.
    QCoro::Task<std::expected<void, QString>> purgeStaleCredentialsOnFreshInstall();

private:
    SecureStore &m_secureStore;
    PreferencesStore &m_preferences;
};
