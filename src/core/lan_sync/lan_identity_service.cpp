/*
 * Hands out one X25519 key pair, from memory if it can, else from the secret store, and makes one
 * when the store holds none. keyPair lets one caller at a time run load, while the others wait and
 * then look at the cache. The store keeps just the private half, as base64, and each load computes
 * the public half again.
 */
#include "core/lan_sync/lan_identity_service.h"

#include "core/lan_sync/lan_worker.h"
#include "core/platform/platform_call.h"
#include "core/platform/secure_store.h"

namespace {
const QString kSeedKey = QStringLiteral("lan_static_key_seed");
}

QCoro::Task<Result<X25519KeyPair>> LanIdentityService::keyPair() {
    // A loop, not an if: after a failed load the first caller to resume finds no cache and starts
    // a load of its own, for which the others must wait again.
    while (m_loading)
        co_await m_waiters.wait();
    // QCoro moves from an lvalue given to co_return when it needs a conversion: copy the cache.
    if (m_cached) co_return Result<X25519KeyPair>(*m_cached);
    m_loading = true;
    auto loaded = co_await load();
    m_loading = false;
    m_waiters.release();
    co_return loaded;
}

void LanIdentityService::forget() {
    m_cached.reset();
    ++m_generation;
}

QCoro::Task<Result<X25519KeyPair>> LanIdentityService::load() {
    const quint64 generation = m_generation;
    auto read =
        platformCall<std::optional<QString>>([this](auto done) { m_store.read(kSeedKey, std::move(done)); });
    auto stored = co_await read;
    if (!stored)
        co_return fail(CacheFailure(QStringLiteral("Could not read the LAN identity: ") + stored.error()));
    std::optional<X25519KeyPair> pair;
    if (*stored) {
        auto seed = QByteArray::fromBase64Encoding(stored->value().toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
        if (seed) {
            auto deriving =
                runLanWork([privateKey = QByteArray(seed.decoded.constData(), seed.decoded.size())] {
                    return LanCrypto::keyPairFromPrivateKey(privateKey);
                });
            pair = co_await deriving;
        }
        // A stored value that gives no valid key is an error and stays in the store; only an
        // absent one leads to a new key.
        if (!pair) co_return fail(CacheFailure(QStringLiteral("The stored LAN identity is not a valid key")));
    } else {
        auto generating = runLanWork([] { return LanCrypto::generateKeyPair(); });
        pair = co_await generating;
        if (!pair) co_return fail(CacheFailure(QStringLiteral("Could not make a LAN identity")));
        const QString seed = QString::fromLatin1(pair->privateKey.toBase64());
        auto write =
            platformCall<void>([this, seed](auto done) { m_store.write(kSeedKey, seed, std::move(done)); });
        // Awaited before the pair is cached or returned, so a key that could not be stored is not
        // handed out.
        auto written = co_await write;
        if (!written)
            co_return fail(
                CacheFailure(QStringLiteral("Could not store the LAN identity: ") + written.error()));
    }
    // A wipe during the load must not bring the old key back into the cache.
    if (generation == m_generation) m_cached = pair;
    co_return Result<X25519KeyPair>(*pair);
}
