#pragma once

#include "core/async/subscription.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>

// A value running linearly from 0 to 1 (forward) or back (reverse) over a duration, sampled from
// the animation clock. While it runs it emits `ticked` once per frame; its end arrives through
// the clock, so a test that advances a manual clock sees `finished` without waiting.
class AnimationController final : public QObject {
    Q_OBJECT
public:
    AnimationController(std::chrono::milliseconds duration, std::chrono::milliseconds reverseDuration,
                        QObject *parent = nullptr);
    explicit AnimationController(std::chrono::milliseconds duration, QObject *parent = nullptr)
        : AnimationController(duration, duration, parent) {}

    // From 0, or from the current value when `fromStart` is false.
    void forward(bool fromStart = true);
    void reverse();
    void stop();
    void setValue(double value);
    void setDurations(std::chrono::milliseconds duration, std::chrono::milliseconds reverseDuration);

    double value() const;
    bool isRunning() const { return m_running; }
    bool isReversing() const { return m_direction < 0; }

signals:
    void ticked();
    // Reached 1 going forward or 0 going back.
    void finished();

private:
    void run(int direction);
    void finish();

    std::chrono::milliseconds m_duration;
    std::chrono::milliseconds m_reverseDuration;
    QDateTime m_start;
    double m_startValue = 0;
    double m_value = 0;
    int m_direction = 1;
    bool m_running = false;
    Subscription m_end;
    QTimer m_frames;
};
