/*
 * Tests that a first start empties the secure store and then sets a flag in the preferences, and
 * that later starts leave the store alone. Each call to purge() builds a new service, so the two
 * fakes hold the only state that passes from one start to the next.
 */
#include "core/services/first_run/first_run_service.h"
#include "support/fake_preferences_store.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::runTask;

namespace {

class FirstRunServiceTest : public ::testing::Test {
protected:
    std::expected<void, QString> purge() {
        FirstRunService service(store, preferences);
        return runTask(service.purgeStaleCredentialsOnFreshInstall());
    }

    FakeSecureStore store;
    FakePreferencesStore preferences;
};

TEST_F(FirstRunServiceTest, WipesTheStoreOnAFreshInstallThenSetsTheFlag) {
    store.entries = {{"access_token", "old"}, {"lan_trusted_devices", "{}"}};
    ASSERT_TRUE(purge());
    EXPECT_TRUE(store.entries.isEmpty());
    EXPECT_EQ(preferences.values.value("has_run_before"), true);
}

TEST_F(FirstRunServiceTest, LeavesTheStoreAloneOnceTheFlagIsTrue) {
    preferences.values["has_run_before"] = true;
    store.entries = {{"guest_mode", "true"}};
    ASSERT_TRUE(purge());
    EXPECT_EQ(store.deleteAllCalls, 0);
    EXPECT_EQ(store.entries.size(), 1);
}

TEST_F(FirstRunServiceTest, WipesAgainWhenTheFlagIsFalse) {
    // A stored false counts the same as a missing flag; only true prevents the wipe.
    preferences.values["has_run_before"] = false;
    store.entries = {{"device_id", "d"}};
    ASSERT_TRUE(purge());
    EXPECT_TRUE(store.entries.isEmpty());
    EXPECT_EQ(preferences.values.value("has_run_before"), true);
}

TEST_F(FirstRunServiceTest, AFailedWipeLeavesTheFlagUnsetSoTheNextStartTriesAgain) {
    // The wipe has to come before the flag. If the flag were set first, a failed wipe would never
    // be tried again.
    store.failing = true;
    EXPECT_FALSE(purge());
    EXPECT_FALSE(preferences.values.contains("has_run_before"));
}

} // namespace
