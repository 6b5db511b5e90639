#pragma once

#include "core/database/sql/database_worker.h"
#include "core/database/sql/thread_dispatcher.h"

#include <QMetaObject>

#include <coroutine>
#include <functional>
#include <optional>

// Awaiting it runs the job on the database thread, after every job posted before it, and
// resumes the awaiting coroutine on its own thread with the job's result.
template <typename Result>
class [[nodiscard]] DbCall {
public:
    DbCall(DatabaseWorker *worker, std::function<Result(DbSession &)> job)
        : m_worker(worker), m_job(std::move(job)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        QObject *dispatcher = threadDispatcher();
        m_worker->post([this, awaiting, dispatcher] {
            m_result = m_worker->execute(m_job);
            QMetaObject::invokeMethod(
                dispatcher, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        });
    }

    Result await_resume() { return std::move(*m_result); }

private:
    DatabaseWorker *m_worker;
    std::function<Result(DbSession &)> m_job;
    std::optional<Result> m_result;
};
