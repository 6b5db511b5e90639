#pragma once

#include "core/async/subscription.h"

#include <QDateTime>

#include <chrono>
#include <functional>

class QObject;

// The one source of "now" and of wall-clock timers, so that tests advance time instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;

    // Local time.
    virtual QDateTime now() const = 0;

    // Runs `callback` once on `context`'s thread after `delay`, unless the returned handle or
    // `context` is destroyed first. Must be called on `context`'s thread.
    [[nodiscard]] virtual Subscription singleShot(std::chrono::milliseconds delay, QObject *context,
                                                  std::function<void()> callback) = 0;
};
