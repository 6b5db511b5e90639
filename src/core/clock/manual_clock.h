#pragma once

#include "core/clock/clock.h"

#include <QPointer>

#include <memory>
#include <vector>

// A clock for tests: time stands still until `advance` moves it, firing due timers in order.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 4), QTime(9, 0)));

    QDateTime now() const override { return m_now; }
    Subscription singleShot(std::chrono::milliseconds delay, QObject *context,
                            std::function<void()> callback) override;

    // Moves time forward by `step`, firing each timer that falls due at its own deadline.
    void advance(std::chrono::milliseconds step);
    void setNow(QDateTime now) { m_now = std::move(now); }
    int pendingTimers() const;

private:
    struct Timer {
        int id;
        QDateTime deadline;
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    QDateTime m_now;
    std::shared_ptr<std::vector<Timer>> m_timers = std::make_shared<std::vector<Timer>>();
    int m_nextId = 0;
};
