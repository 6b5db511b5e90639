/*
 * Timers wait in a shared list until `advance` steps from deadline to deadline, running callbacks
 * inside that call; handles hold the list weakly, so they may outlive the clock.
 */
#include "core/clock/manual_clock.h"

#include <algorithm>

ManualClock::ManualClock(QDateTime start) : m_now(std::move(start)) {}

Subscription ManualClock::singleShot(std::chrono::milliseconds delay, QObject *context,
                                     std::function<void()> callback) {
    const int id = m_nextId++;
    m_timers->push_back({id, m_now.addMSecs(delay.count()), QPointer<QObject>(context), std::move(callback)});
    std::weak_ptr<std::vector<Timer>> weak = m_timers;
    return Subscription([weak, id] {
        if (auto timers = weak.lock()) std::erase_if(*timers, [id](const Timer &t) { return t.id == id; });
    });
}

void ManualClock::advance(std::chrono::milliseconds step) {
    const QDateTime target = m_now.addMSecs(step.count());
    for (;;) {
        // Earliest deadline first; equal deadlines in the order they were set.
        auto due = std::min_element(m_timers->begin(), m_timers->end(), [](const Timer &a, const Timer &b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.id < b.id;
        });
        if (due == m_timers->end() || due->deadline > target) break;
        // Off the list before the callback runs, as the callback may add or cancel timers and so
        // shift the vector.
        Timer timer = std::move(*due);
        m_timers->erase(due);
        // From 9:00:00, advancing 10 s over a 4 s timer shows its callback 9:00:04; a 3 s timer
        // set there fires at 9:00:07 in the same call.
        m_now = std::max(m_now, timer.deadline);
        if (timer.context) timer.callback();
    }
    m_now = target;
}

int ManualClock::pendingTimers() const {
    return static_cast<int>(m_timers->size());
}
