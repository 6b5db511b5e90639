/*
 * Runs TrustedDevicesStore against an in-memory secure store and checks both its answers and the
 * raw JSON it leaves there. Trusted and unpaired devices are two separate JSON objects, each keyed
 * by device id and stored under its own entry. A second TrustedDevicesStore built on the same fake
 * plays the part of a restart: it has nothing cached, so what it answers must have been written.
 * The last tests use the fake's switches for failing and held reads to pin down when a change must
 * not reach the store.
 */
#include "core/lan_sync/trusted_devices_store.h"
#include "support/fake_secure_store.h"
#include "support/printers.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::runTask;

namespace {

// The tests seed and inspect raw entries under these names, so they must equal the ones the store
// uses.
const QString kKey = QStringLiteral("lan_trusted_devices");
const QString kUnpairedKey = QStringLiteral("lan_unpaired_devices");

// The text is copied out of the pointers, so a caller may pass the data of a temporary, as the
// loop over numbered ids does.
TrustedDevice device(const char *id, const char *key = "key") {
    return TrustedDevice{.deviceId = QString::fromLatin1(id),
                         .name = QStringLiteral("Name"),
                         .publicKey = QString::fromLatin1(key)};
}

TEST(TrustedDevicesStoreTest, AddsReplacesInPlaceRemovesAndPersists) {
    FakeSecureStore store;
    TrustedDevicesStore trusted(store);
    ASSERT_TRUE(runTask(trusted.add(device("b"))));
    ASSERT_TRUE(runTask(trusted.add(device("a"))));
    // Adding a known id replaces its key but keeps its position: "b" still comes before "a" below,
    // so the order is that of first adding, not alphabetical.
    ASSERT_TRUE(runTask(trusted.add(device("b", "new key"))));
    EXPECT_EQ(store.entries.value(kKey),
              QStringLiteral(R"({"b":{"device_id":"b","name":"Name","public_key":"new key"},)"
                             R"("a":{"device_id":"a","name":"Name","public_key":"key"}})"));
    EXPECT_TRUE(runTask(trusted.isTrusted(QStringLiteral("b"), QStringLiteral("new key"))));
    // Trust needs the id and the current key together, so the replaced key fails, while
    // isKnownDevice goes by the id alone.
    EXPECT_FALSE(runTask(trusted.isTrusted(QStringLiteral("b"), QStringLiteral("key"))));
    EXPECT_TRUE(runTask(trusted.isKnownDevice(QStringLiteral("b"))));

    TrustedDevicesStore reopened(store);
    EXPECT_EQ(runTask(reopened.all()), (QList<TrustedDevice>{device("b", "new key"), device("a")}));
    ASSERT_TRUE(runTask(reopened.remove(QStringLiteral("b"))));
    // A third instance shows that the removal was written and not just dropped from the cache of
    // the second.
    EXPECT_EQ(runTask(TrustedDevicesStore(store).all()), QList<TrustedDevice>{device("a")});
}

// Devices unpaired while away are kept, in the store, until they are told or paired again; only
// the newest few are.
TEST(TrustedDevicesStoreTest, KeepsUnpairedDevicesUntilToldOrPairedAgain) {
    FakeSecureStore store;
    TrustedDevicesStore trusted(store);
    ASSERT_TRUE(runTask(trusted.add(device("a"))));
    ASSERT_TRUE(runTask(trusted.remove(QStringLiteral("a"))));
    ASSERT_TRUE(runTask(trusted.rememberUnpaired(device("a"))));
    ASSERT_TRUE(runTask(trusted.rememberUnpaired(device("b"))));
    EXPECT_EQ(store.entries.value(kUnpairedKey),
              QStringLiteral(R"({"a":{"device_id":"a","name":"Name","public_key":"key"},)"
                             R"("b":{"device_id":"b","name":"Name","public_key":"key"}})"));
    EXPECT_FALSE(runTask(trusted.isKnownDevice(QStringLiteral("a")))) << "unpaired is not trusted";

    TrustedDevicesStore reopened(store);
    EXPECT_EQ(runTask(reopened.unpaired(QStringLiteral("a"))), device("a"));
    ASSERT_TRUE(runTask(reopened.forgetUnpaired(QStringLiteral("a"))));
    EXPECT_FALSE(runTask(reopened.unpaired(QStringLiteral("a"))));
    // Paired again: nothing left to tell.
    ASSERT_TRUE(runTask(reopened.add(device("b", "new key"))));
    // The note was made with another key, so pairing clears it by id.
    EXPECT_FALSE(runTask(TrustedDevicesStore(store).unpaired(QStringLiteral("b"))));

    // The bound is inclusive, so ids 0 to kUnpairedKept make one device more than is kept. Only
    // "0" has to go; "1" and the last must both remain.
    for (int i = 0; i <= TrustedDevicesStore::kUnpairedKept; ++i)
        ASSERT_TRUE(runTask(reopened.rememberUnpaired(device(QByteArray::number(i).constData()))));
    TrustedDevicesStore counted(store);
    EXPECT_FALSE(runTask(counted.unpaired(QStringLiteral("0")))) << "the oldest gave way";
    EXPECT_TRUE(runTask(counted.unpaired(QString::number(TrustedDevicesStore::kUnpairedKept))));
    EXPECT_TRUE(runTask(counted.unpaired(QStringLiteral("1"))));
}

TEST(TrustedDevicesStoreTest, KeepsEntriesBeforeABrokenOne) {
    FakeSecureStore store;
    // A null name reads as empty, but "b" has no public key and counts as broken. Reading stops
    // there, so "c" is left out although it is well formed.
    store.entries.insert(kKey,
                         QStringLiteral(R"({"a":{"device_id":"a","public_key":"k","name":null},)"
                                        R"("b":{"device_id":"b"},"c":{"device_id":"c","public_key":"k"}})"));
    TrustedDevicesStore trusted(store);
    const QList<TrustedDevice> expected{TrustedDevice{.deviceId = "a", .name = "", .publicKey = "k"}};
    EXPECT_EQ(runTask(trusted.all()), expected);
    // Text that does not parse gives an empty list. A new instance is used because the first has
    // already read its table.
    store.entries.insert(kKey, QStringLiteral("[1,2"));
    EXPECT_TRUE(runTask(TrustedDevicesStore(store).all()).isEmpty());
}

TEST(TrustedDevicesStoreTest, NeverWritesOverATableItCouldNotRead) {
    FakeSecureStore store;
    store.entries.insert(kKey, QStringLiteral(R"({"a":{"device_id":"a","public_key":"k"}})"));
    const QString before = store.entries.value(kKey);
    TrustedDevicesStore trusted(store);
    // Set before the first operation, so add meets the failure without a cached table to fall back
    // on.
    store.failing = true;
    EXPECT_FALSE(runTask(trusted.add(device("b"))));
    EXPECT_FALSE(runTask(trusted.isKnownDevice(QStringLiteral("a"))));
    store.failing = false;
    EXPECT_EQ(store.entries.value(kKey), before);
    // The failed read must not be cached as an empty table: the same instance finds "a" once reads
    // work again.
    EXPECT_TRUE(runTask(trusted.isKnownDevice(QStringLiteral("a"))));
}

TEST(TrustedDevicesStoreTest, CapsNamesAndForgetsAWipedTable) {
    FakeSecureStore store;
    TrustedDevicesStore trusted(store);
    auto longName = device("a");
    longName.name = QString(300, QChar(u'x'));
    ASSERT_TRUE(runTask(trusted.add(longName)));
    EXPECT_EQ(runTask(trusted.all()).front().name.size(), 64);
    store.entries.clear();
    // Answers come from the cache after the first read, so wiping the store alone changes nothing
    // until forget() is called.
    EXPECT_TRUE(runTask(trusted.isKnownDevice(QStringLiteral("a"))));
    trusted.forget();
    EXPECT_FALSE(runTask(trusted.isKnownDevice(QStringLiteral("a"))));
}

} // namespace

