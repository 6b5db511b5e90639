#pragma once

#include "core/async/worker.h"
#include "core/lan_sync/lan_crypto.h"

#include <utility>

// Runs LAN crypto work in a pool worker. The pool keeps its threads, so the work lets go of
// OpenSSL's per-thread state before it ends instead of leaving it with an idle thread.
template <typename Work>
auto runLanWork(Work work) {
    return runInWorker([work = std::move(work)]() mutable {
        auto result = work();
        LanCrypto::releaseThreadState();
        return result;
    });
}
