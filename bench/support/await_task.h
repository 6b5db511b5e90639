#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Benchmarks drive the event loop themselves: each awaits a task from a plain function.
namespace bench_support {

inline bool pumpUntil(const std::function<bool()> &done, int milliseconds = 120'000) {
    QDeadlineTimer deadline(milliseconds);
    // Wakes the blocking wait now and then, so that the deadline is seen.
    QTimer ticker;
    ticker.start(20);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

template <typename T>
QCoro::Task<> awaitInto(QCoro::Task<T> task, std::optional<T> &out) {
    out.emplace(co_await std::move(task));
}

inline QCoro::Task<> awaitInto(QCoro::Task<> task, bool &finished) {
    co_await std::move(task);
    finished = true;
}

template <typename T>
T await(QCoro::Task<T> task) {
    std::optional<T> result;
    auto waiter = awaitInto(std::move(task), result);
    if (!pumpUntil([&] { return result.has_value(); })) qFatal("task did not finish");
    return std::move(*result);
}

inline void await(QCoro::Task<> task) {
    bool finished = false;
    auto waiter = awaitInto(std::move(task), finished);
    if (!pumpUntil([&] { return finished; })) qFatal("task did not finish");
}

} // namespace bench_support
