/*
 * Wipes the secure store unless a preference says this was done, and sets that preference after
 * the wipe has worked, so a failed or interrupted wipe is repeated on the next call.
 */
#include "core/services/first_run/first_run_service.h"

#include "core/platform/platform_call.h"
#include "core/platform/preferences_store.h"
#include "core/platform/secure_store.h"

QCoro::Task<std::expected<void, QString>> FirstRunService::purgeStaleCredentialsOnFreshInstall() {
    const QString flag = QString::fromLatin1(kHasRunBefore);
    // Only a stored true skips the wipe.
    if (m_preferences.readBool(flag) == true) co_return std::expected<void, QString>();

    auto start = [this](PlatformCallback<void> done) { m_secureStore.deleteAll(std::move(done)); };
    auto wipe = platformCall<void>(std::move(start));
    auto wiped = co_await wipe;
    if (!wiped) co_return std::unexpected(wiped.error());
    co_return m_preferences.writeBool(flag, true);
}
