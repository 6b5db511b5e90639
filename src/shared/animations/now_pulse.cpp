/*
 * Derives a triangle-wave value from the time elapsed on the animation clock instead of counting
 * frames, so a late timer does not shift the phase. While the pulse runs, a chain of one-shot
 * timers emits the signal and re-arms itself. Stopping folds the elapsed steps into the start
 * step, from which the next start goes on.
 */
#include "shared/animations/now_pulse.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kCycle = 2 * NowPulse::kStepsPerWay;
} // namespace

NowPulse::NowPulse(std::chrono::milliseconds period, QObject *parent)
    : QObject(parent), m_stepMs(std::max(1.0, double(period.count()) / kStepsPerWay)) {}

int NowPulse::stepNow() const {
    if (!m_running) return m_startStep;
    const double elapsed = double(std::max<qint64>(0, m_start.msecsTo(AnimationClock::instance().now())));
    // At the default 2 s a step lasts about 83.3 ms: 2100 ms after step 0 this gives 25, which
    // value() mirrors to 23/24.
    return int((m_startStep + qint64(std::floor(elapsed / m_stepMs))) % kCycle);
}

double NowPulse::value() const {
    const int step = stepNow();
    return double(step <= kStepsPerWay ? step : kCycle - step) / kStepsPerWay;
}

void NowPulse::start() {
    if (m_running) return;
    m_start = AnimationClock::instance().now();
    m_running = true;
    scheduleNext();
}

void NowPulse::stop() {
    if (!m_running) return;
    // Must come before m_running is cleared, or stepNow() would return the old start step.
    m_startStep = stepNow();
    m_running = false;
    m_next.cancel();
}

void NowPulse::scheduleNext() {
    // The next step falls due at a whole number of steps after the start, so frames keep time.
    const double elapsed = double(std::max<qint64>(0, m_start.msecsTo(AnimationClock::instance().now())));
    const double due = (std::floor(elapsed / m_stepMs) + 1) * m_stepMs;
    const auto wait = std::chrono::milliseconds(std::max<qint64>(1, qint64(std::ceil(due - elapsed))));
    m_next = AnimationClock::instance().singleShot(wait, this, [this] {
        emit frame();
        if (m_running) scheduleNext();
    });
}
