#pragma once

class Clock;

// The clock every animation of the interface samples, so tests move animations by advancing a
// manual clock instead of waiting.
namespace AnimationClock {

Clock &instance();
// Null restores the system clock. The clock must outlive every animation that runs on it.
void set(Clock *clock);

} // namespace AnimationClock
