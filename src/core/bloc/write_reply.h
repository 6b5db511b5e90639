#pragma once

#include "core/error/failure.h"

#include <functional>
#include <optional>

// Tells whoever sent a write to a state holder how it ended: the failure, or none once stored.
// `told` answers whether the sender was still there to take it; empty when nobody asked. It is
// never part of an event's identity.
struct WriteReply {
    std::function<bool(const std::optional<Failure> &)> told;

    // True when the sender took the answer (and shows a failure itself).
    bool operator()(const std::optional<Failure> &failure) const { return told && told(failure); }
    bool operator==(const WriteReply &) const { return true; }
};
