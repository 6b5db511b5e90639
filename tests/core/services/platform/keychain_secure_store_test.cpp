/*
 * Tests where KeychainSecureStore puts its entries and what happens when one of its two homes
 * fails. Secrets go to the desktop's Secret Service, and plain keys go to a file in the given
 * folder. The fixture wraps the callback calls into short helpers, and gives each test its own
 * service name and temporary folder. Tests name the kind of private bus they need, one with a
 * keyring or one without a Secret Service. The last tests cover refused keys, a corrupt file and
 * the preferences store that keeps the first-run flag.
 */
#include "core/platform/secure_store.h"
#include "core/services/first_run/first_run_service.h"
#include "platform/keychain_secure_store.h"
#include "platform/settings_preferences_store.h"
#include "real_bus.h"
#include "support/platform_wait.h"
#include "support/task_runner.h"

#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <sys/stat.h>

using test_support::waitFor;

namespace {

// Shared by the tests with a keyring and those without; the difference lies in the bus that each
// test asks for.
class SecureStoreFixture : public ::testing::Test {
protected:
    // Stores made with the same service name share their entries, as the folder is the same for
    // the whole test. A second one therefore stands for a restarted program.
    std::unique_ptr<KeychainSecureStore> makeStore(const QString &service) {
        return std::make_unique<KeychainSecureStore>(service, home.path());
    }
    // The value, "<none>" or "<error>", so that a check shows which it was.
    QString read(SecureStore &store, const QString &key) {
        auto value = waitFor<std::optional<QString>>([&](auto done) { store.read(key, std::move(done)); });
        // A failed read and an absent key are different results, and the tests depend on telling
        // them apart.
        if (!value) return QStringLiteral("<error>");
        return value->value_or(QStringLiteral("<none>"));
    }
    ::testing::AssertionResult write(SecureStore &store, const QString &key, const QString &value) {
        auto written = waitFor<void>([&](auto done) { store.write(key, value, std::move(done)); });
        if (written) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << written.error().toStdString();
    }
    PlatformResult<void> deleteAll(SecureStore &store) {
        return waitFor<void>([&](auto done) { store.deleteAll(std::move(done)); });
    }
    // A file that cannot be opened gives empty text, so a check that something is absent would
    // pass on its own. That is why the first test also looks for dev-1 in it.
    QByteArray fileText(const KeychainSecureStore &store) {
        QFile file(store.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Entries in the Secret Service are not tied to the temporary folder and can outlast a test,
    // so a random name keeps one test from finding another's.
    const QString service =
        QStringLiteral("tarnel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QTemporaryDir home;
};

using RealBusKeyringTest = SecureStoreFixture;

TEST_F(RealBusKeyringTest, SecretsLiveInTheSecretServiceAndNeverInTheFile) {
    TARNEL_REQUIRE_PRIVATE_BUS("keyring");
    auto store = makeStore(service);
    // One key of each kind: the access token is a secret, the device id is plain.
    ASSERT_TRUE(write(*store, "access_token", "tok-123"));
    ASSERT_TRUE(write(*store, "device_id", "dev-1"));

    EXPECT_EQ(read(*store, "access_token"), "tok-123");
    EXPECT_EQ(read(*store, "device_id"), "dev-1");
    EXPECT_EQ(read(*store, "refresh_token"), "<none>");
    EXPECT_FALSE(fileText(*store).contains("tok-123"));
    EXPECT_TRUE(fileText(*store).contains("dev-1"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(store->filePath()).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second store of the same service and folder sees the same entries: they outlive the object.
    auto again = makeStore(service);
    EXPECT_EQ(read(*again, "access_token"), "tok-123");
}

TEST_F(RealBusKeyringTest, DeleteAllRemovesOnlyTheStoresOwnKeys) {
    TARNEL_REQUIRE_PRIVATE_BUS("keyring");
    auto store = makeStore(service);
    ASSERT_TRUE(write(*store, "refresh_token", "r"));
    ASSERT_TRUE(write(*store, "lan_static_key_seed", "seed"));
    ASSERT_TRUE(write(*store, "guest_mode", "true"));

    // Another program's secret, and another instance's, in the same Secret Service.
    const QString neighbour = service + QStringLiteral("-neighbour");
    // Same folder, different service name, so the wipe has to keep to its own service.
    auto other = makeStore(neighbour);
    ASSERT_TRUE(write(*other, "access_token", "keep-me"));
    {
        // Written with QKeychain directly, because the store refuses keys it does not know. It
        // sits under the store's own service name, so a wipe of everything under that name would
        // take it too.
        QKeychain::WritePasswordJob job(service);
        // QKeychain jobs delete themselves when finished unless told not to. This one is on the
        // stack and its error is read afterwards, so it must stay.
        job.setAutoDelete(false);
        job.setKey(QStringLiteral("not_ours"));
        job.setTextData(QStringLiteral("foreign"));
        waitFor<void>([&](auto done) {
            // The signal is connected before the job starts, so that its end cannot be missed.
            QObject::connect(&job, &QKeychain::Job::finished, [done](QKeychain::Job *) { done({}); });
            job.start();
        });
        ASSERT_EQ(job.error(), QKeychain::NoError) << job.errorString().toStdString();
    }

    ASSERT_TRUE(deleteAll(*store));
    EXPECT_EQ(read(*store, "refresh_token"), "<none>");
    EXPECT_EQ(read(*store, "lan_static_key_seed"), "<none>");
    EXPECT_EQ(read(*store, "guest_mode"), "<none>");
    EXPECT_EQ(read(*other, "access_token"), "keep-me");

    // Read directly for the same reason as it was written directly.
    QKeychain::ReadPasswordJob foreign(service);
    foreign.setAutoDelete(false);
    foreign.setKey(QStringLiteral("not_ours"));
    waitFor<void>([&](auto done) {
        QObject::connect(&foreign, &QKeychain::Job::finished, [done](QKeychain::Job *) { done({}); });
        foreign.start();
    });
    EXPECT_EQ(foreign.textData(), QStringLiteral("foreign"));
}

// A sign-in that could not store its refresh token takes back its access token: one key goes,
// in its own home, and the others stay.
TEST_F(RealBusKeyringTest, RemoveTakesOneKeyAndLeavesTheRest) {
    TARNEL_REQUIRE_PRIVATE_BUS("keyring");
    auto store = makeStore(service);
    ASSERT_TRUE(write(*store, "access_token", "a"));
    ASSERT_TRUE(write(*store, "refresh_token", "r"));
    ASSERT_TRUE(write(*store, "user_id", "u"));
    ASSERT_TRUE(write(*store, "device_id", "d"));
    // The second access_token and the never written lan_device_name show that removing an absent
    // key succeeds, so a caller may repeat a removal.
    for (const char *key : {"access_token", "user_id", "access_token", "lan_device_name"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(
            waitFor<void>([&](auto done) { store->remove(QString::fromLatin1(key), std::move(done)); }));
        EXPECT_EQ(read(*store, QString::fromLatin1(key)), "<none>");
    }
    EXPECT_EQ(read(*store, "refresh_token"), "r");
    EXPECT_EQ(read(*store, "device_id"), "d");
    // A key outside the store's list is an error, unlike a known key that has no entry.
    EXPECT_FALSE(
        waitFor<void>([&](auto done) { store->remove(QStringLiteral("elsewhere"), std::move(done)); }));
}

using RealBusNoSecretServiceTest = SecureStoreFixture;

TEST_F(RealBusNoSecretServiceTest, PlainKeysWorkAndSecretsFailCleanly) {
    TARNEL_REQUIRE_PRIVATE_BUS("none");
    auto store = makeStore(service);
    ASSERT_TRUE(write(*store, "guest_mode", "true"));
    EXPECT_EQ(read(*store, "guest_mode"), "true");

    // Without a Secret Service the write fails; it does not fall back to the plain file, as the
    // check of the file text below confirms.
    EXPECT_FALSE(write(*store, "access_token", "secret-value"));
    EXPECT_EQ(read(*store, "access_token"), "<error>");
    EXPECT_FALSE(fileText(*store).contains("secret-value"));
    // Taking one secret back cannot be confirmed either, so it is not told as done.
    EXPECT_FALSE(
        waitFor<void>([&](auto done) { store->remove(QStringLiteral("access_token"), std::move(done)); }));

    // Nothing can be stored without a Secret Service, so the wipe succeeds, and the flag that
    // depends on it can be written.
    EXPECT_TRUE(deleteAll(*store));
    // The wipe did real work on the plain file, even though the Secret Service could not be
    // reached.
    EXPECT_EQ(read(*store, "guest_mode"), "<none>");
}

TEST_F(RealBusNoSecretServiceTest, AFirstStartStillSetsItsFlagSoGuestModeSurvivesARestart) {
    TARNEL_REQUIRE_PRIVATE_BUS("none");
    auto store = makeStore(service);
    // Stands for an entry left behind by an earlier installation: the store has data, but the
    // preferences have no flag yet.
    ASSERT_TRUE(write(*store, "device_id", "stale"));
    SettingsPreferencesStore preferences(home.filePath("prefs.ini"));
    // With no flag set, this purges the store and then sets the flag. The service is a temporary,
    // which lives until runTask has returned.
    ASSERT_TRUE(
        test_support::runTask(FirstRunService(*store, preferences).purgeStaleCredentialsOnFreshInstall()));
    EXPECT_EQ(read(*store, "device_id"), "<none>");
    EXPECT_EQ(preferences.readBool("has_run_before"), true);

    // Written after the purge, so it belongs to the current installation and has to survive the
    // next start.
    ASSERT_TRUE(write(*store, "guest_mode", "true"));
    auto restarted = makeStore(service);
    // The same preferences now hold the flag, so this second start leaves the entries alone.
    ASSERT_TRUE(test_support::runTask(
        FirstRunService(*restarted, preferences).purgeStaleCredentialsOnFreshInstall()));
    EXPECT_EQ(read(*restarted, "guest_mode"), "true");
}

TEST(KeychainSecureStoreTest, RefusesKeysOutsideTheProductsList) {
    QTemporaryDir home;
    KeychainSecureStore store(QStringLiteral("tarnel-test-unknown"), home.path());
    auto written = waitFor<void>([&](auto done) { store.write("some_other_key", "v", std::move(done)); });
    EXPECT_FALSE(written);
    // The key is refused before anything is written, so not even an empty file appears.
    EXPECT_FALSE(QFile::exists(store.filePath()));
}

TEST(KeychainSecureStoreTest, ACorruptFileFailsReadsInsteadOfLosingEntries) {
    QTemporaryDir home;
    KeychainSecureStore store(QStringLiteral("tarnel-test-corrupt"), home.path());
    ASSERT_TRUE(waitFor<void>([&](auto done) { store.write("device_id", "d", std::move(done)); }));
    QFile file(store.filePath());
    // Replaces the valid content with text that does not parse, as a damaged file would have.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{not json");
    file.close();
    EXPECT_FALSE(
        waitFor<std::optional<QString>>([&](auto done) { store.read("device_id", std::move(done)); }));
    // Writing fails as well: starting over from an empty set would save user_id but lose the
    // device_id that was there before.
    EXPECT_FALSE(waitFor<void>([&](auto done) { store.write("user_id", "u", std::move(done)); }));
}

TEST(SettingsPreferencesStoreTest, KeepsABooleanAcrossInstances) {
    QTemporaryDir home;
    const QString path = home.filePath("prefs.ini");
    // A flag never written is nullopt and not false. Each line uses a new object, so the value can
    // only come back through the file.
    EXPECT_EQ(SettingsPreferencesStore(path).readBool("has_run_before"), std::nullopt);
    ASSERT_TRUE(SettingsPreferencesStore(path).writeBool("has_run_before", true));
    EXPECT_EQ(SettingsPreferencesStore(path).readBool("has_run_before"), true);
}

} // namespace
