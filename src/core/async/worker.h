#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <type_traits>
#include <utility>

// Runs one short piece of work on the shared thread pool and resumes the caller on its own
// thread with the result. The work must own all it touches (copies, never references into the
// caller's state); the caller re-checks whatever it holds after the await, as it may be gone.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work &>> runInWorker(Work work) {
    using Value = std::invoke_result_t<Work &>;
    auto promise = std::make_shared<QPromise<Value>>();
    QFuture<Value> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    // Awaited as void so that a large result is moved out rather than copied.
    QFuture<void> finished(future);
    co_await finished;
    co_return future.takeResult();
}
