#pragma once

#include "core/async/subscription.h"

#include <QDateTime>
#include <QObject>

#include <chrono>

// A value going 0 → 1 → 0, each way over `period`, for as long as it runs, in `stepsPerWay`
// steps a way, one frame each, timed on the animation clock. Things that breathe at rest (a now
// line's glow, a caret's squeeze) ask for a repaint only when the value moves by a step the eye
// can tell, instead of at every display frame.
class SteppedPulse final : public QObject {
    Q_OBJECT
public:
    SteppedPulse(std::chrono::milliseconds period, int stepsPerWay, QObject *parent = nullptr);

    // Goes on from where it stood; starting a running pulse changes nothing.
    void start();
    // Holds the value where it stands.
    void stop();
    // Stops at 0; a frame follows when that changes the value.
    void reset();
    // Each way takes `period` from now on; the value stays where it stands.
    void setPeriod(std::chrono::milliseconds period);
    bool isRunning() const { return m_running; }
    // 0 … 1, in steps of 1 / stepsPerWay.
    double value() const;
    int stepsPerWay() const { return m_stepsPerWay; }

signals:
    // The value moved to another step: repaint what it drives.
    void frame();

private:
    int stepNow() const;
    void scheduleNext();

    int m_stepsPerWay;
    double m_stepMs;
    // The run's start on the animation clock and the step of the cycle (0 … 2 × stepsPerWay − 1)
    // it started from.
    QDateTime m_start;
    int m_startStep = 0;
    bool m_running = false;
    Subscription m_next;
};

// The now lines' breathing: 2 s a way in 16 steps, eight frames a second. A step changes the
// glow's alpha by about 1 %, barely what the eye tells apart.
namespace NowLinePulse {
inline constexpr std::chrono::milliseconds kPeriod{2000};
inline constexpr int kSteps = 16;
} // namespace NowLinePulse
