/*
 * Moves a value between 0 and 1 by the animation clock. Nothing is stepped: value() works out the
 * position from the start time whenever asked, the frame timer only tells listeners to look again,
 * and a single shot on the clock ends the run.
 */
#include "shared/animations/animation_controller.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"

#include <algorithm>
#include <cmath>

AnimationController::AnimationController(std::chrono::milliseconds duration,
                                         std::chrono::milliseconds reverseDuration, QObject *parent)
    : QObject(parent), m_duration(duration), m_reverseDuration(reverseDuration) {
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] { emit ticked(); });
}

void AnimationController::forward(bool fromStart) {
    if (fromStart)
        m_value = 0;
    else
        m_value = value();
    run(1);
}

void AnimationController::reverse() {
    // Takes over the value reached so far, since run() starts from m_value; without this a turn
    // midway would jump.
    m_value = value();
    run(-1);
}

void AnimationController::stop() {
    // Read while still running; afterwards value() just returns m_value.
    m_value = value();
    m_running = false;
    m_end = {};
    m_frames.stop();
}

void AnimationController::setValue(double value) {
    stop();
    m_value = std::clamp(value, 0.0, 1.0);
    emit ticked();
}

void AnimationController::setDurations(std::chrono::milliseconds duration,
                                       std::chrono::milliseconds reverseDuration) {
    // Stopped first, so the value is still measured with the old durations.
    stop();
    m_duration = duration;
    m_reverseDuration = reverseDuration;
}

double AnimationController::value() const {
    if (!m_running) return m_value;
    const auto total = m_direction > 0 ? m_duration : m_reverseDuration;
    // Avoids dividing by zero: an empty duration is at its end at once.
    if (total.count() <= 0) return m_direction > 0 ? 1.0 : 0.0;
    const double elapsed = double(m_start.msecsTo(AnimationClock::instance().now())) / double(total.count());
    return std::clamp(m_startValue + m_direction * elapsed, 0.0, 1.0);
}

void AnimationController::run(int direction) {
    m_direction = direction;
    m_startValue = m_value;
    m_start = AnimationClock::instance().now();
    m_running = true;
    const auto total = direction > 0 ? m_duration : m_reverseDuration;
    const double left = direction > 0 ? 1.0 - m_value : m_value;
    // Only the distance left takes time: reversing from 0.5 with 300 ms lasts 150 ms.
    const auto remaining =
        std::chrono::milliseconds(static_cast<long long>(std::ceil(left * double(total.count()))));
    m_end = AnimationClock::instance().singleShot(remaining, this, [this] { finish(); });
    m_frames.start();
    emit ticked();
}

void AnimationController::finish() {
    // The exact end value is set before the signals, so listeners do not see a value just short of
    // it.
    m_running = false;
    m_value = m_direction > 0 ? 1.0 : 0.0;
    m_frames.stop();
    emit ticked();
    emit finished();
}
