#pragma once

#include "core/platform/platform_call.h"

#include <QList>

#include <utility>

// Coroutines that wait for a run already in flight, released together when it ends.
class RunWaiters {
public:
    PlatformCall<void> wait() {
        return PlatformCall<void>([this](PlatformCallback<void> done) { m_waiting.append(std::move(done)); });
    }
    void release() {
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto &done : waiting)
            done({});
    }

private:
    QList<PlatformCallback<void>> m_waiting;
};
