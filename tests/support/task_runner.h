#pragma once

#include <QCoreApplication>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace test_support {

// Lets queued deliveries and resumed coroutines run until `done` holds, for a bounded number of
// rounds so that a fault shows as a failed check, not a hang. Answers whether `done` held.
// Work on the thread pool is waited for in between, so that a round is not spent on it.
inline bool processEventsUntil(const std::function<bool()> &done, int maxRounds = 200) {
    for (int round = 0; round < maxRounds; ++round) {
        if (done()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThreadPool::globalInstance()->waitForDone(5000);
    }
    return done();
}

inline void processPendingEvents(int rounds = 20) {
    for (int round = 0; round < rounds; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Starts `task` and keeps its outcome, for callers that drive the event loop themselves.
template <typename T>
QCoro::Task<> awaitInto(QCoro::Task<T> task, std::optional<T> &out) {
    out.emplace(co_await std::move(task));
}
inline QCoro::Task<> awaitInto(QCoro::Task<> task, bool &finished) {
    co_await std::move(task);
    finished = true;
}

// Runs `task` to its end without a nested event loop and answers its value.
template <typename T>
T runTask(QCoro::Task<T> task) {
    std::optional<T> result;
    auto waiter = awaitInto(std::move(task), result);
    if (!processEventsUntil([&] { return result.has_value(); })) qFatal("task did not finish");
    return std::move(*result);
}

} // namespace test_support
