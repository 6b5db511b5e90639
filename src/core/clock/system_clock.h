/*
 * Concrete Clock that gives the current time and runs a callback once after a delay.
 */
#pragma once

#include "core/clock/clock.h"

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    Subscription singleShot(std::chrono::milliseconds delay, QObject *context,
                            std::function<void()> callback) override;
};
