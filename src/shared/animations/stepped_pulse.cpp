/*
 * Computes a stepped rise and fall from the time since the run began, so the value does not depend
 * on how many frames were delivered. Each one-shot timer emits the signal and arms the next one.
 * Stopping, resetting and changing the period all rest on stop() first turning elapsed time into a
 * start step.
 */
#include "shared/animations/stepped_pulse.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"

#include <algorithm>
#include <cmath>

// m_stepsPerWay is declared before m_stepMs, so the division already uses the clamped count.
SteppedPulse::SteppedPulse(std::chrono::milliseconds period, int stepsPerWay, QObject *parent)
    : QObject(parent), m_stepsPerWay(std::max(1, stepsPerWay)),
      m_stepMs(std::max(1.0, double(period.count()) / m_stepsPerWay)) {}

int SteppedPulse::stepNow() const {
    if (!m_running) return m_startStep;
    const double elapsed = double(std::max<qint64>(0, m_start.msecsTo(AnimationClock::instance().now())));
    return int((m_startStep + qint64(std::floor(elapsed / m_stepMs))) % (2 * m_stepsPerWay));
}

double SteppedPulse::value() const {
    const int step = stepNow();
    return double(step <= m_stepsPerWay ? step : 2 * m_stepsPerWay - step) / m_stepsPerWay;
}

void SteppedPulse::start() {
    if (m_running) return;
    m_start = AnimationClock::instance().now();
    m_running = true;
    scheduleNext();
}

void SteppedPulse::stop() {
    if (!m_running) return;
    m_startStep = stepNow();
    m_running = false;
    m_next.cancel();
}

void SteppedPulse::reset() {
    stop();
    if (m_startStep == 0) return;
    m_startStep = 0;
    emit frame();
}

void SteppedPulse::setPeriod(std::chrono::milliseconds period) {
    const bool running = m_running;
    stop();
    // The step length may change only while stopped; otherwise time already elapsed would be
    // counted in new steps and the value would jump.
    m_stepMs = std::max(1.0, double(period.count()) / m_stepsPerWay);
    if (running) start();
}

void SteppedPulse::scheduleNext() {
    // The next step falls due at a whole number of steps after the start, so frames keep time.
    const double elapsed = double(std::max<qint64>(0, m_start.msecsTo(AnimationClock::instance().now())));
    // With 125 ms steps and 130 ms elapsed, the next step is due at 250 ms, so the wait is 120 ms.
    const double due = (std::floor(elapsed / m_stepMs) + 1) * m_stepMs;
    const auto wait = std::chrono::milliseconds(std::max<qint64>(1, qint64(std::ceil(due - elapsed))));
    m_next = AnimationClock::instance().singleShot(wait, this, [this] {
        emit frame();
        if (m_running) scheduleNext();
    });
}
