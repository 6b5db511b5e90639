/*
 * Answers from one flag and hands each value passed to `set` to the single callback registered
 * last.
 */
#pragma once

#include "core/platform/connectivity.h"

#include <stdexcept>

// Connectivity that answers what the test sets.
class FakeConnectivity final : public Connectivity {
public:
    bool isOnline() const override {
        if (throwing) throw std::runtime_error("connectivity service gone");
        return online;
    }
    void setOnChanged(std::function<void(bool)> onChanged) override { m_onChanged = std::move(onChanged); }
    void set(bool value) {
        // Written before the callback runs, so a listener that asks `isOnline` already gets the
        // new answer.
        online = value;
        if (m_onChanged) m_onChanged(value);
    }

    // A test may write this directly, but then the callback is not told.
    bool online = true;
    bool throwing = false;

private:
    std::function<void(bool)> m_onChanged;
};
