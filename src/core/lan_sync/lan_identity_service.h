#pragma once

#include "core/error/failure.h"
#include "core/lan_sync/lan_crypto.h"
#include "core/platform/run_waiters.h"

#include <qcoro/qcorotask.h>

#include <optional>

class SecureStore;

// This installation's long-term X25519 key. Its private half lives only in the secret store
// (as "lan_static_key_seed") and in this cache; it is never shown, logged or sent.
class LanIdentityService {
public:
    explicit LanIdentityService(SecureStore &store) : m_store(store) {}

    // Loads the key, or makes and stores one when none is stored. Calls that overlap share one
    // load, so two first calls never make two identities.
    // Its public half is `publicKey` of the pair. (A task of an expected byte array does not
    // build with g++ 12, so there is no separate public-key call.)
    QCoro::Task<Result<X25519KeyPair>> keyPair();
    // Drops the cached key, so that a wiped store takes effect at once.
    void forget();

private:
    QCoro::Task<Result<X25519KeyPair>> load();

    SecureStore &m_store;
    std::optional<X25519KeyPair> m_cached;
    bool m_loading = false;
    RunWaiters m_waiters;
    quint64 m_generation = 0;
};