namespace {

// Logout wipes the store and forgets the cache while a pairing's write waits for the first read
// (a keyring prompt). The change that straddles the wipe must not write the old world back.
TEST(TrustedDevicesStoreTest, AChangeThatStraddlesAWipeWritesNothing) {
    struct Case {
        const char *name;
        std::function<QCoro::Task<Result<void>>(TrustedDevicesStore &)> change;
        QString key = kKey;
    };
    const QList<Case> cases{
        {"add", [](TrustedDevicesStore &trusted) { return trusted.add(device("new")); }},
        {"remove", [](TrustedDevicesStore &trusted) { return trusted.remove(QStringLiteral("new")); }},
        {"remember unpaired",
         [](TrustedDevicesStore &trusted) { return trusted.rememberUnpaired(device("new")); }, kUnpairedKey},
        {"forget unpaired",
         [](TrustedDevicesStore &trusted) { return trusted.forgetUnpaired(QStringLiteral("old")); },
         kUnpairedKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSecureStore store;
        // The old device is what a stale write would bring back.
        store.entries.insert(c.key, QStringLiteral(R"({"old":{"device_id":"old","public_key":"k"}})"));
        TrustedDevicesStore trusted(store);
        store.holdingReads = true;
        std::optional<Result<void>> result;
        auto waiter = test_support::awaitInto(c.change(trusted), result);
        // The change must still be waiting for its read here, or the wipe below would not fall in
        // its middle.
        ASSERT_FALSE(result.has_value());

        store.entries.clear();
        trusted.forget();
        store.releaseHeld();
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(*result);
        // Even an empty table counts as a write, so the entry itself must be absent.
        EXPECT_FALSE(store.entries.contains(c.key));
        // The held read must not fill the cache with the old devices either.
        EXPECT_TRUE(runTask(trusted.all()).isEmpty());
        EXPECT_FALSE(runTask(trusted.unpaired(QStringLiteral("old"))));
    }
}

} // namespace
