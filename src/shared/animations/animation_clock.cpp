/*
 * Hands out one shared clock: the one last given to set(), or a system clock made on first need.
 */
#include "shared/animations/animation_clock.h"

#include "core/clock/system_clock.h"

namespace {
Clock *g_clock = nullptr;
}

namespace AnimationClock {

Clock &instance() {
    static SystemClock systemClock;
    return g_clock ? *g_clock : systemClock;
}

void set(Clock *clock) {
    g_clock = clock;
}

} // namespace AnimationClock
