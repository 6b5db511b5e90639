/*
 * Runs LanIdentityService over in-memory stores to pin down the life of a device's key pair: made
 * on first request, saved, cached until forget(), and read back by a later service. Most tests
 * drive one call at a time to its end with runTask; the overlap test starts two calls and then
 * serves the event loop until both have answered.
 */
#include "core/lan_sync/lan_identity_service.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::runTask;

namespace {

// Holds only a reference, so the service must outlive the task.
QCoro::Task<QByteArray> publicKeyTask(LanIdentityService &service) {
    auto pair = co_await service.keyPair();
    co_return pair ? pair->publicKey : QByteArray();
}
// The public key, or empty on failure.
QByteArray publicKeyOf(LanIdentityService &service) {
    return runTask(publicKeyTask(service));
}

// Starts running when called, up to its first suspension, so two calls in a row are both in
// progress. The caller must keep `out` alive until it is set.
QCoro::Task<> keyPairInto(LanIdentityService &service, std::optional<Result<X25519KeyPair>> &out) {
    out = co_await service.keyPair();
}

// A store that answers later, so that calls overlap.
class SlowSecureStore final : public SecureStore {
public:
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        // Queued, so the read happens only after this call has returned. The lambda copies the key
        // and callback because the caller's may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, key, done] { inner.read(key, done); }, Qt::QueuedConnection);
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        // Counted when asked for, not when carried out, so a second write shows even while the
        // first is waiting.
        ++writes;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, key, value, done] { inner.write(key, value, done); },
            Qt::QueuedConnection);
    }
    void remove(const QString &key, PlatformCallback<void> done) override {
        inner.remove(key, std::move(done));
    }
    void deleteAll(PlatformCallback<void> done) override { inner.deleteAll(std::move(done)); }
    FakeSecureStore inner;
    int writes = 0;
};

TEST(LanIdentityServiceTest, MakesStoresAndReloadsTheSameKey) {
    FakeSecureStore store;
    LanIdentityService first(store);
    auto made = runTask(first.keyPair());
    ASSERT_TRUE(made);
    const QString seed = store.entries.value(QStringLiteral("lan_static_key_seed"));
    // 32 bytes in base64: ten groups of three give 40 characters, and the last two bytes give 4
    // more with padding.
    EXPECT_EQ(seed.size(), 44);
    EXPECT_EQ(QByteArray::fromBase64(seed.toLatin1()), made->privateKey);
    EXPECT_TRUE(SecureStoreKeys::isSecret(u"lan_static_key_seed"));

    // A new service has nothing cached, so the same key can only come from the store.
    LanIdentityService afterRestart(store);
    EXPECT_EQ(publicKeyOf(afterRestart), made->publicKey);
}

TEST(LanIdentityServiceTest, OverlappingFirstCallsMakeOneIdentity) {
    SlowSecureStore store;
    LanIdentityService service(store);
    std::optional<Result<X25519KeyPair>> a, b;
    auto first = keyPairInto(service, a);
    auto second = keyPairInto(service, b);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return a && b; }));
    // The outer optional says that the call finished, the inner result that it succeeded.
    ASSERT_TRUE(*a && *b);
    EXPECT_EQ(**a, **b);
    EXPECT_EQ(store.writes, 1);
}

TEST(LanIdentityServiceTest, AWipedStoreTakesEffectAfterForget) {
    FakeSecureStore store;
    LanIdentityService service(store);
    QByteArray before = publicKeyOf(service);
    store.entries.clear();
    EXPECT_EQ(publicKeyOf(service), before) << "cached until told";
    service.forget();
    // With the cache dropped and the store empty, a new key has to be made.
    EXPECT_NE(publicKeyOf(service), before);
}

TEST(LanIdentityServiceTest, FailuresReachTheCaller) {
    FakeSecureStore store;
    LanIdentityService service(store);
    store.failing = true;
    // A store that cannot be read must not pass for an empty one, or a new identity would be made.
    EXPECT_FALSE(runTask(service.keyPair()));
    store.failing = false;
    // The first is not valid base64; the second is, but decodes to 3 bytes instead of 32.
    for (const char *bad : {"not base64!", "AAAA"}) {
        store.entries.insert(QStringLiteral("lan_static_key_seed"), QString::fromLatin1(bad));
        EXPECT_FALSE(runTask(service.keyPair())) << bad;
    }
    EXPECT_EQ(store.entries.value(QStringLiteral("lan_static_key_seed")), QStringLiteral("AAAA"))
        << "a broken stored key is reported, never silently replaced";
}

} // namespace
