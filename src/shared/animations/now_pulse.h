#pragma once

#include "core/async/subscription.h"

#include <QDateTime>
#include <QObject>

#include <chrono>

// The breathing of a current-time marker: a value going 0 → 1 → 0, each way over `period`, for as
// long as it runs. It moves in `kStepsPerWay` steps a way, one frame each, timed on the animation
// clock: between two steps the glow it drives changes by less than the eye tells apart, so a
// marker at rest asks for a dozen small repaints a second instead of one every display frame.
class NowPulse final : public QObject {
    Q_OBJECT
public:
    static constexpr int kStepsPerWay = 24;

    explicit NowPulse(std::chrono::milliseconds period = std::chrono::seconds(2), QObject *parent = nullptr);

    // Goes on from where it stood; starting a running pulse changes nothing.
    void start();
    // Holds the value where it stands.
    void stop();
    bool isRunning() const { return m_running; }
    // 0 … 1, in steps of 1 / kStepsPerWay.
    double value() const;

signals:
    // The value moved to its next step: repaint what it drives.
    void frame();

private:
    int stepNow() const;
    void scheduleNext();

    double m_stepMs;
    // The run's start on the animation clock and the step of the cycle (0 … 2 × kStepsPerWay − 1)
    // it started from.
    QDateTime m_start;
    int m_startStep = 0;
    bool m_running = false;
    Subscription m_next;
};
