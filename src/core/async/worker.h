#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

namespace worker_detail {

// Resumes the awaiting coroutine exactly once when the future has finished. A watcher attached
// while its future finishes can report the finish twice, and the second resume would run a
// coroutine that has already ended and been freed.
struct FinishedFuture {
    QFuture<void> future;
    bool await_ready() const { return future.isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting) const {
        auto *watcher = new QFutureWatcher<void>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, awaiting] {
            QObject::disconnect(watcher, nullptr, nullptr, nullptr);
            watcher->deleteLater();
            awaiting.resume();
        });
        watcher->setFuture(future);
    }
    void await_resume() const {}
};

} // namespace worker_detail

// Runs one short piece of work on a thread pool (the shared one unless given) and resumes the
// caller on its own thread with the result. The work must own all it touches (copies, never
// references into the caller's state); the caller re-checks whatever it holds after the await, as
// it may be gone.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work &>> runInWorker(Work work,
                                                      QThreadPool *pool = QThreadPool::globalInstance()) {
    using Value = std::invoke_result_t<Work &>;
    auto promise = std::make_shared<QPromise<Value>>();
    QFuture<Value> future = promise->future();
    promise->start();
    pool->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    // Awaited as void so that a large result is moved out rather than copied.
    worker_detail::FinishedFuture finished{QFuture<void>(future)};
    co_await finished;
    co_return future.takeResult();
}
